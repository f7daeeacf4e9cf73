#include "MainWindow.h"

#include "Basis.h"

#include "platform/PromptService.h"
#include "platform/ScreenWriter.h"
#include "platform/Text.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include <cstdint>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

TMainWindow::TMainWindow(Modul::Basis& basis) : basis_(basis) {
    PlaceNormally();
    setWindowState(Qt::WindowMaximized);
    // Before the bars: the first status and menu bar of the process take their fonts and ask the
    // desktop for a menu service, some 20 ms, in which the window system sets up the screen image.
    PrepareScreenImage();
    toolbar_ = new QToolBar(this);
    statusBar_ = new QStatusBar(this);
    menu_ = new QMenuBar;
    detachedMenu_.reset(menu_);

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

TMainWindow::~TMainWindow() {
    if (screenImagePages_.joinable())
        screenImagePages_.join();
}

// The normal size is the whole screen too, so that the window fills it also where no window manager
// carries out the maximised state. The place is the frame's, so that a window manager keeps the
// title bar on the screen when the window leaves the maximised state.
void TMainWindow::PlaceNormally() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resize(screen->availableGeometry().size());
        move(screen->availableGeometry().topLeft());
    }
}

// A state set before the native window exists does not always reach the window system: a web view
// placed in the window makes its native window anew, which then maps without it. The state is
// handed over again, with the normal place, as the window is shown and whenever its native window
// is made anew.
void TMainWindow::HandOverState(Qt::WindowStates state) {
    setWindowState(state & ~Qt::WindowMaximized);
    PlaceNormally();
    setWindowState(state);
}

void TMainWindow::setVisible(bool visible) {
    if (visible && !isVisible() && (windowState() & Qt::WindowMaximized))
        HandOverState(windowState());
    QMainWindow::setVisible(visible);
}

bool TMainWindow::event(QEvent* event) {
    // The browser's view comes after the first paint. The native window it makes anew maps in the
    // normal state, so the state from before is kept and handed over once the new one is exposed.
    if (event->type() == QEvent::WinIdChange && isVisible()) {
        if (!stateToHandOver_ && (windowState() & Qt::WindowMaximized))
            stateToHandOver_ = windowState();
        if (QWindow* handle = windowHandle(); handle && stateToHandOver_)
            handle->installEventFilter(this);
    }
    return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (stateToHandOver_)
                    HandOverState(*std::exchange(stateToHandOver_, std::nullopt));
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The first request that waits for the window system's answer after the screen image exists (a
// tree view asks for the mouse position as it paints) would otherwise wait until the window
// system has taken the image over; done here, that happens behind the rest of the start-up.
void TMainWindow::PrepareScreenImage() {
    winId();
    QBackingStore* store = backingStore();
    if (!store)
        return;
    store->resize(size());
    // Sent now, not with the next request that waits for an answer (at the latest the show):
    // the window system then makes its copy of the image while the start-up goes on.
    Platform::SendToWindowSystemNow();
    // The image's memory is fresh: its pages are mapped in on a thread of their own meanwhile,
    // rather than one by one as the first paint writes them.
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image->constBits()) & ~(pageSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(image->constBits()) +
                     static_cast<std::uintptr_t>(image->sizeInBytes());
    screenImagePages_ = std::thread([begin, end] {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    });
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
