// Drawing maps onto a device context: pixel for pixel against ImageMagick's reading of the same
// image, at zoom 1 and zoomed by the sampling rule, high quality against the area average when
// reducing and enlarging, the two passes, the single pass over very many tiles and the abort,
// clipping and placement, and pictures no larger than the drawn part of a huge tile.

#include "EngineTestSupport.h"
#include "MapHandle.h"
#include "MapSettings.h"
#include "PreparedTileCache.h"
#include "RegionDrawer.h"
#include "TileCache.h"

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

// Colour of target pixels the map did not draw; no fixture palette holds it.
const QRgb kUntouched = qRgb(1, 254, 3);

QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

QImage Draw(VSK_MapHandle map, QImage target, RECT dest, int x, int y, const RECT* clip = nullptr) {
    Platform::ImageDeviceContext dc(target);
    EXPECT_EQ(VSK_Draw(map, &dc, &dest, clip, x, y), TRUE);
    return target;
}

// The image as ImageMagick reads it from a BMP file.
QImage ReadBack(const TestSupport::TempDir& dir, const VskFixture::Image& im,
                const std::string& crop = "") {
    const auto bits = im.BottomUpBits();
    const auto bmp = dir.Path() / "source.bmp";
    EXPECT_TRUE(TestSupport::WriteBmp(bmp, im.Dib(bits)));
    auto path = bmp;
    if (!crop.empty()) {
        path = dir.Path() / "crop.bmp";
        EXPECT_TRUE(TestSupport::RunCommand("convert '" + bmp.string() + "' -crop " + crop +
                                            " +repage '" + path.string() + "'"));
    }
    const auto read = TestSupport::ReadWithImageMagick(path);
    EXPECT_TRUE(read) << "ImageMagick could not read " << path;
    return read.value_or(QImage());
}

void SetZoom(VSK_MapHandle map, double zoom) {
    double z = zoom;
    ASSERT_TRUE(VSK_SetZoomFactor(map, &z));
    ASSERT_EQ(z, zoom);
}

bool Near(QRgb p, QRgb q, int tolerance) {
    return std::abs(qRed(p) - qRed(q)) <= tolerance &&
           std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
}

int Differences(const QImage& a, const QImage& b) {
    int bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            bad += a.pixel(x, y) != b.pixel(x, y);
    return bad;
}

// Differences, counted only when the images differ: large images compare at memory speed.
int Mismatches(const QImage& a, const QImage& b) {
    return a == b ? 0 : Differences(a, b);
}

// A bzip2 map of 8-bit values in two layers, in tiles of the given size.
VskFixture::MapSpec LayeredBzip2Map(int width, int height, int tileWidth, int tileHeight) {
    auto spec = Spec(Form::C, Coding::Bzip2, 8, width, height);
    spec.tileWidth = tileWidth;
    spec.tileHeight = tileHeight;
    spec.layers = {{0x0F, 1, 15, "Wege"}, {0xF0, 16, 240, "Flaechen"}};
    return spec;
}

// The settings a drawing depends on.
struct Look {
    double zoom;
    int dimmer;
    DWORD layers;
    bool highQuality;
    void Apply(VSK_MapHandle map) const {
        SetZoom(map, zoom);
        VSK_SetDimmer(map, dimmer);
        VSK_SetLayerActivation(map, layers);
        VSK_SetHighQuality(map, highQuality);
    }
};

// Zoomed pixel X shows source pixel floor((X + 0.5) / zoom).
QImage Sampled(const QImage& source, double zoom, int x0, int y0, int w, int h) {
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y,
                         source.pixel(int(std::floor((x0 + x + 0.5) / zoom)),
                                      int(std::floor((y0 + y + 0.5) / zoom))));
    return out;
}

} // namespace

TEST(Draw, AtZoomOneARegionIsImageMagicksCrop) {
    TestSupport::TempDir dir;
    for (int bits : {1, 4, 8, 24}) {
        // 70 x 45 on 32 x 16 tiles: the last column and row of tiles are partly outside.
        const auto spec = Spec(Form::C, Coding::RunLength, bits);
        OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
        ASSERT_TRUE(map);
        const QImage crop = ReadBack(dir, spec.image, "50x30+17+11");
        ASSERT_EQ(crop.size(), QSize(50, 30));

        // Placed at (10, 7) of a larger target; the region reaches into three tile columns.
        const QImage drawn = Draw(*map, Blank(80, 50), RECT{10, 7, 60, 37}, 17, 11);
        EXPECT_EQ(Differences(drawn.copy(10, 7, 50, 30), crop), 0) << bits << " bits";
        int outside = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                outside += !QRect(10, 7, 50, 30).contains(x, y) && drawn.pixel(x, y) != kUntouched;
        EXPECT_EQ(outside, 0) << bits << " bits";
    }
}

