/*
 * Wraps the tabs of a QTabBar into as many rows as the width needs, and replaces the base class's
 * painting, hover and press handling to match. Arrange computes the places afresh from the visible
 * tabs, a width and the current index. Painting and hit testing both pass width(), so a click
 * lands on the tab that is drawn there; sizeHint passes LayoutWidth() instead. Since the current
 * tab decides the order of the rows, places found before a change of tab do not hold after it.
 */
#include "MultiRowTabBar.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabWidget>

#include <algorithm>

// Scroll buttons, eliding and expanding are the base class's ways to fit tabs into one row;
// Arrange wraps and stretches the rows instead.
TMultiRowTabBar::TMultiRowTabBar(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
}

// Fills rows from left to right, then stretches and reorders them if there are several. With width
// 100 and tabs of 40, 40 and 30, the third would end at 110 and opens a second row; the first
// row's spare 20 makes its tabs 50 each, and the lone third tab grows to 100. A single row keeps
// its natural widths.
std::vector<TMultiRowTabBar::Placed> TMultiRowTabBar::Arrange(int width, int* rowCount) const {
    std::vector<std::vector<Placed>> rows(1);
    int x = 0;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize size = tabSizeHint(i);
        height = std::max(height, size.height());
        // A tab wider than the whole width still goes into an empty row, so no row is left without
        // tabs.
        if (!rows.back().empty() && x + size.width() > width) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back({i, 0, QRect(x, 0, size.width(), 0)});
        x += size.width();
    }
    // The row made at the start is still empty only when no tab is visible; the row count is then
    // 0.
    if (rows.back().empty())
        rows.clear();
    if (rowCount)
        *rowCount = int(rows.size());
    if (rows.size() > 1) {
        // Rows share the width out among their tabs, so that their ends line up.
        for (std::vector<Placed>& row : rows) {
            const int extra = std::max(0, width - row.back().rect.right() - 1);
            const int tabs = int(row.size());
            int shift = 0;
            for (int t = 0; t < tabs; ++t) {
                // The difference of running totals hands out every spare pixel despite integer
                // division: 10 pixels over three tabs give 3, 3 and 4.
                const int more = extra * (t + 1) / tabs - extra * t / tabs;
                row[size_t(t)].rect.translate(shift, 0);
                row[size_t(t)].rect.setWidth(row[size_t(t)].rect.width() + more);
                shift += more;
            }
        }
        // The current tab's row moves next to the pages; the rows after it come first.
        const auto current = std::find_if(rows.begin(), rows.end(), [this](const auto& row) {
            return std::any_of(row.begin(), row.end(),
                               [this](const Placed& tab) { return tab.index == currentIndex(); });
        });
        // With the current tab in the second of four rows, the order becomes third, fourth, first,
        // second. If the current tab is hidden or there is none, the rows keep their order.
        if (current != rows.end())
            std::rotate(rows.begin(), current + 1, rows.end());
    }
    std::vector<Placed> placed;
    for (size_t r = 0; r < rows.size(); ++r)
        for (Placed tab : rows[r]) {
            tab.row = int(r);
            // setTop keeps the bottom edge and so alters the height; setHeight has to come after
            // it.
            tab.rect.setTop(int(r) * height);
            tab.rect.setHeight(height);
            placed.push_back(tab);
        }
    return placed;
}

// Inside a tab widget the bar's own width follows from its size hint, so the hint is worked out
// from the tab widget's width instead.
int TMultiRowTabBar::LayoutWidth() const {
    if (auto* tabs = qobject_cast<const QTabWidget*>(parentWidget()))
        return tabs->width();
    return width();
}

QRect TMultiRowTabBar::RowTabRect(int index) const {
    for (const Placed& tab : Arrange(width()))
        if (tab.index == index)
            return tab.rect;
    return {};
}

// Gives -1 for a point on no tab, such as the space to the right of a single row.
int TMultiRowTabBar::RowTabAt(QPoint point) const {
    for (const Placed& tab : Arrange(width()))
        if (tab.rect.contains(point))
            return tab.index;
    return -1;
}

