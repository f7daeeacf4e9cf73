#pragma once
// The image behind a map handle: a grid of tiles of one size, with the tile header, palette and
// layer count shared by every handle that shows it. Kinds of files derive from it and read
// single tiles for the tile cache.

#include "CacheIds.h"

#include "engine/vaskview32.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

class RasterSource {
public:
    // Largest decoded tile accepted; it matches the process tile cache's budget.
    static constexpr uint32_t kMaxTileBytes = 0x2000000;
    // Largest tile side: a zoomed tile side must stay within it.
    static constexpr int kMaxTileSide = 32767;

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
    // Kind and context (zone) of the image's own world coordinates, x and y unused; images
    // without a georeference answer kind 0, context 0.
    virtual Coord GetWorldKind() const;
    // Between unzoomed image pixels and the world kind, one way or the other as out's kind says
    // (a pixel kind: to pixels). Images without a georeference answer VSK_E_NOGEOREF.
    virtual HRESULT TransformPixels(const Coord& in, Coord& out) const;

    // The id the caches keep the source's tiles and pictures under.
    uint64_t CacheId() const { return cacheId_; }
    // Has the caches keep the tiles and pictures under the id of the file the source shows
    // (CacheIds::OfFile), where a later source of the unchanged file finds them, and leave them
    // there when the source goes. Called before the first tile is read.
    void CacheAsFile(uint64_t fileId);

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

    // Sets the image and tile size of a source whose tiles are bottom-up bitmaps with rows padded
    // to 4 bytes. False for an empty image, a tile side of 0 or beyond kMaxTileSide, or a tile
    // beyond kMaxTileBytes: such a tile could be neither cached nor zoomed.
    bool SetTileLayout(int64_t imageWidth, int64_t imageHeight, int64_t tileWidth,
                       int64_t tileHeight, int bits);

    BITMAPINFOHEADER header_{};
    std::vector<RGBQUAD> palette_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    uint32_t tileBytes_ = 0;
    int tilesPerRow_ = 0;
    int tileRows_ = 0;
    int layerCount_ = 1;

private:
    uint64_t cacheId_ = CacheIds::Fresh();
    bool ownCacheId_ = true; // the tiles and pictures go with the source
};

} // namespace Engine
