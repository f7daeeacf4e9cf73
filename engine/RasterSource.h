#pragma once
// The image behind a map handle: a grid of tiles of one size, with the tile header, palette and
// layer count shared by every handle that shows it. Kinds of files derive from it and read
// single tiles for the tile cache.

#include "platform/WinTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

class RasterSource {
public:
    virtual ~RasterSource();
    RasterSource(const RasterSource&) = delete;
    RasterSource& operator=(const RasterSource&) = delete;

    // Fills tile (column, row) into `tile`, TileBytes() long and zeroed by the caller. A tile
    // that cannot be read stays zero.
    virtual void ReadTile(int column, int row, uint8_t* tile) = 0;
    // Whether ReadTile may run on several threads at once (drawing then decodes ahead).
    virtual bool ReadsConcurrently() const { return false; }
    // The name of a palette layer; null past the last one. Sources without layers answer "".
    virtual const char* GetLayerName(int index) const;
    // Rewrites a palette so that the layers whose bits are clear in the mask disappear; sources
    // without layers leave it as it is.
    virtual void RemapLayers(uint32_t layerMask, std::span<RGBQUAD> palette) const;

    // Width and height are the tile size, bit count the bits per pixel.
    const BITMAPINFOHEADER& TileHeader() const { return header_; }
    // Empty for more than 8 bits per pixel.
    std::span<const RGBQUAD> Palette() const { return palette_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    uint32_t TileBytes() const { return tileBytes_; }
    int TilesPerRow() const { return tilesPerRow_; }
    int TileRows() const { return tileRows_; }
    int LayerCount() const { return layerCount_; }

protected:
    RasterSource() = default;

    BITMAPINFOHEADER header_{};
    std::vector<RGBQUAD> palette_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    uint32_t tileBytes_ = 0;
    int tilesPerRow_ = 0;
    int tileRows_ = 0;
    int layerCount_ = 1;
};

} // namespace Engine
