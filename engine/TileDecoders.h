#pragma once
// Decoders of compressed map tiles. Each turns one stored tile into the tile's bytes; a false
// answer means the tile could not be decoded whole, and the caller blanks it.

#include "engine/vaskview32.h"

#include <cstdint>
#include <memory>

namespace Engine {

class TileDecoder {
public:
    virtual ~TileDecoder() = default;
    // True when the whole input was decoded into out within outLen bytes.
    virtual bool Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) = 0;
};

// Compression 1: runs of literals, short repeats and long repeats.
class RleDecoder : public TileDecoder {
public:
    bool Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) override;
};

// Compression 2: bzip2 through libbz2, bound when the decoder is made.
class Bzip2Decoder : public TileDecoder {
public:
    Bzip2Decoder();
    bool Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) override;
    bool IsBound() const { return decompress_ != nullptr; }

private:
    using Decompress = int (*)(char*, unsigned int*, char*, unsigned int, int, int);
    Decompress decompress_ = nullptr;
};

// Compression 3: the outside codec, bound when the decoder is made.
class LbCompDecoder : public TileDecoder {
public:
    LbCompDecoder(int tileWidth, int tileHeight, int bytesPerPixel);
    bool Decode(const uint8_t* in, uint32_t inLen, uint8_t* out, uint32_t outLen) override;
    bool IsBound() const { return decompress_ != nullptr; }

private:
    VSK_LBComp_decompressTile_t decompress_ = nullptr;
    int width_;
    int height_;
    int bytesPerPixel_;
    uint64_t minimumOutput_;
};

// The decoder of a compression field (1, 2 or 3); null for any other value.
std::unique_ptr<TileDecoder> MakeTileDecoder(uint32_t compression, int tileWidth, int tileHeight,
                                             int bitCount);

} // namespace Engine
