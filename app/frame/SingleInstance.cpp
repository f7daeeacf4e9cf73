#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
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

// A socket descriptor, closed with its owner.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0)
            close(fd_);
    }
    int Fd() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The address of a socket path; the caller has checked that the path fits.
sockaddr_un AddressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return address;
}

enum class Answer { Raised, NobodyListens, Unknown };

// Asks the process listening on the path to raise its window.
Answer AskToRaise(const QString& path) {
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Fd() < 0)
        return Answer::Unknown;
    // A listener that does not accept holds the connection and the write up at most this long.
    const timeval timeout{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
    setsockopt(socket.Fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const sockaddr_un address = AddressOf(path);
    if (connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return errno == ENOENT || errno == ECONNREFUSED ? Answer::NobodyListens : Answer::Unknown;
    if (!PeerIsThisUser(socket.Fd()))
        return Answer::Unknown;
    send(socket.Fd(), kRaise.constData(), size_t(kRaise.size()), MSG_NOSIGNAL);
    return Answer::Raised;
}

// One accepted connection: what it sent so far; closed when it goes.
class Peer : public QObject {
public:
    Peer(int fd, QObject* parent)
        : QObject(parent), socket_(fd), notifier_(fd, QSocketNotifier::Read, this) {}
    ~Peer() override { notifier_.setEnabled(false); }

    Socket socket_;
    QSocketNotifier notifier_;
    QByteArray received_;
};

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
    if (listener_ >= 0) {
        delete pending_;
        pending_ = nullptr;
        close(listener_);
        listener_ = -1;
        unlink(QFile::encodeName(path_).constData());
        path_.clear();
    }
    title_.clear();
}

Guard::Claim Guard::ClaimTitle(const std::string& title) {
    if (listener_ >= 0 && title == title_)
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
    const QByteArray native = QFile::encodeName(path);
    unlink(native.constData());
    Socket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = AddressOf(path);
    if (listener.Fd() < 0 ||
        bind(listener.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Claim::NoGuard;
    // Only this user may connect, whatever the folder allows.
    if (chmod(native.constData(), 0600) != 0 || listen(listener.Fd(), SOMAXCONN) != 0) {
        unlink(native.constData());
        return Claim::NoGuard;
    }
    listener_ = listener.Release();
    path_ = path;
    title_ = title;
    pending_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(pending_, &QSocketNotifier::activated, this, &Guard::Accept);
    return Claim::First;
}

void Guard::Accept() {
    for (int fd; (fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        if (!PeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        auto* peer = new Peer(fd, this);
        // A peer that says nothing is dropped after a while.
        QTimer::singleShot(kTimeoutMs, peer, &QObject::deleteLater);
        connect(&peer->notifier_, &QSocketNotifier::activated, peer, [this, peer] {
            char buffer[16];
            const ssize_t got = recv(peer->socket_.Fd(), buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (got > 0) {
                peer->received_.append(buffer, got);
                if (peer->received_.size() < kRaise.size())
                    return;
            }
            peer->notifier_.setEnabled(false);
            peer->deleteLater();
            if (peer->received_.startsWith(kRaise))
                emit RaiseRequested();
        });
    }
}

} // namespace SingleInstance
