#include "CoordTransform.h"

namespace Engine {

HRESULT TransformCoordsEx(const Coord& in, Coord& out) {
    const DWORD a = in.kind;
    const DWORD b = out.kind;
    // The same system (geographic kinds carry no context), or "keep the kind" for a source that
    // is neither a map nor a window pixel: a copy.
    if ((a == b && (in.context == out.context || a == 2 || a == 3)) ||
        (b == 0 && !(a & 0x8000u) && !(a & 0x4000u))) {
        out = in;
        return TALVORA_S_OK;
    }
    return TALVORA_E_INVALIDARG;
}

bool TransformCoords(const Coord& in, Coord& out) {
    return TransformCoordsEx(in, out) == TALVORA_S_OK;
}

} // namespace Engine
