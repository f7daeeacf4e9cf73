// The plug-in's seven functions over one table per key. No exception leaves the library: a
// failure inside answers the function's failure value.

#include "LayerTable.h"
#include "platform/ExportGuard.h"

#include <unordered_map>

namespace {

using Tables = std::unordered_map<const void*, ManyLayers::LayerTable>;

// Never destroyed: the engine may forget its maps while the process exits.
Tables& AllTables() {
    static Tables* const tables = new Tables();
    return *tables;
}

// Looks up without inserting, so asking about an unknown key leaves no empty table. Keys are
// compared as addresses and never read through.
ManyLayers::LayerTable* Find(const void* key) {
    const auto it = AllTables().find(key);
    return it == AllTables().end() ? nullptr : &it->second;
}

} // namespace

using Platform::Guarded;

extern "C" {

BYTE* VaskManyLayersDLL_Alloc(const void* key, const VSK_ChunkHead* head) {
    return Guarded<BYTE*>(nullptr, [&]() -> BYTE* {
        // Checked before the map is touched: a chunk of another kind leaves the key's present
        // table as it is.
        if (!head || head->group != 3 || head->type != 0)
            return nullptr;
        try {
            // Makes the table on first use, or refills the one already there. The buffer belongs
            // to the table, so the engine must not free it or write to it after Remove or another
            // Alloc for the key.
            return AllTables()[key].Reserve(head->length);
        } catch (...) {
            // An earlier table of the same key goes too. Throwing on lets the guard answer null.
            AllTables().erase(key); // no half-made table stays behind
            throw;
        }
    });
}

void VaskManyLayersDLL_Remove(const void* key) {
    Guarded(0, [&] { return AllTables().erase(key); });
}

BOOL VaskManyLayersDLL_IsGraphic(const void* key) {
    return Guarded<BOOL>(FALSE, [&] { return Find(key) ? TRUE : FALSE; });
}

BOOL VaskManyLayersDLL_Transform(const void* key, const BITMAPINFOHEADER* header, BYTE* out,
                                 int inBitCount, const BYTE* in) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        ManyLayers::LayerTable* t = Find(key);
        // Only the header is dereferenced here; Transform itself refuses a null `out` or `in`.
        return t && header && t->Transform(*header, out, inBitCount, in) ? TRUE : FALSE;
    });
}

int VaskManyLayersDLL_GetNumLayers(const void* key) {
    return Guarded(0, [&] {
        ManyLayers::LayerTable* t = Find(key);
        // Counting may build the index first, so even this query can change the table.
        return t ? t->Count() : 0;
    });
}

BOOL VaskManyLayersDLL_GetLayerInfo(const void* key, int index, ManyLayerInfo* out) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        ManyLayers::LayerTable* t = Find(key);
        return t && out && t->Info(index, *out) ? TRUE : FALSE;
    });
}

BOOL VaskManyLayersDLL_SetActivation(const void* key, int index, BOOL on) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        ManyLayers::LayerTable* t = Find(key);
        return t && t->SetActive(index, on != FALSE) ? TRUE : FALSE;
    });
}

} // extern "C"
