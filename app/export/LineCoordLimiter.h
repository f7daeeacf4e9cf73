#pragma once
// Picks the parts of a line that lie on a map: points are fed in order, and the limiter collects
// the index ranges to write. A piece that crosses the map's edge keeps its whole first and last
// segment, so the points just outside the map are written unchanged; a line entirely off the map
// gives nothing. The map's box is widened by half the line's width.

#include "RangeList.h"

#include "engine/vaskview32.h"

namespace ExportPDA {

class LineCoordLimiter {
public:
    // The map is borrowed and must stay open while the limiter is used.
    explicit LineCoordLimiter(VSK_MapHandle map);

    // Starts a line of the given width in pixels, forgetting the ranges of the last one.
    void NewLine(int width);
    // The next point of the line, in any coordinate system that converts to the map's pixels; a
    // point that does not convert adds nothing and makes the next one start anew.
    void AddPoint(const Coord& point);
    void FinishLine();
    // Takes out the lowest range of point indexes to write; false when none is left.
    bool NextRange(unsigned long& from, unsigned long& to);

    VSK_MapHandle Map() const { return map_; }

private:
    static constexpr int kNoPoint = 255;

    int Outcode(double x, double y) const;
    // Where the segment from P (outcode `code`) towards Q crosses the last boundary P lies
    // beyond, as a parameter of the segment; 0 for a P inside.
    double EntryParameter(double px, double py, int code, double qx, double qy) const;
    // The point i alone when the parameter reaches the segment's end, else the segment's ends.
    void AddParameterRange(double parameter, unsigned long i);

    VSK_MapHandle map_;
    double xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
    double previousX_ = 0, previousY_ = 0;
    int previousCode_ = kNoPoint;
    unsigned long count_ = 0;
    RangeList_ULong ranges_;
};

} // namespace ExportPDA
