#pragma once
// A measured line or area: points in Gauss-Krueger coordinates of one zone (the first point's),
// the last segment, the total length and, once closed, the enclosed area. Every change is
// dispatched: with the measure itself after a point was added or the polygon closed, with null
// after points were removed.

#include "engine/vaskview32.h"
#include "frame/NotifyEvent.h"

#include <vector>

namespace DrawCoordTransformer {
class BaseDCT;
}

class MeasureLineArea {
public:
    // False while closed, and when the point does not convert into the zone of the first point
    // (a first point that is not Gauss-Krueger goes into its own zone).
    bool AddPoint(const Coord& point);
    // Reopens a closed polygon, otherwise removes the last point; false when empty.
    bool RemoveLast();
    void Clear();
    // False when already closed.
    bool CloseArea();
    // More than two points.
    bool CanClose() const { return points_.size() > 2; }
    bool IsClosed() const { return closed_; }

    const std::vector<Coord>& Points() const { return points_; }
    // Metres: the last segment (the closing one when closed) and the whole length.
    double LastSegment() const { return lastSegment_; }
    double TotalLength() const { return total_; }
    // Square metres, signed by the direction of the outline.
    double Area() const { return area_; }

    // The points as a magenta line (a polygon when closed) on the transformer's canvas; nothing
    // when one of them does not convert. A single point shows as a two-pixel stroke.
    void Paint(DrawCoordTransformer::BaseDCT& transformer) const;

    NotifyEvent::Dispatcher changeDispatcher;

private:
    void Recalculate();

    std::vector<Coord> points_;
    bool closed_ = false;
    double lastSegment_ = 0;
    double total_ = 0;
    double area_ = 0;
};
