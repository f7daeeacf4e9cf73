#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SingleInstance {

namespace {

const QByteArray kRaise = "raise\n";
constexpr int kTimeoutMs = 2000;

// A folder of this user that no one else can enter.
bool IsPrivateFolder(const QString& folder) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(folder);
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return (st.st_mode & 077) == 0;
}

// The peer runs as this user; anything else is not talked to.
bool PeerIsThisUser(qintptr descriptor) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == geteuid();
}

// Holds an exclusive lock on a file for its lifetime.
class FileLock {
public:
    explicit FileLock(const QString& path) {
        fd_ = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                   0600);
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class Answer { Raised, NobodyListens, Unknown };

// Asks the process listening on the path to raise its window.
Answer AskToRaise(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kTimeoutMs)) {
        const auto error = socket.error();
        return error == QLocalSocket::ServerNotFoundError ||
                       error == QLocalSocket::ConnectionRefusedError
                   ? Answer::NobodyListens
                   : Answer::Unknown;
    }
    if (!PeerIsThisUser(socket.socketDescriptor()))
        return Answer::Unknown;
    socket.write(kRaise);
    socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return Answer::Raised;
}

} // namespace

std::optional<QString> RuntimeFolder() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && IsPrivateFolder(xdg))
        return QDir::cleanPath(xdg);

    const QString fallback =
        QDir::tempPath() + QStringLiteral("/talvora-runtime-%1").arg(geteuid());
    const QByteArray native = QFile::encodeName(fallback);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!IsPrivateFolder(fallback))
        return std::nullopt; // somebody else's, a link, or open to others
    return fallback;
}

QString DisplayOf(const QString& platform) {
    if (platform == "xcb")
        return "xcb:" + qEnvironmentVariable("DISPLAY");
    // Without WAYLAND_DISPLAY clients connect to "wayland-0".
    if (platform.startsWith("wayland"))
        return "wayland:" + qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0");
    return platform;
}

QString CurrentDisplay() {
    return DisplayOf(QGuiApplication::platformName());
}

QString SocketPath(const QString& runtimeFolder, const std::string& title, const QString& display) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromStdString(title));
    // A title never holds a NUL: the two parts cannot run into each other.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(display.toUtf8());
    return runtimeFolder + "/talvora-" + QString::fromLatin1(hash.result().left(16).toHex()) +
           ".socket";
}

Guard::Guard(QString display) : display_(std::move(display)) {}

Guard::~Guard() {
    Release();
}

void Guard::Release() {
    if (server_) {
        server_->close(); // removes the socket file
        delete server_;
        server_ = nullptr;
    }
    title_.clear();
}

Guard::Claim Guard::ClaimTitle(const std::string& title) {
    if (server_ && title == title_)
        return Claim::First;
    Release();

    const std::optional<QString> folder = RuntimeFolder();
    if (!folder)
        return Claim::NoGuard;
    const QString path = SocketPath(*folder, title, display_);
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return Claim::NoGuard;

    // Only one start at a time looks and then listens.
    const FileLock lock(path + ".lock");
    if (!lock.Held())
        return Claim::NoGuard;
    switch (AskToRaise(path)) {
    case Answer::Raised:
        return Claim::OtherRaised;
    case Answer::Unknown:
        return Claim::NoGuard;
    case Answer::NobodyListens:
        break;
    }

    // Nobody answers: whatever socket file is there was left by a process that ended.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return Claim::NoGuard;
    }
    server_ = server;
    title_ = title;
    connect(server_, &QLocalServer::newConnection, this, &Guard::Accept);
    return Claim::First;
}

void Guard::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that says nothing is dropped after a while.
        QTimer::singleShot(kTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kRaise.size())
                return;
            if (socket->read(kRaise.size()) == kRaise)
                emit RaiseRequested();
            socket->abort();
        });
    }
}

} // namespace SingleInstance
