#pragma once
// "Gewählte Elemente &sichtbar machen" and "Gewählte Elemente &unsichtbar machen" in the popup of
// a selected node of the drawing tree.

#include "frame/PopupMenu.h"

class QTreeWidget;

namespace Modul::ZeichnenV3::Popup_SelectedVisible {

class Class : public PopupMenuHandler {
public:
    // Both items, only for a selected node.
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;
};

// Shows or hides every selected node of the tree whose state differs. When any changed, a
// running edit ends if exactly one node is selected, and the map is repainted.
void SetSelectedVisible(QTreeWidget& tree, bool visible);

// Creates the handler once and registers it under "Selected" with the drawing module's tree
// popup; the module must exist.
void Create();

} // namespace Modul::ZeichnenV3::Popup_SelectedVisible
