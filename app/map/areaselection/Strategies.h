#pragma once
// Strategies translate between an area and the pixels of some target map. Reference points
// (anchors) are coded as vertical + 4 x horizontal: vertical 0 top, 1 middle, 2 bottom;
// horizontal 0 left, 1 centre, 2 right. (The map control's anchors put x in the low bits
// instead; only 0, 5 and 10 mean the same in both.)

#include "Area.h"

#include "engine/vaskview32.h"

namespace AreaSelection {

constexpr int kAnchorCentre = 5;

// The horizontal part (0 left, 1 centre, 2 right) and vertical part (0 top, 1 middle, 2 bottom)
// of an anchor.
constexpr int AnchorHorizontal(int anchor) {
    return anchor / 4;
}
constexpr int AnchorVertical(int anchor) {
    return anchor % 4;
}

namespace Strategy {

class Base {
public:
    // The area is borrowed.
    explicit Base(Area* area) : area_(area) {}
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base() = default;

    // The area's SetCorners; false without area.
    virtual bool SetCorners(const Quadrangle& corners);
    // Moves the area's reference point `anchor` to the point; false in the base.
    virtual bool MoveTo(const Coord& point, int anchor);
    // The corners to show, converted into the system of out's first corner.
    virtual bool GetCorners(Quadrangle& out) = 0;

    Area* GetArea() const { return area_; }

private:
    Area* area_;
};

// Works in the pixels of one map.
class GraphicPixelStrategy : public Base {
public:
    using Base::Base;

    virtual VSK_MapHandle GetMapHandle() = 0;
    // The bounding rectangle of the area's corners in map pixels of that map; false without map
    // or area.
    virtual bool GetPixelRect(CoordRect& rect);

    // Resizes when the edges the anchor names can move to the point, else shifts the area so
    // that its reference point lies on the point (edge midpoints only across their edge).
    bool MoveTo(const Coord& point, int anchor) override;
    // The corners of the pixel rectangle; false while the area is hidden.
    bool GetCorners(Quadrangle& out) override;
};

// In the pixels of the map the main map window shows.
class MapPixelStrategy : public GraphicPixelStrategy {
public:
    using GraphicPixelStrategy::GraphicPixelStrategy;
    // 0 without map window.
    VSK_MapHandle GetMapHandle() override;
};

} // namespace Strategy

} // namespace AreaSelection
