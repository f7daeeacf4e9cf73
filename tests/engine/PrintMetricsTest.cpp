// The ground length of a map pixel and the scale bar's step.

#include "PrintMetrics.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

std::string SaveMap(const TestSupport::TempDir& dir, uint16_t georefType,
                    std::array<double, 4> georef, const char* name) {
    auto spec = Spec(Form::C, Coding::Raw, 8, 64, 48);
    spec.georefType = georefType;
    spec.georef = georef;
    return Save(dir, VskFixture::Write(spec).bytes, name);
}

} // namespace

TEST(PrintMetrics, MapPixelMetresIsAGroundLengthForEveryWorldKind) {
    TestSupport::TempDir dir;
    // Gauss-Krueger zone 3, 10 m per pixel.
    OpenMap gk(SaveMap(dir, 1, {3499000, 3499640, 5550000, 5549520}, "gk.vsk"));
    // Geographic, 0.0001 degrees per pixel at 50 degrees north on the zone's central meridian:
    // 7.169 m on the Bessel ellipsoid, not 0.0001.
    OpenMap geographic(SaveMap(dir, 2, {9.0, 9.0064, 50.0, 49.9952}, "geo.vsk"));
    OpenMap plain(SaveMap(dir, 0, {0, 0, 0, 0}, "plain.vsk"));
    ASSERT_TRUE(gk && geographic && plain);

    const auto gkMetres = Engine::MapPixelMetres(*gk);
    ASSERT_TRUE(gkMetres);
    EXPECT_NEAR(*gkMetres, 10.0, 1e-6);
    double zoom = 2;
    ASSERT_TRUE(VSK_SetZoomFactor(*gk, &zoom));
    EXPECT_NEAR(*Engine::MapPixelMetres(*gk), 10.0 / zoom, 1e-6);

    const auto geoMetres = Engine::MapPixelMetres(*geographic);
    ASSERT_TRUE(geoMetres);
    EXPECT_NEAR(*geoMetres, 7.169, 0.01);

    // No georeference, no handle: no length, not 0.
    EXPECT_FALSE(Engine::MapPixelMetres(*plain));
    EXPECT_FALSE(Engine::MapPixelMetres(0));
}

TEST(PrintMetrics, ScaleBarStepRoundsUpToOneTwoOrFive) {
    const struct {
        double metresPerPixel;
        int labelLength;
        double metres;
        const char* unit;
        double label; // the first step in the unit
    } cases[] = {
        {0.1, 50, 5, "m", 5},       {0.1, 11, 2, "m", 2},        {1, 30, 50, "m", 50},
        {1, 10, 10, "m", 10},       {0.1, 10, 1, "m", 1},        {10, 60, 1000, "km", 1},
        {0.001, 50, 0.05, "cm", 5}, {1e-5, 50, 5e-4, "mm", 0.5}, {100, 50, 5000, "km", 5},
        {1e5, 50, 5e6, "tkm", 5},   {0.02, 50, 1, "m", 1},       {10, 50, 500, "m", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metresPerPixel << " x " << c.labelLength);
        const auto step = Engine::ScaleBarStepFor(c.metresPerPixel, c.labelLength);
        ASSERT_TRUE(step);
        EXPECT_NEAR(step->metres, c.metres, c.metres * 1e-9);
        EXPECT_NEAR(step->pixels, c.metres / c.metresPerPixel, 1e-6);
        EXPECT_STREQ(step->unit, c.unit);
        EXPECT_NEAR(step->metres * step->perMetre, c.label, 1e-9);
    }
    // A length that is not a positive finite number gives no bar rather than an endless search.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (double metresPerPixel : {0.0, -1.0, kNaN, kInf, -kInf})
        EXPECT_FALSE(Engine::ScaleBarStepFor(metresPerPixel, 50)) << metresPerPixel;
}

TEST(PrintMetrics, LargestPrintedSizeTurnsToTheReferenceAndLimitsThePage) {
    using Engine::PrintedPage;
    const PrintedPage landscape{280, 200, 6614, 4724};
    const PrintedPage portrait{210, 297, 4960, 7016};
    const struct {
        PrintedPage page;
        int largestWidth;
        int largestHeight;
        bool portraitReference;
        PrintedPage limited;
    } cases[] = {
        // 200 x 280 is turned to the landscape page and limits nothing.
        {landscape, 200, 280, false, landscape},
        {portrait, 100, 150, true, {100, 150, 2362, 3543}},
        {portrait, 150, 100, true, {100, 150, 2362, 3543}},
        // A landscape reference (a wide window) on a portrait page: 280 x 200 limits the height.
        {portrait, 200, 280, false, {210, 200, 4960, 4725}},
        {portrait, 300, 400, true, portrait},
        {portrait, 0, 0, true, portrait},
        {portrait, 0, 100, true, {210, 100, 4960, 2362}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largestWidth << " x " << c.largestHeight);
        const PrintedPage limited = Engine::LimitToLargestSize(
            c.page, c.largestWidth, c.largestHeight, c.portraitReference);
        EXPECT_DOUBLE_EQ(limited.widthMm, c.limited.widthMm);
        EXPECT_DOUBLE_EQ(limited.heightMm, c.limited.heightMm);
        EXPECT_EQ(limited.widthPixels, c.limited.widthPixels);
        EXPECT_EQ(limited.heightPixels, c.limited.heightPixels);
    }
}
