/*
 * Stands between the draw layer and a borrowed tree manager. The widget and the visits to visible
 * elements come from the manager, while the editing, selecting and loading calls do nothing or
 * answer false or null.
 */
#include "TreeManagerFrame.h"

#include "draw/page/TreeManager.h"

#include <QTreeWidget>

namespace Modul::VectorData {

QWidget* TreeManagerFrame::Widget() {
    return manager_.Tree();
}

void TreeManagerFrame::ForEachVisibleElement(const MapEventInfo&,
                                             UD4::Interface::ElementTarget& target, bool backward) {
    manager_.ForEachVisibleElement(target, backward);
}

bool TreeManagerFrame::ForEachSelected(UD4::Interface::ElementTarget&) {
    return false;
}

bool TreeManagerFrame::InsertElement(std::unique_ptr<UD4::ElementInfo>&, bool) {
    // The pointer is not moved from, so the caller still owns the element.
    return false;
}

void TreeManagerFrame::SetEditedElement(UD4::ElementInfo*) {}

void TreeManagerFrame::SelectElement(UD4::ElementInfo*) {}

QTreeWidgetItem* TreeManagerFrame::LoadDrawingFile(const std::string&) {
    return nullptr;
}

void TreeManagerFrame::AddToolbarAction(TModularAction&) {}

void TreeManagerFrame::btnLoadClick() {}

void TreeManagerFrame::btnSaveClick(QTreeWidgetItem*) {}

} // namespace Modul::VectorData