TEST(Draw, ZoomedDrawingFollowsTheSamplingRule) {
    TestSupport::TempDir dir;
    for (int bits : {4, 8, 24}) {
        const auto spec = Spec(Form::C, Coding::Raw, bits);
        OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
        ASSERT_TRUE(map);
        const QImage source = ReadBack(dir, spec.image);
        for (double zoom : {0.25, 0.5, 1.5, 2.0, 3.0}) {
            SetZoom(*map, zoom);
            int size[2];
            ASSERT_TRUE(VSK_GetSize(*map, size));
            ASSERT_EQ(size[0], int(70 * zoom));
            ASSERT_EQ(size[1], int(45 * zoom));

            // A scrolled view that starts inside a tile, before and after the whole map: the
            // pictures of the tiles' parts it shows never stand in for more of a tile, and the
            // pictures of whole tiles serve it with the right offset.
            const int x = int(13 * zoom) + 1, y = int(7 * zoom) + 1;
            const int w = size[0] - x - 1, h = size[1] - y - 1;
            const QImage part = Draw(*map, Blank(w, h), RECT{0, 0, w, h}, x, y);
            EXPECT_EQ(Differences(part, Sampled(source, zoom, x, y, w, h)), 0)
                << bits << " bits at zoom " << zoom << ", scrolled";

            // The whole map into a larger target: the rest stays untouched.
            const QImage all = Draw(*map, Blank(size[0] + 9, size[1] + 5),
                                    RECT{0, 0, size[0] + 9, size[1] + 5}, 0, 0);
            EXPECT_EQ(Differences(all.copy(0, 0, size[0], size[1]),
                                  Sampled(source, zoom, 0, 0, size[0], size[1])),
                      0)
                << bits << " bits at zoom " << zoom;
            EXPECT_EQ(all.pixel(size[0] + 3, 1), kUntouched);
            EXPECT_EQ(all.pixel(1, size[1] + 2), kUntouched);

            EXPECT_EQ(Draw(*map, Blank(w, h), RECT{0, 0, w, h}, x, y), part)
                << bits << " bits at zoom " << zoom << ", scrolled again";
        }
    }
}

// Zoomed pixel (X, Y) in high quality: within its tile of W x H pixels zoomed to w' x h',
// zoomed pixel j spans [j W, (j + 1) W) and source pixel s spans [s w', (s + 1) w') on a grid
// refined by both sides; the colours weighted by the overlaps, (sum + W H / 2) / (W H).
QRgb AreaAverage(const QImage& source, QSize tile, QSize zoomed, int X, int Y) {
    const int W = tile.width(), H = tile.height(), w = zoomed.width(), h = zoomed.height();
    const int j = X % w, i = Y % h;
    const int left = X / w * W, top = Y / h * H;
    const auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
        return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    int64_t sum[3] = {0, 0, 0};
    for (int t = 0; t < H; ++t)
        for (int s = 0; s < W; ++s) {
            const int64_t area =
                overlap(int64_t(j) * W, int64_t(j + 1) * W, int64_t(s) * w, int64_t(s + 1) * w) *
                overlap(int64_t(i) * H, int64_t(i + 1) * H, int64_t(t) * h, int64_t(t + 1) * h);
            if (area == 0)
                continue;
            const QRgb c = source.pixel(left + s, top + t);
            sum[0] += area * qRed(c);
            sum[1] += area * qGreen(c);
            sum[2] += area * qBlue(c);
        }
    const int64_t total = int64_t(W) * H;
    return qRgb(int((sum[0] + total / 2) / total), int((sum[1] + total / 2) / total),
                int((sum[2] + total / 2) / total));
}

