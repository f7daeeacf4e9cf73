/*
 * Writes map files from a spec, opens them through the exported VSK_ calls or straight through
 * VskFileSource, and compares the answers with the spec they came from. A parameterised test reads
 * back size, palette and pixels for the kinds that AllKinds lists, and another compares colours
 * with ImageMagick, which knows nothing of the fixture. The remaining tests cover georeference,
 * layers and the choice by extension. Where a map is held open, its TempDir is declared first, so
 * the map is destroyed before its folder.
 */
#include "EngineTestSupport.h"
#include "MapHandle.h"
#include "VskFileSource.h"

#include <gtest/gtest.h>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

// Form A is paired with raw data only, while B and C take all three codings, so each of the five
// depths adds 1 + 2 x 3 = 7 kinds and the suite runs 35 times.
std::vector<Kind> AllKinds() {
    std::vector<Kind> kinds;
    for (int bits : {1, 4, 8, 16, 24}) {
        kinds.push_back({Form::A, Coding::Raw, bits});
        for (Form form : {Form::B, Form::C})
            for (Coding coding : {Coding::Raw, Coding::RunLength, Coding::Bzip2})
                kinds.push_back({form, coding, bits});
    }
    return kinds;
}

class EveryForm : public testing::TestWithParam<Kind> {};

} // namespace

