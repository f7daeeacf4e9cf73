/*
 * Converts between unzoomed image pixels and world coordinates through four numbers whose meaning
 * depends on the type: the two edge values of each axis for types 1 and 2, an offset and a rotated
 * scale for type 255. ToPixel and ToWorld undo one another inside the image, apart from rounding.
 * Both ask Usable first, since it rules out the zero divisors.
 */
#include "Georeference.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// True when v lies between a and b, both included, in either order.
bool Between(double v, double a, double b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

Georeference::Georeference(uint16_t type, uint16_t zone, const std::array<double, 4>& g, int width,
                           int height)
    : type_(type), zone_(zone), g_(g), width_(width), height_(height) {}

bool Georeference::Usable() const {
    if (width_ <= 0 || height_ <= 0 ||
        !std::all_of(g_.begin(), g_.end(), [](double v) { return std::isfinite(v); }))
        return false;
    switch (type_) {
    case 1:
    case 2:
        // Equal edge values on an axis would make ToPixel divide by zero; descending ones are
        // fine, since the signed difference carries the direction.
        return g_[0] != g_[1] && g_[2] != g_[3];
    case 255:
        return g_[2] * g_[2] + g_[3] * g_[3] != 0;
    default:
        return false;
    }
}

Coord Georeference::WorldKind() const {
    switch (type_) {
    case 1:
    case 255:
        return {VSK_KIND_GK, zone_, 0, 0};
    case 2:
        return {VSK_KIND_BESSEL, 0, 0, 0};
    default:
        return {VSK_KIND_KEEP, 0, 0, 0};
    }
}

HRESULT Georeference::ToPixel(const Coord& world, Coord& out) const {
    if (!Usable())
        return VSK_E_NOGEOREF;
    const auto& g = g_;
    if (type_ == 255) {
        double column = g[0] + g[2] * world.x - g[3] * world.y;
        double row = g[1] + g[3] * world.x + g[2] * world.y;
        // Whole numbers are pixel centres for this type, so without the flag 7.4 becomes 7 and
        // -0.5 becomes 0.
        if (!(out.kind & VSK_KIND_FLAG_FRACTIONS)) {
            column = std::floor(column + 0.5);
            row = std::floor(row + 0.5);
        }
        out.x = column;
        out.y = row;
        const bool inside =
            column >= -0.5 && column < width_ - 0.5 && row >= -0.5 && row < height_ - 0.5;
        return inside ? TALVORA_S_OK : VSK_S_OUTSIDE;
    }
    // Columns run along the eastings (type 1) or longitudes (type 2), rows along the northings
    // or latitudes: a Gauss-Krueger Coord holds the easting in y, a geographic one the
    // longitude in x.
    const double alongColumns = type_ == 2 ? world.x : world.y;
    const double alongRows = type_ == 2 ? world.y : world.x;
    // With edges 10 and 20 and a width of 200, the value 15 gives column 100. Edge 20 gives 200,
    // which still counts as inside.
    out.x = (alongColumns - g[0]) / (g[1] - g[0]) * width_;
    out.y = (alongRows - g[2]) / (g[3] - g[2]) * height_;
    const bool inside = Between(alongColumns, g[0], g[1]) && Between(alongRows, g[2], g[3]);
    return inside ? TALVORA_S_OK : VSK_S_OUTSIDE;
}

HRESULT Georeference::ToWorld(const Coord& pixel, Coord& out) const {
    if (!IsPixelKind(pixel.kind))
        return TALVORA_E_INVALIDARG;
    if (!Usable())
        return VSK_E_NOGEOREF;
    double column = pixel.x;
    double row = pixel.y;
    if (!(pixel.kind & VSK_KIND_FLAG_NOCLAMP)) {
        // std::clamp needs ordered bounds, which the positive sizes checked by Usable ensure.
        column = std::clamp(column, 0.0, double(width_));
        row = std::clamp(row, 0.0, double(height_));
    }
    const auto& g = g_;
    if (type_ == 255) {
        const double dc = column - g[0];
        const double dr = row - g[1];
        const double d = g[2] * g[2] + g[3] * g[3];
        // The transposed matrix over its determinant undoes ToPixel. With g = {0, 0, 3, 4}, world
        // (1, 2) gives column -5 and row 10, and back: (40 - 15) / 25 = 1 and (30 + 20) / 25 = 2.
        out.x = (dr * g[3] + dc * g[2]) / d;
        out.y = (dr * g[2] - dc * g[3]) / d;
        return TALVORA_S_OK;
    }
    const double alongColumns = g[0] + column * (g[1] - g[0]) / width_;
    const double alongRows = g[2] + row * (g[3] - g[2]) / height_;
    out.x = type_ == 2 ? alongColumns : alongRows;
    out.y = type_ == 2 ? alongRows : alongColumns;
    return TALVORA_S_OK;
}

} // namespace Engine
