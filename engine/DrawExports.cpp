// The exported functions that draw a map and change what it shows: zoom, dimmer, palette
// layers, high quality and the palette.

#include "MapHandle.h"
#include "MapSettings.h"
#include "MosaicSource.h"
#include "RegionDrawer.h"

#include "engine/vaskview32.h"
#include "platform/ExportGuard.h"

using Engine::MapHandle;
using Platform::Guarded;

extern "C" {

// TRUE says only that the handle and pointers were usable and the drawing call returned; it
// carries no result of the drawing itself. The clip may be null and is passed on as a pointer,
// while dc and dest are dereferenced here and so must be checked first.
BOOL VSK_Draw(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip, int x, int y) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        if (!h || !dc || !dest)
            return FALSE;
        if (h->mosaic)
            Engine::DrawMosaic(*h, *dc, *dest, clip, x, y);
        else
            Engine::DrawRegion(*h, *dc, *dest, clip, x, y);
        return TRUE;
    });
}

BOOL VSK_NewPalette(VSK_MapHandle /*map*/, HWND /*window*/, BOOL /*forceBackground*/) {
    // Output is true colour: realising a palette changes no colour, so no window needs a
    // repaint.
    return FALSE;
}

int VSK_GetNumLayers(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->source->LayerCount() : 0;
}

const char* VSK_GetLayerName(VSK_MapHandle map, int index) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->source->GetLayerName(index) : nullptr;
}

// Bit i stands for layer i, so a mask of 5 shows layers 0 and 2. The mask is read from the root
// handle.
DWORD VSK_GetLayerActivation(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->Root().layerMask : 0;
}

BOOL VSK_SetLayerActivation(VSK_MapHandle map, DWORD mask) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        return h && Engine::SetLayerMask(*h, mask) ? TRUE : FALSE;
    });
}

// A handle that is not found answers 0, which is also a valid dimmer level.
int VSK_GetDimmer(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->Root().dimmer : 0;
}

BOOL VSK_SetDimmer(VSK_MapHandle map, int level) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        return h && Engine::SetDimmer(*h, level) ? TRUE : FALSE;
    });
}

// On success the caller's value is replaced by the factor that SetZoom reports as used; on FALSE
// it is left as it was.
BOOL VSK_SetZoomFactor(VSK_MapHandle map, double* inout) {
    MapHandle* h = MapHandle::Find(map);
    if (!h || !inout)
        return FALSE;
    const auto used = Engine::SetZoom(*h, *inout);
    if (!used)
        return FALSE;
    *inout = *used;
    return TRUE;
}

// The zoom belongs to the handle itself, unlike the layer mask and the dimmer, which are read from
// its root.
BOOL VSK_GetZoomFactor(VSK_MapHandle map, double* out) {
    const MapHandle* h = MapHandle::Find(map);
    if (!h || !out)
        return FALSE;
    *out = h->zoom;
    return TRUE;
}

BOOL VSK_GetZoomInfo(VSK_MapHandle map, double out[2]) {
    const MapHandle* h = MapHandle::Find(map);
    if (!h || !out)
        return FALSE;
    const auto limits = Engine::GetZoomLimits(*h->source);
    if (!limits)
        return FALSE;
    out[0] = limits->smallest;
    out[1] = limits->largest;
    return TRUE;
}

BOOL VSK_GetHighQuality(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h && h->highQuality ? TRUE : FALSE;
}

// The answer is the new state and not a success code: switching high quality off returns FALSE,
// just as a handle that is not found does. Any nonzero value counts as on.
BOOL VSK_SetHighQuality(VSK_MapHandle map, BOOL on) {
    MapHandle* h = MapHandle::Find(map);
    if (!h)
        return FALSE;
    h->highQuality = on != FALSE;
    return h->highQuality ? TRUE : FALSE;
}

} // extern "C"
