#pragma once
// Trail polylines as the trail tables store them: IEEE 754 doubles, little-endian, taken in pairs
// (easting, northing) of Gauss-Krueger metres. A pair holding a value that is not finite is no
// point: it is never handed out and breaks the drawn line.

#include "engine/vaskview32.h"
#include "platform/WinTypes.h"

#include <vector>

namespace DrawUtils2 {
class LineDrawer;
}
namespace Platform {
class DeviceContext;
class TStream;
} // namespace Platform

namespace Wanderweg {

// The colour of a line without points, and of a trail whose table gives none.
inline constexpr COLORREF clFuchsia = 0x00FF00FF;

class LineData {
public:
    // No points, fuchsia.
    LineData() = default;
    // Reads the stream from its position to its end, taking the bytes as doubles; a trailing
    // part of less than 8 bytes is ignored, a trailing single double forms no point. The line
    // holds only the bytes the stream actually gave.
    LineData(Platform::TStream& stream, COLORREF colour);

    // Whole points (pairs of doubles).
    unsigned GetPointCount() const { return unsigned(values_.size() / 2); }
    // Point i as Gauss-Krueger (kind 1, context 0): x the northing, y the easting. False with an
    // all-zero coordinate when i is not below the count or the pair holds a value that is not
    // finite.
    bool GetPoint(unsigned i, Coord& point) const;
    COLORREF GetColor() const { return colour_; }
    // With a canvas, draws in the line's colour with a solid pen of truncate(3 x scale) pixels;
    // every point goes to the drawer (which converts and clips), a pair that is no point breaks
    // the line, then the drawer draws. The scale is the event's device scale.
    void Draw(DrawUtils2::LineDrawer& drawer, Platform::DeviceContext* canvas, double scale) const;

protected:
    std::vector<double> values_;
    COLORREF colour_ = clFuchsia;
};

// The selected trail of a page: a copy of its line with the distance along the trail at every
// point.
class SelectedLineData : public LineData {
public:
    // Copies the line's points and colour and rebuilds the distances; a null line (a trail
    // without geometry) gives an empty line without distances.
    void Assign(const LineData* line);
    // Metres along the trail from its first point, one entry per point. A pair that is no point
    // adds nothing: the next point is measured from the last point before it.
    const std::vector<double>& Distances() const { return distances_; }

private:
    std::vector<double> distances_;
};

} // namespace Wanderweg
