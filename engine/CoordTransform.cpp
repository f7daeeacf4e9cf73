#include "CoordTransform.h"

#include "Geodesy.h"
#include "Georeference.h"
#include "MapHandle.h"
#include "MapWindow.h"
#include "MosaicSource.h"

#include <cmath>

namespace Engine {

namespace {

constexpr DWORD kFlagBits = 0xF0;

bool Failed(HRESULT r) {
    return r < 0;
}

// Codes along a chain: the first failure, else the OR of the codes.
HRESULT Chain(HRESULT first, HRESULT second) {
    return Failed(first) ? first : Failed(second) ? second : (first | second);
}

// The kind and zone of a map's world coordinates: a mosaic's, else its source's.
Coord WorldKindOf(const MapHandle& handle) {
    return handle.mosaic ? handle.mosaic->WorldKind() : handle.source->GetWorldKind();
}

// Between the zoomed pixels of a map and its world kind, one way or the other as out's kind
// says.
HRESULT HandleTransform(const MapHandle& handle, const Coord& in, Coord& out) {
    if (handle.externalCoords)
        return handle.externalCoords(&in, &out, FALSE);
    if (handle.mosaic)
        return handle.mosaic->Transform(in, out);
    if ((out.kind & ~kFlagBits) == VSK_KIND_MAPPIXEL) {
        const HRESULT r = handle.source->TransformPixels(in, out);
        if (!Failed(r)) {
            out.x *= handle.zoom;
            out.y *= handle.zoom;
        }
        return r;
    }
    if ((in.kind & ~kFlagBits) != VSK_KIND_MAPPIXEL)
        return VSK_E_UNEXPECTED;
    // The source clamps the image pixels to the image unless the kind says not to.
    Coord unzoomed = in;
    unzoomed.x /= handle.zoom;
    unzoomed.y /= handle.zoom;
    return handle.source->TransformPixels(unzoomed, out);
}

bool IsWindowKind(DWORD kindWithoutFlags) {
    return kindWithoutFlags == VSK_KIND_WINDOWPIXEL || kindWithoutFlags == VSK_KIND_CLIENTPIXEL;
}

// For a window kind: the map pixel kind (with the kind's flags) of the map the window shows,
// and the offset of the kind's pixels from the map's (the scroll origin for client pixels).
HRESULT MapPixelOfWindow(HWND window, DWORD kind, Coord& pixel, QPoint& offset) {
    const VskWnd* w = VskWnd::Find(window);
    if (!w)
        return VSK_E_NOTMAPWINDOW;
    if (!w->Map())
        return VSK_E_NOMAP;
    pixel = Coord{VSK_KIND_MAPPIXEL | (kind & kFlagBits), w->Map(), 0, 0};
    const bool client = (kind & ~kFlagBits) == VSK_KIND_CLIENTPIXEL;
    offset = client ? w->Origin() : QPoint(0, 0);
    return TALVORA_S_OK;
}

Coord Geographic(const Geodesy::Geographic& g) {
    return {VSK_KIND_BESSEL, 0, g.longitude, g.latitude};
}

} // namespace

HRESULT TransformCoordsEx(const Coord& in, Coord& out) {
    const DWORD a = in.kind;
    const DWORD b = out.kind;
    // The same system (geographic kinds carry no context), or "keep the kind" for a source that
    // is neither a map nor a window pixel: a copy.
    if ((a == b && (in.context == out.context || a == VSK_KIND_BESSEL || a == VSK_KIND_WGS84)) ||
        (b == VSK_KIND_KEEP && !(a & 0x8000u) && !(a & 0x4000u))) {
        out = in;
        return TALVORA_S_OK;
    }
    const DWORD sourceKind = a & ~kFlagBits;
    const DWORD targetKind = b & ~kFlagBits;
    // A window pixel is a pixel of the map the window shows; a client pixel is counted from the
    // window's scroll origin.
    if (IsWindowKind(sourceKind) || IsWindowKind(targetKind)) {
        const bool source = IsWindowKind(sourceKind);
        Coord pixel{};
        QPoint offset;
        const HRESULT found = source ? MapPixelOfWindow(in.context, a, pixel, offset)
                                     : MapPixelOfWindow(out.context, b, pixel, offset);
        if (Failed(found))
            return found;
        if (source) {
            pixel.x = in.x + offset.x();
            pixel.y = in.y + offset.y();
            return TransformCoordsEx(pixel, out);
        }
        const HRESULT r = TransformCoordsEx(in, pixel);
        if (Failed(r))
            return r;
        out.x = pixel.x - offset.x();
        out.y = pixel.y - offset.y();
        return r;
    }
    if (sourceKind == VSK_KIND_MAPPIXEL) {
        const MapHandle* handle = MapHandle::Find(in.context);
        if (!handle)
            return TALVORA_E_INVALIDARG;
        Coord world = WorldKindOf(*handle);
        const HRESULT r = HandleTransform(*handle, in, world);
        return Failed(r) ? r : Chain(r, TransformCoordsEx(world, out));
    }
    if (targetKind == VSK_KIND_MAPPIXEL) {
        const MapHandle* handle = MapHandle::Find(out.context);
        if (!handle)
            return TALVORA_E_INVALIDARG;
        Coord world = WorldKindOf(*handle);
        const HRESULT r = TransformCoordsEx(in, world);
        return Failed(r) ? r : Chain(r, HandleTransform(*handle, world, out));
    }
    if (a == VSK_KIND_WGS84)
        return TransformCoordsEx(Geographic(Geodesy::BesselFromWgs84({in.x, in.y})), out);
    if (a == VSK_KIND_GK)
        return TransformCoordsEx(Geographic(Geodesy::GaussKruegerInverse({in.x, in.y})), out);
    // From here on only geographic Bessel sources convert.
    if (a != VSK_KIND_BESSEL)
        return TALVORA_E_INVALIDARG;
    const Geodesy::Geographic g{in.x, in.y};
    // A longitude that names no zone (not finite, far out of range) converts to neither.
    if (b == VSK_KIND_GK) {
        int zone = static_cast<int>(out.context);
        if (zone == 0) {
            const auto derived = Geodesy::GaussKruegerZone(g.longitude);
            if (!derived)
                return TALVORA_E_INVALIDARG;
            zone = *derived;
        }
        const auto p = Geodesy::GaussKruegerForward(g, zone);
        // A zone the caller gave does not make a point of one that is not a number.
        if (!std::isfinite(p.northing) || !std::isfinite(p.easting))
            return TALVORA_E_INVALIDARG;
        out.context = static_cast<DWORD>(zone);
        out.x = p.northing;
        out.y = p.easting;
        return TALVORA_S_OK;
    }
    if (b == VSK_KIND_UTM) {
        const auto p = Geodesy::UtmForward(g);
        if (!p)
            return TALVORA_E_INVALIDARG;
        out.context = static_cast<DWORD>(p->zone);
        out.x = p->northing;
        out.y = p->easting;
        return TALVORA_S_OK;
    }
    // No conversion into WGS84 (kind 3) nor into unknown kinds.
    return TALVORA_E_INVALIDARG;
}

bool TransformCoords(const Coord& in, Coord& out) {
    return TransformCoordsEx(in, out) == TALVORA_S_OK;
}

void AttachExternalCoords(MapHandle& handle, VSK_MapHandle id, ExternalCoordFunction function) {
    if (handle.externalCoords && handle.externalCoords != function) {
        const Coord record{VSK_KIND_MAPPIXEL, id, 0, 0};
        Coord unused = record;
        handle.externalCoords(&record, &unused, TRUE);
    }
    handle.externalCoords = function;
}

} // namespace Engine
