/*
 * Checks that of several starts with one title on one display the first becomes the holder and the
 * others ask it to raise its window. Guards inside this process cover claiming, giving up, stale
 * sockets, display names and the choice of runtime folder; the probe program then repeats the main
 * paths with real processes. Guards find each other through a socket file whose path comes from
 * runtime folder, title and display, so tests that claim titles work in folders of their own. For
 * a state between two starts, a test makes the socket or lock file itself.
 */
#include "frame/SingleInstance.h"

#include "BmpFiles.h"
#include "EnvVar.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using Claim = SingleInstance::Guard::Claim;
using TestSupport::EnvVar;

namespace {

// A private runtime folder for the test.
class RuntimeDir {
public:
    // dir_, path_ and env_ are declared in this order because each is built from the one before;
    // on destruction env_ goes before the folder it names.
    RuntimeDir() : path_(dir_.Path() / "run"), env_("XDG_RUNTIME_DIR", path_.string()) {
        fs::create_directory(path_);
        // create_directory leaves the mode to the umask, but a runtime folder that others may
        // enter is not used, so the mode is set to exactly 0700.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    }
    const fs::path& Path() const { return path_; }
    // Gives the path that a guard built without a display argument uses for this title, which lets
    // a test look for the file or plant one.
    QString Socket(const std::string& title) const {
        return SingleInstance::SocketPath(QString::fromStdString(path_.string()), title,
                                          SingleInstance::CurrentDisplay());
    }

private:
    TestSupport::TempDir dir_;
    fs::path path_;
    EnvVar env_;
};

// Leaves a socket file behind as a crashed process would.
void MakeStaleSocket(const QString& path) {
    // bind creates the file, close leaves it, and nobody ever listened, so a connection is
    // refused. A QLocalServer would remove its file when closed.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    // The address was zeroed, so the path ends in a zero byte as long as it is shorter than
    // sun_path.
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(fs::exists(native.toStdString()));
}

} // namespace

TEST(SingleInstanceGuard, OneHolderPerTitle) {
    RuntimeDir run;
    SingleInstance::Guard first;
    QSignalSpy raised(&first, &SingleInstance::Guard::RaiseRequested);
    EXPECT_EQ(first.ClaimTitle("Talvora V1.07"), Claim::First);
    EXPECT_EQ(first.ClaimTitle("Talvora V1.07"), Claim::First) << "a process never finds itself";
    EXPECT_TRUE(QFileInfo(run.Socket("Talvora V1.07")).exists());

    SingleInstance::Guard second;
    EXPECT_EQ(second.ClaimTitle("Talvora V1.07"), Claim::OtherRaised);
    // The claim of the second guard returns before the first has handled the request: both live in
    // this thread, and the signal comes once the event loop runs.
    EXPECT_TRUE(raised.wait(2000));
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(second.ClaimTitle("Talvora V1.08"), Claim::First) << "another title is not found";

    // A retitled holder gives the old title up.
    EXPECT_EQ(first.ClaimTitle("Talvora V2"), Claim::First);
    EXPECT_FALSE(QFileInfo(run.Socket("Talvora V1.07")).exists());
    SingleInstance::Guard third;
    EXPECT_EQ(third.ClaimTitle("Talvora V1.07"), Claim::First);
    third.Release();
    EXPECT_FALSE(QFileInfo(run.Socket("Talvora V1.07")).exists());
}

TEST(SingleInstanceGuard, StaleSocketIsTakenOver) {
    RuntimeDir run;
    MakeStaleSocket(run.Socket("Talvora"));
    SingleInstance::Guard guard;
    EXPECT_EQ(guard.ClaimTitle("Talvora"), Claim::First);
    // Shows that the first guard really listens on the path it took over and did not merely report
    // success.
    SingleInstance::Guard second;
    EXPECT_EQ(second.ClaimTitle("Talvora"), Claim::OtherRaised);
}

TEST(SingleInstanceGuard, OneHolderPerTitleOnEachDisplay) {
    RuntimeDir run;
    SingleInstance::Guard first("xcb::0");
    EXPECT_EQ(first.ClaimTitle("Talvora"), Claim::First);
    SingleInstance::Guard otherDisplay("xcb::1");
    EXPECT_EQ(otherDisplay.ClaimTitle("Talvora"), Claim::First);
    SingleInstance::Guard sameDisplay("xcb::0");
    EXPECT_EQ(sameDisplay.ClaimTitle("Talvora"), Claim::OtherRaised);
}

// The result is the platform name, a colon and the display: xcb with DISPLAY set to :1 gives
// xcb::1, with two colons. wayland-egl counts as wayland, and offscreen has no display to add.
TEST(SingleInstanceGuard, DisplayOfEachPlatform) {
    const EnvVar x11("DISPLAY", ":1");
    const EnvVar wayland("WAYLAND_DISPLAY", "wayland-1");
    EXPECT_EQ(SingleInstance::DisplayOf("xcb"), "xcb::1");
    EXPECT_EQ(SingleInstance::DisplayOf("wayland"), "wayland:wayland-1");
    EXPECT_EQ(SingleInstance::DisplayOf("wayland-egl"), "wayland:wayland-1");
    EXPECT_EQ(SingleInstance::DisplayOf("offscreen"), "offscreen");
    {
        const EnvVar other("DISPLAY", "localhost:10.0");
        EXPECT_EQ(SingleInstance::DisplayOf("xcb"), "xcb:localhost:10.0");
    }
    const EnvVar unset("WAYLAND_DISPLAY", std::nullopt);
    // With WAYLAND_DISPLAY unset, the usual default wayland-0 is used.
    EXPECT_EQ(SingleInstance::DisplayOf("wayland"), "wayland:wayland-0");
}

TEST(SingleInstanceGuard, SocketNamesFitAndDiffer) {
    const std::string longTitle(500, 'x');
    const QString a = SingleInstance::SocketPath("/run/user/1000", longTitle, "xcb::0");
    // A Unix socket address holds only about a hundred bytes, so 500 characters cannot go into the
    // path as they are. The title still counts in full: one more letter at its end changes the
    // path.
    EXPECT_LT(a.size(), 80);
    EXPECT_NE(a, SingleInstance::SocketPath("/run/user/1000", longTitle + "y", "xcb::0"));
    EXPECT_NE(a, SingleInstance::SocketPath("/run/user/1000", longTitle, "xcb::1"));
    // Two starts must arrive at the same path independently, or they would not find each other.
    EXPECT_EQ(a, SingleInstance::SocketPath("/run/user/1000", longTitle, "xcb::0"));
}

TEST(SingleInstanceGuard, RuntimeFolder) {
    TestSupport::TempDir dir;
    // The fallback lies below TMPDIR, so this keeps it inside the test's own folder.
    const EnvVar tmp("TMPDIR", dir.Path().string());
    const fs::path fallback = dir.Path() / ("talvora-runtime-" + std::to_string(geteuid()));
    const fs::path open = dir.Path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::replace);
    // 120 letters alone exceed what a socket address holds. The folder is still accepted as a
    // runtime folder; only the claim further down fails on it.
    const fs::path longPath = dir.Path() / std::string(120, 'l');
    fs::create_directory(longPath);
    fs::permissions(longPath, fs::perms::owner_all, fs::perm_options::replace);

    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<fs::path> folder;
    } cases[] = {
        {"unset: private folder below the temporary folder", std::nullopt, fallback},
        {"a folder others may enter is not used", open.string(), fallback},
        {"a relative name is not used", "run", fallback},
        {"a private folder is used", longPath.string(), longPath},
    };
    for (const Case& c : cases) {
        const EnvVar xdg("XDG_RUNTIME_DIR", c.xdg);
        const std::optional<QString> folder = SingleInstance::RuntimeFolder();
        ASSERT_TRUE(folder.has_value()) << c.name;
        EXPECT_EQ(fs::path(folder->toStdString()), c.folder) << c.name;
    }
    struct stat st {};
    ASSERT_EQ(stat(fallback.c_str(), &st), 0);
    // The first case had this folder created; the mask drops the file type bits and leaves the
    // permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A socket path beyond the length limit: the program runs unguarded.
    {
        const EnvVar xdg("XDG_RUNTIME_DIR", longPath.string());
        SingleInstance::Guard guard;
        EXPECT_EQ(guard.ClaimTitle("Talvora"), Claim::NoGuard);
    }
    // A fallback that is a link, or open to others, is refused.
    const EnvVar xdg("XDG_RUNTIME_DIR", std::nullopt);
    fs::remove(fallback);
    // The link leads to a folder that was accepted above, so it is the link itself that is
    // refused.
    fs::create_directory_symlink(longPath, fallback);
    EXPECT_FALSE(SingleInstance::RuntimeFolder().has_value());
    fs::remove(fallback);
    fs::create_directory(fallback);
    fs::permissions(fallback, fs::perms::owner_all | fs::perms::others_all,
                    fs::perm_options::replace);
    EXPECT_FALSE(SingleInstance::RuntimeFolder().has_value());
}

