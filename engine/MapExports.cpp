// The exported functions over map handles. No exception leaves the library: a failure inside
// answers the function's failure value.

#include "CoordTransform.h"
#include "MapHandle.h"

#include "engine/vaskview32.h"
#include "platform/ExportGuard.h"

#include <cmath>

using Engine::MapHandle;
using Platform::Guarded;

extern "C" {

VSK_MapHandle VSK_Open(const char* path) {
    return Guarded<VSK_MapHandle>(0, [&] { return MapHandle::Open(path); });
}

VSK_MapHandle VSK_Duplicate(VSK_MapHandle map) {
    return Guarded<VSK_MapHandle>(0, [&] { return MapHandle::Duplicate(map); });
}

void VSK_Close(VSK_MapHandle map) {
    // The lambda returns 0 only because Guarded answers a value; the caller gets nothing.
    Guarded(0, [&] {
        MapHandle::Close(map);
        return 0;
    });
}

// The size follows the handle's zoom, so duplicates of one map can answer differently.
BOOL VSK_GetSize(VSK_MapHandle map, int out[2]) {
    const MapHandle* h = MapHandle::Find(map);
    if (!h || !out)
        return FALSE;
    out[0] = h->zoomedWidth;
    out[1] = h->zoomedHeight;
    return TRUE;
}

int VSK_GetBitsPerPixel(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->source->TileHeader().biBitCount : 0;
}

int VSK_GetBitCount(VSK_MapHandle map) {
    return VSK_GetBitsPerPixel(map);
}

int VSK_GetColorCount(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? static_cast<int>(h->source->Palette().size()) : 0;
}

// Reads the source's palette, not the handle's own, so dimming does not show here, unlike in
// VSK_GetDataBytes with colour.
BOOL VSK_GetColor(VSK_MapHandle map, int index, DWORD* out) {
    const MapHandle* h = MapHandle::Find(map);
    if (!h || !out)
        return FALSE;
    const auto palette = h->source->Palette();
    if (index < 0 || static_cast<size_t>(index) >= palette.size())
        return FALSE;
    // Blue goes into the lowest byte: blue 0x10, green 0x20, red 0x30 and reserved 0 give
    // 0x00302010.
    const RGBQUAD& c = palette[static_cast<size_t>(index)];
    *out = DWORD(c.rgbBlue) | DWORD(c.rgbGreen) << 8 | DWORD(c.rgbRed) << 16 |
           DWORD(c.rgbReserved) << 24;
    return TRUE;
}

int VSK_GetDataByteCount(VSK_MapHandle map, BOOL withColor) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->DataByteCount(withColor != FALSE) : 0;
}

// The buffer must hold VSK_GetDataByteCount bytes for the same withColor; no size is passed to
// check it against.
BOOL VSK_GetDataBytes(VSK_MapHandle map, const Coord* at, BYTE* out, BOOL withColor) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        if (!h || !at || !out)
            return FALSE;
        // The target names this map as its context, so a position given in another kind is
        // converted to this map's pixels before the read.
        Coord pixel{VSK_KIND_MAPPIXEL, map, 0, 0};
        if (!Engine::TransformCoords(*at, pixel))
            return FALSE;
        return h->ReadPixel(pixel.x, pixel.y, out, withColor != FALSE) ? TRUE : FALSE;
    });
}

// The caller fills in out's kind and context beforehand: they name the system to convert to.
HRESULT VSK_TransformCoordsEx(const Coord* in, Coord* out) {
    if (!in || !out)
        return TALVORA_E_INVALIDARG;
    return Guarded<HRESULT>(TALVORA_E_INVALIDARG,
                            [&] { return Engine::TransformCoordsEx(*in, *out); });
}

// Any result but TALVORA_S_OK becomes FALSE, VSK_S_OUTSIDE included; callers who must tell a point
// beyond the image from a failure need the Ex form.
BOOL VSK_TransformCoords(const Coord* in, Coord* out) {
    return VSK_TransformCoordsEx(in, out) == TALVORA_S_OK ? TRUE : FALSE;
}

void VSK_CoordToGradMinSec(const Coord* in, GradMinSec* out) {
    if (!in || !out)
        return;
    // Only the degrees carry a sign; minutes and seconds count upwards from the floor. 10.5625
    // splits into 10, 33 and 45, while -1.25 splits into -2, 45 and 0, as -2 + 45/60 = -1.25.
    const auto split = [](double v, double& degrees, double& minutes, double& seconds) {
        degrees = std::floor(v);
        const double m = (v - degrees) * 60;
        minutes = std::floor(m);
        seconds = (m - minutes) * 60;
    };
    out->kind = in->kind;
    split(in->x, out->xDegrees, out->xMinutes, out->xSeconds);
    split(in->y, out->yDegrees, out->yMinutes, out->ySeconds);
}

BOOL VSK_AttachExternalCoords(VSK_MapHandle map, ExternalCoordFunction function) {
    MapHandle* h = MapHandle::Find(map);
    if (!h)
        return FALSE;
    // A null function detaches the present conversion, which is how MapHandle::Close uses the same
    // call.
    Engine::AttachExternalCoords(*h, map, function);
    return TRUE;
}

// Null means either an unknown handle or one without a conversion.
ExternalCoordFunction VSK_GetExternalCoordFunction(VSK_MapHandle map) {
    const MapHandle* h = MapHandle::Find(map);
    return h ? h->externalCoords : nullptr;
}

} // extern "C"
