/*
 * Writes well-formed maps with the fixture, damages them, and checks what the engine makes of the
 * result. Damage to the header or chunk structure must keep the map from opening, while damage
 * confined to tile data must leave it open with the affected pixels zero. A spec goes through
 * VskFixture::Write to a Written, which holds the bytes and the positions of their parts; patches
 * use those positions, then Save and OpenMap hand the file to the engine. The positions describe
 * the file as written, so a patch that inserts bytes makes the later ones stale.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;
using VskFixture::Written;

namespace {

// Stores the low byte first, the file's byte order. The bounds-checked at() makes a wrong position
// throw instead of writing outside the buffer.
void Put16(Written& w, size_t at, uint16_t v) {
    w.bytes.at(at) = uint8_t(v);
    w.bytes.at(at + 1) = uint8_t(v >> 8);
}

// Chunk heads of a written form C file: size, bitmap info, layers..., tile block, tile data.
size_t SizeChunk(const Written& w) {
    return w.chunkAt.front();
}
// Counted from the end, because layer chunks in the middle change the index from the front. It
// needs at least two recorded chunks, as the subtraction would wrap otherwise.
size_t TileBlockChunk(const Written& w) {
    return w.chunkAt[w.chunkAt.size() - 2];
}
size_t LastChunk(const Written& w) {
    return w.chunkAt.back();
}

// A case can go wrong in two places: in spec, for faults the fixture can write itself, or in
// breakIt, which patches the finished bytes.
struct Broken {
    const char* name;
    VskFixture::MapSpec spec;
    std::function<void(Written&)> breakIt;
};

// Sets the tile size before writing, so the tile data agrees with the header and the row length is
// the sole fault. A width of 30 at 8 bits gives 30 bytes a row and 16 at 1 bit gives 2, neither a
// multiple of four.
VskFixture::MapSpec WithTile(VskFixture::MapSpec spec, int width, int height) {
    spec.tileWidth = width;
    spec.tileHeight = height;
    return spec;
}

// Sets the declared count and the stored entries independently, so that they can disagree. With
// used = 0 the count follows from the bits: 4 bits need 16 entries, and the case supplies 8.
VskFixture::MapSpec WithColoursUsed(VskFixture::MapSpec spec, uint32_t used,
                                    size_t paletteEntries) {
    spec.coloursUsed = used;
    spec.image.palette.resize(paletteEntries);
    return spec;
}

// Adds layer chunks after the size and bitmap-info chunks, which puts the first one at chunkAt[2].
VskFixture::MapSpec WithLayers(VskFixture::MapSpec spec) {
    spec.layers = {{255, 0, 127, "Relief"}, {255, 128, 255, "Schrift"}};
    return spec;
}

} // namespace

// Each file breaks one rule of the format; none of them opens.
TEST(MalformedMap, DoesNotOpen) {
    const auto a = Spec(Form::A, Coding::Raw, 8);
    const auto b = Spec(Form::B, Coding::RunLength, 8);
    const auto bRaw = Spec(Form::B, Coding::Raw, 8);
    const auto c = Spec(Form::C, Coding::RunLength, 8);
    const auto cRaw = Spec(Form::C, Coding::Raw, 8);
    const auto c24 = Spec(Form::C, Coding::Raw, 24);
    // For cases whose spec already carries the fault.
    const auto keep = [](Written&) {};
    // Patches relative to bitmapInfoAt follow the layout of BITMAPINFOHEADER: width at 4, height
    // at 8, bit count at 14, compression at 16. The cases that use chunkAt are all of form C;
    // those of forms A and B use the other recorded positions or fixed ones.
    const Broken cases[] = {
        {"first word is no form", c, [](Written& w) { w.Put32(0, 29); }},
        {"empty file", c, [](Written& w) { w.bytes.clear(); }},
        {"header cut short", b, [](Written& w) { w.bytes.resize(30); }},
        {"bitmap-info length below 40 (form B)", b,
         [](Written& w) { w.Put32(w.bitmapInfoAt - 4, 36); }},
        {"bitmap-info length below 40 (form C)", c,
         [](Written& w) { w.Put32(w.chunkAt[1] + 4, 36); }},
        {"skip length above 0x80000000", a, [](Written& w) { w.Put32(32, 0x80000001u); }},
        {"skip length past the end of the file", bRaw, [](Written& w) { w.Put32(52, 0x7FFFFFFF); }},
        {"palette shorter than the colours used", WithColoursUsed(c, 300, 256), keep},
        {"palette shorter than 2^bits when colours used is 0",
         WithColoursUsed(Spec(Form::C, Coding::Raw, 4), 0, 8), keep},
        {"image width 0", c, [](Written& w) { w.Put32(SizeChunk(w) + 8, 0); }},
        {"image height 0 (form A)", a, [](Written& w) { w.Put32(8, 0); }},
        {"image width beyond int", bRaw, [](Written& w) { w.Put32(4, 0x80000000u); }},
        {"tile width 0", c, [](Written& w) { w.Put32(w.bitmapInfoAt + 4, 0); }},
        {"tile height negative", c, [](Written& w) { w.Put32(w.bitmapInfoAt + 8, uint32_t(-16)); }},
        {"tile width above 32767", cRaw, [](Written& w) { w.Put32(w.bitmapInfoAt + 4, 32768); }},
        {"bit count 2", c, [](Written& w) { Put16(w, w.bitmapInfoAt + 14, 2); }},
        {"bit count 32", c24, [](Written& w) { Put16(w, w.bitmapInfoAt + 14, 32); }},
        {"8-bit tile rows of 30 bytes", WithTile(c, 30, 16), keep},
        {"1-bit tile rows of 16 bits", WithTile(Spec(Form::C, Coding::Raw, 1), 16, 16), keep},
        {"tile of more than 32 MiB", cRaw,
         [](Written& w) {
             // At one byte a pixel this is 4096 * 8193 = 33,558,528 bytes, one row more than 32
             // MiB. Both sides stay below 32767, so the limit on a single side is not what refuses
             // the file.
             w.Put32(w.bitmapInfoAt + 4, 4096);
             w.Put32(w.bitmapInfoAt + 8, 8193);
         }},
        {"form C without size chunk", c, [](Written& w) { Put16(w, SizeChunk(w), 7); }},
        {"form C without bitmap-info chunk", c, [](Written& w) { Put16(w, w.chunkAt[1], 7); }},
        {"form C without tile-data chunk", c, [](Written& w) { Put16(w, TileBlockChunk(w), 7); }},
        {"offset table shorter than tiles + 1", c,
         [](Written& w) {
             // One more column of tiles than the table covers.
             w.Put32(SizeChunk(w) + 8, 70 + 32);
         }},
        {"decreasing offsets", b,
         [](Written& w) { w.Put32(w.tileBlockAt + 8, w.Get32(w.tileBlockAt + 4) - 1); }},
        {"chunk length past the end", c,
         [](Written& w) { w.Put32(LastChunk(w) + 4, w.Get32(LastChunk(w) + 4) + 1); }},
        {"tile-data block past the end (form B)", b,
         [](Written& w) { w.Put32(w.tileBlockAt - 4, 0xFFFFFFF0u); }},
        {"huge chunk length", c, [](Written& w) { w.Put32(SizeChunk(w) + 4, 0xFFFFFFF0u); }},
        {"size chunk of 12 bytes", c,
         [](Written& w) {
             // The bytes after the size fit a 12-byte body: the walk stays aligned.
             w.Put32(SizeChunk(w) + 4, 12);
             // The head takes 8 bytes and width and height another 8, so the four new bytes go in
             // at 16, right behind the old body.
             w.bytes.insert(w.bytes.begin() + long(SizeChunk(w) + 16), 4, 0);
         }},
        {"layer name without terminator", WithLayers(cRaw),
         [](Written& w) {
             // The body starts 8 bytes into the chunk, so its last byte, the terminator of the
             // name, is at 8 + length - 1.
             const size_t layer = w.chunkAt[2];
             w.bytes.at(layer + 8 + w.Get32(layer + 4) - 1) = 'x';
         }},
        {"raw tiles with compression 1 (form A)", a,
         [](Written& w) { w.Put32(w.bitmapInfoAt + 16, 1); }},
        {"raw tiles with compression 2 (form C)", cRaw,
         [](Written& w) { w.Put32(w.bitmapInfoAt + 16, 2); }},
        {"offset table with compression 0", c, [](Written& w) { w.Put32(w.bitmapInfoAt + 16, 0); }},
        {"offset table with compression 4", b, [](Written& w) { w.Put32(w.bitmapInfoAt + 16, 4); }},
        {"one byte after the last chunk", c, [](Written& w) { w.bytes.push_back(0); }},
    };
    TestSupport::TempDir dir;
    for (const Broken& broken : cases) {
        Written w = VskFixture::Write(broken.spec);
        broken.breakIt(w);
        // EXPECT rather than ASSERT lets the remaining cases run after one fails, and the name
        // tells which it was.
        EXPECT_FALSE(OpenMap(Save(dir, w.bytes))) << broken.name;
    }
}

TEST(MalformedMap, UnknownChunksAreSkipped) {
    TestSupport::TempDir dir;
    Written w = VskFixture::Write(Spec(Form::C, Coding::RunLength, 8));
    // A group-7 chunk at the end, and the georeference group's unknown type 9 before it.
    for (uint16_t group : {2, 7}) {
        // A complete chunk of 11 bytes: group, type 9, a 32-bit length of 3, and three body bytes.
        // The length has to match the body, or the walk over the chunks would lose its place.
        const uint8_t head[] = {uint8_t(group), 0, 9, 0, 3, 0, 0, 0, 1, 2, 3};
        w.bytes.insert(w.bytes.end(), std::begin(head), std::end(head));
    }
    OpenMap map(Save(dir, w.bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(ReadPixel(*map, 69, 44, false).size(), 1u);
}

// Tiles that cannot be read or decoded read as zero bytes; the others are intact.
TEST(MalformedMap, BrokenTilesReadBlank) {
    // Compares every pixel of the map with the source image, or with zero inside the listed tiles,
    // given as column and row from the top left. Checking the whole map also shows that a broken
    // tile does not disturb its neighbours.
    const auto intactAndBlank = [](const VskFixture::MapSpec& spec,
                                   const std::vector<uint8_t>& bytes,
                                   std::initializer_list<std::pair<int, int>> blankTiles) {
        TestSupport::TempDir dir;
        OpenMap map(Save(dir, bytes));
        ASSERT_TRUE(map);
        for (int y = 0; y < spec.image.height; ++y)
            for (int x = 0; x < spec.image.width; ++x) {
                bool blank = false;
                for (auto [column, row] : blankTiles)
                    blank |= x / spec.tileWidth == column && y / spec.tileHeight == row;
                // The blank value has one zero per byte of a pixel, so this works for 8 and 24
                // bits; below 8 bits the division would give an empty vector.
                const auto want = blank ? std::vector<uint8_t>(size_t(spec.image.bitCount / 8), 0)
                                        : ExpectedBytes(spec.image, x, y, false);
                ASSERT_EQ(ReadPixel(*map, x, y, false), want) << x << "," << y;
            }
    };

    {
        SCOPED_TRACE("last raw tile cut short");
        const auto spec = Spec(Form::B, Coding::Raw, 8);
        auto w = VskFixture::Write(spec);
        // Only five bytes of the tile are missing, yet all of it must read as zero: a partly read
        // tile is not shown.
        w.bytes.resize(w.bytes.size() - 5);
        intactAndBlank(spec, w.bytes, {{2, 2}});
    }
    {
        SCOPED_TRACE("equal offsets: an empty first tile");
        const auto spec = Spec(Form::B, Coding::RunLength, 8);
        auto w = VskFixture::Write(spec);
        // Tile i lies between offsets i and i + 1. Raising the first offset to the second leaves
        // tile 0 with no bytes and the other tiles as they were.
        w.Put32(w.tileBlockAt, w.Get32(w.tileBlockAt + 4));
        intactAndBlank(spec, w.bytes, {{0, 0}});
    }
    {
        SCOPED_TRACE("last tile ends past the end of the file");
        const auto spec = Spec(Form::B, Coding::Bzip2, 8);
        auto w = VskFixture::Write(spec);
        // Three columns by three rows make nine tiles, so entry 9 is the end of the last one. Its
        // start and all other tiles keep their correct offsets.
        w.Put32(w.tileBlockAt + 9 * 4, uint32_t(w.bytes.size() + 100));
        intactAndBlank(spec, w.bytes, {{2, 2}});
    }
    {
        SCOPED_TRACE("corrupt bzip2 stream in the second tile");
        const auto spec = Spec(Form::C, Coding::Bzip2, 24);
        auto w = VskFixture::Write(spec);
        // Offsets count from the start of the file, so the entry serves directly as an index into
        // the bytes.
        const size_t second = w.Get32(w.tileBlockAt + 4);
        for (size_t i = second + 10; i < second + 30; ++i)
            w.bytes.at(i) ^= 0xFF;
        intactAndBlank(spec, w.bytes, {{1, 0}});
    }
    {
        // The broken stream writes three bytes before it fails; they must not survive.
        SCOPED_TRACE("run-length stream that fails part way");
        auto spec = Spec(Form::C, Coding::RunLength, 8);
        // Counts the encoder's calls, one per tile, row by row. Call 4 of a map three tiles wide
        // is row 1, column 1, since 1 * 3 + 1 = 4.
        int tile = 0;
        spec.encoder = [&tile](std::span<const uint8_t> t) {
            return tile++ == 4 ? std::vector<uint8_t>{0x81, 0x7A, 0x85}
                               : VskFixture::RunLengthEncode(t);
        };
        intactAndBlank(spec, VskFixture::Write(spec).bytes, {{1, 1}});
    }
}

// A stream that covers only part of the tile leaves the rest zero.
TEST(MalformedMap, ShortStreamLeavesTheRestOfTheTileZero) {
    auto spec = Spec(Form::C, Coding::RunLength, 8, 32, 16);
    spec.encoder = [](std::span<const uint8_t> t) {
        // Four rows of 32 one-byte pixels, 128 of the tile's 512 bytes.
        return VskFixture::RunLengthEncode(t.first(32 * 4));
    };
    TestSupport::TempDir dir;
    OpenMap map(Save(dir, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    // The stream holds the first four stored rows, which are the tile's bottom rows.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(ReadPixel(*map, x, y, false),
                      y >= 12 ? ExpectedBytes(spec.image, x, y, false) : std::vector<uint8_t>{0})
                << x << "," << y;
}

// A later chunk replaces what an earlier one set, so the header counts as it stands after the
// last chunk.
TEST(MalformedMap, HeaderIsCheckedAfterTheLastChunk) {
    const auto spec = Spec(Form::C, Coding::RunLength, 8);
    const Written good = VskFixture::Write(spec);
    const size_t infoChunk = good.chunkAt[1];
    const size_t infoLength = 8 + good.Get32(infoChunk + 4);
    // Copies a chunk, head included, to the end of another file. Nothing before it moves, so the
    // tile offsets in the table stay valid. The two files must be distinct objects, because
    // inserting a vector's own range into itself is undefined.
    const auto appendChunk = [](Written& w, const Written& from, size_t at, size_t length) {
        w.bytes.insert(w.bytes.end(), from.bytes.begin() + long(at),
                       from.bytes.begin() + long(at + length));
    };
    // Both bad files are patched in place, so positions taken from the good one hold in them too.
    Written badInfo = good;
    Put16(badInfo, good.bitmapInfoAt + 14, 2);
    Written badSize = good;
    badSize.Put32(SizeChunk(good) + 8, 0);

    TestSupport::TempDir dir;
    {
        SCOPED_TRACE("a bad bit count replaced by a later bitmap-info chunk");
        Written w = badInfo;
        appendChunk(w, good, infoChunk, infoLength);
        OpenMap map(Save(dir, w.bytes));
        ASSERT_TRUE(map);
        EXPECT_EQ(VSK_GetBitCount(*map), 8);
        EXPECT_EQ(ReadPixel(*map, 69, 44, false), ExpectedBytes(spec.image, 69, 44, false));
    }
    {
        SCOPED_TRACE("a good bitmap-info chunk replaced by a bad one");
        Written w = good;
        appendChunk(w, badInfo, infoChunk, infoLength);
        EXPECT_FALSE(OpenMap(Save(dir, w.bytes)));
    }
    {
        SCOPED_TRACE("a good size replaced by width 0");
        Written w = good;
        // The size chunk is 16 bytes long: 8 of head, then width and height.
        appendChunk(w, badSize, SizeChunk(good), 16);
        EXPECT_FALSE(OpenMap(Save(dir, w.bytes)));
    }
}
