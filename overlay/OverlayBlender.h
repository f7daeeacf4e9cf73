#pragma once
// The blender behind the overlay exports: the list, the pixel step and the band-wise drawing.

#include "VSK_Overlay.h"

#include <cstdint>

struct OverlayList {
    const uint8_t* items;
    int count;
    int stride;
    int pixelStep; // of the last drawing; 0 before
};

namespace Overlay {

// The pixel step for a drawn area of w x h device pixels: the area is sampled every s pixels,
// so that large areas (printing at high resolution) stay below 40 million samples.
int PixelStep(int64_t w, int64_t h);

void Draw(VSK_MapHandle base, HDC dc, const RECT& dest, const RECT* clip, int x, int y,
          OverlayList& list);

} // namespace Overlay
