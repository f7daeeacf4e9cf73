#pragma once
// Helpers of the window tests: showing the main window, choosing a tab, reaching tabs by clicks,
// finding a menu item, clicking a part of a scroll bar and looking for marks in a control's
// picture.

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace TestSupport {

// Shows the window in its normal state at 1000 x 700 pixels (without a window manager a
// maximised window keeps its small size) and waits until it is exposed.
inline bool ShowWindow(QWidget* window) {
    window->setWindowState(Qt::WindowNoState);
    window->resize(1000, 700);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// Makes the tab with that caption current in whichever tab control below the window holds it;
// false when none does.
inline bool SelectTab(QWidget* window, const QString& caption) {
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                tabs->setCurrentIndex(i);
                return true;
            }
    return false;
}

// Clicks a grid of points over the part of the page control's tab bar that lies in the control
// (sparing scroll arrows), each click from the first tab, and answers for every tab the bounds
// of the points that chose it. Only the bar takes part: its signals stay blocked.
inline std::map<int, QRect> TabsUnderClicks(QTabWidget* pages) {
    QTabBar* bar = pages->tabBar();
    const QSignalBlocker blocker(bar);
    const int before = bar->currentIndex();
    const QRect area = bar->rect() & QRect(bar->mapFrom(pages, QPoint(0, 0)), pages->size());
    std::map<int, QRect> reached;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QPoint point(x, y);
            if (bar->childAt(point))
                continue;
            bar->setCurrentIndex(0);
            QTest::mouseClick(bar, Qt::LeftButton, {}, point);
            reached[bar->currentIndex()] |= QRect(point, QSize(1, 1));
        }
    bar->setCurrentIndex(before);
    return reached;
}

// The item of a menu of the menu bar, both by their captions; null when there is none.
inline QAction* MenuAction(QMenuBar* bar, const QString& menu, const QString& item) {
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == item)
                    return action;
    return nullptr;
}

// A click on a part of a scroll bar: the arrows step a line, the groove beside the thumb a page.
inline void ClickScrollBarPart(QScrollBar& bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    const QRect rect = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, rect.center());
}

// The pixels of the image in that colour.
inline int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The pure red pixels of the control's picture in the square of 20 pixels around the point.
inline int RedPixelsAround(QWidget* control, QPoint at) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = at.y() - 20; y <= at.y() + 20; ++y)
        for (int x = at.x() - 20; x <= at.x() + 20; ++x)
            count += image.valid(x, y) && image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

} // namespace TestSupport