// High quality averages 8-bit maps at every zoom but 1, reduced and enlarged, in views of the
// whole map and scrolled ones that start inside a tile.
TEST(Draw, HighQualityIsAnAreaAverageWhenZoomed) {
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::RunLength, 8); // tiles of 32 x 16
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    const QImage source = ReadBack(dir, spec.image);
    ASSERT_EQ(VSK_SetHighQuality(*map, 5), TRUE);
    ASSERT_EQ(VSK_GetHighQuality(*map), TRUE);
    for (double zoom : {0.5, 0.3125, 0.25, 0.0625, 1.5, 2.5}) {
        SetZoom(*map, zoom);
        int size[2];
        ASSERT_TRUE(VSK_GetSize(*map, size));
        const QSize zoomedTile(int(32 * zoom), int(16 * zoom));
        const int x = size[0] / 3 + 1, y = size[1] / 4 + 1;
        for (QRect view : {QRect(x, y, size[0] - x, size[1] - y), QRect(0, 0, size[0], size[1])}) {
            const QImage drawn = Draw(*map, Blank(view.width(), view.height()),
                                      RECT{0, 0, view.width(), view.height()}, view.x(), view.y());
            int bad = 0;
            for (int Y = view.top(); Y <= view.bottom(); ++Y)
                for (int X = view.left(); X <= view.right(); ++X) {
                    const QRgb want = AreaAverage(source, QSize(32, 16), zoomedTile, X, Y);
                    bad += !Near(drawn.pixel(X - view.x(), Y - view.y()), want, 1);
                }
            EXPECT_EQ(bad, 0) << "zoom " << zoom << ", view from " << view.x() << "," << view.y();
        }
    }
}

TEST(Draw, HighQualityLeavesA24BitMapAsItIs) {
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(Spec(Form::C, Coding::Raw, 24)).bytes));
    ASSERT_TRUE(map);
    SetZoom(*map, 0.5);
    const QImage normal = Draw(*map, Blank(35, 22), RECT{0, 0, 35, 22}, 0, 0);
    VSK_SetHighQuality(*map, TRUE);
    EXPECT_EQ(Draw(*map, Blank(35, 22), RECT{0, 0, 35, 22}, 0, 0), normal);
}

TEST(Draw, HeightMapsDrawNothing) {
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(Spec(Form::C, Coding::Raw, 16)).bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetNumLayers(*map), 1);
    EXPECT_EQ(Draw(*map, Blank(70, 45), RECT{0, 0, 70, 45}, 0, 0), Blank(70, 45));
}

TEST(Draw, KeepsTheCallersClipAndPlacesNegativeOrigins) {
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::Raw, 8);
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    const QImage source = ReadBack(dir, spec.image);

    // Map pixel (-x, -y) at the top-left: the map starts at (x, y) of the target, also when
    // that is more than a tile (32 x 16) away.
    for (auto [x, y] : {std::pair{10, 5}, std::pair{45, 37}}) {
        QImage target = Blank(90, 60);
        {
            Platform::ImageDeviceContext dc(target);
            dc.IntersectClipRect(QRect(0, 0, 60, 60));
            const auto before = dc.ClipRegion();
            const RECT dest{0, 0, 90, 60}, clip{0, 0, 90, 50};
            EXPECT_EQ(VSK_Draw(*map, &dc, &dest, &clip, -x, -y), TRUE);
            EXPECT_EQ(dc.ClipRegion(), before);
        }
        int bad = 0;
        for (int ty = 0; ty < 60; ++ty)
            for (int tx = 0; tx < 90; ++tx) {
                const bool shown = tx >= x && tx < 60 && ty >= y && ty < 50;
                bad += target.pixel(tx, ty) != (shown ? source.pixel(tx - x, ty - y) : kUntouched);
            }
        EXPECT_EQ(bad, 0) << "map at " << x << "," << y;
    }

    // A start beyond the map, a clip outside dest and an empty dest draw nothing.
    const RECT far{100, 100, 120, 120};
    for (auto [dest, clip, x, y] : {std::tuple{RECT{0, 0, 20, 20}, (const RECT*)nullptr, 70, 0},
                                    std::tuple{RECT{0, 0, 20, 20}, (const RECT*)nullptr, 0, 45},
                                    std::tuple{RECT{0, 0, 20, 20}, &far, 0, 0},
                                    std::tuple{RECT{5, 5, 5, 20}, (const RECT*)nullptr, 0, 0},
                                    std::tuple{RECT{0, 0, 20, 20}, (const RECT*)nullptr, -20, 0}})
        EXPECT_EQ(Draw(*map, Blank(20, 20), dest, x, y, clip), Blank(20, 20));
}

