/*
 * Builds drawings in a tree view and walks their elements. The tree's nodes carry the elements:
 * code here creates one in a unique_ptr, releases it once a node has taken it, and FreeNodeData
 * deletes it before the node goes. Both branches of ForEachVisibleElement run Begin, Visit and End
 * on a target; the whole-tree branch goes through VisitShownElements, which hands each admitted
 * top-level node to VisitNode. ParentSelectionCache stands apart and answers, within one command,
 * whether a node lies below a selected one.
 */
#include "TreeManager.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/ElementTarget.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"

#include "draw/files/QntTree.h"
#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_ToStreamParser.h"

#include <QTreeWidget>

#include <vector>

namespace {

constexpr size_t kStreamBuffer = 0x8000;

// Tests the node's own flag, not its ancestors'. A node without element or view counts as hidden,
// so VisitNode can pass the element on without a null test.
bool IsVisible(const QTreeWidgetItem* node) {
    UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    UD4::TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
    return view && view->Visible();
}

} // namespace

namespace UD4 {

TreeManager::TreeManager(QTreeWidget* tree) : tree_(tree) {
    auto drawing =
        ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::FileOnDisk>());
    if (drawing->GetTreeAttrView()->InsertIntoTree(tree_, nullptr, false))
        drawing.release(); // the tree's node holds it now
}

QTreeWidgetItem* TreeManager::LoadFromStream(Platform::TStream* stream) {
    auto view = std::make_unique<TreeAttrView::FileOnDisk>();
    view->SetAttribute(Attribute::kFileName, "Unnamed.qnt");
    auto drawing = ElementInfo::ElementInfoFromTreeView(std::move(view));
    // The node goes in before parsing because the document is built below it.
    QTreeWidgetItem* node = drawing->GetTreeAttrView()->InsertIntoTree(tree_, nullptr, true);
    if (!node)
        return nullptr;
    drawing.release(); // the tree's node holds it now
    bool ok = false;
    try {
        LoadSave::TreeFromStreamTarget target(tree_, node);
        XML_ToStreamParser parser(
            std::make_unique<CharBufferReader::FromTStream>(stream, kStreamBuffer, false));
        ok = parser.Parse(target);
    } catch (const XML_Exception&) {
        ok = false;
    }
    if (ok)
        return node;
    // Elements first: they are reached through the nodes, which DeleteSubtree removes.
    FreeNodeData(node);
    TreeNodes::DeleteSubtree(node);
    return nullptr;
}

bool TreeManager::ForEachVisibleElement(Interface::ElementTarget& target, bool backward) {
    // The single node is visited even when it is hidden, and the direction has no effect.
    if (single_) {
        target.Begin();
        if (ElementInfo* element = TreeNodes::GetElement(single_))
            target.Visit(element);
        target.End();
        return true;
    }
    DrawTreeUtils::VisitShownElements(tree_, target, backward,
                                      [](QTreeWidgetItem*) { return true; });
    return true;
}

bool TreeManager::SetSingleNode(QTreeWidgetItem* node) {
    if (single_ == node)
        return false;
    single_ = node;
    return true;
}

void TreeManager::FreeNodeData(QTreeWidgetItem* node) {
    for (QTreeWidgetItem* next : TreeNodes::Subtree(node)) {
        delete TreeNodes::GetElement(next);
        // Cleared so that the node, which is still in the tree, keeps no pointer to the deleted
        // element.
        TreeNodes::SetElement(next, nullptr);
    }
}

} // namespace UD4

namespace DrawTreeUtils {

namespace {

// Visits the node and its subtree, each node before its children, children first to last or
// (backward) last to first; a hidden node is skipped with everything below it.
void VisitNode(QTreeWidgetItem* node, UD4::Interface::ElementTarget& target, bool backward) {
    std::vector<QTreeWidgetItem*> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        if (!IsVisible(next))
            continue;
        target.Visit(UD4::TreeNodes::GetElement(next));
        // Pushed in reverse of the order they are visited in.
        const int count = next->childCount();
        // Forward with children A, B, C: i = 0 pushes C, then come B and A, and pop_back takes A
        // with its whole subtree before B.
        for (int i = 0; i < count; ++i)
            pending.push_back(next->child(backward ? i : count - 1 - i));
    }
}

} // namespace

void VisitShownElements(QTreeWidget* tree, UD4::Interface::ElementTarget& target, bool backward,
                        const std::function<bool(QTreeWidgetItem*)>& topLevelShown) {
    target.Begin();
    const int count = tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(backward ? count - 1 - i : i);
        if (topLevelShown(node))
            VisitNode(node, target, backward);
    }
    target.End();
}

bool ParentSelectionCache::IsAncestorSelected(QTreeWidgetItem* node) {
    // Up from the parent to the first ancestor whose answer is known or that is selected; every
    // ancestor passed on the way shares that answer.
    std::vector<SelectionValue*> passed;
    bool selected = false;
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent()) {
        // A parent met for the first time is entered as Unknown (0). References into a std::map
        // stay valid while others are added, so their addresses can be kept in the list.
        SelectionValue& value = parents_[parent];
        if (value == Unknown && parent->isSelected())
            value = SomeSelected;
        if (value != Unknown) {
            selected = value == SomeSelected;
            break;
        }
        passed.push_back(&value);
    }
    // With R selected above F above G, asking for a child of G stores SomeSelected for R, F and G;
    // the next child of G is answered at its first step.
    for (SelectionValue* value : passed)
        *value = selected ? SomeSelected : NoneSelected;
    return selected;
}

} // namespace DrawTreeUtils
