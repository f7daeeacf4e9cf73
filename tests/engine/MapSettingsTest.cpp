// Zoom steps and limits, the dimmer, palette layers and the palette-group model.

#include "EngineTestSupport.h"
#include "MapHandle.h"
#include "PaletteGroups.h"

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

VskFixture::MapSpec TileSpec(int tileWidth, int tileHeight, int width = 300, int height = 210) {
    auto spec = Spec(Form::C, Coding::Raw, 8, width, height);
    spec.tileWidth = tileWidth;
    spec.tileHeight = tileHeight;
    return spec;
}

// A palette whose entry i is (i, 255 - i, i / 2), one pixel of every index in a 16 x 16 image.
VskFixture::MapSpec EveryIndex() {
    auto spec = Spec(Form::C, Coding::Raw, 8, 32, 16);
    spec.tileWidth = 32;
    spec.tileHeight = 16;
    spec.image.palette.clear();
    for (int i = 0; i < 256; ++i)
        spec.image.palette.push_back(RGBQUAD{uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0});
    // The 512 pixels hold each index twice: index i lies at (i % 32, i / 32) and again 8 rows
    // further down. DrawnIndex relies on this layout, as does the pixel read at (31, 7) for index
    // 7 x 32 + 31 = 255.
    for (int i = 0; i < 32 * 16; ++i)
        spec.image.pixels[size_t(i)] = uint32_t(i % 256);
    return spec;
}

// Must follow the palette formula in EveryIndex, whose colours it repeats as QRgb.
QRgb Entry(int i) {
    return qRgb(i, 255 - i, i / 2);
}

// The colour drawn for palette index i of EveryIndex().
QRgb DrawnIndex(VSK_MapHandle map, int i) {
    QImage target(32, 16, QImage::Format_RGB32);
    {
        Platform::ImageDeviceContext dc(target);
        const RECT dest{0, 0, 32, 16};
        EXPECT_TRUE(VSK_Draw(map, &dc, &dest, nullptr, 0, 0));
    }
    return target.pixel(i % 32, i / 32);
}

} // namespace

TEST(MapSettings, ZoomIsRoundedToWholeStepsOfTheTile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The step is one over the greatest common divisor of the tile's sides, so a scaled tile keeps
    // whole sides: 256 x 200 has divisor 8 and steps of 0.125. The factor goes to the nearest
    // step, for 0.3 and 256 x 256 from 76.8 to 77 steps. Zero is raised to one step and infinity
    // lowered to the largest zoom, while negative values and NaN are refused.
    const struct {
        int tileWidth, tileHeight;
        double factor;
        double want; // 0: refused, the zoom stays 1
    } cases[] = {
        {256, 256, 0.3, 77.0 / 256},
        {256, 256, 1000, 32767.0 / 256},
        {256, 256, 0, 1.0 / 256},
        {256, 256, inf, 32767.0 / 256},
        {256, 256, 1, 1},
        {256, 200, 2.0, 2.0},
        {256, 200, 0.01, 0.125},
        {256, 200, 1e9, 127.875},
        {32, 16, 0.3, 0.3125},
        {256, 256, -0.5, 0},
        {256, 256, -inf, 0},
        {256, 256, nan, 0},
    };
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        OpenMap map(Save(dir, VskFixture::Write(TileSpec(c.tileWidth, c.tileHeight)).bytes));
        ASSERT_TRUE(map);
        double factor = c.factor;
        EXPECT_EQ(VSK_SetZoomFactor(*map, &factor), c.want != 0 ? TRUE : FALSE) << c.factor;
        double zoom = 0;
        ASSERT_TRUE(VSK_GetZoomFactor(*map, &zoom));
        const double want = c.want != 0 ? c.want : 1.0;
        EXPECT_EQ(zoom, want) << c.tileWidth << "x" << c.tileHeight << " " << c.factor;
        if (c.want != 0) {
            EXPECT_EQ(factor, c.want);
        }
        int size[2];
        ASSERT_TRUE(VSK_GetSize(*map, size));
        // Sizes are cut, not rounded: 210 x 77 / 256 = 63.16 gives 63, and at zoom 1/256 the
        // height 210 / 256 gives 0.
        EXPECT_EQ(size[0], int(std::floor(300 * want)));
        EXPECT_EQ(size[1], int(std::floor(210 * want)));
    }
}

