/*
 * Measures the ground length of a map pixel and cuts a page down to a largest size, the two inputs
 * from which a print's zoom and area are derived.
 */
#include "PrintMetrics.h"

#include "CoordTransform.h"

#include <cmath>
#include <utility>

namespace Engine {

std::optional<double> MapPixelMetres(VSK_MapHandle map) {
    if (!MapHandle::Find(map))
        return std::nullopt;
    // Both points in the zone of the first, so that a zone border between them cannot count.
    Coord first{VSK_KIND_GK, 0, 0, 0};
    if (!TransformCoords(Coord{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_NOCLAMP, map, 0, 0}, first))
        return std::nullopt;
    Coord second{VSK_KIND_GK, first.context, 0, 0};
    if (!TransformCoords(Coord{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_NOCLAMP, map, 1, 0}, second))
        return std::nullopt;
    // The straight distance also holds for a rotated map: offsets of 3 and 4 give 5.
    const double metres = std::hypot(second.x - first.x, second.y - first.y);
    if (!std::isfinite(metres) || metres <= 0)
        return std::nullopt;
    return metres;
}

PrintedPage LimitToLargestSize(PrintedPage page, int largestWidthMm, int largestHeightMm,
                               bool portraitReference) {
    // Limits of 200 x 300 with a landscape reference become 300 x 200; a 0 moves along with its
    // side.
    if ((largestWidthMm < largestHeightMm) != portraitReference)
        std::swap(largestWidthMm, largestHeightMm);
    if (largestWidthMm > 0 && largestWidthMm < page.widthMm) {
        // Uses the old widthMm, so it precedes the assignment: 4800 pixels on 240 mm limited to
        // 180 mm become 3600.
        page.widthPixels = int(std::lround(page.widthPixels * largestWidthMm / page.widthMm));
        page.widthMm = largestWidthMm;
    }
    if (largestHeightMm > 0 && largestHeightMm < page.heightMm) {
        page.heightPixels = int(std::lround(page.heightPixels * largestHeightMm / page.heightMm));
        page.heightMm = largestHeightMm;
    }
    return page;
}

} // namespace Engine
