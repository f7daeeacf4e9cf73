#pragma once
// Polylines from world coordinates onto a transformer's canvas. DrawUtils2::LineDrawer clips
// to the device window -30000 .. 30000 (min inclusive, max exclusive), keeps the device points
// in runs for later hit tests and draws them in as few calls as the 2000-point limit of one
// polyline allows. DrawUtils::LineDrawer is the program's one plain pen-up/pen-down drawer for
// the map event most recently set.

#include "engine/vaskview32.h"

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

class MapEventInfo;
namespace DrawCoordTransformer {
class BaseDCT;
class MapEventDCT;
} // namespace DrawCoordTransformer

namespace DrawUtils2 {

// Device points of a polyline in runs: each run end is the index one past the run's last point,
// never 0 and never stored twice in a row.
struct LineCoords {
    std::vector<QPoint> points;
    std::vector<int32_t> runEnds;
};

class LineDrawer {
public:
    LineDrawer() { SetTransformer(nullptr); }

    // Binds the transformer (borrowed) and starts afresh: no points, the whole device window.
    void SetTransformer(DrawCoordTransformer::BaseDCT* transformer);
    // The next vertex. A point the transformer cannot convert breaks the line.
    void AddPoint(const Coord& c);
    // Ends the current run; the next point starts a new one.
    void BreakLine();
    // Ends the current run and draws every run with the canvas's pen; a run of one point only
    // when single points are asked for. The points stay, so a second call draws them again.
    void Draw(bool drawSinglePoints);

    // The device points so far, null before the first.
    const LineCoords* Coords() const { return coords_.get(); }
    // Hands the device points over to the caller; the next point starts a new buffer.
    std::unique_ptr<LineCoords> TakeCoords() { return std::move(coords_); }

private:
    static constexpr uint8_t kNoPoint = 255;
    uint8_t Outcode(double x, double y) const;
    // The largest parameter, from (fx, fy) towards (tx, ty), at which the segment meets one of
    // the boundaries that the outcode of (fx, fy) says it violates.
    double BoundaryParameter(double fx, double fy, double tx, double ty, uint8_t code) const;
    void Append(double x, double y);
    void EndRun();

    DrawCoordTransformer::BaseDCT* transformer_ = nullptr;
    double minX_ = 0;
    double minY_ = 0;
    double maxX_ = 0;
    double maxY_ = 0;
    std::unique_ptr<LineCoords> coords_;
    double prevX_ = 0;
    double prevY_ = 0;
    uint8_t prevCode_ = kNoPoint;
};

// Whether the device point lies within the tolerance of a run of the line; no segment joins two
// runs. Null line coordinates give false.
bool IsPointOnPolyline(const LineCoords* coords, int x, int y, double tolerance);

} // namespace DrawUtils2

namespace DrawUtils {

class LineDrawer {
public:
    LineDrawer();
    ~LineDrawer();
    LineDrawer(const LineDrawer&) = delete;
    LineDrawer& operator=(const LineDrawer&) = delete;

    // Draws for this event from now on (the event outlives the drawing); the pen goes up.
    void SetEvent(const MapEventInfo& event);
    // Pen up.
    void Reset() { count_ = 0; }
    // Draws to the point, or moves there after pen-up. A point that cannot be converted or lies
    // 30000 device pixels or more from the origin lifts the pen.
    void AddPoint(const Coord& c);
    // With drawSinglePoint, a lone point drawn since pen-up shows as a dot.
    void Finish(bool drawSinglePoint);

private:
    std::unique_ptr<DrawCoordTransformer::MapEventDCT> transformer_;
    Coord device_{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    int count_ = 0;
};

LineDrawer& GetLineDrawer();

} // namespace DrawUtils
