// Opens the input as a map file and reads every tile (up to a cap that keeps each run short),
// plus one pixel of each tile with and without colour.

#include "MapHandle.h"
#include "TileCache.h"
#include "VskFileSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = std::make_unique<Platform::MemoryStream>(std::vector<uint8_t>(data, data + size));
    auto source = Engine::VskFileSource::Open(std::move(stream));
    if (!source)
        return 0;
    for (int i = 0; i < source->LayerCount(); ++i)
        (void)source->GetLayerName(i);

    Engine::MapHandle handle(source);
    const auto& h = source->TileHeader();
    uint8_t pixel[4];
    // Files may claim millions of tiles of up to 32 MiB each: read tiles until 8 MiB of them
    // were decoded, so that one input stays well inside the time limit.
    int64_t budget = 8 << 20;
    for (int row = 0; row < source->TileRows() && budget > 0; ++row)
        for (int column = 0; column < source->TilesPerRow() && budget > 0; ++column) {
            budget -= source->TileBytes();
            Engine::TileCache::Process().GetTile(*source, column, row);
            const double x = double(column) * h.biWidth;
            const double y = double(row) * h.biHeight;
            handle.ReadPixel(x, y, pixel, false);
            handle.ReadPixel(x, y, pixel, true);
        }
    return 0;
}
