/* The map-file engine's C interface: opens raster maps, answers their header data and reads their
 * pixels. Every map is reached through a map handle, a 32-bit id that names a live map or
 * nothing; 0 is no map. Functions that take a map handle answer 0, FALSE or null for a handle
 * that names no map. */
#ifndef TALVORA_ENGINE_VASKVIEW32_H
#define TALVORA_ENGINE_VASKVIEW32_H

#include "platform/WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VASKVIEW32_BUILD)
#define VSK_API __attribute__((visibility("default")))
#else
#define VSK_API
#endif

typedef DWORD VSK_MapHandle;

/* A position: kind, context (for map pixels the map handle) and the two values. 24 bytes. */
typedef struct Coord {
    DWORD kind;
    DWORD context;
    double x;
    double y;
} Coord;

/* Pixel of the zoomed map; the context is the map handle. */
#define VSK_KIND_MAPPIXEL 0x8000u

/* Map handles: open by path (".vsk" map files), duplicate, close. */
VSK_API VSK_MapHandle VSK_Open(const char* path);
VSK_API VSK_MapHandle VSK_Duplicate(VSK_MapHandle map);
VSK_API void VSK_Close(VSK_MapHandle map);

/* Zoomed width and height in out[0] and out[1]. */
VSK_API BOOL VSK_GetSize(VSK_MapHandle map, int out[2]);
VSK_API int VSK_GetBitsPerPixel(VSK_MapHandle map);
VSK_API int VSK_GetBitCount(VSK_MapHandle map);
/* Palette entries of the map (0 for maps of more than 8 bits per pixel). */
VSK_API int VSK_GetColorCount(VSK_MapHandle map);
/* The palette entry as stored: blue in the low byte, then green and red; the top byte 0. */
VSK_API BOOL VSK_GetColor(VSK_MapHandle map, int index, DWORD* out);

/* Bytes VSK_GetDataBytes writes: 4 with colour, else the bytes of one pixel. */
VSK_API int VSK_GetDataByteCount(VSK_MapHandle map, BOOL withColor);
/* Reads the pixel at a position. Without colour: the pixel's bytes (an index below 8 bits per
 * pixel as one byte). With colour: blue, green, red, 0 (an index through the map's palette). */
VSK_API BOOL VSK_GetDataBytes(VSK_MapHandle map, const Coord* at, BYTE* out, BOOL withColor);

/* The outside codec of compression 3, a library "VSK_LBComp" beside the engine. The engine
 * calls VSK_LBComp_decompressTile(input, out, tile width, tile height, bytes per pixel) and
 * takes a non-zero answer as success; out holds width x height x bytes per pixel bytes. */
typedef struct VSK_LBCompInput {
    const BYTE* data;
    DWORD length;
} VSK_LBCompInput;
typedef int (*VSK_LBComp_decompressTile_t)(const VSK_LBCompInput* input, BYTE* out, int width,
                                           int height, int bytesPerPixel);

#ifdef __cplusplus
}
#endif

#endif
