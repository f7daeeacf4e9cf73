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

/* Map windows. Three window classes show a map with scroll bars: "VaskGraphicWindow" (takes its
 * host callback from the creation parameter), "VaskHelpWindow" (answers three messages of its
 * own, below) and "VaskMfcWindow" (for hosts that set the callback themselves). A window is a
 * 32-bit id; the VSK_Wnd_ functions answer FALSE, 0 or null for an id that names no map window,
 * and those that act on the map for a window without one. */
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef WORD ATOM;

/* The host's callback, asked about every message of its window: non-zero means handled. What a
 * handled message answers, the host leaves with VSK_Wnd_SetResult. */
typedef int (*VSK_HostCallback)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The window procedure of the classes. */
typedef LRESULT (*VSK_WndProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Window messages, with the numbers and parameters of the system the interface comes from. */
#define VSK_WM_DESTROY 0x0002u
#define VSK_WM_SIZE 0x0005u  /* lParam: client width (low 16 bits) and height */
#define VSK_WM_PAINT 0x000Fu /* to the host: lParam the PAINTSTRUCT to draw over the map */
#define VSK_WM_CLOSE 0x0010u
#define VSK_WM_ERASEBKGND 0x0014u /* wParam: the HDC */
#define VSK_WM_NCCREATE 0x0081u   /* lParam: the CREATESTRUCT */
#define VSK_WM_KEYDOWN 0x0100u    /* keys 0x100 .. 0x108; wParam: the virtual-key code */
#define VSK_WM_KEYUP 0x0101u
#define VSK_WM_CHAR 0x0102u    /* wParam: the character (Windows-1252) */
#define VSK_WM_COMMAND 0x0111u /* wParam: the command id (low 16 bits) */
#define VSK_WM_HSCROLL 0x0114u /* wParam: scroll code (low 16 bits), thumb (high 16 bits) */
#define VSK_WM_VSCROLL 0x0115u
#define VSK_WM_MOUSEMOVE 0x0200u /* mouse 0x200 .. 0x209; wParam: MK_ bits; lParam: x, y */
#define VSK_WM_LBUTTONDOWN 0x0201u
#define VSK_WM_LBUTTONUP 0x0202u
#define VSK_WM_LBUTTONDBLCLK 0x0203u
#define VSK_WM_RBUTTONDOWN 0x0204u
#define VSK_WM_RBUTTONUP 0x0205u
#define VSK_WM_RBUTTONDBLCLK 0x0206u
#define VSK_WM_MBUTTONDOWN 0x0207u
#define VSK_WM_MBUTTONUP 0x0208u
#define VSK_WM_MBUTTONDBLCLK 0x0209u
#define VSK_WM_QUERYNEWPALETTE 0x030Fu
#define VSK_WM_PALETTECHANGED 0x0311u /* wParam: the window that changed the palette */
#define VSK_WM_USER 0x0400u           /* to the host before a paint */
/* "VaskHelpWindow" only: 0x706A with wParam 1 or 2 answers 0; 0x706B writes the client width
 * and height into the POINT lParam points to; 0x706C answers the map's palette group. */
#define VSK_WM_HELP_QUERY 0x706Au
#define VSK_WM_HELP_SIZE 0x706Bu
#define VSK_WM_HELP_PALETTE 0x706Cu

/* Mouse message bits of wParam. */
#define VSK_MK_LBUTTON 0x01u
#define VSK_MK_RBUTTON 0x02u
#define VSK_MK_SHIFT 0x04u
#define VSK_MK_CONTROL 0x08u
#define VSK_MK_MBUTTON 0x10u

/* Scroll codes of VSK_WM_HSCROLL and VSK_WM_VSCROLL. The map moves at the end of a scroll. */
#define VSK_SB_LINEUP 0u
#define VSK_SB_LINEDOWN 1u
#define VSK_SB_PAGEUP 2u
#define VSK_SB_PAGEDOWN 3u
#define VSK_SB_THUMBPOSITION 4u
#define VSK_SB_THUMBTRACK 5u
#define VSK_SB_TOP 6u
#define VSK_SB_BOTTOM 7u
#define VSK_SB_ENDSCROLL 8u

/* Style bits: the horizontal and the vertical scroll bar are allowed; the window is shown. */
#define VSK_WS_HSCROLL 0x00100000u
#define VSK_WS_VSCROLL 0x00200000u
#define VSK_WS_VISIBLE 0x10000000u

/* Commands (VSK_WM_COMMAND ids). Sent to the window: open a map through the file dialog, close
 * it, close the window, the layer and the dimmer dialog. Sent to the host: VSK_CMD_OPEN when a
 * map was opened (lParam: its path); VSK_CMD_CLOSE asking whether the map may close (lParam 1
 * when the window closes, else 0; a non-zero answer vetoes); VSK_CMD_EXIT when it was closed;
 * VSK_CMD_QUERYABORT after every drawn tile (non-zero stops the paint). Ids below VSK_CMD_OPEN
 * go to the host as they came. */
#define VSK_CMD_OPEN 0xFF00u
#define VSK_CMD_CLOSE 0xFF01u
#define VSK_CMD_EXIT 0xFF02u
#define VSK_CMD_LAYERS 0xFF10u
#define VSK_CMD_DIMMER 0xFF11u
#define VSK_CMD_QUERYABORT 0xFFF0u

/* The creation record, offered to the host with VSK_WM_NCCREATE. */
typedef struct CREATESTRUCT {
    void* lpCreateParams; /* "VaskGraphicWindow": the VSK_HostCallback */
    HWND hwndParent;      /* the nearest map window above it, 0 for none */
    DWORD style;
    const char* lpszClass;
} CREATESTRUCT;

/* A paint: the device context, whether the background is to be erased and the rectangle to
 * paint, in client pixels. */
typedef struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
} PAINTSTRUCT;

