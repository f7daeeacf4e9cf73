#pragma once
// What every image reader's fuzz target does with a source that opened: read its tiles (up to a
// cap that keeps each run short), the first and last pixel of each tile with and without colour,
// and draw small views of the map's corners at several zooms in both qualities.

#include "MapHandle.h"
#include "MapSettings.h"
#include "RegionDrawer.h"
#include "TileCache.h"

#include "platform/DeviceContext.h"

#include <algorithm>
#include <cstdint>
#include <memory>

inline void ExerciseSource(const std::shared_ptr<Engine::RasterSource>& source) {
    for (int i = 0; i < source->LayerCount(); ++i)
        (void)source->GetLayerName(i);

    Engine::MapHandle handle(source);
    const auto& h = source->TileHeader();
    uint8_t pixel[4];
    // Files may claim millions of tiles of up to 32 MiB each: read at most 1024 tiles and 8 MiB
    // of them, so that one input stays well inside the time limit.
    int tilesLeft = 1024;
    int64_t bytesLeft = 8 << 20;
    for (int row = 0; row < source->TileRows() && tilesLeft > 0 && bytesLeft > 0; ++row)
        for (int column = 0; column < source->TilesPerRow() && tilesLeft > 0 && bytesLeft > 0;
             ++column) {
            --tilesLeft;
            bytesLeft -= source->TileBytes();
            Engine::TileCache::Process().GetTile(*source, column, row);
            // The first and the last pixel of the tile that lie inside the image.
            const double x = double(column) * h.biWidth;
            const double y = double(row) * h.biHeight;
            const double lastX = std::min(x + h.biWidth, double(source->ImageWidth())) - 1;
            const double lastY = std::min(y + h.biHeight, double(source->ImageHeight())) - 1;
            for (bool withColor : {false, true}) {
                handle.ReadPixel(x, y, pixel, withColor);
                handle.ReadPixel(lastX, lastY, pixel, withColor);
            }
        }

    // Views of 16 x 16 pixels at the top-left and the bottom-right corner, at zoom 1, reduced
    // and enlarged, in both qualities: a drawing's memory and time follow the view, however
    // large the tiles.
    QImage target(16, 16, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT view{0, 0, 16, 16};
    for (double zoom : {1.0, 0.5, 2.0})
        for (bool highQuality : {false, true}) {
            Engine::SetZoom(handle, zoom);
            handle.highQuality = highQuality;
            Engine::DrawRegion(handle, dc, view, nullptr, 0, 0);
            Engine::DrawRegion(handle, dc, view, nullptr, int64_t(handle.zoomedWidth) - 8,
                               int64_t(handle.zoomedHeight) - 8);
        }
}
