#include "SubAreaTileSource.h"

#include "GraphicWriter_VSK.h"

#include <algorithm>
#include <cstring>

namespace VaskCut {

namespace {

double GetF64(const std::vector<uint8_t>& b, size_t at) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[at + size_t(i)];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void SetF64(std::vector<uint8_t>& b, size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

// The georeference of the cut: the map's block moved to the cut's upper-left pixel and, for the
// axis-parallel kinds, narrowed to the cut's edges.
Chunk CutGeoref(const Chunk& block, const GraphicReader_VSK& r, const CutArea& a) {
    Chunk c = block;
    if (c.group != 2 || c.body.size() != 32)
        return c;
    const double x0 = double(a.left) * r.TileHeader().biWidth;
    const double y0 = double(a.top) * r.TileHeader().biHeight;
    double g[4];
    for (int i = 0; i < 4; ++i)
        g[i] = GetF64(c.body, size_t(i) * 8);
    if (c.type == 1 || c.type == 2) {
        // g0, g1: eastings (or longitudes) of the left and right edges; g2, g3: northings of
        // the top and bottom edges, each spread evenly over the map's pixels.
        const double perColumn = (g[1] - g[0]) / r.ImageWidth();
        const double perRow = (g[3] - g[2]) / r.ImageHeight();
        const double left = g[0] + perColumn * x0;
        const double top = g[2] + perRow * y0;
        g[0] = left;
        g[1] = left + perColumn * a.width;
        g[2] = top;
        g[3] = top + perRow * a.height;
    } else if (c.type > 128) {
        // Pixel column and row of the similarity are offsets g0 and g1.
        g[0] -= x0;
        g[1] -= y0;
    } else {
        return c;
    }
    for (int i = 0; i < 4; ++i)
        SetF64(c.body, size_t(i) * 8, g[i]);
    return c;
}

} // namespace

std::optional<CutArea> CutArea::Of(const GraphicReader_VSK& r, const RECT& t) {
    if (t.right <= t.left || t.bottom <= t.top)
        return std::nullopt;
    const uint32_t tw = uint32_t(r.TileHeader().biWidth);
    const uint32_t th = uint32_t(r.TileHeader().biHeight);
    // Whole tiles in each direction; the partial one beyond them goes with the last.
    const int64_t wholeColumns = r.ImageWidth() / tw;
    const int64_t wholeRows = r.ImageHeight() / th;
    const int64_t left = std::max<int64_t>(t.left, 0);
    const int64_t top = std::max<int64_t>(t.top, 0);
    if (left >= r.TilesPerRow() || top >= r.TileRows())
        return std::nullopt;
    const int64_t width = t.right < wholeColumns ? (int64_t(t.right) - left) * tw
                                                 : int64_t(r.ImageWidth()) - left * tw;
    const int64_t height =
        t.bottom < wholeRows ? (int64_t(t.bottom) - top) * th : int64_t(r.ImageHeight()) - top * th;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    CutArea a;
    a.left = uint32_t(left);
    a.top = uint32_t(top);
    a.width = uint32_t(width);
    a.height = uint32_t(height);
    a.columns = uint32_t((width - 1) / tw + 1);
    a.rows = uint32_t((height - 1) / th + 1);
    return a;
}

SubAreaTileSource::SubAreaTileSource(const GraphicReader_VSK& reader, const CutArea& area,
                                     CutTileCache& cache)
    : reader_(reader), area_(area), handle_(cache) {
    if (reader.GeorefBlock())
        georef_ = CutGeoref(*reader.GeorefBlock(), reader, area);
}

bool SubAreaTileSource::StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) {
    if (column >= area_.columns || row >= area_.rows)
        return false;
    const CacheEntry& e = handle_.Acquire(reader_, area_.left + column, area_.top + row);
    tile = e.buffer;
    return e.valid;
}

uint64_t EstimateFinalSize(const GraphicReader_VSK& reader, const RECT& tiles) {
    const auto area = CutArea::Of(reader, tiles);
    if (!area)
        return 0;
    // A header can claim up to 2^64 raw tiles of up to 32 MiB each, a product past 64 bits;
    // stored tiles lie between 32-bit offsets, so their sum stays far below.
    uint64_t bytes = 0;
    if (!reader.HasOffsetTable()) {
        if (__builtin_mul_overflow(uint64_t(area->columns) * area->rows, reader.TileBytes(),
                                   &bytes))
            return kLargestEstimate;
    } else {
        for (uint32_t row = 0; row < area->rows; ++row)
            for (uint32_t column = 0; column < area->columns; ++column)
                bytes += reader.StoredSize(area->left + column, area->top + row);
    }
    const SubAreaTileSource source(reader, *area, CutTileCache::Instance());
    uint64_t total = 0;
    if (__builtin_add_overflow(bytes, GraphicWriter_VSK::HeadBytes(source), &total))
        return kLargestEstimate;
    return std::min(total, kLargestEstimate);
}

bool CutTiles(const GraphicReader_VSK& reader, const RECT& tiles,
              const std::filesystem::path& target) {
    const auto area = CutArea::Of(reader, tiles);
    if (!area || reader.IsSameFile(target) ||
        EstimateFinalSize(reader, tiles) > GraphicWriter_VSK::kMaxFileBytes)
        return false;
    SubAreaTileSource source(reader, *area, CutTileCache::Instance());
    return GraphicWriter_VSK(target, source).Write();
}

} // namespace VaskCut
