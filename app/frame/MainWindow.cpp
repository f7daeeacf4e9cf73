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
    // manager carries out the maximised state.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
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