TEST(MapSettings, ZoomInfoAnswersTheSmallestAndLargestZoom) {
    // The largest zoom is the last step that keeps the longer tile side at or below 32767. For 32
    // x 16 the step is 1/16: 16383 steps make 32 x 16383 / 16 = 32766, and one more would make
    // 32768. The smallest zoom is a single step.
    const struct {
        int tileWidth, tileHeight;
        double smallest, largest;
    } cases[] = {{256, 256, 1.0 / 256, 32767.0 / 256},
                 {256, 200, 0.125, 127.875},
                 {32, 16, 1.0 / 16, 16383.0 / 16}};
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        OpenMap map(Save(dir, VskFixture::Write(TileSpec(c.tileWidth, c.tileHeight)).bytes));
        ASSERT_TRUE(map);
        double info[2] = {0, 0};
        ASSERT_TRUE(VSK_GetZoomInfo(*map, info));
        EXPECT_EQ(info[0], c.smallest);
        EXPECT_EQ(info[1], c.largest);
    }
}

TEST(MapSettings, DimmerScalesPaletteAndTrueColourValues) {
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(EveryIndex()).bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetDimmer(*map), 255);
    // The setter answers whether the level changed, so setting the present level gives FALSE.
    EXPECT_FALSE(VSK_SetDimmer(*map, 255));
    ASSERT_TRUE(VSK_SetDimmer(*map, 128));
    // Palette values: (v x 128 + 127) / 255.
    const struct {
        int index;
        QRgb want;
    } palette[] = {{255, qRgb(128, 0, 64)}, {1, qRgb(1, 127, 0)}, {0, qRgb(0, 128, 0)}};
    for (const auto& c : palette)
        EXPECT_EQ(DrawnIndex(*map, c.index), c.want) << c.index;
    // The stored palette stays as it is; pixel reads give the dimmed colour.
    DWORD stored = 0;
    ASSERT_TRUE(VSK_GetColor(*map, 255, &stored));
    EXPECT_EQ(stored, 0x00FF007Fu);
    EXPECT_EQ(ReadPixel(*map, 31, 7, true), (std::vector<uint8_t>{64, 0, 128, 0}));

    // The level is kept as a byte.
    ASSERT_TRUE(VSK_SetDimmer(*map, 0));
    // 256 is kept as 0, which is the present level, so nothing changes; -1 is kept as 255.
    EXPECT_FALSE(VSK_SetDimmer(*map, 256));
    ASSERT_TRUE(VSK_SetDimmer(*map, -1));
    EXPECT_EQ(VSK_GetDimmer(*map), 255);

    // True colour: v x 128 / 255, truncated.
    auto spec = Spec(Form::C, Coding::Raw, 24, 2, 1);
    // The values read 0xRRGGBB. Green 1 becomes 128 / 255 = 0 here, whereas the palette formula
    // keeps it at (128 + 127) / 255 = 1.
    spec.image.pixels = {0xFF0180, 0x01FF00};
    OpenMap rgb(Save(dir, VskFixture::Write(spec).bytes, "rgb.vsk"));
    ASSERT_TRUE(rgb);
    ASSERT_TRUE(VSK_SetDimmer(*rgb, 128));
    QImage target(2, 1, QImage::Format_RGB32);
    {
        Platform::ImageDeviceContext dc(target);
        const RECT dest{0, 0, 2, 1};
        ASSERT_TRUE(VSK_Draw(*rgb, &dc, &dest, nullptr, 0, 0));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(128, 0, 64));
    EXPECT_EQ(target.pixel(1, 0), qRgb(0, 128, 0));
}

