#pragma once
// Whether a device point lies on a polyline (within a tolerance) or inside a polygon; the
// vertices are fed one by one, so callers need not gather them first.

namespace DrawUtils2 {

// Feeds the vertices of a polyline; answers whether the test point lies within the tolerance of
// the line so far. A segment shorter than one pixel is hit only at its ends.
class PointOnLine {
public:
    PointOnLine(int x, int y, double tolerance)
        : tolerance2_(tolerance * tolerance), testX_(x), testY_(y) {}

    // The answer for the segment from the previous vertex to this one (or the vertex alone).
    bool AddPoint(double x, double y);
    // The next vertex starts a new line: no segment joins it to the previous one.
    void StartLine() { first_ = true; }
    // The last true answer came from a vertex.
    bool VertexHit() const { return vertexHit_; }

private:
    bool first_ = true;
    bool vertexHit_ = false;
    double tolerance2_;
    double prevX_ = 0;
    double prevY_ = 0;
    int testX_;
    int testY_;
};

// Crossings of a horizontal ray from the test point to the right with the polygon's edges. A
// point on the outline (a vertex or any edge) is inside; the outline decision is exact for
// whole-pixel coordinates.
class PointInPoly {
public:
    void Start(double x, double y);
    // Answers whether the answer is already known (the point lies on the outline so far).
    bool AddVertex(double x, double y);
    // Closes the polygon with the edge back to the first vertex and answers.
    bool IsInside();

private:
    // Tests the edge from the previous vertex to (x, y): true when the test point lies on it;
    // otherwise toggles the parity for a crossing and makes (x, y) the previous vertex.
    bool TestEdge(double x, double y);

    double testX_ = 0;
    double testY_ = 0;
    bool started_ = false;
    double firstX_ = 0;
    double firstY_ = 0;
    double prevX_ = 0;
    double prevY_ = 0;
    bool parity_ = false;
    bool decided_ = false;
};

} // namespace DrawUtils2
