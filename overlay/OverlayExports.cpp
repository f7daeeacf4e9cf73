// The overlay blender's four exported functions. No exception leaves the library.

#include "OverlayBlender.h"
#include "platform/ExportGuard.h"

#include <new>

using Platform::Guarded;

extern "C" {

OverlayList* VSK_Overlay_AllocEx(OverlayItem* items, int count, int stride) {
    // A stride below an item's 16 bytes would read past the caller's items.
    if (count < 0 || stride < 16)
        return nullptr;
    return new (std::nothrow)
        OverlayList{reinterpret_cast<const uint8_t*>(items), items ? count : 0, stride, 0};
}

OverlayList* VSK_Overlay_Alloc(OverlayItem* items, int count) {
    return VSK_Overlay_AllocEx(items, count, 16);
}

void VSK_Overlay_Free(OverlayList* list) {
    delete list;
}

void VSK_Overlay_Draw(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip, int x, int y,
                      OverlayList* list) {
    if (!map || !dc || !dest)
        return;
    Guarded(0, [&] {
        if (list)
            Overlay::Draw(map, dc, *dest, clip, x, y, *list);
        else
            VSK_Draw(map, dc, dest, clip, x, y);
        return 0;
    });
}

} // extern "C"
