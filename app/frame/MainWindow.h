#pragma once
// The main form: an empty frame of tool bar, status bar and main menu that the modules fill. The
// data pages take its client area.

#include <QMainWindow>

#include <memory>
#include <optional>
#include <thread>

class QMenuBar;
class QStatusBar;
class QToolBar;

namespace Modul {
class Basis;
}

class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWindow(Modul::Basis& basis);
    ~TMainWindow() override;

    QToolBar* tbToolbar() const { return toolbar_; }
    QStatusBar* sbStatusBar() const { return statusBar_; }
    // Filled by the modules; shown only once attached at the end of the start-up.
    QMenuBar* menuMain() const { return menu_; }
    void AttachMainMenu();

    // Whether the window may close: the application's listeners vote, else the user is asked.
    bool FormCloseQuery();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceNormally();
    // Makes the native window and its screen image at the window's size before it is shown, so
    // that the window system sets up the shared image while the start-up goes on; the first
    // paint then need not wait for it. Called once, by the constructor.
    void PrepareScreenImage();
    void HandOverState(Qt::WindowStates state);

    Modul::Basis& basis_;
    QToolBar* toolbar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QMenuBar* menu_ = nullptr;
    std::unique_ptr<QMenuBar> detachedMenu_;          // owns the menu until it is attached
    std::optional<Qt::WindowStates> stateToHandOver_; // while a new native window is made
    std::thread screenImagePages_;                    // maps in the screen image's pages
};
