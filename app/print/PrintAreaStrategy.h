#pragma once
// The area selection's strategy for the print area: it works in the pixels of the print copy at
// zoom 1, keeps the chosen reference point as the alignment of a filled page, and shows the
// print rectangle (the area as it will be printed, the page filled or not).

#include "map/areaselection/Strategies.h"

namespace AreaSelection::Strategy {

class PrintAreaStrategy : public GraphicPixelStrategy {
public:
    // Over the print area.
    PrintAreaStrategy();

    // The print copy, set to zoom 1.0.
    VSK_MapHandle GetMapHandle() override;
    // New corners align a filled page on its centre.
    bool SetCorners(const Quadrangle& corners) override;
    // The moved reference point aligns a filled page.
    bool MoveTo(const Coord& point, int anchor) override;
    // The print rectangle's corners; false while there is none.
    bool GetCorners(Quadrangle& out) override;
};

} // namespace AreaSelection::Strategy
