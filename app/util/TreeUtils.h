#pragma once
// Puts the selected nodes of a tree view into tree order, leaving out the selected nodes that lie
// inside other selected ones unless asked for them.

#include <cstddef>
#include <unordered_map>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace TreeUtils {

class NodeSorter {
public:
    // Adds the node as selected and its unknown ancestors as unselected entries.
    void AddNode(QTreeWidgetItem* node);
    // Adds every selected node of the view.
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
