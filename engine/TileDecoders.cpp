/*
 * Unpacks stored tiles by one of three methods, chosen by number in the factory at the end.
 * Run-length decoding is done here; the other two call functions looked up in outside libraries at
 * construction, and each Decode fails when the lookup found none. A failed Decode may leave part
 * of the output written, so the caller must discard it.
 */
#include "TileDecoders.h"

#include "CodecLibraries.h"

#include <cstring>

namespace Engine {

// Neither position passes its length, so the subtractions below cannot wrap. Input that ends early
// with fewer than outLen bytes written still counts as success, and the rest of the output is left
// as it was.
bool RleDecoder::Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) {
    uint32_t i = 0;
    uint32_t o = 0;
    while (i < inLen) {
        const uint8_t c = in[i];
        uint32_t count;
        // Values 0 to 127 announce 1 to 128 literal bytes: 4 means the next 5 bytes are copied.
        if (c < 128) {
            count = c + 1u;
            if (inLen - i - 1 < count)
                return false;
            // What fits is still written before an overlong run fails.
            const uint32_t fits = count < outLen - o ? count : outLen - o;
            std::memcpy(out + o, in + i + 1, fits);
            if (fits < count)
                return false;
            i += 1 + count;
        } else {
            uint8_t value;
            if (c < 255) {
                if (inLen - i < 2)
                    return false;
                // Values 128 to 254 repeat the next byte 2 to 128 times: 200 gives 74 copies.
                count = c - 126u;
                value = in[i + 1];
                i += 2;
            } else {
                if (inLen - i < 4)
                    return false;
                // The long form holds a 16-bit count, low byte first, and continues where the
                // short one stops, from 129 to 65664: bytes 255, 1, 1, 7 give 257 + 129 = 386
                // sevens.
                count = (in[i + 1] | (in[i + 2] << 8)) + 129u;
                value = in[i + 3];
                i += 4;
            }
            const uint32_t fits = count < outLen - o ? count : outLen - o;
            std::memset(out + o, value, fits);
            if (fits < count)
                return false;
        }
        o += count;
    }
    return true;
}

Bzip2Decoder::Bzip2Decoder()
    : decompress_(
          CodecLibraries::Process().Bzip2().Function<Decompress>("BZ2_bzBuffToBuffDecompress")) {}

bool Bzip2Decoder::Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) {
    if (!decompress_)
        return false;
    // Passes the room in out to the library, which replaces it with the decoded size; that size is
    // not compared with outLen. Errors in libbz2 are negative.
    unsigned int length = outLen;
    // libbz2 takes non-const pointers but does not write the input.
    return decompress_(reinterpret_cast<char*>(out), &length,
                       const_cast<char*>(reinterpret_cast<const char*>(in)), inLen, 0, 0) >= 0;
}

LbCompDecoder::LbCompDecoder(int tileWidth, int tileHeight, int bytesPerPixel)
    : decompress_(CodecLibraries::Process().LbComp().Function<VSK_LBComp_decompressTile_t>(
          "VSK_LBComp_decompressTile")),
      width_(tileWidth), height_(tileHeight), bytesPerPixel_(bytesPerPixel),
      minimumOutput_(uint64_t(tileWidth) * uint64_t(tileHeight) * uint64_t(bytesPerPixel)) {}

bool LbCompDecoder::Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) {
    // The codec is not told the output's size, so it is checked here: 256 by 256 pixels of 3 bytes
    // need 196608.
    if (!decompress_ || outLen < minimumOutput_)
        return false;
    const VSK_LBCompInput input{in, inLen};
    return decompress_(&input, out, width_, height_, bytesPerPixel_) != 0;
}

std::unique_ptr<TileDecoder> MakeTileDecoder(uint32_t compression, int tileWidth, int tileHeight,
                                             int bitCount) {
    switch (compression) {
    case 1:
        return std::make_unique<RleDecoder>();
    case 2:
        return std::make_unique<Bzip2Decoder>();
    case 3:
        return std::make_unique<LbCompDecoder>(tileWidth, tileHeight, bitCount / 8);
    // Zero also lands here, so raw tiles must be handled without a decoder.
    default:
        return nullptr;
    }
}

} // namespace Engine
