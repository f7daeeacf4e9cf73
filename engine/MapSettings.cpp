/*
 * Turns zoom factors and palette settings into values stored in the map handle. A factor is first
 * rounded to a whole number of steps, from which the zoomed tile and image sizes and the zoom
 * itself follow. The dimmer and the layer mask go to the root handle; a changed value rebuilds its
 * palette from the source, then its palette group.
 */
#include "MapSettings.h"

#include "MosaicSource.h"
#include "PaletteGroups.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace Engine {

namespace {

constexpr int64_t kMaxZoomedSide = 32767;

// The zoom step is 1 / g; factors are held as whole numbers of steps.
struct ZoomSteps {
    int64_t g = 0;
    int64_t largest = 0; // in steps
};

// A 300 x 200 tile has g = 100 and sides of 3 and 2 steps, so the largest count is min(10922,
// 16383) = 10922 and the longer side ends at 32766.
std::optional<ZoomSteps> StepsOf(const RasterSource& source) {
    const int64_t w = source.TileHeader().biWidth;
    const int64_t h = source.TileHeader().biHeight;
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const int64_t g = std::gcd(w, h);
    const int64_t largest = std::min(kMaxZoomedSide / (w / g), kMaxZoomedSide / (h / g));
    // A tile side of more than 32767 steps allows no zoom at all; the readers refuse such files.
    if (largest < 1)
        return std::nullopt;
    return ZoomSteps{g, largest};
}

int Saturated(int64_t v) {
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

} // namespace

std::optional<ZoomLimits> GetZoomLimits(const RasterSource& source) {
    const auto steps = StepsOf(source);
    if (!steps)
        return std::nullopt;
    return ZoomLimits{1.0 / double(steps->g), double(steps->largest) / double(steps->g)};
}

std::optional<double> SetZoom(MapHandle& map, double factor) {
    // A mosaic zooms its reference sheet and takes the zoom over.
    if (map.mosaic) {
        const auto used = SetZoom(map.Root(), factor);
        // Reached only when the root sheet accepted the factor, so a refused one leaves the mosaic
        // as it was.
        if (used)
            map.mosaic->TakeOverZoom(map);
        return used;
    }
    if (!(factor >= 0)) // negative, minus infinity, not a number
        return std::nullopt;
    const auto steps = StepsOf(*map.source);
    if (!steps)
        return std::nullopt;
    const double wanted = std::floor(double(steps->g) * factor + 0.5);
    // The limit is compared as a double because casting a huge or infinite value to int64_t is
    // undefined. With g = 100, a factor of 0.333 gives n = 33.
    const int64_t n =
        wanted >= double(steps->largest) ? steps->largest : std::max<int64_t>(1, int64_t(wanted));

    const RasterSource& s = *map.source;
    // Multiplying first keeps this exact, as g divides both tile sides: 300 * 33 / 100 = 99. The
    // image sides below may round down.
    map.zoomedTileWidth = static_cast<int>(s.TileHeader().biWidth * n / steps->g);
    map.zoomedTileHeight = static_cast<int>(s.TileHeader().biHeight * n / steps->g);
    map.zoomedWidth = Saturated(int64_t(s.ImageWidth()) * n / steps->g);
    map.zoomedHeight = Saturated(int64_t(s.ImageHeight()) * n / steps->g);
    map.zoom = double(n) / double(steps->g);
    return map.zoom;
}

void ApplyDimmer(MapHandle& map) {
    const auto source = map.source->Palette();
    // Starting from the source each time keeps repeated dimming from adding up.
    map.palette.assign(source.begin(), source.end());
    const int d = map.dimmer;
    for (RGBQUAD& c : map.palette) {
        c.rgbBlue = static_cast<uint8_t>((c.rgbBlue * d + 127) / 255);
        c.rgbGreen = static_cast<uint8_t>((c.rgbGreen * d + 127) / 255);
        c.rgbRed = static_cast<uint8_t>((c.rgbRed * d + 127) / 255);
    }
    map.source->RemapLayers(map.layerMask, map.palette);
}

namespace {
void Refresh(MapHandle& map) {
    ApplyDimmer(map);
    if (map.paletteGroup)
        map.paletteGroup->Rebuild();
}
} // namespace

bool SetDimmer(MapHandle& handle, int level) {
    MapHandle& map = handle.Root();
    const int byte = static_cast<uint8_t>(level);
    if (byte == map.dimmer)
        return false;
    map.dimmer = byte;
    Refresh(map);
    return true;
}

bool SetLayerMask(MapHandle& handle, uint32_t mask) {
    MapHandle& map = handle.Root();
    if (mask == map.layerMask)
        return false;
    map.layerMask = mask;
    Refresh(map);
    return true;
}

} // namespace Engine
