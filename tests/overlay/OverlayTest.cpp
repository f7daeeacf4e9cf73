// The overlay blender: blending against ImageMagick's composition of the same pictures, the
// pixel step, the visibility by relative pixel size, the order of items, overlays reaching past
// the base map or without georeference, placement as VSK_Draw places, and the list's limits.

#include "EngineTestSupport.h"
#include "OverlayBlender.h"

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace EngineTest;

namespace {

const QRgb kUntouched = qRgb(1, 254, 3);

// A map of 1 m pixels whose top-left corner lies at the given Gauss-Krueger point.
VskFixture::MapSpec GeoMap(VskFixture::Image image, double easting, double northing,
                           double metresPerPixel = 1) {
    VskFixture::MapSpec spec;
    spec.image = std::move(image);
    spec.georefType = 1;
    spec.georef = {easting, easting + spec.image.width * metresPerPixel, northing,
                   northing - spec.image.height * metresPerPixel};
    return spec;
}

// An image of 8-bit pixels whose palette holds white at 0 and black at 1.
VskFixture::Image WithWhiteAndBlack(int width, int height, uint32_t seed) {
    auto im = VskFixture::MakeImage(width, height, 8, seed);
    im.palette[0] = RGBQUAD{255, 255, 255, 0};
    im.palette[1] = RGBQUAD{0, 0, 0, 0};
    for (size_t i = 2; i < im.palette.size(); ++i)
        if (im.palette[i].rgbBlue + im.palette[i].rgbGreen + im.palette[i].rgbRed == 0 ||
            im.palette[i].rgbBlue + im.palette[i].rgbGreen + im.palette[i].rgbRed == 765)
            im.palette[i].rgbRed = 100;
    // Plenty of both, in runs.
    for (size_t i = 0; i < im.pixels.size(); ++i)
        if (i % 11 < 3)
            im.pixels[i] = uint32_t(i / 11 % 2);
    return im;
}

// A map of one colour index everywhere.
VskFixture::Image Flat(int width, int height, RGBQUAD colour) {
    VskFixture::Image im;
    im.width = width;
    im.height = height;
    im.bitCount = 8;
    im.palette = {colour};
    im.pixels.assign(size_t(width) * size_t(height), 0);
    return im;
}

class OverlayTest : public testing::Test {
protected:
    VSK_MapHandle Open(const VskFixture::MapSpec& spec) {
        const std::string path =
            Save(dir_, VskFixture::Write(spec).bytes, "m" + std::to_string(maps_.size()) + ".vsk");
        maps_.push_back(std::make_unique<OpenMap>(path));
        EXPECT_TRUE(*maps_.back());
        return **maps_.back();
    }

    static OverlayItem Item(VSK_MapHandle map, COLORREF black, int weight) {
        OverlayItem item{};
        item.map = map;
        item.black = black;
        item.baseWeight = BYTE(weight);
        return item;
    }

    static QImage Draw(VSK_MapHandle base, std::vector<OverlayItem> items, RECT dest, int x = 0,
                       int y = 0, int stride = 16, QSize size = QSize(64, 48)) {
        QImage target(size, QImage::Format_RGB32);
        target.fill(kUntouched);
        Platform::ImageDeviceContext dc(target);
        // Items `stride` bytes apart, each holding as much of an OverlayItem as fits.
        std::vector<uint8_t> bytes(items.size() * size_t(stride), 0);
        for (size_t i = 0; i < items.size(); ++i)
            std::memcpy(&bytes[i * size_t(stride)], &items[i], size_t(std::min(stride, 32)));
        OverlayList* list = VSK_Overlay_AllocEx(reinterpret_cast<OverlayItem*>(bytes.data()),
                                                int(items.size()), stride);
        EXPECT_NE(list, nullptr);
        VSK_Overlay_Draw(base, &dc, &dest, nullptr, x, y, list);
        VSK_Overlay_Free(list);
        return target;
    }

    static QImage PlainDraw(VSK_MapHandle base, RECT dest, int x = 0, int y = 0,
                            QSize size = QSize(64, 48)) {
        QImage target(size, QImage::Format_RGB32);
        target.fill(kUntouched);
        Platform::ImageDeviceContext dc(target);
        EXPECT_TRUE(VSK_Draw(base, &dc, &dest, nullptr, x, y));
        return target;
    }

    // The image as a 24-bit BMP file through its palette.
    std::filesystem::path Bmp(const VskFixture::Image& im, const std::string& name) {
        const auto bits = im.BottomUpBits();
        const auto path = dir_.Path() / name;
        EXPECT_TRUE(TestSupport::WriteBmp(path, im.Dib(bits)));
        return path;
    }

