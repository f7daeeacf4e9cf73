/*
 * Draws an area as a framed picture in a borrowed widget and turns left clicks and drags on it
 * into a new centre for the main map. Attach installs the peer as event filter, so painting and
 * mouse input arrive in eventFilter. Paint and resize refresh inner_, which CenterAt reads to turn
 * a box point into fractions of the area; the strategy supplies the corners. captured_ links
 * press, move and release, so that a drag that starts to fail beeps once.
 */
#include "CenterPaintBox.h"

#include "Strategies.h"

#include "map/window/MapWindowInterface.h"

#include "platform/PromptService.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QRgb kFuchsia = qRgb(255, 0, 255);
const QString kCaption = QStringLiteral("Zum Zentrieren klicken:");

QPoint PositionOf(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->position().toPoint();
}

} // namespace

void CenterPaintBoxPeer::Attach(QWidget* paintBox) {
    if (box_)
        box_->removeEventFilter(this);
    box_ = paintBox;
    captured_ = false;
    if (box_) {
        box_->installEventFilter(this);
        inner_ = ComputeInner();
        box_->update();
    }
}

// Needs an attached box. Both corner points are inclusive: with a line height of 15 and a box of
// 161 x 161, m is 30 and the rectangle runs from 30 to 131.
QRect CenterPaintBoxPeer::ComputeInner() const {
    const int m = 2 * box_->fontMetrics().height();
    return QRect(QPoint(m, m), QPoint(box_->width() - m, box_->height() - m));
}

void CenterPaintBoxPeer::Paint() {
    QPainter painter(box_);
    const QRect all = box_->rect();
    painter.fillRect(all, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    const QFontMetrics metrics = box_->fontMetrics();
    const int h = metrics.height();
    painter.drawText(
        QPoint((all.width() - metrics.horizontalAdvance(kCaption)) / 2, h / 2 + metrics.ascent()),
        kCaption);
    // The font can change without a resize, so the rectangle is computed again here and mouse
    // input matches what was painted.
    inner_ = ComputeInner();
    const QRect& r = inner_;
    QPen pen{QColor(kFuchsia)};
    pen.setWidth(3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPoint corners[] = {
        r.topLeft(), {r.right(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}};
    painter.drawPolygon(corners, 4);
    painter.drawLine(corners[0], corners[2]);
    painter.drawLine(corners[1], corners[3]);
}

bool CenterPaintBoxPeer::CenterAt(int x, int y) {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    if (!strategy_ || !mapWindow || inner_.width() <= 0 || inner_.height() <= 0)
        return false;
    Quadrangle c; // kind 0: the world system
    if (!strategy_->GetCorners(c))
        return false;
    // The inner rectangle runs from left to right (inclusive), so its width is right - left.
    const double fx = (std::clamp(x, inner_.left(), inner_.right()) - inner_.left()) /
                      double(inner_.right() - inner_.left());
    // With top 30 and bottom 130, y = 55 gives 25 / 100 = 0.25; a y outside is clamped and gives 0
    // or 1.
    const double fy = (std::clamp(y, inner_.top(), inner_.bottom()) - inner_.top()) /
                      double(inner_.bottom() - inner_.top());
    const auto along = [](const Coord& a, const Coord& b, double f) {
        return Coord{a.kind, a.context, a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    };
    // Corner 3 is bottom-left and 2 bottom-right, so both edges run left to right; going between
    // them by fy also fits an area that is skewed in world coordinates.
    const Coord top = along(c[0], c[1], fx);
    const Coord bottom = along(c[3], c[2], fx);
    mapWindow->SetCenter(along(top, bottom, fy), true);
    return true;
}

// Answering true keeps the event from the box's own handlers; a resize only refreshes inner_ and
// goes on to the box.
bool CenterPaintBoxPeer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click, so it counts as a press too.
    case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return true;
        const QPoint at = PositionOf(event);
        captured_ = CenterAt(at.x(), at.y());
        if (!captured_)
            Platform::MessageBeep();
        return true;
    }
    case QEvent::MouseMove: {
        if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            return true;
        const QPoint at = PositionOf(event);
        if (!CenterAt(at.x(), at.y()) && captured_) {
            captured_ = false;
            Platform::MessageBeep();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !captured_)
            return true;
        captured_ = false;
        const QPoint at = PositionOf(event);
        if (!CenterAt(at.x(), at.y()))
            Platform::MessageBeep();
        return true;
    }
    case QEvent::Resize:
        inner_ = ComputeInner();
        return false;
    default:
        return false;
    }
}

TAreaSel_CenterFrame::TAreaSel_CenterFrame(QWidget* owner)
    : QWidget(owner), CenterControl(new QWidget(this)), Peer(new CenterPaintBoxPeer(this)) {
    CenterControl->setObjectName(QStringLiteral("CenterControl"));
    CenterControl->setGeometry(0, 0, 161, 161);
    resize(161, 161);
    Peer->Attach(CenterControl);
}