namespace {

// The probe program started as a separate process.
class Probe {
public:
    Probe(const QProcessEnvironment& env, const QString& title) {
        process_.setProcessEnvironment(env);
        process_.start(TALVORA_BINARY_DIR "/tests/single_instance_probe", {title});
    }
    ~Probe() {
        // A probe that holds its title runs until it is killed, so it is ended here and waited
        // for.
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Waits for a line the probe prints.
    bool Says(const QByteArray& line, int ms = 10000) {
        QElapsedTimer timer;
        timer.start();
        // The output is kept and searched as a whole, so a line that arrived during an earlier
        // call is still found. The newline makes sure the line is complete.
        while (!output_.contains(line + "\n")) {
            if (timer.elapsed() > ms)
                return false;
            process_.waitForReadyRead(100);
            output_ += process_.readAllStandardOutput();
        }
        return true;
    }
    // The exit code, or -1 when it has not ended by itself.
    int ExitCode(int ms = 10000) {
        if (!process_.waitForFinished(ms) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        output_ += process_.readAllStandardOutput();
        return process_.exitCode();
    }
    // Whether the process ends by itself with 0; gives up once it says "ready".
    bool EndsWith0(int ms = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (process_.state() != QProcess::NotRunning) {
            output_ += process_.readAllStandardOutput();
            // A probe that says "ready" holds the title and will not end by itself, so waiting
            // longer is pointless. The short waits below let this be noticed soon.
            if (output_.contains("ready\n") || timer.elapsed() > ms)
                return false;
            process_.waitForFinished(20);
        }
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    void Kill() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QByteArray& Output() const { return output_; }

private:
    QProcess process_;
    QByteArray output_;
};

QProcessEnvironment ProbeEnvironment(const std::optional<fs::path>& runtime, const fs::path& tmp) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", QString::fromStdString(tmp.string()));
    if (runtime)
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime->string()));
    else
        env.remove("XDG_RUNTIME_DIR");
    return env;
}

} // namespace

