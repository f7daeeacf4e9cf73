/*
 * Keeps a list of points in one planar zone and derives lengths and area from it. Each change
 * edits the points or the closed flag, then runs Recalculate and only then dispatches, so
 * listeners read finished values. Paint converts the points to pixels and leaves the measure
 * untouched.
 */
#include "MeasureLineArea.h"

#include "map/coords/DrawCoordTransformer.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"

#include <QPoint>

#include <cmath>

namespace {

constexpr COLORREF kFuchsia = 0xFF00FF;

double Distance(const Coord& a, const Coord& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

int Pixel(double value) {
    return Platform::DoubleToInt32(value).value_or(0);
}

} // namespace

bool MeasureLineArea::AddPoint(const Coord& point) {
    if (closed_)
        return false;
    // The first point decides the zone; zone 0 lets the engine take the point's own.
    DWORD zone = 0;
    if (!points_.empty())
        zone = points_.front().context;
    else if (point.kind == VSK_KIND_GK)
        zone = point.context;
    // One zone for all points keeps the plain distances meaningful, as coordinates of different
    // zones count from different origins.
    Coord gaussKrueger{VSK_KIND_GK, zone, 0, 0};
    if (!VSK_TransformCoords(&point, &gaussKrueger))
        return false;
    points_.push_back(gaussKrueger);
    Recalculate();
    changeDispatcher.Dispatch(this);
    return true;
}

bool MeasureLineArea::RemoveLast() {
    if (points_.empty())
        return false;
    // The closing edge counts as the last segment, so it goes first and the points stay.
    if (closed_)
        closed_ = false;
    else
        points_.pop_back();
    Recalculate();
    changeDispatcher.Dispatch(nullptr);
    return true;
}

void MeasureLineArea::Clear() {
    points_.clear();
    closed_ = false;
    Recalculate();
    changeDispatcher.Dispatch(nullptr);
}

bool MeasureLineArea::CloseArea() {
    if (closed_)
        return false;
    closed_ = true;
    Recalculate();
    changeDispatcher.Dispatch(this);
    return true;
}

void MeasureLineArea::Recalculate() {
    lastSegment_ = 0;
    total_ = 0;
    area_ = 0;
    if (points_.empty())
        return;
    // x is the northing and y the easting; the area sums the trapezoids under each edge.
    double sum = 0;
    // For (0, 0), (0, 30), (40, 30) the loop leaves a last segment of 40 and a total of 70.
    // Closing adds the edge of 50, which makes 120, and the area sum is 30 * 0 + 0 * 40 - 30 * 40
    // = -1200, so the area is -600.
    for (size_t i = 1; i < points_.size(); ++i) {
        const Coord& a = points_[i - 1];
        const Coord& b = points_[i];
        lastSegment_ = Distance(a, b);
        total_ += lastSegment_;
        sum += (b.y - a.y) * (a.x + b.x);
    }
    const Coord& first = points_.front();
    const Coord& last = points_.back();
    if (closed_) {
        lastSegment_ = Distance(last, first);
        total_ += lastSegment_;
    }
    // The closing edge enters the area even while the outline is open; a line of two points gives
    // 0, as both edges cancel.
    sum += (first.y - last.y) * (last.x + first.x);
    area_ = sum / 2;
}

void MeasureLineArea::Paint(DrawCoordTransformer::BaseDCT& transformer) const {
    Platform::DeviceContext* canvas = transformer.Canvas();
    if (!canvas || points_.empty())
        return;
    std::vector<QPoint> pixels;
    for (const Coord& point : points_) {
        Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
        if (!transformer.Transform(point, device))
            return;
        pixels.emplace_back(Pixel(device.x), Pixel(device.y));
    }
    // A polyline needs two points to leave a mark.
    if (pixels.size() == 1)
        pixels.push_back(pixels.front() + QPoint(1, 0));
    canvas->SetPen({Platform::PenStyle::Solid, 3, kFuchsia});
    canvas->SetBrush({Platform::BrushStyle::DiagonalCross, kFuchsia});
    if (closed_)
        canvas->Polygon(pixels);
    else
        canvas->Polyline(pixels);
}
