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

/* Kinds of Coord. Geodetic kinds: x is the northing and y the easting (Gauss-Krueger, UTM), or
 * x the longitude and y the latitude in degrees (geographic). */
#define VSK_KIND_KEEP 0u   /* as a target: no conversion; a map pixel gives the map's own kind */
#define VSK_KIND_GK 1u     /* Gauss-Krueger, Bessel, 3-degree zones; context: zone (0: derive) */
#define VSK_KIND_BESSEL 2u /* geographic on the Bessel ellipsoid */
#define VSK_KIND_WGS84 3u  /* geographic WGS84; a source only */
#define VSK_KIND_UTM 4u    /* UTM, International ellipsoid; a target only; context: zone */
/* Pixel of the zoomed map; the context is the map handle. */
#define VSK_KIND_MAPPIXEL 0x8000u
#define VSK_KIND_FLAG_FRACTIONS 0x10u /* with a pixel kind: no rounding to whole pixels */
#define VSK_KIND_FLAG_NOCLAMP 0x20u   /* with a pixel kind: no clamping to the image */
/* Pixel of the map shown in a map window, and client pixel of a map window. */
#define VSK_KIND_WINDOWPIXEL 0xC000u
#define VSK_KIND_CLIENTPIXEL 0xC001u

/* Result codes of VSK_TransformCoordsEx; non-negative codes are combined by OR along a chain. */
#define VSK_S_OUTSIDE ((HRESULT)0x00040001) /* converted, but outside the map image */
#define VSK_E_NOMAP ((HRESULT)0x80040000u)
#define VSK_E_NOGEOREF ((HRESULT)0x80040001u)
#define VSK_E_NOTMAPWINDOW ((HRESULT)0x80040002u)
#define VSK_E_UNEXPECTED ((HRESULT)0x8000FFFFu)

/* Degrees, minutes and seconds of both values of a geographic Coord. */
typedef struct GradMinSec {
    DWORD kind;
    DWORD unused;
    double xDegrees;
    double xMinutes;
    double xSeconds;
    double yDegrees;
    double yMinutes;
    double ySeconds;
} GradMinSec;

/* A host's own conversion between a map's pixels and its world coordinates. While attached it
 * answers in place of the map's georeference, in both directions. It is called once with detach
 * TRUE (and a record whose context is the map handle) when it is replaced or the map closes. */
typedef HRESULT (*ExternalCoordFunction)(const Coord* in, Coord* out, BOOL detach);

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

/* Converts `in` into the kind and context that `out` names on entry; writes x and y (and the
 * zone for Gauss-Krueger and UTM targets). Answers a result code. */
VSK_API HRESULT VSK_TransformCoordsEx(const Coord* in, Coord* out);
/* TRUE only when VSK_TransformCoordsEx answers 0 (a point outside the map gives FALSE). */
VSK_API BOOL VSK_TransformCoords(const Coord* in, Coord* out);
VSK_API void VSK_CoordToGradMinSec(const Coord* in, GradMinSec* out);
/* Attaches a host conversion to the map (null detaches); TRUE for a live map. */
VSK_API BOOL VSK_AttachExternalCoords(VSK_MapHandle map, ExternalCoordFunction function);
VSK_API ExternalCoordFunction VSK_GetExternalCoordFunction(VSK_MapHandle map);

/* The outside codec of compression 3, a library "VSK_LBComp" beside the engine. The engine
 * calls VSK_LBComp_decompressTile(input, out, tile width, tile height, bytes per pixel) and
 * takes a non-zero answer as success; out holds width x height x bytes per pixel bytes. */
typedef struct VSK_LBCompInput {
    const BYTE* data;
    DWORD length;
} VSK_LBCompInput;
typedef int (*VSK_LBComp_decompressTile_t)(const VSK_LBCompInput* input, BYTE* out, int width,
                                           int height, int bytesPerPixel);

/* A drawing target (device context) and a window, as the drawing functions take them. A window
 * is a 32-bit id, 0 for none. */
