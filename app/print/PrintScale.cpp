/*
 * Holds the calculations behind a map printed to scale. PrintPixelGroundSize measures a map pixel
 * through the coordinate transformer, and PrintScaleOfMap turns that length into a scale
 * denominator. The remaining functions work on plain numbers and keep no state.
 */
#include "PrintScale.h"

#include "map/coords/DrawCoordTransformer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapPrint {

namespace {

// Device pixels are the zoomed map's pixels.
class MapPixelDCT : public DrawCoordTransformer::BaseDCT {
public:
    explicit MapPixelDCT(VSK_MapHandle map) : BaseDCT(nullptr), map_(map) {}
    bool Transform(const Coord& from, Coord& to) override {
        Coord source = from;
        // Only client pixels without a context are taken as pixels of this map; other coordinates
        // go to the base unchanged.
        if (from.kind == VSK_KIND_CLIENTPIXEL && from.context == 0)
            source = Coord{VSK_KIND_MAPPIXEL, map_, from.x, from.y};
        return BaseDCT::Transform(source, to);
    }

private:
    VSK_MapHandle map_;
};

} // namespace

double PrintPixelGroundSize(VSK_MapHandle map) {
    MapPixelDCT transformer(map);
    double size = 0;
    return DrawCoordTransformer::GetPixelSize(transformer, size) ? size : 0.0;
}

double PrintScaleOfMap(VSK_MapHandle map, int dpiX) {
    constexpr double kInchesPerMetre = 39.370078740157481916;
    // At 600 dpi a pixel covering 1 m gives 1 x 600 x 39.37, a scale of about 1:23622. A failed
    // measurement gives 0.
    return PrintPixelGroundSize(map) * dpiX * kInchesPerMetre;
}

uint32_t ToUnsignedScale(double value) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(value > 0))
        return 0;
    constexpr double kLargest = std::numeric_limits<uint32_t>::max();
    return value >= kLargest ? std::numeric_limits<uint32_t>::max() : uint32_t(value);
}

void FitPrintRange(double& min, double& max, double pageExtent, double mapExtent, int part) {
    // Range 800 to 1000, page 500, map 1000, part 1: s is 500 and d is 300, so the range becomes
    // 650 to 1150 and is then moved back to 500 to 1000. As s never exceeds the map, the last
    // shift cannot make min negative.
    const double s = std::min(pageExtent, mapExtent);
    const double d = s - (max - min);
    if (part == 1)
        min -= std::floor(d / 2);
    else if (part == 2)
        min -= d;
    if (min < 0)
        min = 0;
    max = min + s;
    if (max > mapExtent) {
        max = mapExtent;
        min = mapExtent - s;
    }
}

std::optional<double> FitZoomDownwards(double zoom, double step,
                                       const std::function<std::optional<bool>(double&)>& tryZoom) {
    for (;;) {
        const std::optional<bool> fits = tryZoom(zoom);
        if (!fits)
            return std::nullopt;
        // Without a step (the engine gave no zoom limits) there is no smaller zoom to try.
        if (*fits || !(step > 0))
            return zoom;
        // Zoom 1.0 with step 0.4 tries 1.0, 0.6 and 0.2, then answers 0.2 even if that did not
        // fit. The step is taken from the zoom as tryZoom left it, rounding included.
        const double next = zoom - step;
        if (!(next > 0))
            return zoom;
        zoom = next;
    }
}

} // namespace MapPrint