namespace {
// Records, each time it is asked, which tiles of the target have been drawn.
class RecordingAbort : public Engine::AbortQuery {
public:
    RecordingAbort(const QImage& target, int columns, int rows, int stopAfter)
        : target_(target), columns_(columns), rows_(rows), stopAfter_(stopAfter) {}
    bool ShouldStop() override {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                if (std::find(order.begin(), order.end(), std::pair{c, r}) == order.end() &&
                    Drawn(c, r))
                    order.emplace_back(c, r);
        return int(order.size()) >= stopAfter_;
    }
    bool Drawn(int c, int r) const {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                if (target_.pixel(c * 32 + x, r * 16 + y) != kUntouched)
                    return true;
        return false;
    }
    std::vector<std::pair<int, int>> order;

private:
    const QImage& target_;
    int columns_, rows_, stopAfter_;
};
} // namespace

TEST(Draw, CachedTilesComeFirstAndAnAbortStopsAfterATile) {
    TestSupport::TempDir dir;
    // 4 x 2 tiles of 32 x 16.
    const auto spec = Spec(Form::C, Coding::RunLength, 8, 128, 32);
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    Engine::MapHandle& h = *Engine::MapHandle::Find(*map);
    for (int stopAfter : {8, 1}) {
        Engine::TileCache::Process().PurgeSource(h.source.get());
        // Reading a pixel loads its tile.
        ASSERT_FALSE(ReadPixel(*map, 70, 3, false).empty());  // tile (2, 0)
        ASSERT_FALSE(ReadPixel(*map, 40, 20, false).empty()); // tile (1, 1)

        QImage target = Blank(128, 32);
        RecordingAbort abort(target, 4, 2, stopAfter);
        {
            Platform::ImageDeviceContext dc(target);
            Engine::DrawRegion(h, dc, RECT{0, 0, 128, 32}, nullptr, 0, 0, &abort);
        }
        const std::vector<std::pair<int, int>> all = {{2, 0}, {1, 1}, {0, 0}, {1, 0},
                                                      {3, 0}, {0, 1}, {2, 1}, {3, 1}};
        EXPECT_EQ(abort.order, std::vector(all.begin(), all.begin() + stopAfter));
        int drawnTiles = 0;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                drawnTiles += abort.Drawn(c, r);
        EXPECT_EQ(drawnTiles, stopAfter);
    }
}

