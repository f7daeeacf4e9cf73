#pragma once
// The program's own clipboard for drawing-tree nodes (not the system clipboard): deep copies of
// elements, kept as a flat list that encodes whole subtrees, pasted as new nodes any number of
// times.

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace UD4 {

class ElementInfo;

class ClipboardClass {
public:
    // An element taken and the number of children its node had. The list is a pre-order walk in
    // which an entry is followed by the subtrees of its children, the last child's first; an
    // entry that no earlier entry takes as a child stands at the top.
    struct Entry {
        std::unique_ptr<ElementInfo> element;
        int childCount = 0;
    };

    ClipboardClass();
    // Frees every element held.
    ~ClipboardClass();
    ClipboardClass(const ClipboardClass&) = delete;
    ClipboardClass& operator=(const ClipboardClass&) = delete;

    // The clipboard of the program, freed with what it holds when the program ends.
    static ClipboardClass& Instance();

    // Appends copies of the node's element and of its subtree, children last to first. A node
    // without an element and a drawing are passed over, their children taken: a drawing gives
    // its contents as loose entries.
    void AddNode(QTreeWidgetItem* node);
    void Clear();
    // New nodes for the held subtrees as the first children of the target, or as siblings
    // directly after it (not after a drawing); in the order they had when taken, each with new
    // copies of the elements. Locks are not looked at. The map is repainted.
    void PasteInto(QTreeWidgetItem* target);
    void PasteAfter(QTreeWidgetItem* target);

    bool IsEmpty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    // Each top-level entry's node comes from `place`, its children's as first children.
    template <typename Place> void Paste(Place place);
    // Binds a copy of the entry at `index` to the node and pastes its children under it; `index`
    // moves past the subtree.
    void PasteEntry(QTreeWidgetItem* node, size_t& index);

    std::vector<Entry> entries_;
};

} // namespace UD4
