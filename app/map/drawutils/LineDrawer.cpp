/*
 * Draws polylines from world coordinates in two ways. The DrawUtils2 drawer clips every segment to
 * a device window and gathers the visible pieces as runs in one point array, which Draw paints and
 * IsPointOnPolyline can hit-test. The DrawUtils drawer stores no points: it moves or draws on the
 * event's canvas as each point arrives, and breaks the line at a point it cannot use.
 */
#include "LineDrawer.h"

#include "HitTests.h"

#include "map/coords/DrawCoordTransformer.h"
#include "platform/DeviceContext.h"

#include <cmath>
#include <span>

namespace {

constexpr double kDeviceLimit = 30000;
constexpr size_t kMaxPolylinePoints = 2000;

// One bit for each side of the window a point lies beyond; 0 means inside. Two ends that share a
// bit are both beyond the same side, so their segment cannot be visible.
enum : uint8_t { kBelowMinY = 1, kAtMaxY = 2, kAtMaxX = 4, kBelowMinX = 8 };

// The transformer's device pixel of the point; false when it cannot be had.
bool ToDevice(DrawCoordTransformer::BaseDCT* transformer, const Coord& c, Coord& device) {
    device = Coord{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    return transformer && transformer->Transform(c, device) && std::isfinite(device.x) &&
           std::isfinite(device.y);
}

// Rounded down on both sides of the window's edge, so that a scroll by whole pixels moves the
// line by as many.
QPoint DevicePixel(const Coord& device) {
    // Plain truncation would put -0.5 and 0.5 both on pixel 0; floor gives -1 and 0.
    return QPoint(int(std::floor(device.x)), int(std::floor(device.y)));
}

} // namespace

namespace DrawUtils2 {

void LineDrawer::SetTransformer(DrawCoordTransformer::BaseDCT* transformer) {
    transformer_ = transformer;
    // The arrays are created by the first visible point, so a line wholly outside the window may
    // leave coords_ null.
    if (coords_) {
        coords_->points.clear();
        coords_->runEnds.clear();
    }
    minX_ = minY_ = -kDeviceLimit;
    maxX_ = maxY_ = kDeviceLimit;
    prevCode_ = kNoPoint;
}

uint8_t LineDrawer::Outcode(double x, double y) const {
    uint8_t code = 0;
    // The window is half-open: -30000 counts as inside and 30000 as outside.
    if (y < minY_)
        code |= kBelowMinY;
    if (y >= maxY_)
        code |= kAtMaxY;
    if (x >= maxX_)
        code |= kAtMaxX;
    if (x < minX_)
        code |= kBelowMinX;
    return code;
}

// How far along the segment, from 0 to 1, its outside end has passed every boundary named in code.
// The largest crossing wins: from (-40000, -50000) to (0, 0) x enters at 0.25 but y at 0.4, so the
// segment becomes visible at 0.4, at (-24000, -30000).
double LineDrawer::BoundaryParameter(double fx, double fy, double tx, double ty,
                                     uint8_t code) const {
    double t = 0;
    auto take = [&t](double boundary, double from, double to) {
        if (to != from)
            t = std::max(t, (boundary - from) / (to - from));
    };
    if (code & kBelowMinX)
        take(minX_, fx, tx);
    if (code & kAtMaxX)
        take(maxX_, fx, tx);
    if (code & kBelowMinY)
        take(minY_, fy, ty);
    if (code & kAtMaxY)
        take(maxY_, fy, ty);
    return t;
}

void LineDrawer::Append(double x, double y) {
    if (!coords_)
        coords_ = std::make_unique<LineCoords>();
    coords_->points.emplace_back(int(x), int(y));
}

void LineDrawer::EndRun() {
    if (!coords_ || coords_->points.empty())
        return;
    // Run ends are running totals, one past the run's last point: runs of 3 and 2 points are
    // stored as 3 and 5. A repeated end is skipped, so no run is empty.
    const auto end = int32_t(coords_->points.size());
    if (coords_->runEnds.empty() || coords_->runEnds.back() != end)
        coords_->runEnds.push_back(end);
}

void LineDrawer::AddPoint(const Coord& c) {
    Coord device;
    if (!ToDevice(transformer_, c, device)) {
        // A point that cannot be converted leaves a gap, and the next good point starts a new run.
        BreakLine();
        return;
    }
    const double x = device.x;
    const double y = device.y;
    const uint8_t code = Outcode(x, y);
    if (prevCode_ == kNoPoint) {
        if (code == 0)
            Append(x, y);
    } else if ((prevCode_ & code) == 0) {
        // The part of the segment inside the window runs from parameter a to parameter b.
        const double a = prevCode_ ? BoundaryParameter(prevX_, prevY_, x, y, prevCode_) : 0;
        // Measured backwards from the new point, so the visible part ends at 1 - back. From
        // (-40000, 0) to (40000, 0) both values are 0.125 and the part from 0.125 to 0.875 is
        // kept.
        const double back = code ? BoundaryParameter(x, y, prevX_, prevY_, code) : 0;
        // Fails when the segment passes a corner outside: from (-50000, 20000) to (-20000, 50000)
        // a is 0.67 but 1 - back is 0.33. When both are equal the segment touches the window at
        // one point, and the strict test further down avoids storing it twice.
        if (a <= 1 - back) {
            if (prevCode_)
                Append(prevX_ + a * (x - prevX_), prevY_ + a * (y - prevY_));
            // The exit point is taken from the new point's side, so it lies on the boundary.
            if (a < 1 - back)
                Append(x + back * (prevX_ - x), y + back * (prevY_ - y));
            if (code)
                EndRun();
        }
    }
    // Kept for outside points too, since the next segment may enter the window from here.
    prevX_ = x;
    prevY_ = y;
    prevCode_ = code;
}

void LineDrawer::BreakLine() {
    EndRun();
    prevCode_ = kNoPoint;
}

void LineDrawer::Draw(bool drawSinglePoints) {
    // Closes the last run; without it the points since the last exit would have no run end and
    // would not be drawn.
    BreakLine();
    Platform::DeviceContext* canvas = transformer_ ? transformer_->Canvas() : nullptr;
    if (!canvas || !coords_)
        return;
    const std::span<const QPoint> points = coords_->points;
    size_t start = 0;
    for (const int32_t end : coords_->runEnds) {
        std::span<const QPoint> run = points.subspan(start, size_t(end) - start);
        start = size_t(end);
        if (run.size() == 1) {
            if (drawSinglePoints) {
                canvas->MoveTo(run[0].x(), run[0].y());
                canvas->LineTo(run[0].x(), run[0].y());
            }
            continue;
        }
        // Each chunk starts at the last point of the one before, so the line stays joined.
        while (run.size() > kMaxPolylinePoints) {
            canvas->Polyline(run.first(kMaxPolylinePoints));
            // Advancing by 1999 repeats the joint: 4500 points go out as 2000, 2000 and 502. At
            // least two points remain for the final call.
            run = run.subspan(kMaxPolylinePoints - 1);
        }
        canvas->Polyline(run);
    }
}

// Only points covered by a run end are tested, so the line must have been ended by BreakLine or
// Draw first.
bool IsPointOnPolyline(const LineCoords* coords, int x, int y, double tolerance) {
    if (!coords)
        return false;
    PointOnLine test(x, y, tolerance);
    size_t start = 0;
    for (const int32_t end : coords->runEnds) {
        // Keeps the gap between two runs from being tested as a segment.
        test.StartLine();
        for (size_t i = start; i < size_t(end); ++i) {
            const QPoint& p = coords->points[i];
            if (test.AddPoint(p.x(), p.y()))
                return true;
        }
        start = size_t(end);
    }
    return false;
}

} // namespace DrawUtils2

namespace DrawUtils {

LineDrawer::LineDrawer() = default;
LineDrawer::~LineDrawer() = default;

void LineDrawer::SetEvent(const MapEventInfo& event) {
    // The transformer refers to the event without copying it, so the event must stay alive while
    // points are added and until Finish.
    transformer_ = std::make_unique<DrawCoordTransformer::MapEventDCT>(event);
    Reset();
}

void LineDrawer::AddPoint(const Coord& c) {
    if (!transformer_)
        return;
    // There is no clipping here: a point at or beyond 30000 on either axis drops both segments
    // that meet at it, and the zero count makes the next usable point a MoveTo.
    if (!ToDevice(transformer_.get(), c, device_) || std::abs(device_.x) >= kDeviceLimit ||
        std::abs(device_.y) >= kDeviceLimit) {
        count_ = 0;
        return;
    }
    Platform::DeviceContext* canvas = transformer_->Canvas();
    if (!canvas)
        return;
    const QPoint at = DevicePixel(device_);
    if (count_ == 0)
        canvas->MoveTo(at.x(), at.y());
    else
        canvas->LineTo(at.x(), at.y());
    count_++;
}

void LineDrawer::Finish(bool drawSinglePoint) {
    // A count of 1 means the pen was moved but nothing drawn, so a line to the same pixel marks
    // the lone point.
    if (drawSinglePoint && transformer_ && transformer_->Canvas() && count_ == 1)
        transformer_->Canvas()->LineTo(DevicePixel(device_).x(), DevicePixel(device_).y());
}

LineDrawer& GetLineDrawer() {
    // All callers share this drawer's event and count, so one line has to be finished before
    // another begins.
    static LineDrawer drawer;
    return drawer;
}

} // namespace DrawUtils