// A changed dimmer, layer mask or zoom is drawn at once, although pictures of the tiles made
// before are still kept.
TEST(Draw, SettingsChangeTheNextDrawing) {
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::Raw, 8);
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    const RECT dest{0, 0, 70, 45};
    const QImage first = Draw(*map, Blank(70, 45), dest, 0, 0);
    ASSERT_TRUE(VSK_SetDimmer(*map, 0));
    EXPECT_EQ(Draw(*map, Blank(70, 45), dest, 0, 0).pixel(5, 5), qRgb(0, 0, 0));
    ASSERT_TRUE(VSK_SetDimmer(*map, 255));
    ASSERT_TRUE(VSK_SetLayerActivation(*map, 0));
    const QImage white = Draw(*map, Blank(80, 50), RECT{0, 0, 80, 50}, 0, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(white.pixel(x, y), x < 70 && y < 45 ? qRgb(255, 255, 255) : kUntouched);
    ASSERT_TRUE(VSK_SetLayerActivation(*map, 1));
    EXPECT_EQ(Draw(*map, Blank(70, 45), dest, 0, 0), first);

    // A second handle on the same file with its own dimmer draws its own colours.
    OpenMap other(Save(dir, VskFixture::Write(spec).bytes, "other.vsk"));
    const VSK_MapHandle copy = VSK_Duplicate(*map);
    ASSERT_TRUE(VSK_SetDimmer(copy, 0));
    EXPECT_EQ(Draw(copy, Blank(70, 45), dest, 0, 0).pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(Draw(*map, Blank(70, 45), dest, 0, 0), first);
    VSK_Close(copy);
}

namespace {
// An in-memory map of columns x rows tiles whose pixels hold one index per tile, index(column,
// row): 8-bit indices show grey, 1-bit ones black and white.
class FlatTileSource : public Engine::RasterSource {
public:
    FlatTileSource(int bits, int tileWidth, int tileHeight, int columns, int rows,
                   std::function<uint8_t(int, int)> index)
        : index_(std::move(index)) {
        header_.biWidth = tileWidth;
        header_.biHeight = tileHeight;
        header_.biBitCount = uint16_t(bits);
        header_.biClrUsed = 1u << bits;
        for (uint32_t i = 0; i < header_.biClrUsed; ++i) {
            const auto v = uint8_t(i * 255 / (header_.biClrUsed - 1));
            palette_.push_back(RGBQUAD{v, v, v, 0});
        }
        imageWidth_ = tileWidth * columns;
        imageHeight_ = tileHeight * rows;
        tileBytes_ = uint32_t(tileWidth * bits / 8 * tileHeight);
        tilesPerRow_ = columns;
        tileRows_ = rows;
    }
    void ReadTile(int column, int row, uint8_t* tile) override {
        const uint8_t i = index_(column, row);
        std::memset(tile, header_.biBitCount == 1 && i ? 0xFF : i, tileBytes_);
    }
    QRgb Colour(int column, int row) const {
        const RGBQUAD& c = palette_[index_(column, row)];
        return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }

private:
    std::function<uint8_t(int, int)> index_;
};

QImage DrawSource(Engine::MapHandle& map, QImage target, int x, int y,
                  Engine::AbortQuery* abort = nullptr) {
    Platform::ImageDeviceContext dc(target);
    Engine::DrawRegion(map, dc, RECT{0, 0, target.width(), target.height()}, nullptr, x, y, abort);
    return target;
}
} // namespace

// Pictures of a freed source's tiles are dropped with it: a source made later in the same
// memory draws its own pixels.
TEST(Draw, ANewSourceNeverShowsTheTilesOfAFreedOne) {
    alignas(FlatTileSource) unsigned char place[sizeof(FlatTileSource)];
    for (uint8_t index : {10, 200}) {
        Engine::MapHandle map(std::shared_ptr<Engine::RasterSource>(
            new (place) FlatTileSource(8, 32, 16, 2, 2, [index](int, int) { return index; }),
            [](Engine::RasterSource* s) { s->~RasterSource(); }));
        EXPECT_EQ(DrawSource(map, Blank(64, 32), 0, 0).pixel(40, 20), qRgb(index, index, index));
    }
}

// A drawing makes pictures of the blocks it shows only, however large a tile is: 10 x 10 pixels
// of one tile of 16384 x 2048, whose whole picture would take 128 MiB, take at most four blocks.
TEST(Draw, PicturesHoldTheDrawnBlocksOfAHugeTileOnly) {
    const struct {
        int bits;
        double zoom;
        bool highQuality;
    } cases[] = {{1, 1.0, false}, {1, 0.5, false}, {1, 1.5, false}, {8, 0.5, true}, {8, 1.5, true}};
    // A block is under twice kBlockWidth across and at most kBlockHeight down.
    constexpr int blockBytes =
        2 * Engine::PreparedTileCache::kBlockWidth * Engine::PreparedTileCache::kBlockHeight * 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits at zoom " << c.zoom);
        const uint8_t index = c.bits == 1 ? 1 : 77;
        const auto source = std::make_shared<FlatTileSource>(c.bits, 16384, 2048, 1, 1,
                                                             [=](int, int) { return index; });
        Engine::MapHandle map(source);
        map.highQuality = c.highQuality;
        ASSERT_EQ(Engine::SetZoom(map, c.zoom), c.zoom);
        auto& pictures = Engine::PreparedTileCache::Process();
        const size_t entries = pictures.EntryCount();
        const uint64_t bytes = pictures.HeldBytes();

        QImage want(10, 10, QImage::Format_RGB32);
        want.fill(source->Colour(0, 0));
        EXPECT_EQ(DrawSource(map, Blank(10, 10), map.zoomedWidth / 2 - 5, map.zoomedHeight / 2),
                  want);
        EXPECT_GT(pictures.EntryCount(), entries);
        EXPECT_LE(pictures.EntryCount(), entries + 4);
        EXPECT_LE(pictures.HeldBytes(), bytes + 4 * blockBytes);
    }
}

