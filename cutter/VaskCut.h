/* The map cutter's C interface: opens a map file with the cutter's own reader and writes a
 * rectangle of its tiles, as they are stored, into a new map file. Rectangles hold tile numbers:
 * left and top inclusive, right and bottom exclusive. */
#ifndef TALVORA_CUTTER_VASKCUT_H
#define TALVORA_CUTTER_VASKCUT_H

#include "platform/WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VASKCUT_BUILD)
#define VASKCUT_API __attribute__((visibility("default")))
#else
#define VASKCUT_API
#endif

typedef struct VaskCut_Reader VaskCut_Reader;

/* The reader of a map file; null when the file does not open as a map file. */
VASKCUT_API VaskCut_Reader* VaskCut_Open(const char* path);
/* Tile width and height in out[0] and out[1]; nothing for a null reader. */
VASKCUT_API void VaskCut_GetTileSize(VaskCut_Reader* reader, int out[2]);
/* The exact size in bytes of the file VaskCut_CutTiles writes for the rectangle; 0 for a null
 * reader or a rectangle that gives no cut. It may exceed 4 GiB, which no cut can write; a size
 * past what a long long holds answers the largest long long. */
VASKCUT_API long long VaskCut_EstimateFinalSize(VaskCut_Reader* reader, const RECT* tiles);
/* Writes the tiles of the rectangle into a new map file at outPath. On failure it answers FALSE
 * and the path is left as it was. */
VASKCUT_API BOOL VaskCut_CutTiles(VaskCut_Reader* reader, const RECT* tiles, const char* outPath);
/* Closes the reader; null is ignored. */
VASKCUT_API void VaskCut_Close(VaskCut_Reader* reader);

#ifdef __cplusplus
}
#endif

#endif
