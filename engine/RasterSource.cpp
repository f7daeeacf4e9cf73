#include "RasterSource.h"

#include "TileCache.h"

namespace Engine {

RasterSource::~RasterSource() {
    TileCache::Process().PurgeSource(this);
}

const char* RasterSource::GetLayerName(int /*index*/) const {
    return "";
}

} // namespace Engine
