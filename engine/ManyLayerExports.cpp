// The exported many-layer functions: each passes the handle's source to the plug-in and answers
// its result; without a map or without the plug-in they answer 0.

#include "ManyLayerPlugin.h"
#include "MapHandle.h"
#include "PreparedTileCache.h"

#include "engine/vaskview32.h"
#include "platform/ExportGuard.h"

using Engine::ManyLayerKey;
using Engine::ManyLayerPlugin;
using Engine::MapHandle;
using Platform::Guarded;

extern "C" {

int VSK_GetManyLayersCount(VSK_MapHandle map) {
    return Guarded(0, [&] {
        const MapHandle* h = MapHandle::Find(map);
        const Engine::ManyLayerFunctions* f = h ? ManyLayerPlugin::Bind() : nullptr;
        return f ? f->GetNumLayers(ManyLayerKey(*h->source)) : 0;
    });
}

BOOL VSK_GetManyLayerInfo(VSK_MapHandle map, int index, ManyLayerInfo* out) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const MapHandle* h = MapHandle::Find(map);
        const Engine::ManyLayerFunctions* f = h && out ? ManyLayerPlugin::Bind() : nullptr;
        return f ? f->GetLayerInfo(ManyLayerKey(*h->source), index, out) : FALSE;
    });
}

BOOL VSK_SetManyLayerActivation(VSK_MapHandle map, int index, BOOL on) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const MapHandle* h = MapHandle::Find(map);
        const Engine::ManyLayerFunctions* f = h ? ManyLayerPlugin::Bind() : nullptr;
        if (!f || !f->SetActivation(ManyLayerKey(*h->source), index, on))
            return FALSE;
        // Pictures composed before show the old state and are never looked for again: they go
        // now, so that the next paint's pictures take their memory rather than fresh pages. The
        // tiles themselves stay as stored.
        ManyLayerPlugin::RaiseActivations();
        Engine::PreparedTileCache::Process().PurgeSource(h->source.get());
        return TRUE;
    });
}

} // extern "C"