// Pictures of blocks and groups meet without seams where the zoomed tiles do not divide them:
// tiles of 300 x 200 (the last column and row cut by the image's edge), at zooms where they are
// grouped by 7 x 19 and 2 x 5, drawn whole, and cut into 2 x 1, 3 x 2 and 6 x 3 blocks of uneven
// sizes. The views start inside blocks and tiles and are drawn one after the other, so
// that each finds pictures an earlier one made; the last reaches past the map.
TEST(Draw, BlockAndGroupPicturesMeetWithoutSeams) {
    TestSupport::TempDir dir;
    auto spec = Spec(Form::C, Coding::Raw, 8, 1000, 700);
    spec.tileWidth = 300;
    spec.tileHeight = 200;
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    const QImage source = ReadBack(dir, spec.image);
    for (int steps : {13, 50, 100, 177, 341, 513}) { // zoom in hundredths
        SetZoom(*map, steps / 100.0);
        SCOPED_TRACE(testing::Message() << "zoom " << steps / 100.0);
        const int ztw = 3 * steps, zth = 2 * steps;
        int size[2];
        ASSERT_TRUE(VSK_GetSize(*map, size));
        // Zoomed pixel X shows source pixel floor((2 X + 1) side / (2 zoomed side)).
        const auto want = [&](int X, int Y) {
            return source.pixel(int((2 * int64_t(X) + 1) * 300 / (2 * ztw)),
                                int((2 * int64_t(Y) + 1) * 200 / (2 * zth)));
        };
        const int w = std::min(size[0], 420), h = std::min(size[1], 310);
        for (QPoint at : {QPoint(ztw / 3 + 1, zth / 3 + 1), QPoint(0, 0), QPoint(ztw - 7, zth - 5),
                          QPoint(size[0] - w + 9, size[1] - h + 5)}) {
            const QImage drawn = Draw(*map, Blank(w, h), RECT{0, 0, w, h}, at.x(), at.y());
            int bad = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int X = at.x() + x, Y = at.y() + y;
                    const bool onMap = X < size[0] && Y < size[1];
                    bad += drawn.pixel(x, y) != (onMap ? want(X, Y) : kUntouched);
                }
            EXPECT_EQ(bad, 0) << "view from " << at.x() << "," << at.y();
        }
    }

    // High quality averages each block on its own: a view across the first block edge of a
    // tile cut into three blocks across.
    ASSERT_EQ(VSK_SetHighQuality(*map, TRUE), TRUE);
    SetZoom(*map, 5.13);
    const QRect view(513 - 12, 205 - 8, 24, 16);
    const QImage drawn = Draw(*map, Blank(view.width(), view.height()),
                              RECT{0, 0, view.width(), view.height()}, view.x(), view.y());
    int bad = 0;
    for (int Y = view.top(); Y <= view.bottom(); ++Y)
        for (int X = view.left(); X <= view.right(); ++X)
            bad += !Near(drawn.pixel(X - view.x(), Y - view.y()),
                         AreaAverage(source, QSize(300, 200), QSize(1539, 1026), X, Y), 1);
    EXPECT_EQ(bad, 0);
}

// Every way drawing saves work gives the pixels of the plain way: pictures kept across changes
// of zoom, dimmer, layers and quality and across scrolling, tiles drawn from pictures without
// loading them, tiles decoded ahead on worker threads, pictures copied straight into the target.
// The plain way, with the shortcuts off, loads every tile anew one after the other and makes and
// draws each picture on its own, through the painter onto a target the direct copy does not serve.
TEST(Draw, ShortcutsDrawThePixelsOfThePlainWay) {
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(LayeredBzip2Map(700, 450, 64, 32)).bytes));
    ASSERT_TRUE(map);
    const Engine::RasterSource* source = Engine::MapHandle::Find(*map)->source.get();
    const struct {
        Look look;
        int x, y;
    } steps[] = {
        {{1, 255, 3, false}, 0, 0},     {{1, 255, 3, false}, 37, 21},
        {{0.5, 255, 3, false}, 10, 5},  {{0.125, 255, 3, false}, 0, 0},
        {{5, 255, 3, false}, 700, 300}, {{5, 128, 3, false}, 900, 350},
        {{5, 255, 3, false}, 700, 300}, {{2, 255, 1, false}, 100, 50},
        {{2, 255, 3, true}, 100, 50},   {{0.5, 255, 3, true}, 3, 7},
        {{5, 0, 3, true}, 1000, 20},    {{1, 255, 0, false}, 0, 0},
        {{1, 255, 3, false}, 37, 21},
    };
    const RECT dest{0, 0, 200, 150};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        step.look.Apply(*map);

        // Every other step finds the pictures but not the tiles.
        if (i % 2)
            Engine::TileCache::Process().PurgeSource(source);
        const QImage quick = Draw(*map, Blank(200, 150), dest, step.x, step.y);

        Engine::Shortcuts() = {
            .keepPictures = false, .picturesBeforeLoading = false, .decodeAhead = false};
        Engine::TileCache::Process().PurgeSource(source);
        QImage plain(200, 150, QImage::Format_ARGB32);
        plain.fill(kUntouched);
        plain = Draw(*map, plain, dest, step.x, step.y).convertToFormat(QImage::Format_RGB32);
        Engine::Shortcuts() = {};
        EXPECT_EQ(Differences(quick, plain), 0);
    }
}

