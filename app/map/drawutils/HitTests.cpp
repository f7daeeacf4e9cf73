#include "HitTests.h"

namespace DrawUtils2 {

bool PointOnLine::AddPoint(double x, double y) {
    vertexHit_ = false;
    bool hit = false;
    const double tx = testX_ - x;
    const double ty = testY_ - y;
    if (tx * tx + ty * ty <= tolerance2_) {
        vertexHit_ = true;
        hit = true;
    } else if (!first_) {
        const double dx = x - prevX_;
        const double dy = y - prevY_;
        const double e = dx * dx + dy * dy;
        if (e >= 1) {
            const double px = testX_ - prevX_;
            const double py = testY_ - prevY_;
            const double f = (px * dx + py * dy) / e;
            const double cross = px * dy - py * dx;
            hit = f >= 0 && f <= 1 && cross * cross / e <= tolerance2_;
        }
    }
    prevX_ = x;
    prevY_ = y;
    first_ = false;
    return hit;
}

void PointInPoly::Start(double x, double y) {
    testX_ = x;
    testY_ = y;
    started_ = false;
    parity_ = false;
    decided_ = false;
}

bool PointInPoly::AddVertex(double x, double y) {
    if (!started_) {
        started_ = true;
        firstX_ = prevX_ = x;
        firstY_ = prevY_ = y;
        decided_ = x == testX_ && y == testY_;
    } else if ((x != prevX_ || y != prevY_) && !decided_) {
        decided_ = TestEdge(x, y);
    }
    return decided_;
}

bool PointInPoly::IsInside() {
    const bool inside = decided_ || (started_ && TestEdge(firstX_, firstY_)) || parity_;
    started_ = false;
    return inside;
}

namespace {

int Sign(double v) {
    return (v > 0) - (v < 0);
}

} // namespace

bool PointInPoly::TestEdge(double x, double y) {
    const double dxA = prevX_ - testX_;
    const double dyA = prevY_ - testY_;
    const double dxB = x - testX_;
    const double dyB = y - testY_;
    prevX_ = x;
    prevY_ = y;
    if (dyA * dyB > 0)
        return false; // both ends strictly above or strictly below the ray's line
    // Zero when the test point lies on the line through both ends; together with the point
    // between the ends, the point is on the edge. Exact for whole-pixel coordinates.
    const double cross = dxA * dyB - dyA * dxB;
    if (cross == 0 && dxA * dxB <= 0)
        return true;
    if (dyA == 0 && dyB == 0)
        return false; // along the ray's line, not through the point
    if (dxA < 0 && dxB < 0)
        return false;
    switch (Sign(dyA) + Sign(dyB)) {
    case 1:
        // One end on the ray's line, the other above it: a crossing when that end lies right of
        // the point. An end on the line with the other below counts as no crossing, so a vertex
        // on the line is counted once.
        if ((dyA == 0 ? dxA : dxB) > 0)
            parity_ = !parity_;
        break;
    case 0:
        // Ends on opposite sides: the crossing lies right of the point when the cross product
        // has the sign of the edge's rise.
        if (Sign(cross) == Sign(dyB - dyA))
            parity_ = !parity_;
        break;
    default:
        break;
    }
    return false;
}

} // namespace DrawUtils2
