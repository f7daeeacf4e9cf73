#pragma once
// A window manager on the test's X server (tests under Xvfb), for what a window looks like once a
// window manager has framed and placed it, read back over a connection of the test's own. The
// test program adds WindowManager.cpp, links X11 and gets the manager's path as
// TALVORA_WINDOW_MANAGER.

#include <QProcess>
#include <QRect>

#include <string>
#include <vector>

class QWidget;

namespace TestSupport {

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts the manager and waits until it has taken over the screen; false when it has not.
    bool Start();

    // The names of the window's _NET_WM_STATE atoms.
    static std::vector<std::string> NetWmState(const QWidget& window);
    // The names of the actions the manager offers for the window (_NET_WM_ALLOWED_ACTIONS).
    static std::vector<std::string> AllowedActions(const QWidget& window);
    // Whether the manager has the window maximised both ways.
    static bool Maximised(const QWidget& window);
    // The window with the frame the manager put around it, on the screen.
    static QRect FrameOnScreen(const QWidget& window);

private:
    QProcess process_;
};

} // namespace TestSupport
