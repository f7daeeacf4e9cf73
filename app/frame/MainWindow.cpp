#include "MainWindow.h"

#include "Basis.h"

#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

TMainWindow::TMainWindow(Modul::Basis& basis)
    : basis_(basis), toolbar_(new QToolBar(this)), statusBar_(new QStatusBar(this)),
      menu_(new QMenuBar), detachedMenu_(menu_) {
    // The normal size is the whole screen too, so that the window fills it also where no window
    // manager carries out the maximised state. The place is the frame's, so that a window manager
    // keeps the title bar on the screen when the window leaves the maximised state.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resize(screen->availableGeometry().size());
        move(screen->availableGeometry().topLeft());
    }
    setWindowState(Qt::WindowMaximized);

    toolbar_->setObjectName("tbToolbar");
    toolbar_->setFixedHeight(40);
    toolbar_->setIconSize(QSize(24, 24));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    statusBar_->setObjectName("sbStatusBar");
    setStatusBar(statusBar_);
    menu_->setObjectName("menuMain");
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::setVisible(bool visible) {
    // A state set before the first showing does not always reach the window system: a web view
    // placed in the window makes its native window anew, which then maps without it. The state
    // is handed over again as the window is shown.
    if (visible && !isVisible() && (windowState() & Qt::WindowMaximized)) {
        const Qt::WindowStates state = windowState();
        setWindowState(state & ~Qt::WindowMaximized);
        setWindowState(state);
    }
    QMainWindow::setVisible(visible);
}

void TMainWindow::AttachMainMenu() {
    if (detachedMenu_)
        setMenuBar(detachedMenu_.release());
}

bool TMainWindow::FormCloseQuery() {
    switch (basis_.AskAppEventListeners()) {
    case Modul::AppEventListener::kRefuse:
        return false;
    case Modul::AppEventListener::kCloseWithoutAsking:
        return true;
    default:
        break;
    }
    if (!basis_.ShowCloseDialog())
        return true;
    return Platform::ShowMessage(Platform::FromAnsi(basis_.AppName()),
                                 "Wollen Sie das Programm wirklich beenden?",
                                 Platform::MsgButtons::YesNo,
                                 Platform::MsgIcon::Question) == Platform::MsgResult::Yes;
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
