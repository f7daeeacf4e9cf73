/*
 * Clips a line against the widened map box with outcodes, but yields ranges of point indexes
 * instead of cut coordinates. NewLine must come first, since it sets the box and restarts the
 * index count; then AddPoint for each point in list order, FinishLine, and NextRange until it
 * returns false.
 */
#include "LineCoordLimiter.h"

#include "map/coords/Coords.h"

#include <algorithm>

namespace ExportPDA {

namespace {

// One bit for each edge, so a corner position combines two: above and to the right is 5. Two
// points sharing a bit lie beyond the same edge, and their segment cannot meet the box.
constexpr int kAboveTop = 1;
constexpr int kBelowBottom = 2;
constexpr int kRightOfRight = 4;
constexpr int kLeftOfLeft = 8;

// The parameter at which the segment from p to q reaches the value; 0 when it runs along it.
double Crossing(double boundary, double p, double q) {
    return q == p ? 0.0 : (boundary - p) / (q - p);
}

} // namespace

LineCoordLimiter::LineCoordLimiter(VSK_MapHandle map) : map_(map) {}

void LineCoordLimiter::NewLine(int width) {
    // The division is in integers, so widths 3 and 4 both give 2.
    const double half = (width + 1) / 2;
    int size[2] = {0, 0};
    VSK_GetSize(map_, size);
    xMin_ = -half;
    yMin_ = -half;
    xMax_ = size[0] + half;
    yMax_ = size[1] + half;
    count_ = 0;
    previousCode_ = kNoPoint;
    ranges_.Clear();
}

int LineCoordLimiter::Outcode(double x, double y) const {
    int code = 0;
    if (y < yMin_)
        code |= kAboveTop;
    if (y >= yMax_)
        code |= kBelowBottom;
    if (x >= xMax_)
        code |= kRightOfRight;
    if (x < xMin_)
        code |= kLeftOfLeft;
    return code;
}

double LineCoordLimiter::EntryParameter(double px, double py, int code, double qx,
                                        double qy) const {
    // A point beyond two edges is inside only after the later crossing, hence the maximum.
    double t = 0;
    if (code & kAboveTop)
        t = std::max(t, Crossing(yMin_, py, qy));
    if (code & kBelowBottom)
        t = std::max(t, Crossing(yMax_, py, qy));
    if (code & kRightOfRight)
        t = std::max(t, Crossing(xMax_, px, qx));
    if (code & kLeftOfLeft)
        t = std::max(t, Crossing(xMin_, px, qx));
    return t;
}

void LineCoordLimiter::AddParameterRange(double parameter, unsigned long i) {
    if (parameter >= 1)
        ranges_.Insert(i, i);
    else
        ranges_.Insert(i - 1, i);
}

void LineCoordLimiter::AddPoint(const Coord& point) {
    const unsigned long i = count_++;
    Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map_, 0, 0};
    // Outside the map image is still a position; only a failed conversion breaks the line.
    if (ConvertCoord(point, pixel) < 0) {
        // The index has already been counted, so later points still match their places in the
        // caller's list.
        previousCode_ = kNoPoint;
        return;
    }
    const int code = Outcode(pixel.x, pixel.y);
    if (previousCode_ == kNoPoint) {
        if (code == 0)
            ranges_.Insert(i, i);
    } else if ((previousCode_ & code) == 0) {
        // a is where the segment enters the box and b where it leaves. With a box from -1 to 101
        // both ways, (-21, 9) to (19, -31) gives a = 0.5 and b = 0.25: it passes outside the
        // corner and adds nothing.
        const double a = previousCode_ == 0 ? 0.0
                                            : EntryParameter(previousX_, previousY_, previousCode_,
                                                             pixel.x, pixel.y);
        const double b =
            code == 0 ? 1.0 : 1.0 - EntryParameter(pixel.x, pixel.y, code, previousX_, previousY_);
        if (a <= b) {
            if (previousCode_ != 0)
                AddParameterRange(a, i);
            if (a < b)
                AddParameterRange(b, i);
        }
    }
    previousX_ = pixel.x;
    previousY_ = pixel.y;
    previousCode_ = code;
}

void LineCoordLimiter::FinishLine() {
    previousCode_ = kNoPoint;
}

bool LineCoordLimiter::NextRange(unsigned long& from, unsigned long& to) {
    return ranges_.TakeFirst(from, to);
}

} // namespace ExportPDA
