#pragma once
// Conversion of positions between coordinate kinds. Conversions between geodetic kinds chain
// through geographic Bessel (kind 2); map pixels go through the map's own world kind.

#include "engine/vaskview32.h"

namespace Engine {

class MapHandle;

// The result code of converting `in` into the kind and context that `out` names on entry.
HRESULT TransformCoordsEx(const Coord& in, Coord& out);
// True only when the conversion answers 0.
bool TransformCoords(const Coord& in, Coord& out);

// Stores a host's conversion for the map's pixels (null: none); a different function attached
// before is told that it is detached.
void AttachExternalCoords(MapHandle& handle, VSK_MapHandle id, ExternalCoordFunction function);

} // namespace Engine
