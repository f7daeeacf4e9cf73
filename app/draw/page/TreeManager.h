#pragma once
// The drawing tree over any plain tree view, without the drawing page: a default drawing, drawings
// read from streams, the visible elements and the freeing of the nodes' elements. Also the walk
// over the shown nodes that the page shares, and the ancestor test of multi-selection commands.

#include <cstdint>
#include <functional>
#include <map>

class QTreeWidget;
class QTreeWidgetItem;

namespace Platform {
class TStream;
}

namespace UD4 {

namespace Interface {
class ElementTarget;
}

class TreeManager {
public:
    // Adds an empty default drawing as the first top-level node.
    explicit TreeManager(QTreeWidget* tree);

    // Reads an overlay document from the stream into a new drawing "Unnamed.qnt", the last
    // top-level node. Null, and no node left, when the document does not read.
    QTreeWidgetItem* LoadFromStream(Platform::TStream* stream);
    // Begin, the elements, End: only the single node's element while one is set, else every
    // element whose node and ancestors are visible, without any scale test. Always true.
    bool ForEachVisibleElement(Interface::ElementTarget& target, bool backward);
    // Null: the whole tree. True when it changed.
    bool SetSingleNode(QTreeWidgetItem* node);
    // Deletes the elements of the node and of every descendant and clears the nodes' element.
    static void FreeNodeData(QTreeWidgetItem* node);

    QTreeWidget* Tree() const { return tree_; }

private:
    QTreeWidget* tree_;
    QTreeWidgetItem* single_ = nullptr;
};

} // namespace UD4

namespace DrawTreeUtils {

// Visits the element of every shown node: a node is shown when its view is visible and, at top
// level, when `topLevelShown` agrees; the children of a node not shown are passed over. Forward:
// top-level nodes first to last, a node before its children, children first to last. Backward:
// everything last to first, but still a node before its children.
void VisitShownElements(QTreeWidget* tree, UD4::Interface::ElementTarget& target, bool backward,
                        const std::function<bool(QTreeWidgetItem*)>& topLevelShown);

// Whether some ancestor of a node is selected, remembered for the parents asked about. Lives for
// one command: the selection must not change meanwhile.
class ParentSelectionCache {
public:
    enum SelectionValue : uint8_t { Unknown = 0, NoneSelected = 1, SomeSelected = 255 };

    bool IsAncestorSelected(QTreeWidgetItem* node);

private:
    std::map<QTreeWidgetItem*, SelectionValue> parents_;
};

} // namespace DrawTreeUtils
