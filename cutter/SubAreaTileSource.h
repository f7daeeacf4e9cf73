#pragma once
// A rectangle of whole tiles of an open map as a tile source, and the cut that writes it.

#include "cutter/CutTileCache.h"
#include "cutter/GraphicReader_VSK.h"

#include <limits>
#include <optional>

namespace VaskCut {

// Where a tile rectangle lies in the map and how large its cut is in pixels. A rectangle that
// reaches the last whole tile of a row or column also takes the partial tile beyond it.
struct CutArea {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;

    // Nothing for a rectangle with right <= left or bottom <= top, or that leaves no pixel of
    // the map.
    static std::optional<CutArea> Of(const GraphicReader_VSK& reader, const RECT& tiles);
};

class SubAreaTileSource : public TileSource {
public:
    SubAreaTileSource(const GraphicReader_VSK& reader, const CutArea& area, CutTileCache& cache);

    uint32_t ImageWidth() const override { return area_.width; }
    uint32_t ImageHeight() const override { return area_.height; }
    const BITMAPINFOHEADER& TileHeader() const override { return reader_.TileHeader(); }
    std::span<const RGBQUAD> Palette() const override { return reader_.Palette(); }
    uint32_t ColoursUsed() const override { return reader_.ColoursUsed(); }
    std::span<const Chunk> PassThroughChunks() const override {
        return reader_.PassThroughChunks();
    }
    const Chunk* GeorefBlock() const override { return georef_ ? &*georef_ : nullptr; }
    bool StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) override;

private:
    const GraphicReader_VSK& reader_;
    CutArea area_;
    std::optional<Chunk> georef_;
    TileHandle handle_;
};

// Where EstimateFinalSize saturates: the largest size the C interface can answer.
inline constexpr uint64_t kLargestEstimate = uint64_t(std::numeric_limits<long long>::max());

// The exact size of the file CutTiles writes for the rectangle, or kLargestEstimate when it
// would be larger; 0 when the rectangle gives no cut.
uint64_t EstimateFinalSize(const GraphicReader_VSK& reader, const RECT& tiles);
// Writes the rectangle's tiles into a new map file; false when the rectangle gives no cut, the
// target is the reader's own file, the file would pass 4 GiB or the writer fails.
bool CutTiles(const GraphicReader_VSK& reader, const RECT& tiles,
              const std::filesystem::path& target);

} // namespace VaskCut
