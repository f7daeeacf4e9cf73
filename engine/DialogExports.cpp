// The exported dialogs of the engine.

#include "EngineDialogs.h"

#include "engine/vaskview32.h"
#include "platform/ExportGuard.h"
#include "platform/WindowHandles.h"

using Engine::MapHandle;
using Platform::Guarded;

extern "C" {

// FALSE answers alike for a handle that is not found, a cancelled dialog and a confirmation that
// changed nothing; the caller cannot tell them apart.
BOOL VSK_AskLayerActivation(VSK_MapHandle map, HWND owner) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        return h && Engine::AskLayerActivation(*h, Platform::FindWindow(owner)) ? TRUE : FALSE;
    });
}

// The dialog starts from the root handle's dimmer, whichever handle is passed.
BOOL VSK_AskDimmer(VSK_MapHandle map, HWND owner) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        MapHandle* h = MapHandle::Find(map);
        return h && Engine::AskDimmer(*h, Platform::FindWindow(owner)) ? TRUE : FALSE;
    });
}

} // extern "C"
