#include "RasterSource.h"

#include "PreparedTileCache.h"
#include "TileCache.h"

namespace Engine {

RasterSource::~RasterSource() {
    TileCache::Process().PurgeSource(this);
    PreparedTileCache::Process().PurgeSource(this);
}

const char* RasterSource::GetLayerName(int /*index*/) const {
    return "";
}

void RasterSource::RemapLayers(uint32_t /*layerMask*/, std::span<RGBQUAD> /*palette*/) const {}

} // namespace Engine
