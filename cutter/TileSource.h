#pragma once
// What the map-file writer reads from: the image's header data and its tiles as they are to be
// stored. The cutter's sub-area of an open map is one kind; tools that make maps supply their own.

#include "cutter/VaskCut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace VaskCut {

// A whole chunk of the chunked map-file form: its head (group, type, body length) and body.
struct Chunk {
    uint16_t group = 0;
    uint16_t type = 0;
    std::vector<uint8_t> body;
};

class VASKCUT_API TileSource {
public:
    virtual ~TileSource();

    virtual uint32_t ImageWidth() const = 0;
    virtual uint32_t ImageHeight() const = 0;
    // Width and height are the tile size; bit count and compression are those of the tiles.
    virtual const BITMAPINFOHEADER& TileHeader() const = 0;
    virtual std::span<const RGBQUAD> Palette() const = 0;
    // The palette size for up to 8 bits per pixel (0 stands for 2^bits).
    virtual uint32_t ColoursUsed() const = 0;
    // Chunks copied into the new file as they are (layer records, extension data).
    virtual std::span<const Chunk> PassThroughChunks() const { return {}; }
    // A group-2 chunk; none writes a type-0 georeference.
    virtual const Chunk* GeorefBlock() const { return nullptr; }
    // Tile (column, row) as it is to be stored: compressed when the header's compression is not
    // 0, else exactly the tile's bytes. It stays valid until the next call; false when the tile
    // cannot be had.
    virtual bool StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) = 0;
};

} // namespace VaskCut
