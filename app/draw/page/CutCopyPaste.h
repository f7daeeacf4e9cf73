#pragma once
// Cut, copy and paste in the popup menu of the drawing tree, through the program's drawing
// clipboard. Cut and copy take the selected nodes that have no selected ancestor, in tree order,
// leaving out those of locked drawings; cut then runs the page's delete command with its
// question. Paste puts new copies after an element, into a drawing, or into or after a folder.

#include "frame/PopupMenu.h"

namespace Modul::ZeichnenV3::CutCopyPaste {

class Class : public PopupMenuHandler {
public:
    // Item tags: cut and copy; paste into the node and paste after it.
    static constexpr int kCut = 0;
    static constexpr int kCopy = 1;
    static constexpr int kPasteInto = 0;
    static constexpr int kPasteAfter = 1;

    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;

    // The commands of the items, for the node the menu was built for.
    void CutOrCopy(int tag);
    void Paste(int tag);

private:
    QTreeWidgetItem* node_ = nullptr;
};

// Creates the handler once and registers it under "CutCopyPaste" with the drawing module's tree
// popup; the module must exist.
void Create();

} // namespace Modul::ZeichnenV3::CutCopyPaste