    TestSupport::TempDir dir_;
    std::vector<std::unique_ptr<OpenMap>> maps_;
};

TEST_F(OverlayTest, BlendsAsImageMagickComposesTheSamePictures) {
    const auto baseImage = VskFixture::MakeImage(64, 48, 8, 3);
    const auto overImage = WithWhiteAndBlack(64, 48, 4);
    const VSK_MapHandle base = Open(GeoMap(baseImage, 3500000, 5500048));
    const VSK_MapHandle over = Open(GeoMap(overImage, 3500000, 5500048));
    const int weight = 100;
    const QImage drawn = Draw(base, {Item(over, TALVORA_RGB(255, 0, 0), weight)}, {0, 0, 64, 48});

    // White overlay pixels vanish, black ones become red, the rest dissolves into the base by
    // the overlay's share.
    const auto out = dir_.Path() / "composed.bmp";
    const double percent = (255.0 - weight) * 100 / 255;
    ASSERT_TRUE(TestSupport::RunCommand(
        "convert '" + Bmp(baseImage, "base.bmp").string() + "' \\( '" +
        Bmp(overImage, "over.bmp").string() +
        "' -fill 'rgb(255,0,0)' -opaque black -transparent white \\) -compose dissolve "
        "-define compose:args=" +
        std::to_string(percent) + " -composite -type TrueColor 'BMP3:" + out.string() + "'"));
    const auto expected = TestSupport::ReadWithImageMagick(out);
    ASSERT_TRUE(expected);
    int bad = 0, blended = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = drawn.pixel(x, y), q = expected->pixel(x, y);
            bad += std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                   std::abs(qBlue(p) - qBlue(q)) > 1;
            blended += overImage.At(x, y) > 1;
        }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(blended, 500);
}