// A drawing larger than the caches hold puts its pictures past them: the pixels are those of the
// same view drawn in small pieces through the caches, and the device context's own setting is as
// it was. Zoom 5 cuts the zoomed tiles into blocks, zoom 1.5 groups them.
TEST(Draw, ALargeDrawingPutsThePixelsOfSmallOnes) {
    TestSupport::TempDir dir;
    auto spec = Spec(Form::C, Coding::Raw, 8, 1000, 700);
    spec.tileWidth = 128;
    spec.tileHeight = 128;
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    const int width = 1201, height = 901; // more than the streaming bytes
    ASSERT_GE(qsizetype(width) * height * 4, Platform::DeviceContext::kStreamingBytes);
    for (const double zoom : {5.0, 1.5}) {
        SCOPED_TRACE(zoom);
        SetZoom(*map, zoom);
        QImage whole = Blank(width, height);
        {
            Platform::ImageDeviceContext dc(whole);
            const RECT dest{0, 0, width, height};
            EXPECT_EQ(VSK_Draw(*map, &dc, &dest, nullptr, 37, 21), TRUE);
            EXPECT_FALSE(dc.StreamingPuts());
        }
        QImage pieces = Blank(width, height);
        {
            Platform::ImageDeviceContext dc(pieces);
            for (int y = 0; y < height; y += 151)
                for (int x = 0; x < width; x += 301) {
                    const RECT piece{x, y, x + 301, y + 151};
                    VSK_Draw(*map, &dc, &piece, nullptr, 37 + x, 21 + y);
                }
        }
        EXPECT_EQ(Differences(whole, pieces), 0);
        EXPECT_NE(whole.pixel(width - 200, height - 200), kUntouched);
    }
}

// Over more than 0x7FFF tiles drawing makes one pass that loads every tile in order, cached ones
// among them: 200 x 200 tiles of 4 x 1 pixels, the last one cached.
TEST(Draw, VeryManyTilesAreDrawnInOnePassInOrder) {
    const auto index = [](int column, int row) { return uint8_t(column * 7 + row * 13); };
    const auto source = std::make_shared<FlatTileSource>(8, 4, 1, 200, 200, index);
    Engine::MapHandle map(source);
    ASSERT_NE(Engine::TileCache::Process().GetTile(*source, 199, 199), nullptr);

    struct StopAtOnce : Engine::AbortQuery {
        bool ShouldStop() override { return true; }
    } stopAtOnce;
    for (Engine::AbortQuery* abort : {static_cast<Engine::AbortQuery*>(&stopAtOnce),
                                      static_cast<Engine::AbortQuery*>(nullptr)}) {
        const QImage drawn = DrawSource(map, Blank(800, 200), 0, 0, abort);
        int bad = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 800; ++x) {
                const bool shown = !abort || (x < 4 && y == 0);
                bad += drawn.pixel(x, y) != (shown ? source->Colour(x / 4, y) : kUntouched);
            }
        EXPECT_EQ(bad, 0) << (abort ? "stopped after the first tile" : "whole map");
    }
}