TEST(MapSettings, SwitchedOffLayersTakeTheColourOfTheirGroupsFirstEntry) {
    auto spec = EveryIndex();
    // A layer is a mask, a lowest and a highest value, and a name. An index belongs to it if its
    // masked bits lie in that range: 0xF7 & 0xF0 = 240 is within 16 to 240, although 0xF7 itself
    // is 247.
    spec.layers = {{0x0F, 1, 15, "Gelände"}, {0xF0, 16, 240, "Gewässer"}};
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetNumLayers(*map), 2);
    EXPECT_STREQ(VSK_GetLayerName(*map, 1), "Gewässer");
    EXPECT_EQ(VSK_GetLayerName(*map, 2), nullptr);
    EXPECT_EQ(VSK_GetLayerActivation(*map), 3u);
    EXPECT_FALSE(VSK_SetLayerActivation(*map, 3));

    const struct {
        // Bit n stands for layer n. With mask 1 the second layer is off, so index 0x35 loses its
        // 0xF0 bits and shows entry 0x05; index 0x05 has none of those bits, lies outside the
        // layer and keeps its colour.
        DWORD mask;
        int index;
        int shows; // the entry whose colour is drawn
    } cases[] = {
        {1, 0x35, 0x05},
        {1, 0x05, 0x05},
        {1, 0xF7, 0x07},
        {1, 0x10, 0x00},
        {2, 0x35, 0x30},
        {2, 0x30, 0x30},
        {2, 0x0F, 0x00},
        // Layer 0 is applied first: 0x05 already shows entry 0, so 0x35 does too.
        {0xFFFFFFFC, 0x35, 0x00},
        {3, 0x35, 0x35},
    };
    for (const auto& c : cases) {
        // Neighbouring cases repeat a mask, for which the call gives FALSE, so its answer is not
        // checked. The mask is kept whole, including bits that have no layer, as 0xFFFFFFFC shows.
        VSK_SetLayerActivation(*map, c.mask);
        EXPECT_EQ(VSK_GetLayerActivation(*map), c.mask);
        EXPECT_EQ(DrawnIndex(*map, c.index), Entry(c.shows))
            << "mask " << c.mask << ", index " << c.index;
    }
}