TEST(OverlayPixelStep, GrowsWithTheDrawnArea) {
    const struct {
        int64_t w, h;
        int step;
    } cases[] = {
        {2000, 2000, 1},   {5000, 5000, 2}, {4000, 5000, 2},   {1, 19999999, 1}, {20000, 20000, 4},
        {40000, 40000, 8}, {1, 1, 1},       {1, 200000000, 8}, // narrower than the step
        {200000000, 1, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Overlay::PixelStep(c.w, c.h), c.step) << c.w << " x " << c.h;
}

TEST_F(OverlayTest, ShowsAnItemOnlyWithinItsRangeOfRelativePixelSizes) {
    const VSK_MapHandle base = Open(GeoMap(Flat(64, 48, {255, 255, 0, 0}), 3500000, 5500048));
    // Pixels of 1.5 m over the base's 1 m pixels.
    const VSK_MapHandle over = Open(GeoMap(Flat(64, 48, {0, 0, 0, 0}), 3500000, 5500048, 1.5));
    const QRgb red = qRgb(255, 0, 0);
    const struct {
        double smallest, largest;
        int stride;
        bool shows;
    } cases[] = {
        {2.0, 0, 32, false},  {1.0, 0, 32, true}, {1.0, 1.4, 32, false},
        {1.4, 1.6, 32, true}, {0, 0, 32, true},   {2.0, 0, 16, true}, // sizes not read
        {0, 1.2, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.smallest << ".." << c.largest << " /" << c.stride);
        OverlayItem item = Item(over, TALVORA_RGB(255, 0, 0), 0);
        item.smallestSize = c.smallest;
        item.largestSize = c.largest;
        const QImage target = Draw(base, {item}, {0, 0, 64, 48}, 0, 0, c.stride);
        EXPECT_EQ(target.pixel(10, 10) == red, c.shows);
    }
}

TEST_F(OverlayTest, TheFirstOfTwoOverlappingItemsEndsOnTop) {
    const VSK_MapHandle base = Open(GeoMap(Flat(64, 48, {255, 255, 255, 0}), 3500000, 5500048));
    // The first covers the left two thirds, the second the right two thirds.
    const VSK_MapHandle first = Open(GeoMap(Flat(40, 48, {0, 0, 200, 0}), 3500000, 5500048));
    const VSK_MapHandle second = Open(GeoMap(Flat(40, 48, {200, 0, 0, 0}), 3500024, 5500048));
    const QImage drawn = Draw(base, {Item(first, 0, 0), Item(second, 0, 0)}, {0, 0, 64, 48});
    EXPECT_EQ(drawn.pixel(10, 20), qRgb(200, 0, 0));
    EXPECT_EQ(drawn.pixel(30, 20), qRgb(200, 0, 0)); // both: the first
    EXPECT_EQ(drawn.pixel(50, 20), qRgb(0, 0, 200));
}

TEST_F(OverlayTest, AnOverlayReachingPastTheBasesRightEdgeKeepsItsScale) {
    const VSK_MapHandle base = Open(GeoMap(Flat(64, 48, {255, 255, 255, 0}), 3500000, 5500048));
    // Columns of four colours, starting at the base's column 32 and reaching 32 columns past
    // its right edge.
    auto stripes = VskFixture::MakeImage(64, 48, 8, 9);
    stripes.palette = {{0, 0, 200, 0}, {0, 200, 0, 0}, {200, 0, 0, 0}, {0, 200, 200, 0}};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.pixels[size_t(y) * 64 + size_t(x)] = uint32_t(x % 4);
    const VSK_MapHandle over = Open(GeoMap(stripes, 3500032, 5500048));
    const QImage drawn = Draw(base, {Item(over, 0, 0)}, {0, 0, 96, 48}, 0, 0, 16, QSize(96, 48));
    for (int x = 32; x < 64; ++x) {
        const RGBQUAD c = stripes.palette[size_t((x - 32) % 4)];
        EXPECT_EQ(drawn.pixel(x, 20), qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x;
    }
    EXPECT_EQ(drawn.pixel(10, 20), qRgb(255, 255, 255));
}

// A map blended over its own duplicate, in place of what it covers, leaves every pixel as it
// was: the overlay's positions, computed through both georeferences, carry rounding errors that
// must neither move a read to the neighbouring pixel nor let a position on the right or bottom
// edge count as inside.
TEST_F(OverlayTest, AMapBlendedOverItselfChangesNoPixel) {
    auto image = VskFixture::MakeImage(132, 104, 8, 5);
    // Neither white nor black, which the blender treats apart.
    for (RGBQUAD& c : image.palette)
        c.rgbRed = uint8_t(std::clamp<int>(c.rgbRed, 1, 254));
    const VSK_MapHandle base = Open(GeoMap(image, 3512345, 5498765));
    const VSK_MapHandle white = Open(GeoMap(Flat(132, 104, {255, 255, 255, 0}), 3512345, 5498765));
    const VSK_MapHandle copy = VSK_Duplicate(base);
    ASSERT_NE(copy, 0u);
    for (const double zoom : {1.0, 0.5, 0.25}) {
        SCOPED_TRACE(zoom);
        for (const VSK_MapHandle map : {base, white, copy}) {
            double z = zoom;
            ASSERT_TRUE(VSK_SetZoomFactor(map, &z));
            ASSERT_EQ(z, zoom);
        }
        // Past the map's right and bottom edges as well.
        const RECT dest{0, 0, 140, 110};
        const QImage alone = Draw(base, {Item(white, 0, 0)}, dest, 0, 0, 16, QSize(140, 110));
        const QImage blended = Draw(base, {Item(copy, 0, 0)}, dest, 0, 0, 16, QSize(140, 110));
        int changed = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (alone.pixel(x, y) != blended.pixel(x, y) && ++changed <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(changed, 0);
    }
    VSK_Close(copy);
}

TEST_F(OverlayTest, AnOverlayWithoutGeoreferenceLeavesTheBaseAsItIs) {
    const auto baseImage = VskFixture::MakeImage(64, 48, 8, 3);
    const VSK_MapHandle base = Open(GeoMap(baseImage, 3500000, 5500048));
    VskFixture::MapSpec plain;
    plain.image = Flat(64, 48, {0, 0, 200, 0});
    const VSK_MapHandle over = Open(plain);
    EXPECT_EQ(Draw(base, {Item(over, 0, 0)}, {0, 0, 64, 48}), PlainDraw(base, {0, 0, 64, 48}));
}

TEST_F(OverlayTest, PlacesTheBaseMapAsVskDrawDoes) {
    const VSK_MapHandle base = Open(GeoMap(VskFixture::MakeImage(64, 48, 8, 3), 3500000, 5500048));
    const VSK_MapHandle white = Open(GeoMap(Flat(64, 48, {255, 255, 255, 0}), 3500000, 5500048));
    const RECT dest{100, 50, 150, 90};
    EXPECT_EQ(Draw(base, {Item(white, 0, 0)}, dest, 5, 3, 16, QSize(160, 100)),
              PlainDraw(base, dest, 5, 3, QSize(160, 100)));
    // Without an item that names a map the engine draws.
    EXPECT_EQ(Draw(base, {Item(0, 0, 0)}, dest, 5, 3, 16, QSize(160, 100)),
              PlainDraw(base, dest, 5, 3, QSize(160, 100)));
}

TEST(OverlayList, RefusesStridesShorterThanAnItemAndNegativeCounts) {
    OverlayItem items[2]{};
    const struct {
        int count, stride;
        bool made;
    } cases[] = {{2, 16, true},  {2, 32, true}, {0, 16, true},
                 {2, 15, false}, {2, 0, false}, {-1, 16, false}};
    for (const auto& c : cases) {
        OverlayList* list = VSK_Overlay_AllocEx(items, c.count, c.stride);
        EXPECT_EQ(list != nullptr, c.made) << c.count << "/" << c.stride;
        VSK_Overlay_Free(list);
    }
    EXPECT_EQ(VSK_Overlay_Alloc(items, -3), nullptr);
    OverlayList* list = VSK_Overlay_Alloc(items, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->stride, 16);
    EXPECT_EQ(list->pixelStep, 0);
    VSK_Overlay_Free(list);
}

} // namespace
