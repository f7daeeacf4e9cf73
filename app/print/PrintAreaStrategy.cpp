/*
 * Connects area selection to the shared print data. Edits first store the alignment, then go to
 * the pixel strategy of the base class, while GetCorners reports the computed print rectangle
 * instead of the selected area.
 */
#include "PrintAreaStrategy.h"

#include "MapAreaPrintData.h"

namespace AreaSelection::Strategy {

namespace {

MapPrint::MapAreaPrintData& Data() {
    return MapPrint::MapAreaPrintData::Instance();
}

} // namespace

PrintAreaStrategy::PrintAreaStrategy() : GraphicPixelStrategy(&Data().PrintArea()) {}

VSK_MapHandle PrintAreaStrategy::GetMapHandle() {
    const VSK_MapHandle map = Data().GetPrintMap();
    double zoom = 1.0;
    // Set on each call, because printing scales change the zoom of this same copy.
    VSK_SetZoomFactor(map, &zoom);
    return map;
}

bool PrintAreaStrategy::SetCorners(const Quadrangle& corners) {
    Data().SetAlignment(kAnchorCentre);
    return GraphicPixelStrategy::SetCorners(corners);
}

bool PrintAreaStrategy::MoveTo(const Coord& point, int anchor) {
    // The alignment stays stored even if the move fails.
    Data().SetAlignment(anchor);
    if (GraphicPixelStrategy::MoveTo(point, anchor))
        return true;
    // The copy was set to zoom 1 for the move; the print rectangle belongs to the print zoom.
    Data().SetPrintScale(Data().CurrentPrintScale());
    return false;
}

bool PrintAreaStrategy::GetCorners(Quadrangle& out) {
    const CoordRect& rect = Data().PrintRect();
    return rect.kind != 0 && out.Assign(Quadrangle::FromRect(rect));
}

} // namespace AreaSelection::Strategy
