#pragma once
// The profile path: the points of a line in geographic Bessel coordinates with their distances
// along the line, and the walker that goes along it in Gauss-Krueger coordinates, crossing zone
// boundaries, in a given number of steps (for a chart, its width in pixels).

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <cstddef>
#include <vector>

struct DHM_Point {
    double x;       // longitude, degrees
    double y;       // latitude, degrees
    float distance; // metres from the path's first point
};

// Drawing options of a path's flags.
enum : DWORD {
    kDHMIntermediateSteps = 1, // samples along the segments
    kDHMSlopeLabels = 2,       // never together with the intermediate steps
    kDHMStatistics = 4,
    kDHMGuideLines = 8,
    kDHMBilinear = 16, // bilinear heights in place of the nearest sample
};

class DHM_Path {
public:
    // Converts the point to geographic Bessel coordinates and appends it with its distance
    // along the path; a point that does not convert, lies in no Gauss-Krueger zone (west of
    // 1.5 degrees west) or lies no finite distance away is not added (false).
    bool AddPoint(const Coord& point);
    void Clear() { points_.clear(); }
    // The point (kind 2) at a distance along the path: interpolated within a segment of at
    // least 1 m, else the segment's first point; the first point below the start, the last
    // beyond the end. False, with `out` unchanged, for an empty path.
    bool PointAtDistance(double distance, Coord& out) const;

    const std::vector<DHM_Point>& Points() const { return points_; }
    DWORD GetFlags() const { return flags_; }
    void SetFlags(DWORD flags) { flags_ = flags; }
    const Platform::Pen& GetPen() const { return pen_; }
    COLORREF GetPenColor() const { return pen_.color; }
    void SetPenColor(COLORREF color) { pen_.color = color; }
    // Answers the old width.
    int SetPenWidth(int width);
    // Set only while a second, mask pass of a drawing runs.
    bool GetMaskDrawing() const { return maskDrawing_; }
    void SetMaskDrawing(bool on) { maskDrawing_ = on; }

private:
    // The distance of the last point, measured from the point before it along a walk.
    float MeasureLastPoint() const;

    std::vector<DHM_Point> points_;
    DWORD flags_ = 0;
    Platform::Pen pen_;
    bool maskDrawing_ = false;
};

// One walk along a path. Each step gives an output point in Gauss-Krueger coordinates (kind 1,
// the zone as context) with its state: 3 a vertex, 2 a point between vertices (with the
// intermediate-steps flag), 0 the crossing of a zone boundary in the old zone, 4 the same
// crossing in the new zone, after which the point that crossed follows.
class DHM_PathWalker {
public:
    // Begins at point `firstIndex`; the path must outlive the walk.
    void Start(const DHM_Path& path, int totalSteps, size_t firstIndex);
    void Step();
    bool AtEnd() const { return index_ >= path_->Points().size(); }

    const Coord& Output() const { return output_; }
    int State() const { return state_; }
    int CurrentStep() const { return current_; }
    double CurrentDistance() const { return currentDistance_; }

private:
    double Distance(size_t i) const { return path_->Points()[i].distance; }
    // The segment that ends at point index_: its end vertex, end step and zone crossing.
    void SetUpSegment();
    // The point at the current step between the segment's vertices; sets the current distance.
    Coord Interpolated();

    const DHM_Path* path_ = nullptr;
    int totalSteps_ = 0;
    int start_ = 0;   // step of the segment's first vertex
    int current_ = 0; // step of the output
    int end_ = 0;     // step of the segment's end vertex
    size_t index_ = 0;
    double totalDistance_ = 0;
    double currentDistance_ = 0;
    Coord previousVertex_{};
    Coord vertex_{};
    Coord output_{};
    int state_ = 3;
    Coord saved_{};
    int savedState_ = 3;
    // Whether the segment changes zone; then the crossing of the zone boundary, in the old and
    // the new zone, and the fraction of the segment where it lies (0 for a segment that starts
    // on the boundary).
    bool crosses_ = false;
    Coord crossingOld_{};
    Coord crossingNew_{};
    double crossing_ = 0;
};
