#pragma once
// Conversion of positions between coordinate kinds.

#include "engine/vaskview32.h"

namespace Engine {

// The result code of converting `in` into the kind and context that `out` names on entry.
HRESULT TransformCoordsEx(const Coord& in, Coord& out);
// True only when the conversion answers 0.
bool TransformCoords(const Coord& in, Coord& out);

} // namespace Engine
