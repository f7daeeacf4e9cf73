/*
 * Offers a popup item that turns round the point order of a line or area. The handler only adds
 * the item; the work is done by Reverse, which swaps the points, repaints the map and then reports
 * the change to the module's subscribers.
 */
#include "ChangeDirection.h"

#include "LineAreaKinds.h"

#include "draw/model/TreeNodes.h"
#include "draw/module/DrawFunctions.h"
#include "draw/module/ZeichnenV3.h"
#include "map/window/MapWindowInterface.h"

#include <QAction>

namespace Modul::ZeichnenV3::Construct::ChangeDirection {

void Class::AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) {
    UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    if (!IsLineOrArea(element))
        return;
    // The action keeps the bare element pointer, so the element must still exist when the item is
    // chosen.
    QObject::connect(builder.AddItem("&Richtung umkehren"), &QAction::triggered,
                     [element] { Reverse(*element); });
}

void Reverse(UD4::ElementInfo& element) {
    UD4::PointList* points = element.GetPointList();
    const int count = points ? points->Count() : 0;
    if (count < 2)
        return;
    // Swaps from both ends inwards: with 5 points, 0 and 4 then 1 and 3 change places, and point 2
    // stays.
    for (int i = 0, j = count - 1; i < j; ++i, --j) {
        const Coord first = points->Get(i);
        points->Set(i, points->Get(j));
        points->Set(j, first);
    }
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance()) {
        // Sent after the swap, so Get(0) is the point that used to be last.
        UD4::ChangeRecord record{&element, 0, 0, points->Get(0)};
        module->ChangeDispatcher().Dispatch(&record);
    }
}

void Create() {
    // Static because its address is handed to the popup builder and has to outlive this call.
    static Class handler;
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        module->GetTreePopupBuilder().RegisterHandler("LineArea", &handler);
}

} // namespace Modul::ZeichnenV3::Construct::ChangeDirection