namespace {
// After `after` calls, drops every picture and tile of the source as closing its map or
// switching a layer does, while the workers still decode and make pictures; then stops the
// drawing or lets it go on.
class DropWhileDrawing : public Engine::AbortQuery {
public:
    DropWhileDrawing(const Engine::RasterSource* source, int after, bool stop)
        : source_(source), after_(after), stop_(stop) {}
    bool ShouldStop() override {
        if (++calls_ != after_)
            return false;
        Engine::PreparedTileCache::Process().PurgeSource(source_);
        Engine::TileCache::Process().PurgeSource(source_);
        return stop_;
    }

private:
    const Engine::RasterSource* source_;
    int calls_ = 0;
    const int after_;
    const bool stop_;
};
} // namespace

// The workers that decode tiles ahead make their pictures too, straight into new group pictures
// laid in shared slabs where the view is large: a first view draws the pixels of the plain way
// at zooms with groups of several sizes and with blocks, after changes of colours and quality,
// and again from the pictures it kept, also when a scroll finds groups half made, when the
// pictures and tiles are dropped while the workers run, and when the drawing stops and the map is
// closed and opened again.
TEST(Draw, PicturesMadeAheadAreThoseOfThePlainWay) {
    TestSupport::TempDir dir;
    const std::string path =
        Save(dir, VskFixture::Write(LayeredBzip2Map(1400, 900, 128, 64)).bytes);
    auto map = std::make_unique<OpenMap>(path);
    ASSERT_TRUE(*map);
    const auto source = [&] { return Engine::MapHandle::Find(**map)->source.get(); };
    const auto drop = [&] {
        Engine::PreparedTileCache::Process().PurgeSource(source());
        Engine::TileCache::Process().PurgeSource(source());
    };
    const int w = 800, h = 520;
    const RECT dest{0, 0, w, h};
    const auto plain = [&](int x, int y) {
        Engine::Shortcuts() = {
            .keepPictures = false, .picturesBeforeLoading = false, .decodeAhead = false};
        Engine::TileCache::Process().PurgeSource(source());
        QImage image = Draw(**map, Blank(w, h), dest, x, y);
        Engine::Shortcuts() = {};
        return image;
    };
    const auto withAbort = [&](Engine::AbortQuery& abort, int x, int y) {
        QImage target = Blank(w, h);
        Platform::ImageDeviceContext dc(target);
        Engine::DrawRegion(*Engine::MapHandle::Find(**map), dc, dest, nullptr, x, y, &abort);
        return target;
    };

    const struct {
        Look look;
        int x, y;
        bool cold; // else the view scrolls over pictures the one before made
    } steps[] = {
        {{1, 255, 3, false}, 30, 10, true},    {{1, 255, 3, false}, 200, 150, false},
        {{0.25, 255, 3, false}, 0, 0, true},   {{0.5, 255, 3, false}, 20, 6, true},
        {{1.5, 255, 3, false}, 50, 40, true},  {{2, 128, 3, false}, 700, 300, true},
        {{2, 255, 1, false}, 900, 500, false}, {{2, 255, 3, true}, 100, 50, true},
        {{5, 255, 3, false}, 1000, 900, true}, {{9, 255, 2, false}, 3000, 2000, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        step.look.Apply(**map);
        if (step.cold)
            drop();
        const QImage ahead = Draw(**map, Blank(w, h), dest, step.x, step.y);
        Engine::TileCache::Process().PurgeSource(source());
        const QImage kept = Draw(**map, Blank(w, h), dest, step.x, step.y);
        const QImage want = plain(step.x, step.y);
        EXPECT_EQ(Mismatches(ahead, want), 0);
        EXPECT_EQ(Mismatches(kept, want), 0);
    }

    Look{1, 255, 3, false}.Apply(**map);
    const QImage want = plain(30, 10);
    for (int after : {1, 5, 20}) {
        SCOPED_TRACE(testing::Message() << "dropped after tile " << after);
        drop();
        DropWhileDrawing dropping(source(), after, false);
        EXPECT_EQ(Mismatches(withAbort(dropping, 30, 10), want), 0);
        Engine::TileCache::Process().PurgeSource(source());
        EXPECT_EQ(Mismatches(Draw(**map, Blank(w, h), dest, 30, 10), want), 0);

        drop();
        DropWhileDrawing stopping(source(), after, true);
        withAbort(stopping, 30, 10);
        map = std::make_unique<OpenMap>(path);
        ASSERT_TRUE(*map);
        EXPECT_EQ(Mismatches(Draw(**map, Blank(w, h), dest, 30, 10), want), 0);
    }
}
