#pragma once
// "&Richtung umkehren" in the drawing tree's popup: reverses the order of a line's or an area's
// points.

#include "frame/PopupMenu.h"

namespace UD4 {
class ElementInfo;
}

namespace Modul::ZeichnenV3::Construct::ChangeDirection {

class Class : public PopupMenuHandler {
public:
    // The item for lines and areas.
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;
};

// Reverses the element's points in place, repaints the map and reports the change as a moved
// first point (kind 0, index 0). Fewer than two points: nothing, not even a report.
void Reverse(UD4::ElementInfo& element);

// Creates the handler once and registers it under "LineArea" with the drawing module's tree
// popup; the module must exist.
void Create();

} // namespace Modul::ZeichnenV3::Construct::ChangeDirection
