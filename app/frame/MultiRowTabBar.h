#pragma once
// A tab bar that puts its tabs into as many rows as its width needs, so that every tab stays in
// view without scroll arrows. The row holding the current tab lies next to the pages, as on page
// controls with rows of tabs. QTabBar keeps the tabs, the current one and the signals; this class
// only places, paints and hits them.

#include <QTabBar>

#include <vector>

class TMultiRowTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TMultiRowTabBar(QWidget* parent = nullptr);

    // Where the tab lies at the bar's present width; empty for a hidden or unknown tab.
    QRect RowTabRect(int index) const;
    // The tab at that point of the bar, -1 where there is none.
    int RowTabAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        int index;
        int row; // counted from the top
        QRect rect;
    };
    // The visible tabs placed in rows at that width, with the number of rows.
    std::vector<Placed> Arrange(int width, int* rows = nullptr) const;
    // The width the bar gets: its tab widget's, which sizes it from the hint.
    int LayoutWidth() const;

    int hover_ = -1;
};
