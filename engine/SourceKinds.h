#pragma once
// The kinds of raster files a map handle can show, chosen by the three letters after the last
// dot of the path.

#include "RasterSource.h"

#include <memory>

namespace Engine {

// The opened source of the path, or null when the path names no known kind or the file does
// not open.
std::shared_ptr<RasterSource> OpenSource(const char* path);

} // namespace Engine