#ifdef __cplusplus
}
namespace Platform {
class DeviceContext;
}
typedef Platform::DeviceContext* HDC;
extern "C" {
#else
typedef struct DeviceContext* HDC;
#endif
typedef DWORD HWND;

/* Draws the map so that zoomed map pixel (x, y) lies at the top-left corner of dest, within dest,
 * clip (null for none) and the target's own clip, which is left as it was. Tiles already decoded
 * are drawn first. A map of 16-bit values (heights) draws nothing unless the many-layer plug-in
 * composes it. TRUE for any live map. */
VSK_API BOOL VSK_Draw(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip, int x, int y);
/* Output is true colour: realising the map's palette in a window changes no colour, so the
 * answer is always FALSE (no repaint needed). */
VSK_API BOOL VSK_NewPalette(VSK_MapHandle map, HWND window, BOOL forceBackground);

/* Palette layers: their count (1 to 32), names (null past the last), and the mask of the layers
 * shown (bit i = layer i). The setter answers whether the mask changed. */
VSK_API int VSK_GetNumLayers(VSK_MapHandle map);
VSK_API const char* VSK_GetLayerName(VSK_MapHandle map, int index);
VSK_API DWORD VSK_GetLayerActivation(VSK_MapHandle map);
VSK_API BOOL VSK_SetLayerActivation(VSK_MapHandle map, DWORD mask);

/* Many layers: a map file may pack the values of many layers into the bits of each pixel,
 * described by a table the many-layer plug-in ("VaskManyLayers" beside the engine) interprets.
 * Without the plug-in, or for a map without such a table, the functions answer 0. A record is a
 * layer or the header of a group of the records that follow it. */
typedef struct ManyLayerInfo {
    const char* name;  /* valid while the map is open */
    DWORD memberCount; /* of a group header; 0 for a layer */
    int active;        /* -1 switched on, 0 off */
} ManyLayerInfo;
VSK_API int VSK_GetManyLayersCount(VSK_MapHandle map);
VSK_API BOOL VSK_GetManyLayerInfo(VSK_MapHandle map, int index, ManyLayerInfo* out);
/* Switches a record on or off; the next drawing shows the change. */
VSK_API BOOL VSK_SetManyLayerActivation(VSK_MapHandle map, int index, BOOL on);

/* Dimmer 0 (black) to 255 (full brightness), kept as a byte; the setter answers whether it
 * changed. */
VSK_API int VSK_GetDimmer(VSK_MapHandle map);
VSK_API BOOL VSK_SetDimmer(VSK_MapHandle map, int level);

/* Zoom: the factor is rounded to the nearest allowed one, which is written back; a negative
 * factor or one that is not a number is refused (FALSE, zoom unchanged), 0 gives the smallest.
 * VSK_GetZoomInfo writes the smallest and largest zoom. */
VSK_API BOOL VSK_SetZoomFactor(VSK_MapHandle map, double* inout);
VSK_API BOOL VSK_GetZoomFactor(VSK_MapHandle map, double* out);
VSK_API BOOL VSK_GetZoomInfo(VSK_MapHandle map, double out[2]);

/* High quality: reduced 8-bit maps are drawn by area averaging. The setter answers the flag. */
VSK_API BOOL VSK_GetHighQuality(VSK_MapHandle map);
VSK_API BOOL VSK_SetHighQuality(VSK_MapHandle map, BOOL on);

/* The dialogs "Folien auswählen" and "Abdunkeln" for the map's palette layers and dimmer: TRUE
 * only when the user confirmed and the setting changed. */
VSK_API BOOL VSK_AskLayerActivation(VSK_MapHandle map, HWND owner);
VSK_API BOOL VSK_AskDimmer(VSK_MapHandle map, HWND owner);

/* Printing a map window's map on one page. The flags: bit 0 draws a scale bar in place of the
 * line "Maßstab 1:n". The page text (Windows-1252, lines split at CR and LF) is printed
 * above the scale. A scale denominator of 0 fits the window's view to the page; otherwise the
 * page shows the map at that scale around the window's centre. The largest printed size limits
 * the page, its sides turned to the orientation of the page (at a scale) or of the window's
 * client area (fitted); a side of 0 limits nothing. */
typedef struct PrintParams {
    HWND owner;
    HWND window;
    DWORD flags;
    const char* text;
    double scale;
    WORD largestWidthMm;
    WORD largestHeightMm;
} PrintParams;
#define VSK_PRINT_SCALEBAR 0x1u
/* TRUE when the page was printed; the host's callback draws over the map on every band. */
VSK_API BOOL VSK_Print(const PrintParams* params);
/* TRUE while the DC is the printer DC of a running print and the host is drawing a band. */
VSK_API BOOL VSK_IsPrintDC(HDC dc);

#ifdef __cplusplus
}
#endif

#endif
