#pragma once
// The height profile of a path as a chart, drawn onto any device context: distance along the
// path to the right, height upwards, with axes, labels, and by the path's flags guide lines,
// slope labels, samples between the points, bilinear heights and the ascent and descent. Texts
// use the device context's font; numbers have a decimal comma and no thousands point.

#include "elevation/model/DHMPath.h"

#include "platform/WinTypes.h"

#include <QPoint>

#include <cstdint>
#include <optional>

namespace Platform {
class DeviceContext;
}

// What one drawing of a chart worked out, for the code that marks positions on it.
struct DHM_DrawnProfileData {
    static constexpr int32_t kNotSet = -32768;
    // The height range in decimetres; a value set before the drawing is used as it is.
    int32_t minHeight = kNotSet;
    int32_t maxHeight = kNotSet;
    // The path's first and last point distances, metres; the end distance set before the drawing
    // takes part in choosing the distance unit.
    double startDistance = 0;
    double endDistance = 0;
    // The plot rectangle in device pixels.
    RECT chart{};
};

// Draws the chart of the path into the rectangle of the device context and fills in the record.
// With fewer than two points it explains how to collect them; a rectangle too small for the
// layout gets nothing.
void DrawHeightProfile(const DHM_Path& path, Platform::DeviceContext& dc, const RECT& rect,
                       DHM_DrawnProfileData& data);

// The chart pixel of a Gauss-Krueger point at a distance along the drawn path; none beyond the
// end, for a path of no length, and where the point has no height within the drawn range.
std::optional<QPoint> DHMChartPoint(const DHM_DrawnProfileData& data, double distance,
                                    const Coord& point);
