#pragma once
// Puts the selected nodes of a tree view into tree order, leaving out the selected nodes that lie
// inside other selected ones unless asked for them; keeps the order in which nodes were selected.

#include <QList>
#include <QObject>

#include <cstddef>
#include <unordered_map>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace TreeUtils {

// Keeps the order in which the nodes of a tree view were selected, which the view's own list of
// selected nodes does not promise.
class SelectionOrder : public QObject {
public:
    // Starts keeping the order of the view (once; the helper is a child of the view).
    static void Attach(QTreeWidget* view);
    // The selected nodes from the first selected to the last; the view's own list when the
    // order is not kept.
    static QList<QTreeWidgetItem*> Selected(QTreeWidget* view);

private:
    explicit SelectionOrder(QTreeWidget* view);
    static SelectionOrder* Of(QTreeWidget* view);
    void Update();

    QTreeWidget* view_;
    QList<QTreeWidgetItem*> order_;
};

class NodeSorter {
public:
    // Adds the node as selected and its unknown ancestors as unselected entries.
    void AddNode(QTreeWidgetItem* node);
    // Adds every selected node of the view, the last selected first.
    void AddSelection(QTreeWidget* view);
    // The selected nodes in tree order; with `recursive`, selected nodes inside selected nodes too.
    void GetSortedChildren(std::vector<QTreeWidgetItem*>& out, bool recursive);

private:
    struct Entry {
        bool selected;
        QTreeWidgetItem* node;
        QTreeWidgetItem* parent;
        int index;
    };
    void Sort();
    void Walk(QTreeWidgetItem* parent, std::vector<QTreeWidgetItem*>& out, bool recursive) const;

    std::vector<Entry> entries_;
    std::unordered_map<QTreeWidgetItem*, size_t> byNode_;
    std::unordered_map<QTreeWidgetItem*, size_t> firstByParent_;
    size_t sorted_ = 0;
};

} // namespace TreeUtils
