/*
 * Shows a small menu of nine reference points and a cancel entry at a clicked point and reports
 * the choice through a callback. One static table of rectangles, captions and values serves both
 * painting and hit testing, so the two agree. Show places the window, stores the callback and
 * grabs the mouse; moves then update the highlighted entry, and the next release ends the grab,
 * hides the window and calls back.
 */
#include "PointPopup.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <array>

namespace {

struct Entry {
    QRect rect;
    const char* caption; // null: the separator
    int value;
};

// The cells of row r and column c lie at (72c, 20r) with the anchor r + 4c as value.
QRect Cell(int row, int column) {
    return QRect(72 * column, 20 * row, 72, 20);
}

// The separator's -1 makes a release on it count as no choice. Each column starts at a multiple of
// 4, so 3 and 7 do not occur.
const std::array<Entry, 11>& Entries() {
    static const std::array<Entry, 11> entries{{
        {Cell(0, 0), "links oben", 0},
        {Cell(0, 1), "oben", 4},
        {Cell(0, 2), "rechts oben", 8},
        {Cell(1, 0), "links", 1},
        {Cell(1, 1), "Mitte", 5},
        {Cell(1, 2), "rechts", 9},
        {Cell(2, 0), "links unten", 2},
        {Cell(2, 1), "unten", 6},
        {Cell(2, 2), "rechts unten", 10},
        {QRect(QPoint(0, 60), QPoint(215, 62)), nullptr, -1},
        {QRect(QPoint(0, 63), QPoint(215, 82)), "Abbrechen", TAreaSel_PointPopup::kCancel},
    }};
    return entries;
}

// The client point that lies on the clicked point: the middle of "Mitte".
constexpr QPoint kHotSpot(108, 30);

} // namespace

TAreaSel_PointPopup::TAreaSel_PointPopup(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("AreaSel_PointPopup"));
    setFixedSize(kClientWidth, kClientHeight);
    // Without tracking, Qt sends moves only while a button is held, and the highlight would not
    // follow the mouse.
    setMouseTracking(true);
}

int TAreaSel_PointPopup::ValueAt(const QPoint& at) {
    for (const Entry& entry : Entries())
        if (entry.rect.contains(at))
            return entry.value;
    return -1;
}

void TAreaSel_PointPopup::Show(QWidget* control, const QPoint& point, Callback callback) {
    hide();
    const QPoint global = control ? control->mapToGlobal(point) : point;
    // The frame around the client area, known once the window was shown.
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    // For a click at (500, 300) the client area starts at (392, 270); the frame is added so that
    // the title bar is kept on screen too.
    QRect outer = QRect(global - kHotSpot, size()).marginsAdded(frame);
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen && control)
        screen = control->screen();
    if (screen) {
        const QRect work = screen->availableGeometry();
        // Right and bottom come first, so a window larger than the work area still ends up with
        // its top left corner in view.
        if (outer.right() > work.right())
            outer.moveRight(work.right());
        if (outer.bottom() > work.bottom())
            outer.moveBottom(work.bottom());
        if (outer.left() < work.left())
            outer.moveLeft(work.left());
        if (outer.top() < work.top())
            outer.moveTop(work.top());
    }
    setGeometry(outer.marginsRemoved(frame));
    callback_ = std::move(callback);
    hovered_ = -1;
    show();
    // Qt grants a grab only to a visible widget, so this follows show().
    grabMouse();
}

void TAreaSel_PointPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const Entry& entry : Entries()) {
        if (!entry.caption) {
            // Top 60 plus 3 / 2 = 1 puts the line on row 61, the middle of three.
            const int y = entry.rect.top() + entry.rect.height() / 2;
            painter.setPen(Qt::black);
            painter.drawLine(entry.rect.left() + 1, y, entry.rect.right() - 1, y);
            continue;
        }
        const bool hot = entry.value == hovered_;
        if (hot)
            painter.fillRect(entry.rect, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(hot ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(entry.rect, Qt::AlignCenter, QString::fromUtf8(entry.caption));
    }
}

void TAreaSel_PointPopup::mouseMoveEvent(QMouseEvent* event) {
    if (isVisible() && mouseGrabber() != this)
        grabMouse();
    const int value = ValueAt(event->position().toPoint());
    if (value != hovered_) {
        hovered_ = value;
        update();
    }
}

void TAreaSel_PointPopup::mouseReleaseEvent(QMouseEvent* event) {
    // The button is not looked at, and through the grab a release outside the window arrives too,
    // giving -1.
    chosen_ = ValueAt(event->position().toPoint());
    releaseMouse();
    hide();
    // The callback may show the popup again; it gets its own copy.
    if (const Callback callback = callback_)
        callback(chosen_);
}
