// The exported dialogs of the engine.

#include "EngineDialogs.h"
#include "ExportGuard.h"

#include "engine/vaskview32.h"

using Engine::Guarded;
using Engine::MapHandle;

extern "C" {

BOOL VSK_AskLayerActivation(VSK_MapHandle map, HWND /*owner*/) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        return h && Engine::AskLayerActivation(*h, nullptr) ? TRUE : FALSE;
    });
}

BOOL VSK_AskDimmer(VSK_MapHandle map, HWND /*owner*/) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        return h && Engine::AskDimmer(*h, nullptr) ? TRUE : FALSE;
    });
}

} // extern "C"
