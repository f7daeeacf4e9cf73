#pragma once
// Four corners of a rectangle in one coordinate system, in the order top-left, top-right,
// bottom-right, bottom-left of the pixel rectangle they were made from. Empty while every corner
// has kind 0.

#include "map/coords/Coords.h"

#include <array>
#include <cstddef>

struct Quadrangle {
    std::array<Coord, 4> corners{};

    bool IsEmpty() const;
    Coord& operator[](size_t i) { return corners[i]; }
    const Coord& operator[](size_t i) const { return corners[i]; }

    // The rectangle's corners in its kind and context.
    static Quadrangle FromRect(const CoordRect& rect);
    // Converts the source's corners into this quadrangle's system: the first corner keeps its
    // kind and context, the other three take the first corner's after its conversion (converting
    // into kind 0 gives the source's own world system). A corner whose conversion is not a plain
    // success keeps its old value; the answer is then false.
    bool Assign(const Quadrangle& source);
    // The bounding rectangle of the corners in the system that the rectangle's kind and context
    // name; true only when all four were taken.
    bool GetBounds(CoordRect& rect) const;
};
