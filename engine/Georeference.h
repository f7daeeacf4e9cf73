#pragma once
// A map file's georeference: the link between its unzoomed image pixels and its world
// coordinates. Types: 1 axis-parallel Gauss-Krueger, 2 axis-parallel geographic, 255 a
// similarity (rotation and scale) to Gauss-Krueger. A map without one (type 0, an unknown
// type, or values that cannot be inverted) answers VSK_E_NOGEOREF in both directions.

#include "engine/vaskview32.h"

#include <array>
#include <cstdint>

namespace Engine {

class Georeference {
public:
    Georeference(uint16_t type, uint16_t zone, const std::array<double, 4>& g, int width,
                 int height);

    // Kind and zone of the world coordinates (x and y unused); kind 0 for type 0.
    Coord WorldKind() const;
    // World point in the world kind to a pixel; out's kind names the pixel flags. The result
    // is VSK_S_OUTSIDE for a point beyond the image.
    HRESULT ToPixel(const Coord& world, Coord& out) const;
    // Pixel to world; out's kind and context stay as the caller set them.
    HRESULT ToWorld(const Coord& pixel, Coord& out) const;

private:
    bool Usable() const;

    uint16_t type_;
    uint16_t zone_;
    std::array<double, 4> g_;
    int width_;
    int height_;
};

// Flags in bits 4 to 7 of a pixel kind do not change the kind.
inline bool IsPixelKind(DWORD kind) {
    return (kind & ~DWORD(0xF0)) == VSK_KIND_MAPPIXEL;
}

} // namespace Engine
