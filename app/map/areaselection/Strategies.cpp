/*
 * Moves and reports an area in the pixels of one target map while the area itself keeps world
 * coordinates. MoveTo takes the area's pixel bounds, tries Resized first and falls back to
 * Shifted, then stores the result through SetCorners, which converts it back. GetCorners goes
 * through the same bounds, so the corners shown are those of an upright rectangle in map pixels.
 */
#include "Strategies.h"

#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include <optional>

namespace AreaSelection::Strategy {

namespace {

// The new edges of the rectangle when the edges the anchor names move to the point; none when
// an edge would pass its opposite one or no edge moves.
std::optional<CoordRect> Resized(const CoordRect& r, const Coord& p, int anchor) {
    CoordRect out = r;
    // With x from 100 to 200, a left anchor dropped at 150 gives 150 to 200; at 250 it would pass
    // the right edge, so there is no result.
    switch (AnchorHorizontal(anchor)) {
    case 0:
        if (p.x > r.maxX)
            return std::nullopt;
        out.minX = p.x;
        break;
    case 2:
        if (p.x < r.minX)
            return std::nullopt;
        out.maxX = p.x;
        break;
    }
    switch (AnchorVertical(anchor)) {
    case 0:
        if (p.y > r.maxY)
            return std::nullopt;
        out.minY = p.y;
        break;
    case 2:
        if (p.y < r.minY)
            return std::nullopt;
        out.maxY = p.y;
        break;
    }
    // The centre anchor moves no edge and ends here, which leaves the work to Shifted.
    if (out.minX == r.minX && out.maxX == r.maxX && out.minY == r.minY && out.maxY == r.maxY)
        return std::nullopt;
    return out;
}

// The rectangle moved so that the anchor's own point lies on the point; an edge midpoint moves
// only across its edge.
CoordRect Shifted(const CoordRect& r, const Coord& p, int anchor) {
    const int h = AnchorHorizontal(anchor);
    const int v = AnchorVertical(anchor);
    const double ax[] = {r.minX, (r.minX + r.maxX) / 2, r.maxX};
    const double ay[] = {r.minY, (r.minY + r.maxY) / 2, r.maxY};
    // Anchor 4 (top) has h = 1 and v = 0: with y from 50 to 150 and the point at y = 180, dx is 0
    // and dy is 130. The centre has both at 1 and moves in both directions.
    const bool edgeMidpoint = (h == 1) != (v == 1);
    const double dx = edgeMidpoint && h == 1 ? 0 : p.x - ax[h];
    const double dy = edgeMidpoint && v == 1 ? 0 : p.y - ay[v];
    CoordRect out = r;
    out.minX += dx;
    out.maxX += dx;
    out.minY += dy;
    out.maxY += dy;
    return out;
}

bool IsAnchor(int anchor) {
    // The sign needs its own test: -1 would pass the other two, as -1 / 4 is 0 and -1 % 4 is -1.
    // Codes 3 and 7 fail on the vertical part.
    return anchor >= 0 && AnchorHorizontal(anchor) <= 2 && AnchorVertical(anchor) <= 2;
}

} // namespace

bool Base::SetCorners(const Quadrangle& corners) {
    return area_ && area_->SetCorners(corners);
}

bool Base::MoveTo(const Coord&, int) {
    return false;
}

bool GraphicPixelStrategy::GetPixelRect(CoordRect& rect) {
    const VSK_MapHandle map = GetMapHandle();
    if (!map || !GetArea())
        return false;
    rect = CoordRect{};
    // GetBounds measures in the system named here, so kind and context must be set first.
    rect.kind = VSK_KIND_MAPPIXEL;
    rect.context = map;
    return GetArea()->Corners().GetBounds(rect);
}

bool GraphicPixelStrategy::MoveTo(const Coord& point, int anchor) {
    CoordRect r;
    if (!GetArea() || !IsAnchor(anchor) || !GetPixelRect(r))
        return false;
    Coord p{r.kind, r.context, 0, 0};
    if (!TryConvertCoord(point, p))
        return false;
    const std::optional<CoordRect> resized = Resized(r, p, anchor);
    return SetCorners(Quadrangle::FromRect(resized ? *resized : Shifted(r, p, anchor)));
}

bool GraphicPixelStrategy::GetCorners(Quadrangle& out) {
    CoordRect r;
    if (!GetArea() || !GetArea()->IsVisible() || !GetPixelRect(r))
        return false;
    return out.Assign(Quadrangle::FromRect(r));
}

VSK_MapHandle MapPixelStrategy::GetMapHandle() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    // A handle of 0 makes GetPixelRect fail, so nothing is moved or shown without a map.
    return window ? window->Map() : 0;
}

} // namespace AreaSelection::Strategy
