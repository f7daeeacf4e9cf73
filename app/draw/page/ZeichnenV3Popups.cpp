#include "ZeichnenV3Popups.h"

#include "TreeManager.h"
#include "ZeichnenV3Frame.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"

#include "util/TreeUtils.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace TreeNodes = UD4::TreeNodes;

namespace {

QTreeWidgetItem* TopLevelOf(QTreeWidgetItem* node) {
    while (node->parent())
        node = node->parent();
    return node;
}

bool IsInside(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
    for (node = node->parent(); node; node = node->parent())
        if (node == ancestor)
            return true;
    return false;
}

// A new empty node before `place`, which may be a top-level node.
QTreeWidgetItem* AddBefore(QTreeWidgetItem* place) {
    auto* node = new QTreeWidgetItem();
    if (QTreeWidgetItem* parent = place->parent())
        parent->insertChild(parent->indexOfChild(place), node);
    else
        place->treeWidget()->insertTopLevelItem(place->treeWidget()->indexOfTopLevelItem(place),
                                                node);
    return node;
}

// Shows the node's view, and those of its subtree, on the new node and new children of it; the
// old nodes go. The elements stay the same.
QTreeWidgetItem* MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* place) {
    // Old nodes with the new nodes that take their views.
    std::vector<std::pair<QTreeWidgetItem*, QTreeWidgetItem*>> pending{{node, place}};
    while (!pending.empty()) {
        const auto [old, fresh] = pending.back();
        pending.pop_back();
        if (UD4::ElementInfo* element = TreeNodes::GetElement(old))
            if (UD4::TreeAttrView::Base* view = element->GetTreeAttrView())
                view->Bind(fresh);
        TreeNodes::SetElement(old, nullptr);
        for (int i = 0; i < old->childCount(); ++i)
            pending.emplace_back(old->child(i), TreeNodes::AddLastChild(fresh));
    }
    TreeNodes::DeleteSubtree(node);
    return place;
}

} // namespace

TZeichnenV3Popups& TZeichnenV3Popups::Instance() {
    // Like the shared popup, the menu lives until the process ends.
    static TZeichnenV3Popups* const popups = new TZeichnenV3Popups;
    return *popups;
}

TZeichnenV3Popups::TZeichnenV3Popups() {
    DropOnFolderMenu = new QMenu;
    DropOnFolderMenu->setObjectName("DropOnFolderMenu");
    const auto item = [this](const char* name, const char* caption) {
        QAction* action = DropOnFolderMenu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        return action;
    };
    MoveIntoFolder = item("MoveIntoFolder", "&In diesen Ordner ablegen");
    MoveOutOfFolder = item("MoveOutOfFolder", "&Außerhalb des Ordners ablegen");
    DropOnFolderMenu->addSeparator();
    Cancel = item("Cancel", "A&bbrechen");
    QObject::connect(MoveIntoFolder, &QAction::triggered, [this] { Move(true); });
    QObject::connect(MoveOutOfFolder, &QAction::triggered, [this] { Move(false); });
    QObject::connect(Cancel, &QAction::triggered, [this] { Clear(); });
}

void TZeichnenV3Popups::Clear() {
    moved_.clear();
    drawings_.clear();
}

QMenu* TZeichnenV3Popups::GetDropMenu(QTreeWidget* tree, QTreeWidgetItem* target) {
    Clear();
    tree_ = tree;
    target_ = target;
    // From the last selected node to the first, leaving out those of locked drawings and those
    // inside other selected ones.
    DrawTreeUtils::ParentSelectionCache ancestors;
    const QList<QTreeWidgetItem*> selected = TreeUtils::SelectionOrder::Selected(tree);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        QTreeWidgetItem* node = *it;
        if (TZeichnenV3Frame::IsLockedNode(node) || ancestors.IsAncestorSelected(node))
            continue;
        (node->parent() ? moved_ : drawings_).push_back(node);
    }
    // A subtree cannot go into itself.
    if (std::any_of(moved_.begin(), moved_.end(),
                    [target](QTreeWidgetItem* node) { return IsInside(target, node); })) {
        Clear();
        return nullptr;
    }
    // A locked drawing takes no folder or element; dragged drawings still reorder.
    if (TZeichnenV3Frame::IsLockedNode(target))
        moved_.clear();
    if (!moved_.empty()) {
        UD4::ElementInfo* element = TreeNodes::GetElement(target);
        UD4::TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
        if (!view) {
            Clear();
            return nullptr;
        }
        const uint8_t flags = view->GetFlags();
        if (!(flags & UD4::TreeAttrView::Base::kContainer))
            Move(false);
        else if (flags & UD4::TreeAttrView::Base::kTopLevel)
            Move(true);
        else
            return DropOnFolderMenu;
        return nullptr;
    }
    if (!drawings_.empty()) {
        tree->setUpdatesEnabled(false);
        FinishDrop();
    }
    return nullptr;
}

void TZeichnenV3Popups::Move(bool into) {
    if (!tree_) {
        Clear(); // the tree went while the menu was open
        return;
    }
    tree_->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(tree_);
        for (QTreeWidgetItem*& node : moved_) {
            if (node == target_)
                continue;
            node = MoveNode(node, into ? TreeNodes::AddFirstChild(target_) : AddBefore(target_));
        }
    }
    FinishDrop();
}

void TZeichnenV3Popups::ReorderDrawings() {
    if (drawings_.empty())
        return;
    QTreeWidgetItem* first = tree_->topLevelItem(0);
    QTreeWidgetItem* anchor = TopLevelOf(target_);
    if (anchor == first)
        anchor = tree_->topLevelItem(1);
    for (QTreeWidgetItem* drawing : drawings_) {
        if (drawing != anchor && drawing != first)
            drawing =
                MoveNode(drawing, anchor ? AddBefore(anchor) : TreeNodes::AddLastTopLevel(tree_));
        moved_.push_back(drawing);
    }
    drawings_.clear();
}

void TZeichnenV3Popups::FinishDrop() {
    {
        const QSignalBlocker quiet(tree_);
        ReorderDrawings();
        tree_->clearSelection();
        for (QTreeWidgetItem* node : moved_)
            node->setSelected(true);
        moved_.clear();
        // No node is current: the page ends a running edit.
        tree_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    emit tree_->itemSelectionChanged();
    tree_->setUpdatesEnabled(true);
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        module->NotifyChanged();
}
