// Drawing maps onto a device context: pixel for pixel against ImageMagick's reading of the same
// image, at zoom 1 and zoomed by the sampling rule, high-quality reduction against a box filter,
// the two passes and the abort, clipping and placement.

#include "EngineTestSupport.h"
#include "MapHandle.h"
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

int Differences(const QImage& a, const QImage& b, int tolerance = 0) {
    int bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++bad;
        }
    return bad;
}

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

            // The whole map into a larger target: the rest stays untouched.
            const QImage all = Draw(*map, Blank(size[0] + 9, size[1] + 5),
                                    RECT{0, 0, size[0] + 9, size[1] + 5}, 0, 0);
            EXPECT_EQ(Differences(all.copy(0, 0, size[0], size[1]),
                                  Sampled(source, zoom, 0, 0, size[0], size[1])),
                      0)
                << bits << " bits at zoom " << zoom;
            EXPECT_EQ(all.pixel(size[0] + 3, 1), kUntouched);
            EXPECT_EQ(all.pixel(1, size[1] + 2), kUntouched);

            // A scrolled view that starts inside a tile.
            const int x = int(13 * zoom) + 1, y = int(7 * zoom) + 1;
            const int w = size[0] - x - 1, h = size[1] - y - 1;
            const QImage part = Draw(*map, Blank(w, h), RECT{0, 0, w, h}, x, y);
            EXPECT_EQ(Differences(part, Sampled(source, zoom, x, y, w, h)), 0)
                << bits << " bits at zoom " << zoom << ", scrolled";
        }
    }
}

// Each zoomed pixel against the exact area average of the source pixels it covers.
TEST(Draw, HighQualityReductionIsABoxAverage) {
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::RunLength, 8);
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    const QImage source = ReadBack(dir, spec.image);
    ASSERT_EQ(VSK_SetHighQuality(*map, 5), TRUE);
    ASSERT_EQ(VSK_GetHighQuality(*map), TRUE);
    for (double zoom : {0.5, 0.3125, 0.25, 0.0625}) {
        SetZoom(*map, zoom);
        int size[2];
        ASSERT_TRUE(VSK_GetSize(*map, size));
        const QImage drawn =
            Draw(*map, Blank(size[0], size[1]), RECT{0, 0, size[0], size[1]}, 0, 0);
        int bad = 0;
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x) {
                double sum[3] = {0, 0, 0}, area = 0;
                const double x0 = x / zoom, x1 = (x + 1) / zoom, y0 = y / zoom, y1 = (y + 1) / zoom;
                for (int sy = int(y0); sy < y1; ++sy)
                    for (int sx = int(x0); sx < x1; ++sx) {
                        const double a = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                         (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                        const QRgb c = source.pixel(sx, sy);
                        sum[0] += a * qRed(c);
                        sum[1] += a * qGreen(c);
                        sum[2] += a * qBlue(c);
                        area += a;
                    }
                const QRgb got = drawn.pixel(x, y);
                bad += std::abs(qRed(got) - sum[0] / area) > 1 ||
                       std::abs(qGreen(got) - sum[1] / area) > 1 ||
                       std::abs(qBlue(got) - sum[2] / area) > 1;
            }
        EXPECT_EQ(bad, 0) << "zoom " << zoom;
    }

    // Enlarged, high quality draws as normal mode does.
    SetZoom(*map, 2.0);
    const QImage enlarged = Draw(*map, Blank(140, 90), RECT{0, 0, 140, 90}, 0, 0);
    EXPECT_EQ(Differences(enlarged, Sampled(source, 2.0, 0, 0, 140, 90)), 0);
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

    QImage target = Blank(90, 60);
    {
        Platform::ImageDeviceContext dc(target);
        dc.IntersectClipRect(QRect(0, 0, 40, 60));
        const auto before = dc.ClipRegion();
        const RECT dest{0, 0, 90, 60}, clip{0, 0, 90, 30};
        // Map pixel (-10, -5) at the top-left: the map starts at (10, 5).
        EXPECT_EQ(VSK_Draw(*map, &dc, &dest, &clip, -10, -5), TRUE);
        EXPECT_EQ(dc.ClipRegion(), before);
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            const bool shown = x >= 10 && x < 40 && y >= 5 && y < 30;
            const QRgb want = shown ? source.pixel(x - 10, y - 5) : kUntouched;
            ASSERT_EQ(target.pixel(x, y), want) << x << "," << y;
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
// A 64 x 32 map of 32 x 16 tiles whose every pixel is one grey index.
class GreySource : public Engine::RasterSource {
public:
    explicit GreySource(uint8_t index) : index_(index) {
        header_.biWidth = 32;
        header_.biHeight = 16;
        header_.biBitCount = 8;
        header_.biClrUsed = 256;
        for (int i = 0; i < 256; ++i)
            palette_.push_back(RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0});
        imageWidth_ = 64;
        imageHeight_ = 32;
        tileBytes_ = 32 * 16;
        tilesPerRow_ = 2;
        tileRows_ = 2;
    }
    void ReadTile(int, int, uint8_t* tile) override { std::memset(tile, index_, tileBytes_); }

private:
    uint8_t index_;
};
} // namespace

// Pictures of a freed source's tiles are dropped with it: a source made later in the same
// memory draws its own pixels.
TEST(Draw, ANewSourceNeverShowsTheTilesOfAFreedOne) {
    alignas(GreySource) unsigned char place[sizeof(GreySource)];
    for (uint8_t index : {10, 200}) {
        Engine::MapHandle map(std::shared_ptr<Engine::RasterSource>(
            new (place) GreySource(index), [](Engine::RasterSource* s) { s->~RasterSource(); }));
        QImage target = Blank(64, 32);
        {
            Platform::ImageDeviceContext dc(target);
            Engine::DrawRegion(map, dc, RECT{0, 0, 64, 32}, nullptr, 0, 0);
        }
        EXPECT_EQ(target.pixel(40, 20), qRgb(index, index, index));
    }
}