/* The client rectangle of the window a device context draws on, while the window paints or
 * between VSK_Wnd_GetDC and VSK_Wnd_ReleaseDC; FALSE for a device context of no window. */
VSK_API BOOL VSK_DC_GetClientRect(HDC dc, RECT* out);

/* Registers the three classes (also done when the library loads); answers the last class atom.
 * Makes no window. */
VSK_API ATOM VSK_Wnd_Init(void);
/* Makes a map window of a registered class (the name compared without regard to case) at `rect`
 * of the host's widget `parent` (a QWidget; null for a top-level window; a null rect leaves the
 * size to the host), with the style bits and the creation parameter its VSK_WM_NCCREATE offers
 * the host ("VaskGraphicWindow": the VSK_HostCallback). Answers the window, 0 for an unknown
 * class, without a Qt widget application, or when VSK_WM_NCCREATE refused the window. The window
 * goes when VSK_WM_CLOSE (through the window procedure) closes it, or with its parent. */
VSK_API HWND VSK_Wnd_Create(const char* className, void* parent, DWORD style, const RECT* rect,
                            void* createParam);
/* The window procedure of "VaskMfcWindow", for hosts that route messages themselves. */
VSK_API VSK_WndProc VSK_Wnd_GetWndProc(void);
/* What the host answers for a message it handled (the window's long 0). */
VSK_API void VSK_Wnd_SetResult(HWND window, LRESULT result);
/* Sets the host callback (the window's long 4); answers the one it replaces. */
VSK_API VSK_HostCallback VSK_Wnd_SetHostCallback(HWND window, VSK_HostCallback callback);

/* Opens a map into the window; errors are shown in a message box "Fehler!". */
VSK_API BOOL VSK_Wnd_OpenFile(HWND window, const char* path);
/* Closes the window's map unless the host vetoes. */
VSK_API BOOL VSK_Wnd_CloseFile(HWND window);
/* Scrolls the window so that the point lies at the anchor: 0x4 horizontal centre, 0x8 right
 * edge, neither left edge; 0x1 vertical centre, 0x2 bottom edge, neither top edge. FALSE for a
 * point outside the map. */
VSK_API BOOL VSK_Wnd_SetPos(HWND window, const Coord* at, int anchor);
/* The point at the anchor, in the kind and context inout names. */
VSK_API BOOL VSK_Wnd_GetPos(HWND window, Coord* inout, int anchor);
/* The largest zoomed map size the window opens (null: no limit); answers the height limit. */
VSK_API int VSK_Wnd_SetMaxSize(HWND window, const int size[2]);
/* The window's paint for a host that paints itself: draws the map into the paint rectangle,
 * the device context registered and the wait cursor shown until VSK_Wnd_AfterPaint. */
VSK_API BOOL VSK_Wnd_DoPaint(HWND window, PAINTSTRUCT* paint);
VSK_API void VSK_Wnd_AfterPaint(HWND window, HDC dc);
/* Set or clear kept style flags (VSK_WS_HSCROLL, VSK_WS_VSCROLL); answer the window's object. */
VSK_API void* VSK_Wnd_EnableFlags(HWND window, DWORD bits);
VSK_API void* VSK_Wnd_DisableFlags(HWND window, DWORD bits);
/* A device context that draws on the window at once, registered until released. */
VSK_API HDC VSK_Wnd_GetDC(HWND window);
VSK_API void VSK_Wnd_ReleaseDC(HWND window, HDC dc);
VSK_API BOOL VSK_Wnd_CommonizePalette(HWND window, int unused);
/* The map functions on the window's map; those that change what shows repaint the window. */
VSK_API int VSK_Wnd_GetNumLayers(HWND window);
VSK_API const char* VSK_Wnd_GetLayerName(HWND window, int index);
VSK_API DWORD VSK_Wnd_GetLayerActivation(HWND window);
VSK_API BOOL VSK_Wnd_SetLayerActivation(HWND window, DWORD mask);
VSK_API BOOL VSK_Wnd_AskLayerActivation(HWND window, HWND owner);
VSK_API int VSK_Wnd_GetDimmer(HWND window);
VSK_API BOOL VSK_Wnd_SetDimmer(HWND window, int level);
VSK_API BOOL VSK_Wnd_AskDimmer(HWND window, HWND owner);
VSK_API BOOL VSK_Wnd_GetZoomFactor(HWND window, double* out);
/* Zooms about the window's centre; the factor used is written back. */
VSK_API BOOL VSK_Wnd_SetZoomFactor(HWND window, double* inout);
VSK_API BOOL VSK_Wnd_GetHighQuality(HWND window);
VSK_API BOOL VSK_Wnd_SetHighQuality(HWND window, BOOL on);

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
