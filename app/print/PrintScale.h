#pragma once
// The arithmetic of a map printed to scale: how long a printer pixel is on the ground, the scale
// a map gives on the printer, the range of a filled page's rectangle, and scales as whole
// numbers.

#include "engine/vaskview32.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace MapPrint {

// The ground length in metres of one zoomed map pixel: map pixels (0, 0) and (1, 1) converted to
// Gauss-Krueger (both in the zone of the first), the square root of the mean of the squared
// differences; 0 when a conversion fails.
double PrintPixelGroundSize(VSK_MapHandle map);
// The scale denominator of the map when one map pixel is one printer pixel of `dpiX`.
double PrintScaleOfMap(VSK_MapHandle map, int dpiX);

// A scale as a whole number: truncated and held within the unsigned range; a value that is not
// a number counts as 0.
uint32_t ToUnsignedScale(double value);

// Widens (or narrows) [min, max] to the smaller of the page and map extents, anchored by the
// alignment part (0 keeps min, 1 keeps the middle, 2 keeps max), then moves it back inside
// [0, map extent].
void FitPrintRange(double& min, double& max, double pageExtent, double mapExtent, int part);

// The zoom search of the automatic scale: tries `zoom`, then ever smaller zooms by `step`, until
// `tryZoom` (which sets the zoom, may round it in place, and answers whether the area fits, or
// nothing when it cannot be converted) says it fits or no zoom above 0 is left. Without a step
// only the first zoom is tried. Answers the zoom tried last, or nothing after a failure.
std::optional<double> FitZoomDownwards(double zoom, double step,
                                       const std::function<std::optional<bool>(double&)>& tryZoom);

} // namespace MapPrint
