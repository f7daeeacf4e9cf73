/*
 * Builds, converts and measures four-corner areas; a corner that cannot be converted or added
 * makes the answer false without stopping the others.
 */
#include "Quadrangle.h"

bool Quadrangle::IsEmpty() const {
    for (const Coord& c : corners)
        if (c.kind != 0)
            return false;
    return true;
}

Quadrangle Quadrangle::FromRect(const CoordRect& rect) {
    const auto corner = [&](double x, double y) { return Coord{rect.kind, rect.context, x, y}; };
    return Quadrangle{{corner(rect.minX, rect.minY), corner(rect.maxX, rect.minY),
                       corner(rect.maxX, rect.maxY), corner(rect.minX, rect.maxY)}};
}

bool Quadrangle::Assign(const Quadrangle& source) {
    bool all = true;
    for (size_t i = 0; i < corners.size(); ++i) {
        // Read anew in each pass: once corner 0 is converted, its system is the target for the
        // other three.
        Coord converted{corners[0].kind, corners[0].context, 0, 0};
        if (TryConvertCoord(source[i], converted))
            corners[i] = converted;
        else
            all = false;
    }
    return all;
}

bool Quadrangle::GetBounds(CoordRect& rect) const {
    CoordRectBuilder builder(rect);
    bool all = true;
    // Add stands first so that it still runs after a failure.
    for (const Coord& c : corners)
        all = builder.Add(c) && all;
    return all;
}