// A 70 x 45 image in 32 x 16 tiles: the right and bottom tiles lie partly outside the image.
TEST_P(EveryForm, OpensAndReadsEveryPixelAsWritten) {
    const Kind kind = GetParam();
    const auto spec = Spec(kind.form, kind.coding, kind.bits);
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);

    int size[2] = {0, 0};
    ASSERT_TRUE(VSK_GetSize(*map, size));
    EXPECT_EQ(size[0], 70);
    EXPECT_EQ(size[1], 45);
    EXPECT_EQ(VSK_GetBitCount(*map), kind.bits);
    EXPECT_EQ(VSK_GetBitsPerPixel(*map), kind.bits);
    ASSERT_EQ(VSK_GetColorCount(*map), int(spec.image.palette.size()));
    for (size_t i = 0; i < spec.image.palette.size(); ++i) {
        DWORD colour = 0;
        ASSERT_TRUE(VSK_GetColor(*map, int(i), &colour));
        const RGBQUAD& c = spec.image.palette[i];
        // VSK_GetColor packs red into bits 16 to 23 and blue into the lowest byte, the reverse of
        // a COLORREF: red 255, green 0, blue 127 gives 0x00FF007F.
        EXPECT_EQ(colour, DWORD(c.rgbBlue | c.rgbGreen << 8 | c.rgbRed << 16)) << i;
    }

    // Only a mismatch reaches ++wrong, because && stops at the first false operand. The first four
    // mismatches are reported with their position and the rest are only counted, so a broken
    // coding does not flood the log with up to 6300 failures.
    int wrong = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x)
            for (bool withColor : {false, true})
                if (ReadPixel(*map, x, y, withColor) !=
                        ExpectedBytes(spec.image, x, y, withColor) &&
                    ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << (withColor ? " with colour" : "");
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(MapFile, EveryForm, testing::ValuesIn(AllKinds()), KindName);

// The colours read through the engine equal what an independent reader makes of the same image
// written as a BMP file.
TEST(MapFile, ColoursMatchImageMagickForEveryBitmapDepth) {
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const auto spec = Spec(Form::C, Coding::RunLength, bits);
        TestSupport::TempDir dir;
        const auto bmpBits = spec.image.BottomUpBits();
        ASSERT_TRUE(TestSupport::WriteBmp(dir.Path() / "source.bmp", spec.image.Dib(bmpBits)));
        const auto reference = TestSupport::ReadWithImageMagick(dir.Path() / "source.bmp");
        ASSERT_TRUE(reference.has_value()) << "ImageMagick could not read the BMP file";
        ASSERT_EQ(reference->size(), QSize(70, 45));

        OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
        ASSERT_TRUE(map);
        int wrong = 0;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 70; ++x) {
                const auto bgr0 = ReadPixel(*map, x, y, true);
                // A refused read comes back as an empty vector, so the length is checked before
                // bytes 0 to 2 are used.
                ASSERT_EQ(bgr0.size(), 4u);
                // The bytes run blue, green, red, so they go into qRgb in reverse.
                if (qRgb(bgr0[2], bgr0[1], bgr0[0]) != reference->pixel(x, y))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MapFile, GeoreferenceAsWritten) {
    // For form A the type in the spec stays 0 and the engine derives it: four zeros mean none,
    // other values mean type 1. For type 1 the zone is the whole millions of the left easting, so
    // 4500000.5 gives 4. In the last case g2^2 + g3^2 is 0, so there is no quotient to take a zone
    // from and 0 is wanted.
    const struct {
        const char* name;
        Form form;
        uint16_t type;
        std::array<double, 4> g;
        uint16_t wantType;
        uint16_t wantZone;
    } cases[] = {
        {"form A, all zero: none", Form::A, 0, {0, 0, 0, 0}, 0, 0},
        {"form A, any value: Gauss-Krueger",
         Form::A,
         0,
         {3500000, 3510000, 5500000, 5490000},
         1,
         3},
        {"form B, type 1: zone from the left easting",
         Form::B,
         1,
         {4500000.5, 4510000, 5.5e6, 5.49e6},
         1,
         4},
        {"form B, type 2: zone 0", Form::B, 2, {9.0, 9.5, 50.5, 50.0}, 2, 0},
        // Pixel (0,0) lies at easting (g3 g0 - g2 g1) / (g2^2 + g3^2) = 3,520,000.
        {"form B, type 255: zone of pixel (0,0)",
         Form::B,
         255,
         {-1000, -1760000, 0.5, 0.0},
         255,
         3},
        // Easting (0.25 x 10 - 0.5 x 20) / 0.3125 = -24 names no zone.
        {"form B, type 255 west of every zone: zone 0", Form::B, 255, {10, 20, 0.5, 0.25}, 255, 0},
        {"form C, type 1", Form::C, 1, {2600000, 2610000, 5.3e6, 5.29e6}, 1, 2},
        {"form C, type 2", Form::C, 2, {9.0, 9.5, 50.5, 50.0}, 2, 0},
        {"form C, type 255: zone of pixel (0,0)",
         Form::C,
         255,
         {-1000, -1760000, 0.5, 0.0},
         255,
         3},
        {"form C, type 255 with no scale: zone 0", Form::C, 255, {1, 2, 0, 0}, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = Spec(c.form, Coding::Raw, 8);
        spec.georefType = c.type;
        spec.georef = c.g;
        auto source = Engine::VskFileSource::Open(
            std::make_unique<Platform::MemoryStream>(VskFixture::Write(spec).bytes));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GeorefType(), c.wantType);
        EXPECT_EQ(source->Zone(), c.wantZone);
        EXPECT_EQ(source->Georef(), c.g);
    }
}

TEST(MapFile, LayersAsWritten) {
    // The same lambda builds the chunks and the wanted values: layer 5 has low 5, high 6 and the
    // name Ebene 5.
    const auto layer = [](int i) {
        return VskFixture::Layer{0xF0, uint8_t(i), uint8_t(i + 1), "Ebene " + std::to_string(i)};
    };
    const struct {
        const char* name;
        int chunks;
        int wantLayers;
        // One bit per layer, so n layers start as 2^n - 1 and 32 layers fill the DWORD.
        DWORD wantMask;
    } cases[] = {
        {"no layer chunk: one layer for the whole palette", 0, 1, 0x1},
        {"one layer chunk: its content is not used", 1, 1, 0x1},
        {"two layer chunks", 2, 2, 0x3},
        {"32 layer chunks", 32, 32, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = Spec(Form::C, Coding::RunLength, 8);
        for (int i = 0; i < c.chunks; ++i)
            spec.layers.push_back(layer(i));
        TestSupport::TempDir dir;
        OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
        ASSERT_TRUE(map);
        const Engine::MapHandle* handle = Engine::MapHandle::Find(*map);
        ASSERT_NE(handle, nullptr);
        const auto& source = dynamic_cast<const Engine::VskFileSource&>(*handle->source);
        EXPECT_EQ(handle->layerMask, c.wantMask);
        ASSERT_EQ(source.LayerCount(), c.wantLayers);
        // A single chunk is ignored: its mask 0xF0 and its name Ebene 0 give way to the layer
        // Karte, which covers indices 0 to 255.
        if (c.chunks < 2) {
            EXPECT_STREQ(source.GetLayerName(0), "Karte");
            EXPECT_EQ(source.Layer(0).mask, 255);
            EXPECT_EQ(source.Layer(0).low, 0);
            EXPECT_EQ(source.Layer(0).high, 255);
        } else {
            for (int i = 0; i < c.wantLayers; ++i) {
                // The right side is a string object, so this compares characters and not pointers.
                EXPECT_EQ(source.GetLayerName(i), layer(i).name);
                EXPECT_EQ(source.Layer(i).mask, 0xF0);
                EXPECT_EQ(source.Layer(i).low, i);
                EXPECT_EQ(source.Layer(i).high, i + 1);
            }
        }
        EXPECT_EQ(source.GetLayerName(c.wantLayers), nullptr);
        EXPECT_EQ(source.GetLayerName(-1), nullptr);
    }

    // With 33 layers the activation mask would need more than its 32 bits; such a file must not
    // open.
    auto spec = Spec(Form::C, Coding::RunLength, 8);
    for (int i = 0; i < 33; ++i)
        spec.layers.push_back(layer(i));
    TestSupport::TempDir dir;
    EXPECT_FALSE(OpenMap(Save(dir, VskFixture::Write(spec).bytes))) << "33 layer chunks";
}

TEST(MapFile, KindIsChosenByTheExtension) {
    TestSupport::TempDir dir;
    const auto bytes = VskFixture::Write(Spec(Form::C, Coding::Raw, 8)).bytes;
    for (const char* name : {"a.vsk", "b.VSK", "c.Vsk"})
        EXPECT_TRUE(OpenMap(Save(dir, bytes, name))) << name;
    // The bytes are the same valid map, so only the name can cause the refusal. The name vsk has
    // no dot, and f.xvsk ends in the right letters but has another extension.
    for (const char* name : {"d.tiff", "noextension", "vsk", "e.vs", "f.xvsk"})
        EXPECT_FALSE(OpenMap(Save(dir, bytes, name))) << name;
    EXPECT_FALSE(OpenMap((dir.Path() / "missing.vsk").string()));
    std::filesystem::create_directory(dir.Path() / "folder.vsk");
    EXPECT_FALSE(OpenMap((dir.Path() / "folder.vsk").string()));
    EXPECT_EQ(VSK_Open(nullptr), 0u);
}
