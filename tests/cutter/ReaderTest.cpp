// Which files the cutter's reader takes: its own limits on layer and extension chunks, and every
// length and offset checked against the file.

#include "CutterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace CutterTest;

namespace {

// Writes an eight-byte chunk header in little-endian order (group, type, length), then bodyBytes
// filler bytes. The declared length and the stored bytes are separate so that a case can make them
// disagree: GeorefReachingPastTheEnd declares 64 and stores 10, so the chunk claims 54 bytes
// beyond the end of the file.
void AppendChunk(std::vector<uint8_t>& bytes, uint16_t group, uint16_t type, uint32_t length,
                 size_t bodyBytes) {
    bytes.insert(bytes.end(), {uint8_t(group), uint8_t(group >> 8), uint8_t(type),
                               uint8_t(type >> 8), uint8_t(length), uint8_t(length >> 8),
                               uint8_t(length >> 16), uint8_t(length >> 24)});
    bytes.insert(bytes.end(), bodyBytes, 0x11);
}
// The consistent form: the body is exactly as long as its header says.
void AppendChunk(std::vector<uint8_t>& bytes, uint16_t group, uint16_t type, uint32_t length) {
    AppendChunk(bytes, group, type, length, length);
}

VskFixture::MapSpec WithLayers(int count, Coding coding = Coding::RunLength) {
    auto spec = Spec(Form::C, coding);
    for (int i = 0; i < count; ++i)
        spec.layers.push_back({0xFF, 0, 255, "L" + std::to_string(i)});
    return spec;
}

// One file to open: change edits the finished bytes after the fixture has written them, so it can
// produce files the spec has no setting for.
struct Case {
    const char* name;
    VskFixture::MapSpec spec;
    std::function<void(VskFixture::Written&)> change;
    bool opens;
};

} // namespace

// Apart from the layer counts, each case alters one aspect of a file the fixture wrote, so the
// answer hangs on that alone. Limits are tested from both sides: eight layer chunks open, nine do
// not.
TEST(CutterReader, OpensOnlyFilesItCanCopy) {
    const auto noChange = [](VskFixture::Written&) {};
    const Case cases[] = {
        {"EightLayerChunks", WithLayers(8), noChange, true},
        {"NineLayerChunks", WithLayers(9), noChange, false},
        {"LayerChunkOfThreeBytes", WithLayers(0), [](auto& w) { AppendChunk(w.bytes, 1, 3, 3); },
         false},
        {"ExtensionChunkFirst", WithLayers(0), [](auto& w) { AppendChunk(w.bytes, 3, 0, 6); },
         true},
        {"ExtensionChunkAfterLayers", WithLayers(2), [](auto& w) { AppendChunk(w.bytes, 3, 0, 6); },
         false},
        {"TwoExtensionChunks", WithLayers(0),
         [](auto& w) {
             // A single chunk like this one opens in ExtensionChunkFirst. The second has another
             // type, so the refusal does not depend on two equal types.
             AppendChunk(w.bytes, 3, 0, 6);
             AppendChunk(w.bytes, 3, 1, 6);
         },
         false},
        {"GeorefOfAnyTypeAndLength", WithLayers(0), [](auto& w) { AppendChunk(w.bytes, 2, 9, 12); },
         true},
        {"GeorefReachingPastTheEnd", WithLayers(0),
         [](auto& w) { AppendChunk(w.bytes, 2, 1, 64, 10); }, false},
        {"ChunkOfUnknownGroup", WithLayers(0), [](auto& w) { AppendChunk(w.bytes, 7, 0, 5); },
         true},
        {"TrailingByte", WithLayers(0), [](auto& w) { w.bytes.push_back(0); }, false},
        {"DecreasingTileOffset", WithLayers(0),
         [](auto& w) { w.Put32(w.tileBlockAt + 8, w.Get32(w.tileBlockAt + 4) - 1); }, false},
        {"OffsetTableWithCompression0", WithLayers(0),
         [](auto& w) { w.Put32(w.bitmapInfoAt + 16, 0); }, false},
        {"OffsetTableWithCompression3", WithLayers(0),
         [](auto& w) { w.Put32(w.bitmapInfoAt + 16, 3); }, true},
        {"RawTilesWithCompression1", WithLayers(0, Coding::Raw),
         [](auto& w) { w.Put32(w.bitmapInfoAt + 16, 1); }, false},
        {"PaletteShorterThanColoursUsed", WithLayers(0),
         [](auto& w) { w.Put32(w.bitmapInfoAt + 32, 257); }, false},
        {"TileWidth0", WithLayers(0), [](auto& w) { w.Put32(w.bitmapInfoAt + 4, 0); }, false},
        {"TileOver32MiB", WithLayers(0),
         [](auto& w) {
             // At 8 bits per pixel 8192 x 8192 is 64 MiB, twice the limit. Both sides have to
             // grow: 8192 x 16 would be only 128 KiB.
             w.Put32(w.bitmapInfoAt + 4, 8192);
             w.Put32(w.bitmapInfoAt + 8, 8192);
         },
         false},
        {"ImageHeight0", WithLayers(0), [](auto& w) { w.Put32(w.chunkAt[0] + 12, 0); }, false},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = VskFixture::Write(c.spec);
        // Must run between writing and saving: it patches at offsets the fixture recorded, and the
        // reader sees only the saved file.
        c.change(written);
        const auto path = EngineTest::Save(dir, written.bytes);
        Reader reader(path);
        EXPECT_EQ(bool(reader), c.opens);
    }
}

