/*
 * Exercises the exported VSK_ calls on map handles: the answers for bad handles and null pointers,
 * byte counts, the limits of pixel reads, zoomed sampling, palette bounds and duplication. Tests
 * that need a map write one from a spec, open it, and mostly compare ReadPixel with ExpectedBytes,
 * which works from the same spec. Engine::MapHandle::Find leads from a handle to the engine's
 * object where a test sets the zoom fields itself or checks that a handle is gone.
 */
#include "MapHandle.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

TEST(MapHandle, NullOrUnknownHandleGetsTheFailureAnswer) {
    for (VSK_MapHandle h : {0u, 0xDEADBEEFu}) {
        // The 7s are sentinels: a refused call must leave the caller's buffers as they were.
        int size[2] = {7, 7};
        DWORD colour = 7;
        BYTE out[4] = {7, 7, 7, 7};
        const Coord at{VSK_KIND_MAPPIXEL, h, 0, 0};
        EXPECT_EQ(VSK_Duplicate(h), 0u);
        EXPECT_FALSE(VSK_GetSize(h, size));
        EXPECT_EQ(size[0], 7);
        EXPECT_EQ(VSK_GetBitsPerPixel(h), 0);
        EXPECT_EQ(VSK_GetBitCount(h), 0);
        EXPECT_EQ(VSK_GetColorCount(h), 0);
        EXPECT_FALSE(VSK_GetColor(h, 0, &colour));
        EXPECT_EQ(VSK_GetDataByteCount(h, TRUE), 0);
        EXPECT_FALSE(VSK_GetDataBytes(h, &at, out, TRUE));
        EXPECT_EQ(out[0], 7);
        VSK_Close(h);
    }
}

TEST(MapHandle, DataByteCountFollowsTheBitCount) {
    TestSupport::TempDir dir;
    // With colour a pixel takes 4 bytes at all five depths; without, it takes its bits rounded up
    // to whole bytes, so 1 and 4 bits need 1 byte and 24 bits need 3.
    const struct {
        int bits;
        int withColor;
        int without;
    } cases[] = {{1, 4, 1}, {4, 4, 1}, {8, 4, 1}, {16, 4, 2}, {24, 4, 3}};
    for (const auto& c : cases) {
        OpenMap map(Save(dir, VskFixture::Write(Spec(Form::C, Coding::Raw, c.bits)).bytes));
        ASSERT_TRUE(map);
        EXPECT_EQ(VSK_GetDataByteCount(*map, TRUE), c.withColor) << c.bits;
        EXPECT_EQ(VSK_GetDataByteCount(*map, FALSE), c.without) << c.bits;
    }
}

TEST(MapHandle, ReadsOnlyInsideTheMap) {
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::RunLength, 8);
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    // Valid positions run from 0 up to but not including 70 and 45. -0.01 would truncate to column
    // 0, and 1e300 does not fit an int, so the range has to be tested on the double before any
    // conversion.
    for (auto [x, y] : {std::pair{-0.01, 0.0}, {0.0, -1.0}, {70.0, 0.0}, {0.0, 45.0}, {1e300, 0.0}})
        EXPECT_TRUE(ReadPixel(*map, x, y, true).empty()) << x << "," << y;
    EXPECT_EQ(ReadPixel(*map, 0, 0, true), ExpectedBytes(spec.image, 0, 0, true));
    // Half a pixel before the right edge still shows the last column.
    EXPECT_EQ(ReadPixel(*map, 69.7, 44.9, false), ExpectedBytes(spec.image, 69, 44, false));

    BYTE out[4];
    const Coord at{VSK_KIND_MAPPIXEL, *map, 0, 0};
    EXPECT_FALSE(VSK_GetDataBytes(*map, nullptr, out, TRUE));
    EXPECT_FALSE(VSK_GetDataBytes(*map, &at, nullptr, TRUE));
    EXPECT_FALSE(VSK_GetSize(*map, nullptr));
    EXPECT_FALSE(VSK_GetColor(*map, 0, nullptr));
}

// Zoomed pixel X shows source pixel floor((X + 0.5) / zoom), kept inside the image.
TEST(MapHandle, ZoomedReadsSampleInsideTheImage) {
    // At zoom 2, 137 gives 137.5 / 2 = 68.75, so column 68, while at zoom 0.5, 34 gives 34.5 / 0.5
    // = 69. At zoom 1, 69.7 gives 70.2, which is past the last of the 70 columns and is brought
    // back to 69.
    const struct {
        double v;
        double zoom;
        int want;
    } cases[] = {
        {0, 1, 0},    {0.4, 1, 0}, {0.5, 1, 1}, {69.7, 1, 69}, {139, 2, 69}, {138, 2, 69},
        {137, 2, 68}, {1, 2, 0},   {0, 0.5, 1}, {34, 0.5, 69}, {-0.5, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::SourcePixel(c.v, c.zoom, 70), c.want) << c.v << " at zoom " << c.zoom;

    // An image that fills its tiles exactly: reading one pixel past it would need a tile
    // beyond the offset table.
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::RunLength, 8, 64, 32);
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    Engine::MapHandle* h = Engine::MapHandle::Find(*map);
    // The three fields belong together: 128 = 64 x 2 and 64 = 32 x 2. They are set here without
    // VSK_SetZoomFactor, so the test itself has to keep them in step.
    h->zoom = 2.0;
    h->zoomedWidth = 128;
    h->zoomedHeight = 64;
    // For whole x, floor((x + 0.5) / 2) equals x / 2; the last column 127 gives 63.75 and stays at
    // 63.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(ReadPixel(*map, x, y, false), ExpectedBytes(spec.image, x / 2, y / 2, false))
                << x << "," << y;
}

