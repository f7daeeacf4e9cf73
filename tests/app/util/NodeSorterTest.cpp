/*
 * Checks the sorter that turns picked tree items, added in whatever order, into a list in tree
 * order. Picks go in through AddNode or AddSelection; GetSortedChildren then replaces the content
 * of the caller's vector. Without the recursive flag an item below a picked ancestor is left out,
 * with it the item follows that ancestor. The sorter keeps its picks between calls, so more can be
 * added and the list asked for again.
 */
#include "util/TreeUtils.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// root: a (a1, a2 (a21)), b, c
class NodeSorterTest : public ::testing::Test {
protected:
    // Each item is appended to its parent, which then owns it, so the order of creation here is
    // the tree order the tests expect.
    void SetUp() override {
        a = new QTreeWidgetItem(&tree, {"a"});
        b = new QTreeWidgetItem(&tree, {"b"});
        c = new QTreeWidgetItem(&tree, {"c"});
        a1 = new QTreeWidgetItem(a, {"a1"});
        a2 = new QTreeWidgetItem(a, {"a2"});
        a21 = new QTreeWidgetItem(a2, {"a21"});
    }
    std::vector<QTreeWidgetItem*> Sorted(std::initializer_list<QTreeWidgetItem*> picks,
                                         bool recursive) {
        TreeUtils::NodeSorter sorter;
        for (QTreeWidgetItem* n : picks)
            sorter.AddNode(n);
        std::vector<QTreeWidgetItem*> out{b}; // the list is cleared first
        sorter.GetSortedChildren(out, recursive);
        return out;
    }
    QTreeWidget tree;
    QTreeWidgetItem *a, *b, *c, *a1, *a2, *a21;
};
} // namespace

TEST_F(NodeSorterTest, SelectionsInTreeOrder) {
    using V = std::vector<QTreeWidgetItem*>;
    EXPECT_EQ(Sorted({a, a1}, false), V({a}));
    EXPECT_EQ(Sorted({a1, a}, true), V({a, a1}));
    EXPECT_EQ(Sorted({c, b}, false), V({b, c}));
    // a21 is listed although its parents a and a2 were not picked; they do not appear themselves.
    EXPECT_EQ(Sorted({a21, c, a1}, false), V({a1, a21, c}));
    EXPECT_EQ(Sorted({a21, a2, a}, false), V({a}));
    EXPECT_EQ(Sorted({a21, a2, a}, true), V({a, a2, a21}));
    EXPECT_EQ(Sorted({a1, a1}, false), V({a1}));
    EXPECT_EQ(Sorted({}, false), V());
}

TEST_F(NodeSorterTest, SortsAgainAfterMoreNodes) {
    TreeUtils::NodeSorter sorter;
    sorter.AddNode(c);
    std::vector<QTreeWidgetItem*> out;
    sorter.GetSortedChildren(out, false);
    EXPECT_EQ(out, std::vector<QTreeWidgetItem*>({c}));
    sorter.AddNode(a2);
    sorter.GetSortedChildren(out, false);
    EXPECT_EQ(out, std::vector<QTreeWidgetItem*>({a2, c}));
    // Picking a also drops a2 from the list, since a2 now lies below a picked item.
    sorter.AddNode(a); // known as an ancestor: now selected
    sorter.GetSortedChildren(out, false);
    EXPECT_EQ(out, std::vector<QTreeWidgetItem*>({a, c}));
}

TEST_F(NodeSorterTest, AddSelectionTakesTheViewsSelection) {
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    c->setSelected(true);
    a1->setSelected(true);
    TreeUtils::NodeSorter sorter;
    sorter.AddSelection(&tree);
    std::vector<QTreeWidgetItem*> out;
    sorter.GetSortedChildren(out, false);
    EXPECT_EQ(out, std::vector<QTreeWidgetItem*>({a1, c}));
}
