/* Small Windows-shaped types used by the system's library interfaces.
 * Plain C so that the exported C headers of the libraries can use them.
 * On-disk structures are never read by casting a buffer onto these: readers fill them field by
 * field, little-endian. */
#ifndef TALVORA_PLATFORM_WINTYPES_H
#define TALVORA_PLATFORM_WINTYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int32_t HRESULT;
typedef uint32_t COLORREF; /* 0x00BBGGRR */

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define TALVORA_RGB(r, g, b)                                                                       \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define TALVORA_GetRValue(c) ((BYTE)(c))
#define TALVORA_GetGValue(c) ((BYTE)((c) >> 8))
#define TALVORA_GetBValue(c) ((BYTE)((c) >> 16))

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

/* A palette entry as stored in a bitmap: blue, green, red, reserved. */
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

/* The 40-byte bitmap-info header. A positive height means the rows are stored bottom-up. */
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

#define TALVORA_BI_RGB 0u

/* Result codes shared by the libraries. */
#define TALVORA_S_OK ((HRESULT)0)
#define TALVORA_E_FAIL ((HRESULT)0x80004005u)
#define TALVORA_E_INVALIDARG ((HRESULT)0x80070057u)
#define TALVORA_E_OUTOFMEMORY ((HRESULT)0x8007000Eu)

#ifdef __cplusplus
}
#endif

#endif
