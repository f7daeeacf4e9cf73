#include "Clipboard.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"

#include "map/window/MapWindowInterface.h"

#include <QTreeWidget>

namespace UD4 {

ClipboardClass::ClipboardClass() = default;
ClipboardClass::~ClipboardClass() = default;

ClipboardClass& ClipboardClass::Instance() {
    static ClipboardClass clipboard;
    return clipboard;
}

void ClipboardClass::AddNode(QTreeWidgetItem* node) {
    ElementInfo* element = TreeNodes::GetElement(node);
    TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
    if (element && !(view && (view->GetFlags() & TreeAttrView::Base::kTopLevel)))
        entries_.push_back(Entry{element->Clone(), node->childCount()});
    for (int i = node->childCount() - 1; i >= 0; --i)
        AddNode(node->child(i));
}

void ClipboardClass::Clear() {
    entries_.clear();
}

void ClipboardClass::PasteEntry(QTreeWidgetItem* node, size_t& index) {
    const Entry& entry = entries_[index++];
    std::unique_ptr<ElementInfo> copy = entry.element->Clone();
    TreeAttrView::Base* view = copy->GetTreeAttrView();
    if (view && view->Bind(node))
        copy.release(); // the node holds it now
    for (int i = 0; i < entry.childCount && index < entries_.size(); ++i)
        PasteEntry(TreeNodes::AddFirstChild(node), index);
}

template <typename Place> void ClipboardClass::Paste(Place place) {
    size_t index = 0;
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
        parent->insertChild(parent->indexOfChild(target) + 1, node);
        return node;
    });
}

} // namespace UD4
