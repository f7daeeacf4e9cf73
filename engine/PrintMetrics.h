#pragma once
// The measures a printed map is scaled and labelled by: the ground length of one map pixel, the
// step of the scale bar and the part of the page the map may take.

#include "MapHandle.h"

#include "platform/ScaleBar.h"

#include <optional>

namespace Engine {

// The ground length in metres of one zoomed map pixel: the distance between map pixels (0, 0)
// and (1, 0), measured in Gauss-Krueger metres whatever the map's own world kind (a geographic
// map's degrees are no lengths). Nothing for a map without a georeference.
std::optional<double> MapPixelMetres(VSK_MapHandle map);

// The scale bar's step rule is the platform's, shared with the program's map print.
using Platform::ScaleBarStep;
using Platform::ScaleBarStepFor;

// The part of a page a map is printed on: its size in millimetres and in device pixels.
struct PrintedPage {
    double widthMm = 0;
    double heightMm = 0;
    int widthPixels = 0;
    int heightPixels = 0;
};

// The page limited to the largest printed size. The largest sides are first turned to the
// orientation of the reference (portrait when narrower than high); a largest side smaller than
// the page's becomes the page's, and its pixels shrink in proportion. A side of 0 limits nothing.
PrintedPage LimitToLargestSize(PrintedPage page, int largestWidthMm, int largestHeightMm,
                               bool portraitReference);

} // namespace Engine
