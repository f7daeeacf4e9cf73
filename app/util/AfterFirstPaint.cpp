#include "AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the widget until its native window exists, then that window until it is exposed. A
// widget's first expose paints it and puts it on the screen before the event is done, so work
// queued from there runs after the first paint.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* window, std::function<void()> work)
        : QObject(window), window_(window), work_(std::move(work)) {
        if (!Watch())
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            Watch();
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
                   window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            Run();
        }
        return false;
    }

private:
    // Starts watching the native window; false while the widget has none.
    bool Watch() {
        QWindow* handle = window_->windowHandle();
        if (!handle)
            return false;
        if (handle->isExposed())
            Run();
        else
            handle->installEventFilter(this);
        return true;
    }

    void Run() {
        QTimer::singleShot(0, window_, std::move(work_));
        deleteLater();
    }

    QPointer<QWidget> window_;
    std::function<void()> work_;
};

} // namespace

void AfterFirstPaint(QWidget* window, std::function<void()> work) {
    new FirstPaintWatcher(window, std::move(work));
}
