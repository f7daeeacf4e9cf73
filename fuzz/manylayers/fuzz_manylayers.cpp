// Hands the input to the many-layer plug-in as a layer table and uses it as the engine does:
// record count and information of every record, switching records on and off, and composing a
// tile of every pixel size.
//
// Input: byte 0 picks the pixel size, bytes 1 and 2 the tile width and height, byte 3 the number
// of switches n; then n bytes, each a record index (low 7 bits, signed) and on or off (bit 7);
// the rest is the table's body.

#include "manylayers/VaskManyLayers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    static const int kBits[] = {8, 16, 24, 32, 1, 4, 12, 0};
    const int bits = kBits[data[0] & 7];
    const int width = 1 + data[1] % 40;
    const int height = 1 + data[2] % 8;
    const size_t switches = data[3] % 8;
    if (size < 4 + switches)
        return 0;
    const uint8_t* body = data + 4 + switches;
    const size_t length = size - 4 - switches;

    static int key;
    const VSK_ChunkHead head{3, 0, DWORD(length)};
    BYTE* buffer = VaskManyLayersDLL_Alloc(&key, &head);
    if (!buffer)
        return 0;
    if (length)
        std::memcpy(buffer, body, length);

    const int count = VaskManyLayersDLL_GetNumLayers(&key);
    for (int i = -1; i <= count; ++i) {
        ManyLayerInfo info{};
        if (VaskManyLayersDLL_GetLayerInfo(&key, i, &info))
            (void)std::strlen(info.name);
    }
    for (size_t i = 0; i < switches; ++i) {
        const int index = int(int8_t(uint8_t(data[4 + i] << 1))) >> 1;
        VaskManyLayersDLL_SetActivation(&key, index, data[4 + i] & 0x80 ? TRUE : FALSE);
    }

    // A tile of exactly the size the engine hands over, and an output of exactly the size it
    // draws from, so that a read or write past either is found.
    const size_t pixelBytes = size_t(bits) / 8;
    std::vector<uint8_t> in(size_t(width) * size_t(height) * (pixelBytes ? pixelBytes : 1));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 151 + length);
    BITMAPINFOHEADER h{};
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 24;
    std::vector<uint8_t> out(((size_t(width) * 3 + 3) & ~size_t(3)) * size_t(height));
    VaskManyLayersDLL_Transform(&key, &h, out.data(), bits, in.data());
    VaskManyLayersDLL_Remove(&key);
    return 0;
}
