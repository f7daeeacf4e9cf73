#include "RegionDrawer.h"

#include "ManyLayerPlugin.h"
#include "PreparedTileCache.h"
#include "TileCache.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

namespace {

// A range of tiles larger than this is drawn in one pass that loads every tile.
constexpr int64_t kMaxMarkedTiles = 0x7FFF;

struct Rect64 {
    int64_t left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
    void Intersect(int64_t l, int64_t t, int64_t r, int64_t b) {
        left = std::max(left, l);
        top = std::max(top, t);
        right = std::min(right, r);
        bottom = std::min(bottom, b);
    }
};

ColourTable ColoursOf(const MapHandle& map, int bits) {
    ColourTable t;
    if (bits == 24) {
        for (uint32_t v = 0; v < 256; ++v)
            t.values[v] = v * uint32_t(map.dimmer) / 255;
    } else {
        for (size_t i = 0; i < 256; ++i) {
            const RGBQUAD c = i < map.palette.size() ? map.palette[i] : RGBQUAD{0, 0, 0, 0};
            t.values[i] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
    }
    t.Seal();
    return t;
}

template <int Bits> uint32_t PixelColour(const uint8_t* row, int x, const ColourTable& c) {
    if constexpr (Bits == 8) {
        return c.values[row[x]];
    } else if constexpr (Bits == 4) {
        return c.values[(x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4];
    } else if constexpr (Bits == 1) {
        return c.values[(row[x >> 3] >> (7 - (x & 7))) & 1];
    } else {
        const uint8_t* p = row + 3 * x;
        return qRgb(int(c.values[p[2]]), int(c.values[p[1]]), int(c.values[p[0]]));
    }
}

// Zoomed positions first .. first + count - 1 within a tile show tile positions
// floor((i + 0.5) * side / zoomedSide): the map-wide sampling rule, since a zoomed tile side is
// exactly side x zoom.
std::vector<int> Samples(int first, int count, int side, int zoomedSide) {
    std::vector<int> s(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        s[size_t(i)] =
            static_cast<int>((2 * int64_t(first + i) + 1) * side / (2 * int64_t(zoomedSide)));
    return s;
}

// A decoded tile: bottom-up rows of 4-byte words.
struct TileView {
    const uint8_t* bytes;
    int height;
    int stride;
    const uint8_t* Row(int y) const { return bytes + size_t(height - 1 - y) * size_t(stride); }
};

template <int Bits>
void SamplePicture(const TileView& tile, const std::vector<int>& cols, const std::vector<int>& rows,
                   const ColourTable& colours, QImage& out) {
    for (size_t y = 0; y < rows.size(); ++y) {
        const uint8_t* row = tile.Row(rows[y]);
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int(y)));
        for (size_t x = 0; x < cols.size(); ++x)
            line[x] = PixelColour<Bits>(row, cols[x], colours);
    }
}

// The picture of the tile's pixels at the sampled positions; a null image when its memory
// cannot be had.
QImage Sampled(const TileView& tile, int bits, const std::vector<int>& cols,
               const std::vector<int>& rows, const ColourTable& colours) {
    QImage out(int(cols.size()), int(rows.size()), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    switch (bits) {
    case 1:
        SamplePicture<1>(tile, cols, rows, colours, out);
        break;
    case 4:
        SamplePicture<4>(tile, cols, rows, colours, out);
        break;
    case 8:
        SamplePicture<8>(tile, cols, rows, colours, out);
        break;
    default:
        SamplePicture<24>(tile, cols, rows, colours, out);
        break;
    }
    return out;
}

// The source pixels that zoomed pixels first .. first + count - 1 cover along one axis, with the
// length of each overlap. On a grid refined by both sides every bound is whole: zoomed pixel j
// spans [j * side, (j + 1) * side), source pixel s spans [s * zoomedSide, (s + 1) * zoomedSide);
// the weights of one zoomed pixel add up to side.
struct Share {
    int source;
    uint32_t weight;
};
class Shares {
public:
    Shares(int first, int count, int side, int zoomedSide) {
        begin_.reserve(size_t(count) + 1);
        for (int i = 0; i < count; ++i) {
            begin_.push_back(shares_.size());
            const int64_t lo = int64_t(first + i) * side;
            const int64_t hi = lo + side;
            for (int64_t s = lo / zoomedSide; s * zoomedSide < hi; ++s) {
                const int64_t from = std::max(lo, s * zoomedSide);
                const int64_t to = std::min(hi, (s + 1) * zoomedSide);
                shares_.push_back(Share{int(s), uint32_t(to - from)});
            }
        }
        begin_.push_back(shares_.size());
    }
    // The shares of zoomed pixel first + i.
    std::span<const Share> Of(int i) const {
        return {shares_.data() + begin_[size_t(i)], shares_.data() + begin_[size_t(i) + 1]};
    }

private:
    std::vector<Share> shares_;
    std::vector<size_t> begin_;
};

// (n + d / 2) / d rounded down, for one d below 2^31 and many n below 2^52: both are exact as
// doubles, and a quotient below 256 that is not whole lies at least 1 / d below the next whole
// number, far more than the division's rounding error, so the floor of the double is exact.
class RoundedDivision {
public:
    explicit RoundedDivision(int64_t d) : half_(d / 2), d_(double(d)) {}
    int operator()(uint64_t n) const { return int(double(int64_t(n) + half_) / d_); }

private:
    int64_t half_;
    double d_;
};

// The part of a zoomed 8-bit tile by area averaging: every zoomed pixel is the overlap-weighted
// mean of the colours of the source pixels it covers, rounded to nearest.
QImage Averaged(const TileView& tile, int tileWidth, int tileHeight, int zoomedTileWidth,
                int zoomedTileHeight, const QRect& part, const ColourTable& colours) {
    const int width = part.width();
    const int height = part.height();
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const Shares across(part.left(), width, tileWidth, zoomedTileWidth);
    const Shares down(part.top(), height, tileHeight, zoomedTileHeight);
    const RoundedDivision mean(int64_t(tileWidth) * tileHeight);

    // A source row weighted across: for every zoomed column the colour sums of its source
    // pixels, each below 255 x tile width. Neighbouring zoomed rows share source rows, so the
    // two made last are kept.
    struct AcrossRow {
        int source = -1;
        std::vector<uint32_t> sums;
    };
    AcrossRow kept[2];
    int older = 0;
    const auto acrossRow = [&](int source) -> const std::vector<uint32_t>& {
        for (int k = 0; k < 2; ++k)
            if (kept[k].source == source) {
                older = 1 - k;
                return kept[k].sums;
            }
        AcrossRow& made = kept[older];
        older = 1 - older;
        made.source = source;
        made.sums.resize(size_t(width) * 3);
        const uint8_t* row = tile.Row(source);
        for (int j = 0; j < width; ++j) {
            uint32_t r = 0, g = 0, b = 0;
            for (const Share& h : across.Of(j)) {
                const uint32_t c = colours.values[row[h.source]];
                r += uint32_t(qRed(c)) * h.weight;
                g += uint32_t(qGreen(c)) * h.weight;
                b += uint32_t(qBlue(c)) * h.weight;
            }
            made.sums[size_t(j) * 3] = r;
            made.sums[size_t(j) * 3 + 1] = g;
            made.sums[size_t(j) * 3 + 2] = b;
        }
        return made.sums;
    };

    // A zoomed pixel within one source pixel shows its colour: sum and mean are not needed. When
    // enlarging most pixels are such, at whole zooms all. `within` names the source column of
    // each zoomed column that lies within one, else -1; `straddling` lists the others.
    std::vector<int> within(static_cast<size_t>(width));
    std::vector<int> straddling;
    for (int j = 0; j < width; ++j) {
        within[size_t(j)] = across.Of(j).size() == 1 ? across.Of(j)[0].source : -1;
        if (within[size_t(j)] < 0)
            straddling.push_back(j);
    }

    std::vector<uint64_t> sum(size_t(width) * 3);
    for (int i = 0; i < height; ++i) {
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(i));
        if (const auto shares = down.Of(i); shares.size() == 1) {
            const uint8_t* pixels = tile.Row(shares[0].source);
            const int* inside = within.data();
            const uint32_t* values = colours.values.data();
            for (int j = 0; j < width; ++j)
                if (inside[j] >= 0)
                    line[j] = values[pixels[inside[j]]];
            if (straddling.empty())
                continue;
            const std::vector<uint32_t>& row = acrossRow(shares[0].source);
            const uint64_t w = shares[0].weight;
            for (int j : straddling) {
                const uint32_t* s = &row[size_t(j) * 3];
                line[j] = qRgb(mean(s[0] * w), mean(s[1] * w), mean(s[2] * w));
            }
            continue;
        }
        std::fill(sum.begin(), sum.end(), 0);
        for (const Share& v : down.Of(i)) {
            const std::vector<uint32_t>& row = acrossRow(v.source);
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += uint64_t(row[k]) * v.weight;
        }
        for (int j = 0; j < width; ++j) {
            const uint64_t* s = &sum[size_t(j) * 3];
            line[j] = qRgb(mean(s[0]), mean(s[1]), mean(s[2]));
        }
    }
    return out;
}

// The pixels of `part` out of a picture that shows at least that part, without copying them.
QImage PartOf(const PreparedTileCache::Picture& picture, const QRect& part) {
    if (picture.part == part)
        return picture.image;
    const QPoint from = part.topLeft() - picture.part.topLeft();
    return QImage(picture.image.constScanLine(from.y()) + size_t(from.x()) * 4, part.width(),
                  part.height(), picture.image.bytesPerLine(), picture.image.format());
}

// Draws tiles as pictures of the part of each zoomed tile that can show, never of more: the
// memory and work of a drawing follow the drawn area, however large a tile is.
class TileDrawer {
public:
    TileDrawer(MapHandle& map, Platform::DeviceContext& dc)
        : map_(map), source_(*map.source), dc_(dc), clipBox_(dc.ClipBox()),
          colours_(ColoursOf(map, map.source->TileHeader().biBitCount)), composer_(*map.source) {
        if (composer_.Composes())
            composedColours_ = ColoursOf(map, 24);
    }

    void Draw(int column, int row, const uint8_t* bytes, QPoint at) {
        const BITMAPINFOHEADER& h = source_.TileHeader();
        const int tw = h.biWidth;
        const int th = h.biHeight;
        const int ztw = map_.zoomedTileWidth;
        const int zth = map_.zoomedTileHeight;
        // Tiles of the last column and row may reach past the image; only their inside shows.
        const int restW = source_.ImageWidth() % tw;
        const int restH = source_.ImageHeight() % th;
        const int w = column == source_.TilesPerRow() - 1 && restW ? restW : tw;
        const int sh = row == source_.TileRows() - 1 && restH ? restH : th;
        const int destW = w == tw ? ztw : int(int64_t(w) * ztw / tw);
        const int destH = sh == th ? zth : int(int64_t(sh) * zth / th);
        const QRect visible = QRect(at, QSize(destW, destH)).intersected(clipBox_);
        if (visible.isEmpty())
            return;
        if (map_.layerMask == 0) {
            dc_.FillRect(visible, TALVORA_RGB(255, 255, 255));
            return;
        }

        const QRect part = visible.translated(-at);
        // A many-layer tile shows as the plug-in composes it, in 24 bits, and its picture carries
        // the activation state it was composed in; a tile the plug-in does not compose shows as
        // stored.
        if (composer_.Composes()) {
            const PreparedTileCache::Key key{
                &source_, column, row, ztw, zth, false, ManyLayerPlugin::Activations()};
            const bool shown = Show(key, composedColours_, visible, part, [&] {
                const uint8_t* composed = composer_.Compose(bytes);
                if (!composed)
                    return std::optional<QImage>();
                const TileView tile{composed, th, ((tw * 24 + 31) / 32) * 4};
                return std::optional(Sampled(tile, 24, Samples(part.left(), part.width(), tw, ztw),
                                             Samples(part.top(), part.height(), th, zth),
                                             composedColours_));
            });
            if (shown)
                return;
        }
        const int bits = h.biBitCount;
        if (bits == 16)
            return; // heights, not a picture
        // High quality averages 8-bit tiles at every zoom but 1, enlarging as well as reducing.
        const bool averaged = map_.highQuality && bits == 8 && ztw != tw;
        const PreparedTileCache::Key key{&source_, column, row, ztw, zth, averaged};
        Show(key, colours_, visible, part, [&] {
            const TileView tile{bytes, th, ((tw * bits + 31) / 32) * 4};
            return std::optional(
                averaged ? Averaged(tile, tw, th, ztw, zth, part, colours_)
                         : Sampled(tile, bits, Samples(part.left(), part.width(), tw, ztw),
                                   Samples(part.top(), part.height(), th, zth), colours_));
        });
    }

private:
    // Draws the picture kept for the key, else the one `make` makes and keeps it; false when
    // `make` answers none. A picture whose memory cannot be had leaves the tile undrawn.
    template <class Make>
    bool Show(const PreparedTileCache::Key& key, const ColourTable& colours, const QRect& visible,
              const QRect& part, Make make) {
        PreparedTileCache& cache = PreparedTileCache::Process();
        if (const PreparedTileCache::Picture* held = cache.Find(key, colours, part)) {
            dc_.DrawImage(visible.topLeft(), PartOf(*held, part));
            return true;
        }
        std::optional<QImage> made = make();
        if (!made)
            return false;
        if (made->isNull())
            return true;
        dc_.DrawImage(visible.topLeft(), *made);
        cache.Put(key, colours, PreparedTileCache::Picture{std::move(*made), part});
        return true;
    }

    MapHandle& map_;
    RasterSource& source_;
    Platform::DeviceContext& dc_;
    const QRect clipBox_; // nothing outside it can show
    const ColourTable colours_;
    ManyLayerTile composer_;
    ColourTable composedColours_;
};

// Puts the device context's clip back however drawing ends.
class ClipGuard {
public:
    explicit ClipGuard(Platform::DeviceContext& dc) : dc_(dc), level_(dc.Save()) {}
    ~ClipGuard() { dc_.Restore(level_); }
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;

private:
    Platform::DeviceContext& dc_;
    int level_;
};

} // namespace

void DrawRegion(MapHandle& map, Platform::DeviceContext& dc, const RECT& dest, const RECT* clip,
                int64_t x, int64_t y, AbortQuery* abort) {
    RasterSource& source = *map.source;
    // 16-bit values are heights unless the many-layer plug-in composes them.
    if (source.TileHeader().biBitCount == 16 && !ManyLayerTile(source).Composes())
        return;

    Rect64 e{dest.left, dest.top, dest.right, dest.bottom};
    if (clip)
        e.Intersect(clip->left, clip->top, clip->right, clip->bottom);
    // Nothing outside the device context's clip can show; leaving it out keeps every position
    // below within the device's size.
    const QRect box = dc.ClipBox();
    e.Intersect(box.left(), box.top(), int64_t(box.right()) + 1, int64_t(box.bottom()) + 1);
    if (e.Empty())
        return;
    x += e.left - dest.left;
    y += e.top - dest.top;
    if (x < 0) {
        e.left -= x;
        x = 0;
    }
    if (y < 0) {
        e.top -= y;
        y = 0;
    }
    if (e.Empty() || x >= map.zoomedWidth || y >= map.zoomedHeight)
        return;

    const int64_t ztw = map.zoomedTileWidth;
    const int64_t zth = map.zoomedTileHeight;
    const int64_t rightLimit = std::min<int64_t>(x + (e.right - e.left), map.zoomedWidth);
    const int64_t bottomLimit = std::min<int64_t>(y + (e.bottom - e.top), map.zoomedHeight);
    const int firstColumn = int(x / ztw);
    const int firstRow = int(y / zth);
    const int lastColumn = int((rightLimit - 1) / ztw);
    const int lastRow = int((bottomLimit - 1) / zth);
    const int64_t originLeft = e.left - x % ztw;
    const int64_t originTop = e.top - y % zth;
    const auto at = [&](int column, int row) {
        return QPoint(int(originLeft + (column - firstColumn) * ztw),
                      int(originTop + (row - firstRow) * zth));
    };

    ClipGuard guard(dc);
    dc.IntersectClipRect(
        QRect(QPoint(int(e.left), int(e.top)), QPoint(int(e.right - 1), int(e.bottom - 1))));
    TileDrawer drawer(map, dc);
    TileCache& cache = TileCache::Process();
    const int64_t columns = lastColumn - firstColumn + 1;
    const int64_t count = columns * (lastRow - firstRow + 1);

    // Pass 1 draws what the cache holds and marks it; pass 2 loads and draws the rest.
    std::vector<bool> drawn;
    if (count <= kMaxMarkedTiles) {
        drawn.assign(size_t(count), false);
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = firstColumn; c <= lastColumn; ++c)
                if (const uint8_t* tile = cache.FindTile(&source, c, r)) {
                    drawer.Draw(c, r, tile, at(c, r));
                    drawn[size_t((r - firstRow) * columns + (c - firstColumn))] = true;
                    if (abort && abort->ShouldStop())
                        return;
                }
    }
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (!drawn.empty() && drawn[size_t((r - firstRow) * columns + (c - firstColumn))])
                continue;
            if (const uint8_t* tile = cache.GetTile(source, c, r)) {
                drawer.Draw(c, r, tile, at(c, r));
                if (abort && abort->ShouldStop())
                    return;
            }
        }
}

} // namespace Engine