QSize TMultiRowTabBar::sizeHint() const {
    const std::vector<Placed> placed = Arrange(LayoutWidth());
    if (placed.empty())
        return {0, 0};
    int right = 0;
    int bottom = 0;
    for (const Placed& tab : placed) {
        // QRect::right() is the last pixel inside, so a tab at 0 with width 50 reports 49 and
        // needs the 1 added.
        right = std::max(right, tab.rect.right() + 1);
        bottom = std::max(bottom, tab.rect.bottom() + 1);
    }
    return {right, bottom};
}

// Room for the widest and the tallest visible tab, taken separately.
QSize TMultiRowTabBar::minimumSizeHint() const {
    QSize size(0, 0);
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            size = size.expandedTo(tabSizeHint(i));
    return size;
}

void TMultiRowTabBar::resizeEvent(QResizeEvent* event) {
    QTabBar::resizeEvent(event);
    // Another width may need another number of rows, and so another height.
    if (sizeHint().height() != height())
        updateGeometry();
}

bool TMultiRowTabBar::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        // Hover events end here, since the base class would look the mouse up in its one-row
        // places. A repaint is requested only when the mouse reaches another tab or leaves them.
        const int hover = event->type() == QEvent::HoverLeave
                              ? -1
                              : RowTabAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        if (hover != hover_) {
            hover_ = hover;
            update();
        }
        return true;
    }
    default:
        return QTabBar::event(event);
    }
}

void TMultiRowTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const std::vector<Placed> placed = Arrange(width());
    const auto option = [&](size_t at) {
        const Placed& tab = placed[at];
        QStyleOptionTab opt;
        // The base class fills in text, icon and state, but its rectangle, hover flag and position
        // describe a single row and are overwritten below.
        initStyleOption(&opt, tab.index);
        opt.rect = tab.rect;
        opt.state.setFlag(QStyle::State_MouseOver, tab.index == hover_);
        // Order in the list is also order on screen, so a change of row number marks a row's end.
        // The tests also guard the accesses to at - 1 and at + 1 further down, and keep a selected
        // tab in another row from counting as a neighbour.
        const bool first = at == 0 || placed[at - 1].row != tab.row;
        const bool last = at + 1 == placed.size() || placed[at + 1].row != tab.row;
        opt.position = first && last ? QStyleOptionTab::OnlyOneTab
                       : first       ? QStyleOptionTab::Beginning
                       : last        ? QStyleOptionTab::End
                                     : QStyleOptionTab::Middle;
        opt.selectedPosition =
            !first && placed[at - 1].index == currentIndex()  ? QStyleOptionTab::PreviousIsSelected
            : !last && placed[at + 1].index == currentIndex() ? QStyleOptionTab::NextIsSelected
                                                              : QStyleOptionTab::NotAdjacent;
        return opt;
    };
    // The current tab last, since styles let it overlap its neighbours.
    size_t selected = placed.size();
    for (size_t at = 0; at < placed.size(); ++at) {
        if (placed[at].index == currentIndex())
            selected = at;
        else
            painter.drawControl(QStyle::CE_TabBarTab, option(at));
    }
    // The initial value past the end is still there when the current tab is not visible; nothing
    // is then left to draw, and no tab can carry the focus frame.
    if (selected == placed.size())
        return;
    const QStyleOptionTab current = option(selected);
    painter.drawControl(QStyle::CE_TabBarTab, current);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_TabBarTabText, &current, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// A tab is chosen on the press. A press beside the tabs or on a disabled one is accepted without
// effect, while other buttons are ignored and so passed on to the parent widget.
void TMultiRowTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = RowTabAt(event->position().toPoint());
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

// QTabBar's own handling of moves and releases works on its one-row places; the tabs here are
// neither dragged nor chosen on release.
void TMultiRowTabBar::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TMultiRowTabBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
