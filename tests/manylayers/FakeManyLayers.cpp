// A stand-in for the many-layer plug-in that lacks its activation function. Kept outside bin/;
// every function it has would show if the engine used it.

#include "manylayers/VaskManyLayers.h"

extern "C" {

__attribute__((visibility("default"))) BYTE* VaskManyLayersDLL_Alloc(const void*,
                                                                     const VSK_ChunkHead*) {
    static BYTE sink[1 << 16];
    return sink;
}
__attribute__((visibility("default"))) void VaskManyLayersDLL_Remove(const void*) {}
__attribute__((visibility("default"))) BOOL VaskManyLayersDLL_IsGraphic(const void*) {
    return TRUE;
}
__attribute__((visibility("default"))) BOOL
VaskManyLayersDLL_Transform(const void*, const BITMAPINFOHEADER*, BYTE*, int, const BYTE*) {
    return TRUE;
}
__attribute__((visibility("default"))) int VaskManyLayersDLL_GetNumLayers(const void*) {
    return 77;
}
__attribute__((visibility("default"))) BOOL VaskManyLayersDLL_GetLayerInfo(const void*, int,
                                                                           ManyLayerInfo*) {
    return TRUE;
}

} // extern "C"