// An index at or beyond the palette reads black with colour; without colour the index itself.
TEST(MapHandle, IndexBeyondThePaletteReadsBlack) {
    auto spec = Spec(Form::C, Coding::Raw, 8);
    // The palette is cut to 16 entries while the pixels keep their 8-bit indices.
    spec.coloursUsed = 16;
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetColorCount(*map), 16);
    DWORD colour;
    EXPECT_TRUE(VSK_GetColor(*map, 15, &colour));
    EXPECT_FALSE(VSK_GetColor(*map, 16, &colour));
    EXPECT_FALSE(VSK_GetColor(*map, -1, &colour));
    // Counts the pixels past the palette, so that the test fails if the image holds none and the
    // black case was not tried.
    int beyond = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x) {
            const uint32_t index = spec.image.At(x, y);
            EXPECT_EQ(ReadPixel(*map, x, y, false), std::vector<uint8_t>{uint8_t(index)});
            if (index >= 16) {
                ++beyond;
                EXPECT_EQ(ReadPixel(*map, x, y, true), std::vector<uint8_t>(4, 0));
            } else {
                EXPECT_EQ(ReadPixel(*map, x, y, true), ExpectedBytes(spec.image, x, y, true));
            }
        }
    EXPECT_GT(beyond, 0);
}

// Maps of more than 8 bits per pixel have no palette, whatever the colours-used field says.
TEST(MapHandle, DeepPixelsHaveNoPalette) {
    for (int bits : {16, 24}) {
        auto spec = Spec(Form::B, Coding::Raw, bits);
        spec.coloursUsed = 256;
        TestSupport::TempDir dir;
        OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
        ASSERT_TRUE(map) << bits;
        EXPECT_EQ(VSK_GetColorCount(*map), 0);
        DWORD colour;
        EXPECT_FALSE(VSK_GetColor(*map, 0, &colour));
        EXPECT_EQ(ReadPixel(*map, 5, 5, true), ExpectedBytes(spec.image, 5, 5, true));
    }
}

// A copy made after the dimmer and zoom were set through the exports reads what the original
// reads, and goes on doing so after the original is closed.
TEST(MapHandle, DuplicateKeepsTheViewAndOutlivesTheOriginal) {
    TestSupport::TempDir dir;
    const auto spec = Spec(Form::C, Coding::Bzip2, 8);
    // Plain handles are used because the original has to be closed halfway through.
    const VSK_MapHandle original = VSK_Open(Save(dir, VskFixture::Write(spec).bytes).c_str());
    ASSERT_NE(original, 0u);
    ASSERT_TRUE(VSK_SetDimmer(original, 100));
    double zoom = 0.5;
    ASSERT_TRUE(VSK_SetZoomFactor(original, &zoom));

    const VSK_MapHandle duplicate = VSK_Duplicate(original);
    ASSERT_NE(duplicate, 0u);
    EXPECT_NE(duplicate, original);
    EXPECT_EQ(VSK_GetDimmer(duplicate), 100);
    ASSERT_TRUE(VSK_GetZoomFactor(duplicate, &zoom));
    EXPECT_EQ(zoom, 0.5);
    int size[2], originalSize[2];
    ASSERT_TRUE(VSK_GetSize(duplicate, size));
    ASSERT_TRUE(VSK_GetSize(original, originalSize));
    // 70 x 0.5 = 35, and 45 x 0.5 = 22.5 is cut to 22.
    EXPECT_EQ(size[0], 35);
    EXPECT_EQ(size[1], 22);
    EXPECT_EQ(originalSize[0], size[0]);
    EXPECT_EQ(originalSize[1], size[1]);

    // Zoomed pixel (x, y) shows image pixel (2x + 1, 2y + 1) in colours dimmed to 100 / 255.
    std::vector<std::vector<uint8_t>> reads;
    int bad = 0;
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x) {
            auto want = ExpectedBytes(spec.image, 2 * x + 1, 2 * y + 1, true);
            // Only the three colour bytes are dimmed; the fourth stays as it is. A value of 255
            // becomes (25500 + 127) / 255 = 100.
            for (int i = 0; i < 3; ++i)
                want[size_t(i)] = uint8_t((want[size_t(i)] * 100 + 127) / 255);
            // Stored row by row, so pixel (x, y) is found again at y * size[0] + x once the
            // original is gone.
            reads.push_back(ReadPixel(original, x, y, true));
            bad += reads.back() != want || ReadPixel(duplicate, x, y, true) != want;
        }
    EXPECT_EQ(bad, 0);

    VSK_Close(original);
    EXPECT_EQ(Engine::MapHandle::Find(original), nullptr);
    EXPECT_EQ(VSK_GetDimmer(duplicate), 100);
    bad = 0;
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
            bad += ReadPixel(duplicate, x, y, true) != reads[size_t(y * size[0] + x)];
    EXPECT_EQ(bad, 0);
    VSK_Close(duplicate);
}
