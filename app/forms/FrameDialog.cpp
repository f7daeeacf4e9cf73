/*
 * Wraps a frame made elsewhere in a window of exactly its size and lets a handler decide what
 * closing does. FitFrameToContents shrinks the frame and passes it through SetFrame again, so the
 * dialog follows. Escape and the close button both end in closeEvent, which obeys the action that
 * FormClose brings back.
 */
#include "FrameDialog.h"

#include "util/ClientAlign.h"
#include "util/SmallDialog.h"

#include <QCloseEvent>

TFrameDialog::TFrameDialog(QWidget* owner, const QString& caption)
    : QDialog(owner, SmallDialog::kFlags | Qt::WindowStaysOnTopHint) {
    setWindowTitle(caption);
    setGeometry(10, 164, 191, 188);
}

void TFrameDialog::SetFrame(QWidget* frame) {
    frame_ = frame;
    setFixedSize(frame->size());
    // setParent() hides the widget it moves, hence the show() at the end.
    if (frame->parentWidget() != this)
        frame->setParent(this);
    ClientAlign::Set(frame, true);
    frame->show();
}

void TFrameDialog::FitFrameToContents() {
    if (!frame_)
        return;
    QRect bounds;
    const QObjectList& children = frame_->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        // isHidden() rather than !isVisible(): children count even while the dialog itself is not
        // yet on screen.
        if (child && !child->isHidden() && !child->isWindow())
            bounds = bounds.isNull() ? child->geometry() : bounds.united(child->geometry());
    }
    ClientAlign::Set(frame_, false);
    if (bounds.isNull())
        frame_->resize(0, 0);
    else
        frame_->resize(bounds.left() + bounds.left() + bounds.width(),
                       bounds.top() + bounds.top() + bounds.height());
    SetFrame(frame_);
}

void TFrameDialog::FormClose(QObject* sender, CloseAction& action) {
    if (onClose_)
        onClose_(sender, action);
}

void TFrameDialog::reject() {
    close();
}

// Does not call QDialog::closeEvent(), which would call reject() and so come back to close().
// Without a handler the action stays Hide.
void TFrameDialog::closeEvent(QCloseEvent* event) {
    CloseAction action = CloseAction::Hide;
    FormClose(this, action);
    switch (action) {
    case CloseAction::None:
        event->ignore();
        return;
    case CloseAction::Hide:
        event->accept();
        return;
    case CloseAction::Free:
        event->accept();
        // Deletion waits for the event loop, as the dialog is still inside its own event handler.
        deleteLater();
        return;
    case CloseAction::Minimize:
        event->ignore();
        showMinimized();
        return;
    }
}
