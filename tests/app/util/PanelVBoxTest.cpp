/*
 * Checks that arranging a panel stacks its controls downwards with their left edges and sizes
 * kept, fits the panel's height to them and passes the growth on to the parents up to a
 * client-aligned one.
 */
#include "util/PanelVBox.h"
#include "util/ClientAlign.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(PanelVBox, StacksControlsAndGrowsTheParents) {
    QWidget window;
    window.resize(300, 500);
    auto* page = new QWidget(&window);
    ClientAlign::Set(page, true);
    auto* outer = new QWidget(page);
    outer->setGeometry(0, 0, 200, 100);
    auto* panel = new QWidget(outer);
    panel->setGeometry(0, 0, 200, 50);

    // With gap 4 and margin 10 the controls start at 4 + 10 = 14 and 14 + 20 + 4 = 38.
    TPanel_VBox box(panel, 4, 10);
    auto* one = new QWidget(panel);
    one->setGeometry(5, 0, 50, 20);
    auto* two = new QWidget(panel);
    two->setGeometry(7, 99, 50, 30);
    box.Add(one, false);
    box.Add(two, true);

    EXPECT_EQ(one->geometry(), QRect(5, 14, 50, 20));
    EXPECT_EQ(two->geometry(), QRect(7, 38, 50, 30));
    EXPECT_EQ(panel->height(), 14 + 20 + 4 + 30 + 4 + 10);
    EXPECT_EQ(outer->height(), 100 + (82 - 50)) << "a parent grows by what the panel grew";
    EXPECT_EQ(page->height(), 500) << "the client-aligned control does not";
    EXPECT_EQ(window.height(), 500);
}

TEST(PanelVBox, EmptyListLeavesGapAndMargins) {
    QWidget panel;
    panel.resize(10, 100);
    TPanel_VBox box(&panel, 3, 5);
    box.Arrange();
    // The panel also shrinks: from 100 to 13.
    EXPECT_EQ(panel.height(), 3 + 2 * 5);
}
