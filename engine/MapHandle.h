#pragma once
// The object behind a map handle: a shared source and the handle's own view of it (palette,
// dimmer, zoom, layer mask). Handles are 32-bit ids from one registry; 0 names nothing.

#include "RasterSource.h"

#include "engine/vaskview32.h"

#include <memory>
#include <vector>

namespace Engine {

class PaletteGroup;

class MapHandle {
public:
    // The id of a new handle on the file, 0 when it does not open.
    static VSK_MapHandle Open(const char* path);
    // The handle an id names, or null.
    static MapHandle* Find(VSK_MapHandle id);
    // A new handle on the same source with the same view; 0 on failure.
    static VSK_MapHandle Duplicate(VSK_MapHandle id);
    static void Close(VSK_MapHandle id);

    explicit MapHandle(std::shared_ptr<RasterSource> source);

    // Bytes ReadPixel writes.
    int DataByteCount(bool withColor) const;
    // Reads the pixel at zoomed map position (x, y); false outside the zoomed map.
    bool ReadPixel(double x, double y, uint8_t* out, bool withColor);

    std::shared_ptr<RasterSource> source;
    // The handle's palette: the source's, as dimming and layer switching leave it.
    std::vector<RGBQUAD> palette;
    // The group whose shared palette holds this handle's colours.
    std::shared_ptr<PaletteGroup> paletteGroup;
    int dimmer = 255;
    double zoom = 1.0;
    int zoomedWidth = 0;
    int zoomedHeight = 0;
    int zoomedTileWidth = 0;
    int zoomedTileHeight = 0;
    uint32_t layerMask = 0;
    bool highQuality = false;
    // A host's conversion between the map's pixels and its world coordinates, or null.
    ExternalCoordFunction externalCoords = nullptr;
};

// The source pixel a zoomed pixel position shows: floor((v + 0.5) / zoom), kept inside
// 0 .. size - 1. Zoomed drawing samples by the same rule.
int SourcePixel(double v, double zoom, int size);

} // namespace Engine
