#pragma once
// The measures a printed map is scaled and labelled by: the ground length of one map pixel, the
// step of the scale bar and the part of the page the map may take.

#include "MapHandle.h"

#include <optional>

namespace Engine {

// The ground length in metres of one zoomed map pixel: the distance between map pixels (0, 0)
// and (1, 0), measured in Gauss-Krueger metres whatever the map's own world kind (a geographic
// map's degrees are no lengths). Nothing for a map without a georeference.
std::optional<double> MapPixelMetres(VSK_MapHandle map);

// One step of the scale bar, in metres and device pixels, and the unit its labels are given in
// (a label is metres x perMetre).
struct ScaleBarStep {
    double metres = 0;
    double pixels = 0;
    const char* unit = "";
    double perMetre = 1;
};

// The step for a bar whose labels need about `labelLength` device pixels: that length in metres
// rounded up to 1, 2 or 5 times a power of ten. Nothing when metres per device pixel is not a
// positive finite number, as for a map without a georeference.
std::optional<ScaleBarStep> ScaleBarStepFor(double metresPerPixel, int labelLength);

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
