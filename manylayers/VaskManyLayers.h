/* The many-layer plug-in's C interface. A map file may pack the values of many layers into the
 * bits of each pixel and describe them in one extension chunk (group 3, type 0); the engine hands
 * that chunk to the plug-in, which keeps a copy per map, composes stored tiles into 24-bit
 * pictures from the layers switched on and answers the engine's layer queries. The engine finds
 * the seven functions by these names; a map is known by the key the engine passes (the identity
 * of its source). */
#ifndef TALVORA_MANYLAYERS_VASKMANYLAYERS_H
#define TALVORA_MANYLAYERS_VASKMANYLAYERS_H

#include "engine/vaskview32.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VASKMANYLAYERS_BUILD)
#define VASKMANYLAYERS_API __attribute__((visibility("default")))
#else
#define VASKMANYLAYERS_API
#endif

/* The head of a chunk of the chunked map-file form. */
typedef struct VSK_ChunkHead {
    WORD group;
    WORD type;
    DWORD length; /* of the body */
} VSK_ChunkHead;

/* A buffer of the head's body length for the engine to read the body into, or null when the
 * chunk is not a layer table (group 3, type 0). A later chunk for the key replaces the earlier. */
typedef BYTE* (*VaskManyLayersDLL_Alloc_t)(const void* key, const VSK_ChunkHead* head);
/* Forgets the key's table. */
typedef void (*VaskManyLayersDLL_Remove_t)(const void* key);
/* TRUE when a table is held for the key. */
typedef BOOL (*VaskManyLayersDLL_IsGraphic_t)(const void* key);
/* Composes a stored tile (inBitCount bits per pixel, rows without padding) into a 24-bit bottom-up
 * bitmap of the header's width and height with rows padded to 4 bytes. FALSE, with `out` left as
 * it was, when there is no usable table or the pixels have fewer than 8 bits. */
typedef BOOL (*VaskManyLayersDLL_Transform_t)(const void* key, const BITMAPINFOHEADER* header,
                                              BYTE* out, int inBitCount, const BYTE* in);
/* The number of layer records of the key's table (0 without one). */
typedef int (*VaskManyLayersDLL_GetNumLayers_t)(const void* key);
typedef BOOL (*VaskManyLayersDLL_GetLayerInfo_t)(const void* key, int index, ManyLayerInfo* out);
/* Switches a record on or off in the kept table. */
typedef BOOL (*VaskManyLayersDLL_SetActivation_t)(const void* key, int index, BOOL on);

VASKMANYLAYERS_API BYTE* VaskManyLayersDLL_Alloc(const void* key, const VSK_ChunkHead* head);
VASKMANYLAYERS_API void VaskManyLayersDLL_Remove(const void* key);
VASKMANYLAYERS_API BOOL VaskManyLayersDLL_IsGraphic(const void* key);
VASKMANYLAYERS_API BOOL VaskManyLayersDLL_Transform(const void* key, const BITMAPINFOHEADER* header,
                                                    BYTE* out, int inBitCount, const BYTE* in);
VASKMANYLAYERS_API int VaskManyLayersDLL_GetNumLayers(const void* key);
VASKMANYLAYERS_API BOOL VaskManyLayersDLL_GetLayerInfo(const void* key, int index,
                                                       ManyLayerInfo* out);
VASKMANYLAYERS_API BOOL VaskManyLayersDLL_SetActivation(const void* key, int index, BOOL on);

#ifdef __cplusplus
}
#endif

#endif
