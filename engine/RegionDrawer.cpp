#include "RegionDrawer.h"

#include "ManyLayerPlugin.h"
#include "PreparedTileCache.h"
#include "TileCache.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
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
    return t;
}

// The picture cache's table of the map's colours. A map drawn again in the same colours takes
// the table it was last drawn with, without hashing the values and looking them up again: a
// mosaic draws each of its sheets as a map of its own on every repaint.
std::shared_ptr<const ColourTable> SharedColoursOf(MapHandle& map, int bits) {
    ColourTable t = ColoursOf(map, bits);
    if (map.drawnColours && map.drawnColours->values == t.values)
        return map.drawnColours;
    t.Seal();
    map.drawnColours = PreparedTileCache::Process().Shared(t);
    return map.drawnColours;
}

ColourTable Sealed(ColourTable t) {
    t.Seal();
    return t;
}

// The colours of 8-bit values as the many-layer plug-in composed them (blue, green, red apiece),
// dimmed like the pixels of a 24-bit tile.
ColourTable ComposedColoursOf(const MapHandle& map, const uint8_t* composed) {
    const ColourTable dimmed = ColoursOf(map, 24);
    ColourTable t;
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* c = composed + 3 * i;
        t.values[i] =
            qRgb(int(dimmed.values[c[2]]), int(dimmed.values[c[1]]), int(dimmed.values[c[0]]));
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

// Writes the picture of the tile's pixels at the sampled positions into `out`, which is as large.
void Sampled(const TileView& tile, int bits, const std::vector<int>& cols,
             const std::vector<int>& rows, const ColourTable& colours, QImage& out) {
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

// Writes the part of a zoomed 8-bit tile by area averaging into `out`, which is as large: every
// zoomed pixel is the overlap-weighted mean of the colours of the source pixels it covers, rounded
// to nearest.
void Averaged(const TileView& tile, int tileWidth, int tileHeight, int zoomedTileWidth,
              int zoomedTileHeight, const QRect& part, const ColourTable& colours, QImage& out) {
    const int width = part.width();
    const int height = part.height();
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
}

// How tiles at most a block wide and high are grouped: as many across as make a group at least a
// block wide, as many down as keep it at most a block high, at most kGroupTiles in all. Larger
// tiles, and tiles of which a block holds only one, are not grouped (1 x 1).
struct GroupShape {
    int across = 1;
    int down = 1;
};
GroupShape GroupOf(int zoomedTileWidth, int zoomedTileHeight) {
    constexpr int width = PreparedTileCache::kBlockWidth;
    constexpr int height = PreparedTileCache::kBlockHeight;
    if (zoomedTileWidth > width || zoomedTileHeight > height)
        return {};
    constexpr int most = PreparedTileCache::kGroupTiles;
    const int across = std::min(most, (width + zoomedTileWidth - 1) / zoomedTileWidth);
    return {across, std::clamp(height / zoomedTileHeight, 1, most / across)};
}

// One side of a zoomed tile cut into `parts` blocks whose lengths differ by one pixel at most.
class Cuts {
public:
    Cuts(int side, int parts) : side_(side), parts_(parts) {}
    int Start(int part) const { return int(int64_t(part) * side_ / parts_); }
    // The part that holds pixel i of the side.
    int Of(int i) const { return int((int64_t(i + 1) * parts_ - 1) / side_); }

private:
    int side_;
    int parts_;
};

// What a worker makes of a tile it decoded ahead, planned by the drawing when the decoding starts:
// the pictures of the blocks that show and were not kept then, or for a tile of a group its cell.
// A group without a picture then gets a new one, shared by the plans of its tiles, into whose
// cells the workers write straight, so that each page of it is first touched by a worker. The
// drawing touches such a picture through const functions only, as the workers write it through
// plain pointers while it runs.
struct AheadPlan {
    std::vector<QRect> blocks;   // in zoomed-tile pixels
    QSize cell;                  // the zoomed tile's size; empty when the cell is not to be made
    QImage group;                // the new group picture, or null
    uint8_t* cellBits = nullptr; // the cell's first pixel within it
    // While planning: the new group picture's row and column of groups, and the cell's place in
    // it.
    std::pair<int, int> newGroup{-1, -1};
    QPoint cellOrigin;
};

// The pictures made of a tile ahead, for the drawing to put and keep as it would its own.
struct MadeAhead {
    std::vector<std::pair<QRect, QImage>> blocks;
    QImage cell;
    bool inGroup = false; // the cell was written into the plan's group picture
    // The block's picture when made ahead, else a null image.
    QImage TakeBlock(const QRect& block) {
        for (auto& [made, picture] : blocks)
            if (made == block)
                return std::move(picture);
        return QImage();
    }
};

// A tile to draw: its decoded bytes (null when they cannot be had) and what was made of it ahead.
struct LoadedTile {
    const uint8_t* bytes = nullptr;
    MadeAhead made;
    QImage group; // the group picture the cell was written into ahead, or null
};

// Draws tiles as pictures of the blocks of each zoomed tile that show, never of more: the
// memory and work of a drawing follow the drawn area, however large a tile is.
class TileDrawer {
public:
    // Draws within `area`, which lies within the device context's clip box.
    TileDrawer(MapHandle& map, Platform::DeviceContext& dc, const QRect& area)
        : map_(map), source_(*map.source), dc_(dc), clipBox_(area), composer_(source_),
          composition_(composer_.Composes() ? ManyLayerPlugin::Activations() : 0),
          colours_(composer_.ValueColours() || composition_
                       ? PreparedTileCache::Process().Shared(
                             composer_.ValueColours()
                                 ? ComposedColoursOf(map, composer_.ValueColours())
                                 : Sealed(ColoursOf(map, 24)))
                       : SharedColoursOf(map, source_.TileHeader().biBitCount)),
          storedColours_(composition_ ? SharedColoursOf(map, source_.TileHeader().biBitCount)
                                      : colours_),
          keep_(Shortcuts().keepPictures),
          averaged_(!composition_ && map.highQuality && source_.TileHeader().biBitCount == 8 &&
                    map.zoomedTileWidth != source_.TileHeader().biWidth),
          groupAcross_(GroupOf(map.zoomedTileWidth, map.zoomedTileHeight).across),
          groupDown_(GroupOf(map.zoomedTileWidth, map.zoomedTileHeight).down),
          grouped_(groupAcross_ > 1 || groupDown_ > 1),
          across_(map.zoomedTileWidth,
                  std::max(1, map.zoomedTileWidth / PreparedTileCache::kBlockWidth)),
          down_(map.zoomedTileHeight, (map.zoomedTileHeight + PreparedTileCache::kBlockHeight - 1) /
                                          PreparedTileCache::kBlockHeight) {}

    // Whether every block of the tile that shows has a kept picture (or none is needed).
    bool Kept(int column, int row, QPoint at) {
        const Placement p = Place(column, row, at);
        if (p.visible.isEmpty() || map_.layerMask == 0)
            return true;
        if (!keep_)
            return false;
        if (grouped_) {
            const PreparedTileCache::Picture* group = Group(column, row);
            return group && group->cells.test(Cell(column, row));
        }
        bool complete = true;
        ForEachBlock(p, [&](const QRect&, const PreparedTileCache::Key& key) {
            complete = complete && PreparedTileCache::Process().Find(key, colours_.get());
        });
        return complete;
    }

    // What a worker is to make of the tile when it is decoded ahead; called on the drawing's
    // thread before the workers start. `newGroups` gathers the sizes of the group pictures the
    // plans ask for, by row and column of groups.
    AheadPlan PlanAhead(int column, int row, QPoint at,
                        std::map<std::pair<int, int>, QSize>& newGroups) {
        AheadPlan plan;
        const Placement p = Place(column, row, at);
        if (!MakesAnywhere() || p.visible.isEmpty() || map_.layerMask == 0)
            return plan;
        if (grouped_ && keep_) {
            const PreparedTileCache::Picture* group = Group(column, row);
            if (group && group->cells.test(Cell(column, row)))
                return plan;
            plan.cell = p.size;
            if (group)
                return plan;
            plan.newGroup = {row / groupDown_, column / groupAcross_};
            plan.cellOrigin = CellOrigin(column, row);
            newGroups.try_emplace(plan.newGroup, GroupSize(column, row));
            return plan;
        }
        ForEachBlock(p, [&](const QRect& block, const PreparedTileCache::Key& key) {
            if (!keep_ || !PreparedTileCache::Process().Find(key, colours_.get()))
                plan.blocks.push_back(block);
        });
        return plan;
    }

    // Makes the new group pictures of the plans, neighbours side by side in slabs where they fill
    // them, and points each plan at its cell. A plan whose picture cannot be had makes its cell
    // alone.
    static void MakeNewGroups(const std::map<std::pair<int, int>, QSize>& newGroups,
                              std::vector<AheadPlan>& plans) {
        std::vector<QSize> sizes;
        for (const auto& [place, size] : newGroups)
            sizes.push_back(size);
        std::vector<QImage> pictures = PictureSlabs::Make(sizes);
        std::map<std::pair<int, int>, QImage> made;
        size_t i = 0;
        for (const auto& [place, size] : newGroups) {
            if (pictures[i].isNull())
                pictures[i] = QImage(size, QImage::Format_RGB32);
            made.emplace(place, std::move(pictures[i++]));
        }
        for (AheadPlan& plan : plans) {
            if (plan.newGroup.first < 0)
                continue;
            const QImage& group = made.at(plan.newGroup);
            if (group.isNull())
                continue;
            // The picture is shared by the plans, so its pixels are reached through a const
            // function: bits() would copy it.
            plan.cellBits = const_cast<uint8_t*>(group.constBits()) +
                            plan.cellOrigin.y() * group.bytesPerLine() + plan.cellOrigin.x() * 4;
            plan.group = group;
        }
    }

    // Makes what the plan asks of the decoded tile; called on a worker thread.
    MadeAhead MakeAhead(const AheadPlan& plan, const uint8_t* bytes) const {
        MadeAhead made;
        for (const QRect& block : plan.blocks) {
            QImage picture(block.size(), QImage::Format_RGB32);
            if (picture.isNull())
                continue; // made by the drawing, if memory is at hand then
            MakeInto(bytes, block, picture);
            made.blocks.emplace_back(block, std::move(picture));
        }
        if (plan.cell.isEmpty())
            return made;
        const QRect tile(QPoint(0, 0), plan.cell);
        if (plan.cellBits) {
            QImage cell(plan.cellBits, plan.cell.width(), plan.cell.height(),
                        plan.group.bytesPerLine(), QImage::Format_RGB32);
            MakeInto(bytes, tile, cell);
            made.inGroup = true;
            return made;
        }
        made.cell = QImage(plan.cell, QImage::Format_RGB32);
        if (!made.cell.isNull())
            MakeInto(bytes, tile, made.cell);
        return made;
    }

    // Draws the tile from kept pictures; for a block without one, `load` is asked once for the
    // decoded tile (null bytes: it cannot be had, and the blocks without pictures stay undrawn)
    // and the pictures made of it ahead. Answers whether the tile was drawn.
    template <typename Load> bool Draw(int column, int row, QPoint at, Load&& load) {
        const Placement p = Place(column, row, at);
        if (p.visible.isEmpty())
            return true;
        if (map_.layerMask == 0) {
            dc_.FillRect(p.visible, TALVORA_RGB(255, 255, 255));
            return true;
        }
        if (grouped_ && keep_)
            return DrawGrouped(p, load);
        PreparedTileCache& cache = PreparedTileCache::Process();
        LoadedTile tile;
        bool loaded = false;
        ForEachBlock(p, [&](const QRect& block, const PreparedTileCache::Key& key) {
            PreparedTileCache::Picture* held = keep_ ? cache.Find(key, colours_.get()) : nullptr;
            const QImage* picture = held ? &held->image : nullptr;
            QImage made;
            if (!picture) {
                if (!loaded) {
                    tile = load();
                    loaded = true;
                }
                if (!tile.bytes)
                    return; // no tile: the block stays undrawn
                if ((made = tile.made.TakeBlock(block)).isNull() &&
                    (made = Make(tile.bytes, block)).isNull())
                    return; // no memory for its picture
                picture = &made;
            }
            Show(*picture, QPoint(0, 0), block.translated(p.at), p.visible);
            if (keep_ && !made.isNull())
                Put(key, std::move(made));
        });
        return !loaded || tile.bytes;
    }

    // Without an abort query the order of drawing cannot be seen: the group pictures that hold
    // every tile of the range within them are drawn whole, each with one copy, before the tiles
    // are gone through. Calls done(column, row) for each tile so drawn.
    template <typename Done>
    void DrawWholeGroups(int firstColumn, int firstRow, int lastColumn, int lastRow,
                         const std::function<QPoint(int, int)>& at, Done&& done) {
        if (!grouped_ || !keep_ || map_.layerMask == 0)
            return;
        for (int gr = firstRow / groupDown_; gr <= lastRow / groupDown_; ++gr)
            for (int gc = firstColumn / groupAcross_; gc <= lastColumn / groupAcross_; ++gc) {
                const int c0 = std::max(firstColumn, gc * groupAcross_);
                const int r0 = std::max(firstRow, gr * groupDown_);
                const int c1 = std::min(lastColumn, gc * groupAcross_ + groupAcross_ - 1);
                const int r1 = std::min(lastRow, gr * groupDown_ + groupDown_ - 1);
                const PreparedTileCache::Picture* group = Group(c0, r0);
                if (!group)
                    continue;
                PreparedTileCache::Cells needed;
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c)
                        needed.set(Cell(c, r));
                if ((group->cells & needed) != needed)
                    continue;
                const Placement first = Place(c0, r0, at(c0, r0));
                const Placement last = Place(c1, r1, at(c1, r1));
                const QRect cells(first.at,
                                  last.at + QPoint(last.size.width() - 1, last.size.height() - 1));
                Show(group->image, CellOrigin(c0, r0), cells, cells.intersected(clipBox_));
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c)
                        done(c, r);
            }
    }

    // Forgets the group picture looked up last, for when the caches may have changed.
    void ForgetGroup() { lastGroup_.reset(); }

private:
    struct Placement {
        int column, row;
        QPoint at;
        QSize size;    // of the zoomed tile, cut at the image's edge
        QRect visible; // in device pixels
    };

    // Puts the part of `picture` that shows: `from` is the picture point at the top-left of
    // `placed` (device pixels), of which `visible` shows.
    void Show(const QImage& picture, QPoint from, const QRect& placed, const QRect& visible) {
        const QRect shown = placed.intersected(visible);
        if (shown.isEmpty())
            return;
        from += shown.topLeft() - placed.topLeft();
        dc_.DrawImage(shown.topLeft(),
                      shown.size() == picture.size()
                          ? picture
                          : QImage(picture.constScanLine(from.y()) + size_t(from.x()) * 4,
                                   shown.width(), shown.height(), picture.bytesPerLine(),
                                   picture.format()));
    }

    void Put(const PreparedTileCache::Key& key, QImage picture) {
        lastGroup_.reset(); // a Put may drop any picture
        PreparedTileCache::Process().Put(key, colours_, {std::move(picture)});
    }

    PreparedTileCache::Key GroupKey(int column, int row) const {
        return PreparedTileCache::Key{&source_,
                                      column / groupAcross_ * groupAcross_,
                                      row / groupDown_ * groupDown_,
                                      map_.zoomedTileWidth,
                                      map_.zoomedTileHeight,
                                      averaged_,
                                      0,
                                      0,
                                      groupAcross_,
                                      groupDown_,
                                      composition_};
    }
    int Cell(int column, int row) const {
        return column % groupAcross_ + row % groupDown_ * groupAcross_;
    }
    QPoint CellOrigin(int column, int row) const {
        return QPoint(column % groupAcross_ * map_.zoomedTileWidth,
                      row % groupDown_ * map_.zoomedTileHeight);
    }
    // The size of the picture of the tile's group: as large as the group's tiles within the
    // image, so that a map of fewer tiles than a group (a mosaic's small sheet) is kept in short,
    // dense rows.
    QSize GroupSize(int column, int row) const {
        const int lastColumn =
            std::min(column / groupAcross_ * groupAcross_ + groupAcross_, source_.TilesPerRow()) -
            1;
        const int lastRow =
            std::min(row / groupDown_ * groupDown_ + groupDown_, source_.TileRows()) - 1;
        const Placement last = Place(lastColumn, lastRow, QPoint(0, 0));
        return QSize(CellOrigin(lastColumn, lastRow).x() + last.size.width(),
                     CellOrigin(lastColumn, lastRow).y() + last.size.height());
    }

    // The kept group picture of the tile's group, or null; the last one is remembered, since
    // the tiles of a row go through the same group one after the other.
    PreparedTileCache::Picture* Group(int column, int row) {
        const PreparedTileCache::Key key = GroupKey(column, row);
        if (!lastGroup_ || !(lastGroup_->first == key))
            lastGroup_.emplace(key, PreparedTileCache::Process().Find(key, colours_.get()));
        return lastGroup_->second;
    }

    // A tile of a group: drawn from its cell, or made into its cell first.
    template <typename Load> bool DrawGrouped(const Placement& p, Load&& load) {
        const QRect cell(CellOrigin(p.column, p.row), p.size);
        const int bit = Cell(p.column, p.row);
        PreparedTileCache::Picture* group = Group(p.column, p.row);
        if (!group || !group->cells.test(bit)) {
            LoadedTile tile = load();
            if (!tile.bytes)
                return false;
            // The cell's picture: in a new group picture made ahead, made ahead alone, or made
            // here.
            QImage made = tile.group;
            const QPoint from = made.isNull() ? QPoint(0, 0) : cell.topLeft();
            if (made.isNull())
                made = std::move(tile.made.cell);
            if (made.isNull() && (made = Make(tile.bytes, QRect(QPoint(0, 0), p.size))).isNull())
                return true;
            Show(made, from, QRect(p.at, p.size), p.visible);
            const PreparedTileCache::Key key = GroupKey(p.column, p.row);
            if (!group && !tile.group.isNull()) {
                lastGroup_.reset();
                PreparedTileCache::Process().Put(key, colours_,
                                                 {tile.group, PreparedTileCache::Cells().set(bit)});
                return true;
            }
            if (!group) {
                QImage image(GroupSize(p.column, p.row), QImage::Format_RGB32);
                if (image.isNull())
                    return true;
                lastGroup_.reset();
                PreparedTileCache::Process().Put(key, colours_, {std::move(image), {}});
                group = Group(p.column, p.row);
                if (!group)
                    return true; // larger than the whole budget
            }
            // A cell written ahead into this very picture is in place already. The picture may
            // be shared with the plans of a drawing, which write its other cells: it is written
            // as it stands, as they do, never copied first as scanLine() would.
            if (group->image.constBits() != made.constBits())
                for (int y = 0; y < cell.height(); ++y)
                    std::memcpy(const_cast<uchar*>(group->image.constScanLine(cell.top() + y)) +
                                    size_t(cell.left()) * 4,
                                made.constScanLine(from.y() + y) + size_t(from.x()) * 4,
                                size_t(cell.width()) * 4);
            group->cells.set(bit);
            return true;
        }
        Show(group->image, cell.topLeft(), QRect(p.at, p.size), p.visible);
        return true;
    }

    Placement Place(int column, int row, QPoint at) const {
        const BITMAPINFOHEADER& h = source_.TileHeader();
        const int tw = h.biWidth;
        const int th = h.biHeight;
        // Tiles of the last column and row may reach past the image; only their inside shows.
        const int restW = source_.ImageWidth() % tw;
        const int restH = source_.ImageHeight() % th;
        const int w = column == source_.TilesPerRow() - 1 && restW ? restW : tw;
        const int sh = row == source_.TileRows() - 1 && restH ? restH : th;
        const int destW =
            w == tw ? map_.zoomedTileWidth : int(int64_t(w) * map_.zoomedTileWidth / tw);
        const int destH =
            sh == th ? map_.zoomedTileHeight : int(int64_t(sh) * map_.zoomedTileHeight / th);
        const QSize size(destW, destH);
        return Placement{column, row, at, size, QRect(at, size).intersected(clipBox_)};
    }

    // Calls f(block in zoomed-tile pixels, key) for every block of the tile that shows.
    template <typename F> void ForEachBlock(const Placement& p, F&& f) const {
        const QRect part = p.visible.translated(-p.at);
        const QRect tile(QPoint(0, 0), p.size);
        for (int by = down_.Of(part.top()); by <= down_.Of(part.bottom()); ++by)
            for (int bx = across_.Of(part.left()); bx <= across_.Of(part.right()); ++bx)
                f(QRect(QPoint(across_.Start(bx), down_.Start(by)),
                        QPoint(across_.Start(bx + 1) - 1, down_.Start(by + 1) - 1))
                      .intersected(tile),
                  PreparedTileCache::Key{&source_, p.column, p.row, map_.zoomedTileWidth,
                                         map_.zoomedTileHeight, averaged_, bx, by, 1, 1,
                                         composition_});
    }

    // A many-layer tile shows as the plug-in composes it, in 24 bits; a tile the plug-in does
    // not compose shows as stored (16-bit heights not at all). A null image when its memory
    // cannot be had.
    QImage Make(const uint8_t* bytes, const QRect& block) {
        QImage out(block.size(), QImage::Format_RGB32);
        if (out.isNull())
            return out;
        if (!MakesAnywhere()) {
            if (const uint8_t* composed = composer_.Compose(bytes)) {
                Sample(composed, 24, *colours_, block, out);
                return out;
            }
            if (source_.TileHeader().biBitCount == 16)
                return QImage();
        }
        MakeInto(bytes, block, out);
        return out;
    }

    // Whether pictures may be made on any thread: all but those of tiles the plug-in composes
    // one by one, through the one buffer of the drawing.
    bool MakesAnywhere() const { return !composition_ || composer_.ValueColours(); }

    // Writes the block's picture into `out`, as large as the block, for tiles not composed one by
    // one. Reads only what stays unchanged while the drawing lasts, so any thread may call it.
    void MakeInto(const uint8_t* bytes, const QRect& block, QImage& out) const {
        const BITMAPINFOHEADER& h = source_.TileHeader();
        if (composer_.ValueColours())
            Sample(bytes, 8, *colours_, block, out);
        else if (!averaged_)
            Sample(bytes, h.biBitCount, *storedColours_, block, out);
        else
            Averaged(TileView{bytes, h.biHeight, ((h.biWidth * h.biBitCount + 31) / 32) * 4},
                     h.biWidth, h.biHeight, map_.zoomedTileWidth, map_.zoomedTileHeight, block,
                     *storedColours_, out);
    }

    void Sample(const uint8_t* tileBytes, int bits, const ColourTable& colours, const QRect& block,
                QImage& out) const {
        const BITMAPINFOHEADER& h = source_.TileHeader();
        const int tw = h.biWidth;
        const int th = h.biHeight;
        Sampled(TileView{tileBytes, th, ((tw * bits + 31) / 32) * 4}, bits,
                Samples(block.left(), block.width(), tw, map_.zoomedTileWidth),
                Samples(block.top(), block.height(), th, map_.zoomedTileHeight), colours, out);
    }

    MapHandle& map_;
    RasterSource& source_;
    Platform::DeviceContext& dc_;
    const QRect clipBox_; // the area drawn: nothing outside it shows
    ManyLayerTile composer_;
    // The many-layer activation state the drawing composes in; 0 for maps drawn as stored.
    const uint64_t composition_;
    const std::shared_ptr<const ColourTable> colours_;
    const std::shared_ptr<const ColourTable> storedColours_; // for tiles drawn as stored
    const bool keep_;
    // High quality averages 8-bit tiles at every zoom but 1, enlarging as well as reducing.
    const bool averaged_;
    // Tiles narrower than a block are drawn from group pictures of groupAcross_ x groupDown_
    // tiles, at most kGroupTiles.
    const int groupAcross_;
    const int groupDown_;
    const bool grouped_;
    // The blocks of other zoomed tiles.
    const Cuts across_;
    const Cuts down_;
    std::optional<std::pair<PreparedTileCache::Key, PreparedTileCache::Picture*>> lastGroup_;
};

