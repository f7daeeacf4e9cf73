#pragma once
// One running program per title and display. The first start listens on a local socket in the
// user's private runtime folder, named from a hash of the title and the display (socket paths are
// short); a later start with the same title on the same display finds it, asks it to raise its
// window and ends. A start on another display of the same user is a program of its own there. A
// lock file around the check keeps two starts from both becoming the first, and a socket left
// behind by a crashed process is taken over.

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QSocketNotifier;

namespace SingleInstance {

// The user's runtime folder: XDG_RUNTIME_DIR when it is a folder of this user that no one else
// may enter, else a private folder below the temporary folder, created on demand. Nothing when
// neither can be had.
std::optional<QString> RuntimeFolder();

// The display a program on the platform shows its windows on: the X server named by DISPLAY
// ("xcb"), the compositor named by WAYLAND_DISPLAY ("wayland"), else the platform itself.
QString DisplayOf(const QString& platform);
// The display of this process's windows.
QString CurrentDisplay();

// The socket path for a title on a display inside the runtime folder.
QString SocketPath(const QString& runtimeFolder, const std::string& title, const QString& display);

class Guard : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this process holds the title now
        OtherRaised, // another process holds it and was asked to raise its window
        NoGuard,     // no private runtime folder or socket: the program runs unguarded
    };

    // Guards the title on the display.
    explicit Guard(QString display = CurrentDisplay());
    ~Guard() override;

    // Claims the title on the display for this process, giving up a title claimed before. Claiming
    // the title this process already holds answers First: a process never finds itself.
    Claim ClaimTitle(const std::string& title);
    // Gives the title up; a later start will be the first.
    void Release();

signals:
    // A later start of the same title asked this one to come to the front.
    void RaiseRequested();

private:
    void Accept();

    QString display_;
    // The listening socket, its path and the notifier of waiting peers; a plain socket, so the
    // program needs no network library before its window shows.
    int listener_ = -1;
    QString path_;
    QSocketNotifier* pending_ = nullptr;
    std::string title_;
};

} // namespace SingleInstance
