/*
 * Turns a selection made in any order into a list in tree order. SelectionOrder, a child object of
 * the view, keeps the click order; NodeSorter takes the nodes from it, adds their ancestors as
 * unselected entries, sorts the entries by parent and sibling index, and walks them from the top
 * level down. Sibling indexes are read when a node is added, so the tree must not be rearranged
 * between adding and fetching.
 */
#include "TreeUtils.h"

#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

namespace TreeUtils {

namespace {
int SiblingIndex(QTreeWidgetItem* node) {
    if (QTreeWidgetItem* parent = node->parent())
        return parent->indexOfChild(node);
    return node->treeWidget() ? node->treeWidget()->indexOfTopLevelItem(node) : 0;
}
} // namespace

SelectionOrder::SelectionOrder(QTreeWidget* view) : QObject(view), view_(view) {
    order_ = view->selectedItems();
    connect(view, &QTreeWidget::itemSelectionChanged, this, [this] { Update(); });
}

void SelectionOrder::Attach(QTreeWidget* view) {
    if (!Of(view))
        new SelectionOrder(view);
}

SelectionOrder* SelectionOrder::Of(QTreeWidget* view) {
    for (QObject* child : view->children())
        if (auto* order = dynamic_cast<SelectionOrder*>(child))
            return order;
    return nullptr;
}

void SelectionOrder::Update() {
    // Nodes no longer selected (deleted ones included) drop out; newly selected ones go last.
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    const std::unordered_set<QTreeWidgetItem*> now(selected.begin(), selected.end());
    // Kept pointers are compared by address and not followed here, because their nodes may already
    // be deleted.
    order_.removeIf([&now](QTreeWidgetItem* node) { return !now.count(node); });
    const std::unordered_set<QTreeWidgetItem*> known(order_.begin(), order_.end());
    for (QTreeWidgetItem* node : selected)
        if (!known.count(node))
            order_.push_back(node);
}

QList<QTreeWidgetItem*> SelectionOrder::Selected(QTreeWidget* view) {
    SelectionOrder* order = Of(view);
    if (!order)
        return view->selectedItems();
    // Brings the list up to date once more, so that a node which went without a selection signal
    // is not handed out.
    order->Update();
    return order->order_;
}

void NodeSorter::AddNode(QTreeWidgetItem* node) {
    if (const auto known = byNode_.find(node); known != byNode_.end()) {
        entries_[known->second].selected = true;
        return;
    }
    bool selected = true;
    // Stops at the first known ancestor: whoever entered it has entered everything above it too.
    // Just the first node of the chain counts as selected.
    while (node && !byNode_.count(node)) {
        byNode_.emplace(node, entries_.size());
        entries_.push_back(Entry{selected, node, node->parent(), SiblingIndex(node)});
        selected = false;
        node = node->parent();
    }
}

void NodeSorter::AddSelection(QTreeWidget* view) {
    const QList<QTreeWidgetItem*> selected = SelectionOrder::Selected(view);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        AddNode(*it);
}

void NodeSorter::Sort() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.parent != b.parent)
            return std::less<QTreeWidgetItem*>()(a.parent, b.parent);
        return a.index < b.index;
    });
    byNode_.clear();
    firstByParent_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        byNode_.emplace(entries_[i].node, i);
        // emplace leaves an existing key alone, so each parent keeps the position of its first
        // child.
        firstByParent_.emplace(entries_[i].parent, i);
    }
    // A larger entry count later means new nodes and calls for another sort; selecting a known
    // node changes no order.
    sorted_ = entries_.size();
}

void NodeSorter::Walk(QTreeWidgetItem* parent, std::vector<QTreeWidgetItem*>& out,
                      bool recursive) const {
    // Per open level its parent and the next entry to look at; the entries of one parent stand
    // together, in sibling order. A stack of its own: selections may lie very deep.
    std::vector<std::pair<QTreeWidgetItem*, size_t>> levels;
    const auto enter = [this, &levels](QTreeWidgetItem* node) {
        if (const auto first = firstByParent_.find(node); first != firstByParent_.end())
            levels.emplace_back(node, first->second);
    };
    enter(parent);
    while (!levels.empty()) {
        auto& [level, next] = levels.back();
        if (next >= entries_.size() || entries_[next].parent != level) {
            levels.pop_back();
            continue;
        }
        // The position moves on before enter is called, since enter may grow the vector and
        // invalidate the references level and next.
        const Entry& e = entries_[next++];
        if (e.selected)
            out.push_back(e.node);
        // Unselected ancestors are passed through to reach the selection below. If A and its child
        // B are both selected, B is reached only with recursive.
        if (!e.selected || recursive)
            enter(e.node);
    }
}

void NodeSorter::GetSortedChildren(std::vector<QTreeWidgetItem*>& out, bool recursive) {
    if (sorted_ != entries_.size())
        Sort();
    out.clear();
    Walk(nullptr, out, recursive);
}

} // namespace TreeUtils
