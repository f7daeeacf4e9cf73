/*
 * Copies subtrees of the drawing tree into a flat list and rebuilds them as new nodes. AddNode
 * writes a node's entry before those of its children, with the child count, and PasteEntry reads
 * the list in the same order, using the counts to tell where a subtree ends. The two must
 * therefore keep the same order.
 */
#include "Clipboard.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"

#include "map/window/MapWindowInterface.h"

#include <QTreeWidget>

#include <utility>
#include <vector>

namespace UD4 {

ClipboardClass::ClipboardClass() = default;
ClipboardClass::~ClipboardClass() = default;

ClipboardClass& ClipboardClass::Instance() {
    static ClipboardClass clipboard;
    return clipboard;
}

void ClipboardClass::AddNode(QTreeWidgetItem* node) {
    // Each node before its children, the last child's subtree first.
    std::vector<QTreeWidgetItem*> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        ElementInfo* element = TreeNodes::GetElement(next);
        TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
        // A drawing gets no entry, so its children become top-level entries.
        if (element && !(view && (view->GetFlags() & TreeAttrView::Base::kTopLevel)))
            entries_.push_back(Entry{element->Clone(), next->childCount()});
        // Pushed first to last, the children come off the stack last to first. Pasting each as a
        // first child then restores their order.
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
}

void ClipboardClass::Clear() {
    entries_.clear();
}

void ClipboardClass::PasteEntry(QTreeWidgetItem* node, size_t& index) {
    // The nodes pasted so far whose entries still want children, with how many.
    std::vector<std::pair<QTreeWidgetItem*, int>> open;
    for (;;) {
        const Entry& entry = entries_[index++];
        std::unique_ptr<ElementInfo> copy = entry.element->Clone();
        TreeAttrView::Base* view = copy->GetTreeAttrView();
        if (view && view->Bind(node))
            copy.release(); // the node holds it now
        open.emplace_back(node, entry.childCount);
        // Finished parents are dropped, also when the list runs out early. For a parent with two
        // leaves, the count goes 2, 1, 0 and the parent is dropped after the third entry.
        while (!open.empty() && (open.back().second == 0 || index >= entries_.size()))
            open.pop_back();
        if (open.empty())
            return;
        --open.back().second;
        node = TreeNodes::AddFirstChild(open.back().first);
    }
}

template <typename Place> void ClipboardClass::Paste(Place place) {
    size_t index = 0;
    // PasteEntry consumes at least one entry, so the loop ends.
    while (index < entries_.size())
        PasteEntry(place(), index);
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

void ClipboardClass::PasteInto(QTreeWidgetItem* target) {
    Paste([target] { return TreeNodes::AddFirstChild(target); });
}

void ClipboardClass::PasteAfter(QTreeWidgetItem* target) {
    QTreeWidgetItem* parent = target->parent();
    if (!parent)
        return; // nothing stands beside a drawing
    Paste([target, parent] {
        auto* node = new QTreeWidgetItem();
        // Each insertion pushes the earlier ones down, so the entry taken last stands next to the
        // target.
        parent->insertChild(parent->indexOfChild(target) + 1, node);
        return node;
    });
}

} // namespace UD4