// Reads and decodes the tiles a drawing will load, in its order, on worker threads ahead of the
// drawing, which takes them one after the other; the worker that decoded a tile also makes its
// pictures. At most `ahead` tiles wait decoded at a time.
class TileLoader {
public:
    // Makes the pictures of tile i from its bytes; called on any thread.
    using Maker = std::function<MadeAhead(size_t i, const uint8_t* bytes)>;
    struct Decoded {
        std::unique_ptr<uint8_t[]> bytes; // null when its memory could not be had
        MadeAhead made;
    };

    // A tile for which `withPrevious` holds is decoded by the worker that decoded the one before
    // it, right after it: the two share pages of a picture, which two workers writing at once
    // would both fault in.
    TileLoader(RasterSource& source, std::vector<std::pair<int, int>> tiles,
               std::vector<bool> withPrevious, Maker make, size_t threads, size_t ahead)
        : source_(source), tiles_(std::move(tiles)), withPrevious_(std::move(withPrevious)),
          make_(std::move(make)), done_(tiles_.size()), ahead_(ahead) {
        for (size_t i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    ~TileLoader() {
        {
            const std::lock_guard lock(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        // The threads end before the source and the maker can go.
        workers_.clear();
    }
    TileLoader(const TileLoader&) = delete;
    TileLoader& operator=(const TileLoader&) = delete;

    size_t Count() const { return tiles_.size(); }
    const std::pair<int, int>& Tile(size_t i) const { return tiles_[i]; }

    // Tile i, decoded, with its pictures. Tiles are taken in order; one no worker has started
    // yet is read here rather than waited for.
    Decoded Take(size_t i) {
        std::unique_lock lock(lock_);
        taken_ = i;
        const bool started = next_ > i;
        if (!started)
            next_ = i + 1;
        changed_.notify_all();
        if (!started) {
            lock.unlock();
            return Prepare(i);
        }
        changed_.wait(lock, [&] { return done_[i].ready; });
        return std::move(done_[i].tile);
    }

private:
    struct Done {
        bool ready = false;
        Decoded tile;
    };

    void Work() {
        for (;;) {
            size_t first, last;
            {
                std::unique_lock lock(lock_);
                changed_.wait(lock, [&] {
                    return stop_ || next_ >= tiles_.size() || next_ < taken_ + ahead_;
                });
                if (stop_ || next_ >= tiles_.size())
                    return;
                first = next_;
                last = next_++;
                while (next_ < tiles_.size() && withPrevious_[next_])
                    last = next_++;
            }
            for (size_t i = first; i <= last; ++i) {
                Decoded tile = Prepare(i);
                {
                    const std::lock_guard lock(lock_);
                    done_[i] = Done{true, std::move(tile)};
                    if (stop_)
                        return;
                }
                changed_.notify_all();
            }
        }
    }

    Decoded Prepare(size_t i) {
        Decoded tile;
        tile.bytes.reset(new (std::nothrow) uint8_t[source_.TileBytes()]());
        if (tile.bytes) {
            source_.ReadTile(tiles_[i].first, tiles_[i].second, tile.bytes.get());
            tile.made = make_(i, tile.bytes.get());
        }
        return tile;
    }

    RasterSource& source_;
    const std::vector<std::pair<int, int>> tiles_;
    const std::vector<bool> withPrevious_;
    const Maker make_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Done> done_;
    size_t next_ = 0;  // the next tile a worker starts
    size_t taken_ = 0; // the tile the drawing waits for
    const size_t ahead_;
    bool stop_ = false;
    std::vector<std::jthread> workers_;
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

    // The drawer keeps every picture within the area drawn, and the device context clips to its
    // own clip: the context's clip is left alone, which saves setting and restoring it per map.
    const Platform::StreamingScope streaming(dc, (rightLimit - x) * (bottomLimit - y));
    TileDrawer drawer(
        map, dc,
        QRect(QPoint(int(e.left), int(e.top)), QPoint(int(e.right - 1), int(e.bottom - 1))));
    TileCache& cache = TileCache::Process();
    const int64_t columns = lastColumn - firstColumn + 1;
    const int64_t count = columns * (lastRow - firstRow + 1);
    // The host answers the abort query as it likes, drawing other maps or dropping pictures:
    // the drawer forgets the group picture it remembered, which may be gone.
    const auto stop = [&] {
        if (!abort)
            return false;
        const bool stops = abort->ShouldStop();
        drawer.ForgetGroup();
        return stops;
    };

    // Pass 1 draws what the cache holds and marks it; pass 2 loads and draws the rest.
    std::vector<bool> drawn;
    if (count <= kMaxMarkedTiles) {
        drawn.assign(size_t(count), false);
        if (!abort)
            drawer.DrawWholeGroups(
                firstColumn, firstRow, lastColumn, lastRow, at, [&](int c, int r) {
                    drawn[size_t((r - firstRow) * columns + (c - firstColumn))] = true;
                });
        // Tiles drawn with their group are found all the same: the cache's order of use stays
        // that of drawing tile by tile. The host's abort query may draw other maps, which can
        // drop tiles: once it was asked, each tile is found again.
        bool asked = false;
        for (const auto& [c, r, bytes] :
             cache.FindTiles(&source, firstColumn, firstRow, lastColumn, lastRow)) {
            const size_t i = size_t((r - firstRow) * columns + (c - firstColumn));
            if (drawn[i])
                continue;
            const uint8_t* tile = asked ? cache.FindTile(&source, c, r) : bytes;
            if (!tile)
                continue;
            drawer.Draw(c, r, at(c, r), [tile] { return LoadedTile{tile, {}, {}}; });
            drawn[i] = true;
            asked = abort != nullptr;
            if (stop())
                return;
        }
    }
    const auto marked = [&](int c, int r) {
        return !drawn.empty() && drawn[size_t((r - firstRow) * columns + (c - firstColumn))];
    };

    // Pass 2. With pictures looked for first, a tile whose pictures are all kept is drawn
    // without loading it. From the first tile that must be loaded on, that tile and the later
    // ones that must be loaded too are decoded ahead on worker threads when the source allows
    // it and there are tiles for more than one thread; the workers make the tiles' pictures too,
    // as planned here, and the drawing puts them. Ahead of the drawing wait at most four tiles per
    // thread, and never more than the tile cache's budget.
    const DrawingShortcuts ways = Shortcuts();
    // What the workers make of each tile they load; unchanged while they run.
    std::vector<AheadPlan> plans;
    std::optional<TileLoader> loader;
    bool loaderTried = !(ways.decodeAhead && source.ReadsConcurrently());
    size_t next = 0; // the loader's next tile
    const auto startLoader = [&](int firstC, int firstR) {
        loaderTried = true;
        std::vector<std::pair<int, int>> toLoad{{firstC, firstR}};
        for (int r = firstR; r <= lastRow; ++r)
            for (int c = r == firstR ? firstC + 1 : firstColumn; c <= lastColumn; ++c)
                if (!marked(c, r) && !(ways.picturesBeforeLoading && drawer.Kept(c, r, at(c, r))))
                    toLoad.emplace_back(c, r);
        // Decoding ahead gains little from more threads than half the logical processors: the
        // threads share the cores' caches and the page tables, and starting one costs about as
        // much as decoding a tile.
        const size_t threads =
            std::min<size_t>(std::max(2u, std::thread::hardware_concurrency() / 2), toLoad.size());
        const size_t ahead =
            std::min<uint64_t>(4 * threads, 0x2000000 / std::max(1u, source.TileBytes()));
        if (threads <= 1 || ahead <= 1)
            return;
        std::map<std::pair<int, int>, QSize> newGroups;
        for (const auto& [c, r] : toLoad)
            plans.push_back(drawer.PlanAhead(c, r, at(c, r), newGroups));
        TileDrawer::MakeNewGroups(newGroups, plans);
        // Tiles side by side in a new group picture share its pages.
        std::vector<bool> withPrevious(plans.size(), false);
        for (size_t i = 1; i < plans.size(); ++i)
            withPrevious[i] = plans[i].cellBits &&
                              plans[i].group.constBits() == plans[i - 1].group.constBits() &&
                              toLoad[i].second == toLoad[i - 1].second;
        loader.emplace(
            source, std::move(toLoad), std::move(withPrevious),
            [&drawer, &plans](size_t i, const uint8_t* bytes) {
                return drawer.MakeAhead(plans[i], bytes);
            },
            std::min(threads, ahead), ahead);
    };
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (marked(c, r))
                continue;
            const auto load = [&]() -> LoadedTile {
                if (!loaderTried)
                    startLoader(c, r);
                if (loader && next < loader->Count() && loader->Tile(next) == std::pair(c, r)) {
                    TileLoader::Decoded tile = loader->Take(next);
                    const AheadPlan& plan = plans[next++];
                    return {tile.bytes ? cache.Put(source, c, r, std::move(tile.bytes)) : nullptr,
                            std::move(tile.made), tile.made.inGroup ? plan.group : QImage()};
                }
                return {cache.GetTile(source, c, r), {}, {}};
            };
            const bool shown = ways.picturesBeforeLoading
                                   ? drawer.Draw(c, r, at(c, r), load)
                                   : drawer.Draw(c, r, at(c, r), [tile = load()]() mutable {
                                         return std::move(tile);
                                     });
            // A tile decoded ahead whose pictures turned out to be kept is not waited for.
            if (loader && next < loader->Count() && loader->Tile(next) == std::pair(c, r))
                ++next;
            if (shown && stop())
                return;
        }
}

DrawingShortcuts& Shortcuts() {
    static DrawingShortcuts shortcuts;
    return shortcuts;
}

} // namespace Engine
