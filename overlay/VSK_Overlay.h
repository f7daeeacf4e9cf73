/* The overlay blender: draws a map with other maps blended over it. Each overlay map is
 * resampled into the base map's pixel grid; its white pixels are transparent, its black pixels
 * take a colour of the caller's choice, and the rest is mixed with the base map by a weight. */
#ifndef TALVORA_OVERLAY_VSK_OVERLAY_H
#define TALVORA_OVERLAY_VSK_OVERLAY_H

#include "engine/vaskview32.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VSK_OVERLAY_BUILD)
#define VSK_OVERLAY_API __attribute__((visibility("default")))
#else
#define VSK_OVERLAY_API
#endif

/* An item of the caller's array; item i lies at byte offset i x stride. The sizes are read only
 * with a stride of 32 or more: the item shows where the ratio of the overlay's ground pixel size
 * to the base map's lies between them (a largest size of 0 or less is no upper limit; neither
 * above 0: always). */
typedef struct OverlayItem {
    VSK_MapHandle map; /* the overlay map; 0: the item is ignored */
    COLORREF black;    /* the colour black overlay pixels take (0x00BBGGRR) */
    BYTE baseWeight;   /* 0 the overlay only .. 255 the base only */
    BYTE unused[7];
    double smallestSize;
    double largestSize;
} OverlayItem;

typedef struct OverlayList OverlayList;

/* A list over the caller's items (which it does not copy), with items of 16 bytes; null for a
 * negative count or when out of memory. */
VSK_OVERLAY_API OverlayList* VSK_Overlay_Alloc(OverlayItem* items, int count);
/* The same with items `stride` bytes apart; null for a stride below 16 as well. */
VSK_OVERLAY_API OverlayList* VSK_Overlay_AllocEx(OverlayItem* items, int count, int stride);
/* Frees the list, not the items. */
VSK_OVERLAY_API void VSK_Overlay_Free(OverlayList* list);
/* Draws as VSK_Draw does (map pixel (x, y) at dest's top-left, within clip when given), with the
 * list's overlays blended over the map; without a list or an item with a map, VSK_Draw draws. */
VSK_OVERLAY_API void VSK_Overlay_Draw(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip,
                                      int x, int y, OverlayList* list);

#ifdef __cplusplus
}
#endif

#endif