TEST(MapSettings, EveryExportRefusesAnUnknownHandle) {
    for (VSK_MapHandle h : {0u, 0xDEADBEEFu}) {
        QImage target(4, 4, QImage::Format_RGB32);
        Platform::ImageDeviceContext dc(target);
        const RECT dest{0, 0, 4, 4};
        double d[2] = {7, 7};
        EXPECT_FALSE(VSK_Draw(h, &dc, &dest, nullptr, 0, 0));
        EXPECT_FALSE(VSK_NewPalette(h, 0, FALSE));
        EXPECT_EQ(VSK_GetNumLayers(h), 0);
        EXPECT_EQ(VSK_GetLayerName(h, 0), nullptr);
        EXPECT_EQ(VSK_GetLayerActivation(h), 0u);
        EXPECT_FALSE(VSK_SetLayerActivation(h, 1));
        EXPECT_EQ(VSK_GetDimmer(h), 0);
        EXPECT_FALSE(VSK_SetDimmer(h, 3));
        EXPECT_FALSE(VSK_SetZoomFactor(h, d));
        EXPECT_FALSE(VSK_GetZoomFactor(h, d));
        EXPECT_FALSE(VSK_GetZoomInfo(h, d));
        EXPECT_FALSE(VSK_GetHighQuality(h));
        EXPECT_FALSE(VSK_SetHighQuality(h, TRUE));
        EXPECT_EQ(d[0], 7);
    }
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(EveryIndex()).bytes));
    QImage target(4, 4, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, 4, 4};
    EXPECT_FALSE(VSK_Draw(*map, nullptr, &dest, nullptr, 0, 0));
    EXPECT_FALSE(VSK_Draw(*map, &dc, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(VSK_SetZoomFactor(*map, nullptr));
    EXPECT_FALSE(VSK_GetZoomInfo(*map, nullptr));
    EXPECT_FALSE(VSK_NewPalette(*map, 0, TRUE));
}

TEST(PaletteGroups, MembersPalettesAreInterleavedInJoiningOrder) {
    auto two = Spec(Form::C, Coding::Raw, 1, 32, 16);
    two.image.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    auto four = Spec(Form::C, Coding::Raw, 8, 32, 16);
    four.image.palette = {{10, 11, 12, 0}, {13, 14, 15, 0}, {16, 17, 18, 0}, {19, 20, 21, 0}};
    TestSupport::TempDir dir;
    OpenMap a(Save(dir, VskFixture::Write(two).bytes, "a.vsk"));
    OpenMap b(Save(dir, VskFixture::Write(four).bytes, "b.vsk"));
    ASSERT_TRUE(a && b);
    Engine::MapHandle& ha = *Engine::MapHandle::Find(*a);
    Engine::MapHandle& hb = *Engine::MapHandle::Find(*b);
    // Each map opens into a group of its own.
    ASSERT_TRUE(ha.paletteGroup && hb.paletteGroup);
    EXPECT_NE(ha.paletteGroup, hb.paletteGroup);
    EXPECT_EQ(ha.paletteGroup->Palette().size(), 2u);

    // Windows 11 and 12 are children of top-level window 10; window 20 stands alone.
    const auto parentOf = [](HWND w) -> HWND { return w == 11 || w == 12 ? 10 : 0; };
    auto& table = Engine::WindowGroupTable::Process();
    // The table is shared by the whole process, so counts are compared with the value at the
    // start.
    const size_t groupsBefore = table.Count();
    Engine::WindowGroup& group = table.Join(11, parentOf);
    EXPECT_EQ(&table.Join(12, parentOf), &group);
    EXPECT_NE(&table.Join(20, parentOf), &group);
    EXPECT_EQ(group.topLevel, 10u);

    std::vector<HWND> invalidated;
    const auto invalidate = [&](HWND w) { invalidated.push_back(w); };
    ASSERT_TRUE(table.Adopt(group, ha, invalidate));
    ASSERT_TRUE(table.Adopt(group, hb, invalidate));
    EXPECT_EQ(invalidated, (std::vector<HWND>{11, 12, 11, 12}));
    EXPECT_EQ(ha.paletteGroup, group.palettes);
    using E = Engine::PaletteEntry;
    // Entry 0 of each member comes first, then entry 1 of each; once the first map's two colours
    // are used up, the second map's last two follow. RGBQUAD starts with blue and PaletteEntry
    // with red, so {1, 2, 3, 0} turns into {3, 2, 1, 0}.
    EXPECT_EQ(std::vector<E>(group.palettes->Palette().begin(), group.palettes->Palette().end()),
              (std::vector<E>{{3, 2, 1, 0},
                              {12, 11, 10, 0},
                              {6, 5, 4, 0},
                              {15, 14, 13, 0},
                              {18, 17, 16, 0},
                              {21, 20, 19, 0}}));

    // Dimming a member rebuilds the shared palette; a closed member leaves it.
    ASSERT_TRUE(VSK_SetDimmer(*b, 0));
    // Slot 1 holds the second map's first colour, which level 0 turns black.
    EXPECT_EQ(group.palettes->Palette()[1], (E{0, 0, 0, 0}));
    const VSK_MapHandle copy = VSK_Duplicate(*a);
    EXPECT_NE(Engine::MapHandle::Find(copy)->paletteGroup, group.palettes);
    VSK_Close(copy);
    VSK_Close(*b);
    EXPECT_EQ(group.palettes->Palette().size(), 2u);

    table.Leave(group, 11);
    // The group of 11 and 12 still has 12, and 20 has its own, hence two more than at the start.
    // Once 12 leaves, its group is gone from the table and the reference to it must not be used.
    EXPECT_EQ(table.Count(), groupsBefore + 2);
    table.Leave(group, 12);
    table.Leave(*table.Find(20), 20);
    EXPECT_EQ(table.Count(), groupsBefore);
    EXPECT_EQ(table.Find(10), nullptr);
}

TEST(MapSettings, DrawingFunctionsAreExportedByName) {
    // RTLD_NOW resolves undefined symbols at load, so a library with unresolved references fails
    // here. dlsym looks for the plain names, which C++ name mangling would hide.
    void* lib = dlopen(VASKVIEW32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"VSK_Draw", "VSK_NewPalette", "VSK_GetNumLayers", "VSK_GetLayerName",
                             "VSK_GetLayerActivation", "VSK_SetLayerActivation", "VSK_GetDimmer",
                             "VSK_SetDimmer", "VSK_SetZoomFactor", "VSK_GetZoomFactor",
                             "VSK_GetZoomInfo", "VSK_GetHighQuality", "VSK_SetHighQuality"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}
