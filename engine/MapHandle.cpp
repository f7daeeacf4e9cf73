/*
 * Creates, copies, finds and closes the objects behind map ids, and reads single pixels from their
 * tiles. Create and Copy build unregistered handles; Open and Duplicate put these into the
 * registry, whose entries stay valid until Close deletes them. A pixel read goes from the zoomed
 * position to an image pixel, then to a cached tile and the bits within it. For a mosaic it goes
 * to the mosaic instead.
 */
#include "MapHandle.h"

#include "CoordTransform.h"
#include "MosaicSource.h"
#include "PaletteGroups.h"
#include "SourceKinds.h"
#include "TileCache.h"

#include "platform/HandleRegistry.h"

#include <cmath>
#include <cstring>

namespace Engine {

namespace {
// Built on first use, so it does not depend on the order in which other static objects are
// initialised.
Platform::HandleRegistry<MapHandle>& Handles() {
    static Platform::HandleRegistry<MapHandle> registry;
    return registry;
}
} // namespace

MapHandle::MapHandle(std::shared_ptr<RasterSource> s) : source(std::move(s)) {
    const auto p = source->Palette();
    palette.assign(p.begin(), p.end());
    zoomedWidth = source->ImageWidth();
    zoomedHeight = source->ImageHeight();
    zoomedTileWidth = source->TileHeader().biWidth;
    zoomedTileHeight = source->TileHeader().biHeight;
    const int layers = source->LayerCount();
    // One bit per layer, all switched on: 3 layers give 7. Shifting a 32-bit value by 32 is
    // undefined, hence the separate case.
    layerMask = layers >= 32 ? 0xFFFFFFFFu : (1u << layers) - 1;
}

std::unique_ptr<MapHandle> MapHandle::Create(const char* path, bool mosaicAllowed) {
    std::unique_ptr<MapHandle> handle;
    if (IsMosaicPath(path)) {
        if (!mosaicAllowed)
            return nullptr;
        std::shared_ptr<MosaicSource> mosaic = MosaicSource::Open(path);
        if (!mosaic)
            return nullptr;
        handle = std::make_unique<MapHandle>(mosaic->Reference().source);
        // The zoom must be taken over before the move below, which leaves the local pointer empty.
        mosaic->TakeOverZoom(*handle);
        handle->mosaic = std::move(mosaic);
    } else {
        auto source = OpenSource(path);
        if (!source)
            return nullptr;
        handle = std::make_unique<MapHandle>(std::move(source));
    }
    if (!JoinNewPaletteGroup(*handle))
        return nullptr;
    return handle;
}

std::unique_ptr<MapHandle> MapHandle::Copy(const MapHandle& original) {
    // The memberwise copy still shares the original's mosaic and palette group; the steps below
    // replace both.
    auto copy = std::make_unique<MapHandle>(original);
    copy->externalCoords = nullptr; // a host's conversion stays with the handle it attached to
    if (original.mosaic) {
        copy->mosaic = original.mosaic->Copy();
        if (!copy->mosaic)
            return nullptr;
        // The copied pointer came from the original's reference sheet; the handle must follow its
        // own mosaic's sheet.
        copy->source = copy->mosaic->Reference().source;
    }
    if (!JoinNewPaletteGroup(*copy))
        return nullptr;
    return copy;
}

VSK_MapHandle MapHandle::Open(const char* path) {
    auto handle = Create(path, true);
    // release() hands ownership to the registered pointer, which Close deletes.
    return handle ? Handles().Add(handle.release()) : 0;
}

MapHandle* MapHandle::Find(VSK_MapHandle id) {
    return Handles().Find(id);
}

VSK_MapHandle MapHandle::Duplicate(VSK_MapHandle id) {
    const MapHandle* original = Find(id);
    if (!original)
        return 0;
    auto copy = Copy(*original);
    return copy ? Handles().Add(copy.release()) : 0;
}

MapHandle* MapHandle::Parent() const {
    return mosaic ? &mosaic->Reference() : nullptr;
}

// Follows reference sheets until a handle without a mosaic; a plain handle is its own root.
MapHandle& MapHandle::Root() {
    MapHandle* parent = Parent();
    return parent ? parent->Root() : *this;
}

const MapHandle& MapHandle::Root() const {
    const MapHandle* parent = Parent();
    return parent ? parent->Root() : *this;
}

void MapHandle::Close(VSK_MapHandle id) {
    MapHandle* handle = Find(id);
    if (!handle)
        return;
    // Detaching comes first, while the id still names the handle. The id leaves the registry
    // before the delete, so that Find cannot answer a freed object.
    AttachExternalCoords(*handle, id, nullptr);
    LeavePaletteGroup(*handle);
    Handles().Remove(id);
    // The last handle of a source frees it, and with it its tiles in the cache.
    delete handle;
}

int MapHandle::DataByteCount(bool withColor) const {
    const int bits = source->TileHeader().biBitCount;
    // Colour takes four bytes up to 24 bits. Otherwise bits round up to whole bytes: 1 bit takes 1
    // byte, 16 bits take 2.
    return withColor && bits <= 24 ? 4 : (bits + 7) / 8;
}

int SourcePixel(double v, double zoom, int size) {
    // At zoom 2, position 5 shows pixel floor(5.5 / 2) = 2; at zoom 0.5, position 0 shows pixel 1.
    const double p = std::floor((v + 0.5) / zoom);
    if (!(p >= 0)) // also NaN
        return 0;
    // Compared as a double before the cast, since converting a value beyond int's range is
    // undefined.
    return p >= size ? size - 1 : static_cast<int>(p);
}

bool MapHandle::ReadPixel(double x, double y, uint8_t* out, bool withColor) {
    // A mosaic's pixel positions are centres: it reads from the sheet under the position half a
    // pixel on, so that its west and north edge half pixels read the sheets' edge pixels.
    if (mosaic)
        return mosaic->ReadPixel(x + 0.5, y + 0.5, out, withColor);
    // Written as a negated range test so that NaN is refused too.
    if (!(x >= 0 && x < zoomedWidth && y >= 0 && y < zoomedHeight))
        return false;
    return ReadImagePixel(SourcePixel(x, zoom, source->ImageWidth()),
                          SourcePixel(y, zoom, source->ImageHeight()), out, withColor);
}

bool MapHandle::ReadImagePixel(int64_t x, int64_t y, uint8_t* out, bool withColor) {
    RasterSource& src = *source;
    if (x < 0 || x >= src.ImageWidth() || y < 0 || y >= src.ImageHeight())
        return false;
    const BITMAPINFOHEADER& h = src.TileHeader();
    const int column = static_cast<int>(x);
    const int row = static_cast<int>(y);
    const uint8_t* tile = TileCache::Process().GetTile(src, column / h.biWidth, row / h.biHeight);
    if (!tile)
        return false;

    const int bits = h.biBitCount;
    // Rows are padded to 4 bytes: 10 pixels of 8 bits give 111 / 8 = 13, masked down to 12.
    const int stride = ((h.biWidth * bits + 31) / 8) & ~3;
    const int inColumn = column % h.biWidth;
    // Tiles are stored bottom-up, so in a tile 256 high the top row is stored row 255.
    const uint8_t* at = tile + size_t(h.biHeight - 1 - row % h.biHeight) * size_t(stride) +
                        size_t(inColumn) * size_t(bits) / 8;
    if (bits > 8) {
        // Values of several bytes (16-bit heights, 24-bit blue, green, red) are copied as
        // stored; with colour they are filled up to four bytes with zeros.
        std::memcpy(out, at, size_t(bits / 8));
        if (withColor)
            std::memset(out + bits / 8, 0, size_t(4 - bits / 8));
        return true;
    }
    // The leftmost pixel sits in the highest bits. At 4 bits, column 3 lies in byte 1 with shift 8
    // - 4 - 4 = 0, the low half.
    const int shift = 8 - bits - (inColumn * bits) % 8;
    const uint8_t index = static_cast<uint8_t>((*at >> shift) & ((1 << bits) - 1));
    if (!withColor) {
        *out = index;
        return true;
    }
    // An index beyond the palette shows black, as blits draw it.
    const RGBQUAD c = index < palette.size() ? palette[index] : RGBQUAD{0, 0, 0, 0};
    // These colours come from the handle's own palette, so its dimming shows.
    out[0] = c.rgbBlue;
    out[1] = c.rgbGreen;
    out[2] = c.rgbRed;
    out[3] = 0;
    return true;
}

} // namespace Engine
