// A codec for compression 3 that the tests can write: every byte XOR 0x5A. It refuses input
// that is not exactly one tile long, so the engine must pass the tile's geometry through.

#include "engine/vaskview32.h"

extern "C" __attribute__((visibility("default"))) int
VSK_LBComp_decompressTile(const VSK_LBCompInput* input, BYTE* out, int width, int height,
                          int bytesPerPixel) {
    const long size = long(width) * height * bytesPerPixel;
    if (!input || !out || long(input->length) != size)
        return 0;
    for (long i = 0; i < size; ++i)
        out[i] = input->data[i] ^ 0x5A;
    return 1;
}
