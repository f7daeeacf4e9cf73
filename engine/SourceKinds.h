#pragma once
// The kinds of raster files a map handle can show, chosen by the three letters after the last
// dot of the path.

#include "RasterSource.h"

#include <memory>

namespace Engine {

// The opened source of the path, or null when the path names no known kind or the file does
// not open. A mosaic (.qmf) is not a source: it answers null here.
std::shared_ptr<RasterSource> OpenSource(const char* path);
// Whether the path names a mosaic (.qmf).
bool IsMosaicPath(const char* path);

} // namespace Engine