// The fixed forms' georeference becomes the block a chunked file would hold.
TEST(CutterReader, FixedHeadersGiveGeorefBlocks) {
    TestSupport::TempDir dir;
    struct Case {
        Form form;
        uint16_t type;
        std::array<double, 4> g;
        // Form A is given type 0 in both of its cases, so the block's type must come from the
        // values: four zeros give 0, anything else here gives 1. Form B's own type, 255, is
        // carried over.
        uint16_t blockType;
    } cases[] = {
        {Form::A, 0, {0, 0, 0, 0}, 0},
        {Form::A, 0, {3500000, 3500300, -5, 0}, 1},
        {Form::B, 255, {1.5, -2.5, 0.5, 0.25}, 255},
    };
    for (const Case& c : cases) {
        auto spec = Spec(c.form, Coding::Raw);
        spec.georefType = c.type;
        spec.georef = c.g;
        const auto r =
            VaskCut::GraphicReader_VSK::Open(EngineTest::Save(dir, VskFixture::Write(spec).bytes));
        // Even the all-zero georeference must yield a block, and the lines below dereference it.
        ASSERT_TRUE(r && r->GeorefBlock());
        EXPECT_EQ(r->GeorefBlock()->group, 2);
        EXPECT_EQ(r->GeorefBlock()->type, c.blockType);
        // Four doubles of eight bytes. This has to stop the test on failure, because the loop
        // reads up to byte 31.
        ASSERT_EQ(r->GeorefBlock()->body.size(), 32u);
        for (int i = 0; i < 4; ++i) {
            double v;
            // The body is a plain byte array, so the double is copied out rather than read through
            // a cast pointer. The values are stored, not computed, which is why they are compared
            // exactly.
            std::memcpy(&v, &r->GeorefBlock()->body[size_t(i) * 8], 8);
            EXPECT_EQ(v, c.g[size_t(i)]);
        }
    }
}

// A tile whose stored bytes lie past the end of a truncated file is not handed out.
TEST(CutterReader, TileBeyondTheFileIsRefused) {
    TestSupport::TempDir dir;
    for (Coding coding : {Coding::Raw, Coding::RunLength}) {
        auto written = VskFixture::Write(Spec(Form::B, coding));
        // The grid is 5 x 5 and the last tile's bytes end the file, so losing three bytes damages
        // tile (4,4) alone.
        written.bytes.erase(written.bytes.end() - 3, written.bytes.end());
        const auto r = VaskCut::GraphicReader_VSK::Open(EngineTest::Save(dir, written.bytes));
        // The truncated file still opens; the missing bytes are noticed only when the tile that
        // needs them is read.
        ASSERT_TRUE(r);
        VaskCut::StoredBytes tile;
        EXPECT_TRUE(r->ReadTile(0, 0, tile));
        EXPECT_FALSE(r->ReadTile(4, 4, tile));
        EXPECT_FALSE(r->ReadTile(5, 0, tile)) << "outside the grid";
    }
}
