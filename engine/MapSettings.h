#pragma once
// The settings of a map handle that change what it shows: zoom, dimmer and palette layers.

#include "MapHandle.h"

#include <optional>

namespace Engine {

// Zoom factors are whole multiples of 1 / gcd(tile width, tile height), so that a zoomed tile
// has whole sides, and a zoomed tile side stays within 32767 pixels.
struct ZoomLimits {
    double smallest = 0;
    double largest = 0;
};
// Nothing for a tile of no size.
std::optional<ZoomLimits> GetZoomLimits(const RasterSource& source);

// Sets the nearest allowed zoom and answers it; nothing (the zoom unchanged) for a factor that
// is negative or not a number. 0 gives the smallest zoom, anything too large the largest.
std::optional<double> SetZoom(MapHandle& map, double factor);

// Recomputes the handle's palette from the source's: every colour dimmed, then the entries of
// switched-off layers replaced.
void ApplyDimmer(MapHandle& map);
// Both answer whether the setting changed; a change recomputes the palette and the map's
// palette group. The dimmer is kept as a byte (256 is 0). Zoom, dimmer and layers are set on
// the root handle (a mosaic's reference sheet).
bool SetDimmer(MapHandle& map, int level);
bool SetLayerMask(MapHandle& map, uint32_t mask);

} // namespace Engine
