#pragma once
// The object behind a map handle: a shared source and the handle's own view of it (palette,
// dimmer, zoom, layer mask). Handles are 32-bit ids from one registry; 0 names nothing.

#include "RasterSource.h"

#include "engine/vaskview32.h"

#include <memory>
#include <vector>

namespace Engine {

struct ColourTable;
class MosaicSource;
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

    // A handle on the file that is not registered (a mosaic's sheets), null when it does not
    // open. A .qmf path opens as a mosaic only when `mosaicAllowed`.
    static std::unique_ptr<MapHandle> Create(const char* path, bool mosaicAllowed);
    // An unregistered copy with the same view in a palette group of its own, without a host's
    // conversion; a mosaic is copied deeply. Null when the copy cannot be completed.
    static std::unique_ptr<MapHandle> Copy(const MapHandle& original);

    explicit MapHandle(std::shared_ptr<RasterSource> source);

    // A mosaic's reference sheet, which holds the mosaic's zoom, dimmer and layer mask; null for
    // other handles.
    MapHandle* Parent() const;
    // The handle whose zoom, dimmer and layer mask this handle shows: the end of the parents.
    MapHandle& Root();
    const MapHandle& Root() const;

    // Bytes ReadPixel writes.
    int DataByteCount(bool withColor) const;
    // Reads the pixel at zoomed map position (x, y); false outside the zoomed map.
    bool ReadPixel(double x, double y, uint8_t* out, bool withColor);
    // Reads unzoomed image pixel (column, row); false outside the image.
    bool ReadImagePixel(int64_t column, int64_t row, uint8_t* out, bool withColor);

    // For a mosaic the reference sheet's source.
    std::shared_ptr<RasterSource> source;
    // The mosaic this handle shows, or null. Owned by the handle alone: Copy gives the copy a
    // deep copy of its own.
    std::shared_ptr<MosaicSource> mosaic;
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
    // The picture cache's table of the colours the handle was last drawn in (see RegionDrawer);
    // a drawing takes it again only while its values are the handle's colours.
    std::shared_ptr<const ColourTable> drawnColours;
};

// The source pixel a zoomed pixel position shows: floor((v + 0.5) / zoom), kept inside
// 0 .. size - 1. Zoomed drawing samples by the same rule.
int SourcePixel(double v, double zoom, int size);

} // namespace Engine
