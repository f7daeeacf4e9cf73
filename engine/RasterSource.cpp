/*
 * Holds what raster sources have in common: the tile grid, the cache id and the answers of an
 * image without layers or georeference. A derived source calls SetTileLayout to fix the grid; the
 * destructor purges both caches unless CacheAsFile has replaced the source's own id.
 */
#include "RasterSource.h"

#include "PreparedTileCache.h"
#include "TileCache.h"

#include <climits>

namespace Engine {

RasterSource::~RasterSource() {
    if (!ownCacheId_)
        return;
    TileCache::Process().Purge(cacheId_);
    PreparedTileCache::Process().Purge(cacheId_);
}

void RasterSource::CacheAsFile(uint64_t fileId) {
    cacheId_ = fileId;
    ownCacheId_ = false;
}

bool RasterSource::SetTileLayout(int64_t imageWidth, int64_t imageHeight, int64_t tileWidth,
                                 int64_t tileHeight, int bits) {
    // Bounding the sides first keeps the byte count below from overflowing.
    if (imageWidth <= 0 || imageHeight <= 0 || imageWidth > INT_MAX || imageHeight > INT_MAX ||
        tileWidth <= 0 || tileHeight <= 0 || tileWidth > kMaxTileSide || tileHeight > kMaxTileSide)
        return false;
    // Rows fill whole 4-byte words: 10 pixels of 24 bits are 240 bits, hence 32 bytes.
    const uint64_t bytes = uint64_t((tileWidth * bits + 31) / 32 * 4) * uint64_t(tileHeight);
    if (bytes > kMaxTileBytes)
        return false;
    // Members change only after all checks, so a refused layout leaves them untouched.
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biWidth = static_cast<int32_t>(tileWidth);
    header_.biHeight = static_cast<int32_t>(tileHeight);
    header_.biPlanes = 1;
    header_.biBitCount = static_cast<uint16_t>(bits);
    header_.biCompression = 0;
    imageWidth_ = static_cast<int>(imageWidth);
    imageHeight_ = static_cast<int>(imageHeight);
    tileBytes_ = static_cast<uint32_t>(bytes);
    // Rounds up for a partial last tile: 1000 pixels in tiles of 256 need 999 / 256 + 1 = 4.
    tilesPerRow_ = static_cast<int>((imageWidth - 1) / tileWidth + 1);
    tileRows_ = static_cast<int>((imageHeight - 1) / tileHeight + 1);
    return true;
}

const char* RasterSource::GetLayerName(int /*index*/) const {
    return "";
}

void RasterSource::RemapLayers(uint32_t /*layerMask*/, std::span<RGBQUAD> /*palette*/) const {}

Coord RasterSource::GetWorldKind() const {
    return {VSK_KIND_KEEP, 0, 0, 0};
}

HRESULT RasterSource::TransformPixels(const Coord& /*in*/, Coord& /*out*/) const {
    return VSK_E_NOGEOREF;
}

} // namespace Engine