TEST(SingleInstanceProcesses, SecondStartRaisesTheFirstAndEnds) {
    RuntimeDir run;
    for (const bool withRuntimeDir : {true, false}) {
        // The parent of the runtime folder is the temporary folder itself. Without XDG_RUNTIME_DIR
        // the probes have to meet in the fallback folder below it.
        const QProcessEnvironment env = ProbeEnvironment(
            withRuntimeDir ? std::optional(run.Path()) : std::nullopt, run.Path().parent_path());
        const char* how = withRuntimeDir ? "XDG_RUNTIME_DIR" : "fallback folder";
        Probe first(env, "Talvora Probe");
        // The second start must come after this, or the two would race for the title.
        ASSERT_TRUE(first.Says("ready")) << how;
        Probe second(env, "Talvora Probe");
        EXPECT_EQ(second.ExitCode(), 0) << how;
        EXPECT_FALSE(second.Output().contains("ready")) << how;
        EXPECT_TRUE(first.Says("raised")) << how;

        // Another title is another program.
        Probe other(env, "Talvora Probe 2");
        EXPECT_TRUE(other.Says("ready")) << how;
    }
}

TEST(SingleInstanceProcesses, StaleSocketOfAKilledProcess) {
    RuntimeDir run;
    const QProcessEnvironment env = ProbeEnvironment(run.Path(), run.Path().parent_path());
    {
        Probe crashed(env, "Talvora");
        ASSERT_TRUE(crashed.Says("ready"));
        // A killed process runs no destructors, so its socket file stays.
        crashed.Kill();
    }
    ASSERT_TRUE(QFileInfo(run.Socket("Talvora")).exists()) << "the killed process left its socket";

    Probe next(env, "Talvora");
    EXPECT_TRUE(next.Says("ready"));
    Probe second(env, "Talvora");
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(next.Says("raised"));
}

TEST(SingleInstanceProcesses, AStartWaitsWhileAnotherOneChecks) {
    RuntimeDir run;
    const QProcessEnvironment env = ProbeEnvironment(run.Path(), run.Path().parent_path());
    const QString socket = run.Socket("Talvora");
    MakeStaleSocket(socket);

    // Another start is between its check and its listening: it holds the lock.
    const int lock =
        open((socket + ".lock").toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The lock belongs to the open file, so closing it below lets go. O_CLOEXEC keeps the probe
    // from inheriting the file and holding the lock on.
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    Probe probe(env, "Talvora");
    EXPECT_FALSE(probe.Says("ready", 1000)) << "the stale socket must not be taken while locked";

    // The other start listens and lets go: the waiting start finds it, asks it to raise its
    // window and ends.
    QLocalServer::removeServer(socket);
    QLocalServer other;
    ASSERT_TRUE(other.listen(socket));
    // Let go only after listening: any earlier, and the probe could find no listener and take the
    // title itself.
    close(lock);
    EXPECT_TRUE(probe.EndsWith0());
    // The system queues the connection and keeps the bytes the probe sent, even after it has
    // ended. Both may be here already, so each is looked for before waiting.
    ASSERT_TRUE(other.hasPendingConnections() || other.waitForNewConnection(5000));
    QLocalSocket* peer = other.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->bytesAvailable() || peer->waitForReadyRead(5000));
    EXPECT_EQ(peer->readAll(), "raise\n");
}
