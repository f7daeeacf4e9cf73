// Cuts of fixture maps: the tiles, size, pixels, georeference and extra chunks of the new file,
// and the estimate of its size.

#include "CutterTestSupport.h"

#include <gtest/gtest.h>

using namespace CutterTest;
using EngineTest::Kind;
using EngineTest::KindName;
using EngineTest::OpenMap;

namespace {

class EveryCoding : public testing::TestWithParam<Kind> {};

struct Area {
    RECT tiles;
    int left, top;     // first tile of the cut
    int width, height; // pixels of the cut
};

// The map has four whole tile columns and rows and a partial one beyond them.
const Area kAreas[] = {
    {{1, 1, 3, 3}, 1, 1, 64, 32},
    {{0, 0, 4, 4}, 0, 0, 150, 70}, // reaches the last whole tiles: takes the partial ones too
    {{2, 3, 9, 9}, 2, 3, 86, 22},
    {{4, 4, 5, 5}, 4, 4, 22, 6}, // the partial corner tile alone
    {{-2, -1, 1, 1}, 0, 0, 32, 16},
};

std::string AreaText(const Area& a) {
    return "tiles " + std::to_string(a.tiles.left) + "," + std::to_string(a.tiles.top) + " - " +
           std::to_string(a.tiles.right) + "," + std::to_string(a.tiles.bottom);
}

// Writes a form-C map with the chunk appended after its last one.
void AppendChunk(std::vector<uint8_t>& bytes, uint16_t group, uint16_t type,
                 const std::vector<uint8_t>& body) {
    const uint32_t n = uint32_t(body.size());
    bytes.insert(bytes.end(),
                 {uint8_t(group), uint8_t(group >> 8), uint8_t(type), uint8_t(type >> 8),
                  uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    bytes.insert(bytes.end(), body.begin(), body.end());
}

} // namespace

TEST_P(EveryCoding, CutCopiesStoredTilesAndOpensInTheEngineWithTheCutsPixels) {
    const Kind kind = GetParam();
    const auto spec = Spec(kind.form, kind.coding, kind.bits);
    const auto written = VskFixture::Write(spec);
    TestSupport::TempDir dir;
    Reader source(EngineTest::Save(dir, written.bytes));
    ASSERT_TRUE(source);
    int tileSize[2] = {0, 0};
    VaskCut_GetTileSize(*source, tileSize);
    EXPECT_EQ(tileSize[0], 32);
    EXPECT_EQ(tileSize[1], 16);

    for (const Area& a : kAreas) {
        SCOPED_TRACE(AreaText(a));
        const auto target = dir.Path() / "cut.vsk";
        const long long estimate = VaskCut_EstimateFinalSize(*source, &a.tiles);
        ASSERT_TRUE(VaskCut_CutTiles(*source, &a.tiles, target.c_str()));
        EXPECT_EQ(estimate, (long long)std::filesystem::file_size(target));

        // Stored tiles, compressed or not, are the source's bytes.
        const auto cut = VaskCut::GraphicReader_VSK::Open(target);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->TileHeader().biCompression, uint32_t(kind.coding));
        // Raw tiles are found through a data offset, stored ones through the offset table.
        EXPECT_EQ(cut->HasOffsetTable(), kind.coding != Coding::Raw);
        for (uint32_t r = 0; r < cut->TileRows(); ++r)
            for (uint32_t c = 0; c < cut->TilesPerRow(); ++c) {
                VaskCut::StoredBytes tile;
                ASSERT_TRUE(cut->ReadTile(c, r, tile));
                EXPECT_EQ(
                    std::vector<uint8_t>(tile.begin(), tile.end()),
                    StoredTile(spec, written, size_t(a.top + int(r)) * 5 + size_t(a.left + int(c))))
                    << "tile " << c << "," << r;
            }

        OpenMap map(target.string());
        ASSERT_TRUE(map);
        int size[2] = {0, 0};
        ASSERT_TRUE(VSK_GetSize(*map, size));
        EXPECT_EQ(size[0], a.width);
        EXPECT_EQ(size[1], a.height);
        int wrong = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                wrong +=
                    EngineTest::ReadPixel(*map, x, y, false) !=
                    EngineTest::ExpectedBytes(spec.image, a.left * 32 + x, a.top * 16 + y, false);
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cut, EveryCoding,
    testing::Values(Kind{Form::A, Coding::Raw, 8}, Kind{Form::B, Coding::Raw, 24},
                    Kind{Form::B, Coding::RunLength, 4}, Kind{Form::C, Coding::Raw, 16},
                    Kind{Form::C, Coding::RunLength, 8}, Kind{Form::C, Coding::RunLength, 1},
                    Kind{Form::C, Coding::Bzip2, 24}),
    KindName);

namespace {

struct GeorefCase {
    const char* name;
    Form form;
    uint16_t type;
    std::array<double, 4> g;
};

// Pixel (x, y) of a map in its own world kind, through the engine.
std::array<double, 2> World(VSK_MapHandle map, double x, double y) {
    const Coord in{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map, x, y};
    Coord out{VSK_KIND_KEEP, 0, 0, 0};
    EXPECT_GE(VSK_TransformCoordsEx(&in, &out), 0);
    return {out.x, out.y};
}

} // namespace

// The cut's corners lie where the same pixels of the map lie, for every georeference kind; the
// axis-parallel kinds are narrowed to the cut, including a partial edge tile.
TEST(CutGeoref, CutCornersKeepTheirWorldCoordinates) {
    // A similarity of 2 m per pixel, turned a little, with pixel (0,0) at 5,600,000 N 3,500,000 E.
    const double g2 = 0.49, g3 = 0.1;
    const double n0 = 5600000, e0 = 3500000;
    const std::array<double, 4> similarity{-(g2 * n0 - g3 * e0), -(g3 * n0 + g2 * e0), g2, g3};
    const GeorefCase cases[] = {
        {"FormCType1", Form::C, 1, {3500000, 3500300, 5600000, 5599860}},
        {"FormCType2", Form::C, 2, {10.0, 10.15, 48.0, 47.93}},
        {"FormCType255", Form::C, 255, similarity},
        {"FormBType1", Form::B, 1, {3500000, 3500300, 5600000, 5599860}},
        {"FormBType255", Form::B, 255, similarity},
        {"FormAType1", Form::A, 1, {3500000, 3500300, 5600000, 5599860}},
    };
    for (const GeorefCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = Spec(c.form, Coding::Raw);
        spec.georefType = c.type;
        spec.georef = c.g;
        TestSupport::TempDir dir;
        const auto path = EngineTest::Save(dir, VskFixture::Write(spec).bytes);
        Reader source(path);
        OpenMap whole(path);
        ASSERT_TRUE(source && whole);
        for (const Area& a : {kAreas[0], kAreas[2]}) {
            SCOPED_TRACE(AreaText(a));
            const auto target = dir.Path() / "cut.vsk";
            ASSERT_TRUE(VaskCut_CutTiles(*source, &a.tiles, target.c_str()));
            OpenMap cut(target.string());
            ASSERT_TRUE(cut);
            const double x0 = a.left * 32, y0 = a.top * 16;
            for (const auto& [x, y] :
                 {std::pair{0.0, 0.0}, std::pair{double(a.width), double(a.height)}}) {
                const auto expected = World(*whole, x0 + x, y0 + y);
                const auto got = World(*cut, x, y);
                EXPECT_NEAR(got[0], expected[0], 1e-6) << "pixel " << x << "," << y;
                EXPECT_NEAR(got[1], expected[1], 1e-6) << "pixel " << x << "," << y;
            }
        }
    }
}

// Blocks that say nothing about the cut's position are copied as they are.
TEST(CutGeoref, BlocksWithoutPositionAreCopiedUnchanged) {
    TestSupport::TempDir dir;
    struct Case {
        const char* name;
        VskFixture::MapSpec spec;
        std::vector<uint8_t> extra; // body of a group-2 chunk of type 7 appended to the map
        uint16_t type;
        std::vector<uint8_t> body;
    };
    auto none = Spec(Form::A, Coding::Raw); // form A with all four values 0: type 0
    auto odd = Spec(Form::C, Coding::RunLength);
    const std::vector<uint8_t> oddBody{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Case cases[] = {
        {"FormAZeros", none, {}, 0, std::vector<uint8_t>(32, 0)},
        {"FormCWithout", Spec(Form::C, Coding::Raw), {}, 0, std::vector<uint8_t>(32, 0)},
        {"FormCOddType", odd, oddBody, 7, oddBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = VskFixture::Write(c.spec).bytes;
        if (!c.extra.empty())
            AppendChunk(bytes, 2, 7, c.extra);
        Reader source(EngineTest::Save(dir, bytes));
        ASSERT_TRUE(source);
        const RECT tiles{1, 1, 3, 3};
        const auto target = dir.Path() / "cut.vsk";
        ASSERT_TRUE(VaskCut_CutTiles(*source, &tiles, target.c_str()));
        const auto cut = VaskCut::GraphicReader_VSK::Open(target);
        ASSERT_TRUE(cut && cut->GeorefBlock());
        EXPECT_EQ(cut->GeorefBlock()->type, c.type);
        EXPECT_EQ(cut->GeorefBlock()->body, c.body);
        EXPECT_EQ(VaskCut_EstimateFinalSize(*source, &tiles),
                  (long long)std::filesystem::file_size(target));
    }
}

// Layer records and extension data travel whole; a lone layer record, which says no more than
// the default layer, is dropped.
TEST(CutChunks, LayerAndExtensionChunksAreCopiedWhole) {
    const std::vector<uint8_t> extension{9, 8, 7, 6, 5};
    struct Case {
        const char* name;
        int layers;
        bool extension;
        size_t copied;
    } cases[] = {
        {"OneLayer", 1, false, 0},
        {"ThreeLayers", 3, false, 3},
        {"ExtensionAlone", 0, true, 1},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = Spec(Form::C, Coding::RunLength);
        for (int i = 0; i < c.layers; ++i)
            spec.layers.push_back({0x0F, uint8_t(i), uint8_t(i + 1), "Ebene" + std::to_string(i)});
        auto bytes = VskFixture::Write(spec).bytes;
        if (c.extension)
            AppendChunk(bytes, 3, 0, extension);
        const auto path = EngineTest::Save(dir, bytes);
        const auto source = VaskCut::GraphicReader_VSK::Open(path);
        ASSERT_TRUE(source);
        Reader handle(path);
        const RECT tiles{0, 0, 2, 2};
        const auto target = dir.Path() / "cut.vsk";
        ASSERT_TRUE(VaskCut_CutTiles(*handle, &tiles, target.c_str()));
        EXPECT_EQ(VaskCut_EstimateFinalSize(*handle, &tiles),
                  (long long)std::filesystem::file_size(target));
        const auto cut = VaskCut::GraphicReader_VSK::Open(target);
        ASSERT_TRUE(cut);
        ASSERT_EQ(cut->PassThroughChunks().size(), c.copied);
        for (size_t i = 0; i < c.copied; ++i) {
            EXPECT_EQ(cut->PassThroughChunk(i)->group, source->PassThroughChunk(i)->group);
            EXPECT_EQ(cut->PassThroughChunk(i)->type, source->PassThroughChunk(i)->type);
            EXPECT_EQ(cut->PassThroughChunk(i)->body, source->PassThroughChunk(i)->body);
        }
        EXPECT_TRUE(OpenMap(target.string()));
    }
}
