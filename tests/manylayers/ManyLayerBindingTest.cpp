// The engine's binding of the many-layer plug-in: a fixture map with a layer table draws its
// composed layers, a switch shows at the next paint without reading a tile again, switching back
// and forth draws what a fresh map draws and keeps the pictures of one state only, 16-bit and
// 4-bit maps, and the map without the plug-in, with a plug-in lacking a function, and with one
// that appears later.

#include "EngineTestSupport.h"
#include "ManyLayerPlugin.h"
#include "MapHandle.h"
#include "PreparedTileCache.h"

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace EngineTest;
using VskFixture::LayerRecord;

namespace {

const RGBQUAD kWhite{255, 255, 255, 0};
const RGBQUAD kRed{0, 0, 255, 0}, kGreen{0, 160, 0, 0}, kBlue{255, 0, 0, 0};
const RGBQUAD kGrey{90, 90, 90, 0};
const QRgb kUntouched = qRgb(1, 254, 3);

QRgb Rgb(RGBQUAD q) {
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

LayerRecord Layer(uint8_t code, uint16_t bit, std::vector<RGBQUAD> colours, const char* name) {
    LayerRecord r;
    r.flags = code;
    r.bitOffset = bit;
    r.colours = std::move(colours);
    r.name = name;
    return r;
}

// Record 0 "Linien": a group of record 1 "Straßen" (bits 0-1: red, green, blue); record 2
// "Wald" (bit 4: grey) outside it; white where neither gives a colour.
std::vector<uint8_t> Table() {
    LayerRecord group = Layer(0, 1, {}, "Linien");
    return VskFixture::LayerTableBody(kWhite, {group,
                                               Layer(2, 0, {kRed, kGreen, kBlue},
                                                     "Stra\xDF"
                                                     "en"),
                                               Layer(1, 4, {kGrey}, "Wald")});
}

// The colour of a pixel value with the roads shown or not.
QRgb Composed(uint32_t v, bool roads) {
    const RGBQUAD roadColours[] = {kRed, kGreen, kBlue};
    if (roads && (v & 3))
        return Rgb(roadColours[(v & 3) - 1]);
    return Rgb(v & 16 ? kGrey : kWhite);
}

VskFixture::MapSpec ManyLayerSpec(int bits, int width, int height, int tileWidth, int tileHeight) {
    VskFixture::MapSpec spec;
    spec.form = VskFixture::Form::C;
    spec.coding = VskFixture::Coding::Raw;
    spec.tileWidth = tileWidth;
    spec.tileHeight = tileHeight;
    spec.image = VskFixture::MakeImage(width, height, bits, 7);
    spec.extraChunks = {{3, 0, Table()}};
    return spec;
}

QImage DrawAll(VSK_MapHandle map, int width, int height) {
    QImage target(width, height, QImage::Format_RGB32);
    target.fill(kUntouched);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, width, height};
    EXPECT_EQ(VSK_Draw(map, &dc, &dest, nullptr, 0, 0), TRUE);
    return target;
}

// The whole map at the handle's zoom.
QImage DrawZoomed(VSK_MapHandle map) {
    int size[2] = {};
    EXPECT_TRUE(VSK_GetSize(map, size));
    return DrawAll(map, size[0], size[1]);
}

QImage Expected(const VskFixture::Image& im, const std::function<QRgb(uint32_t)>& colour) {
    QImage out(im.width, im.height, QImage::Format_RGB32);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            out.setPixel(x, y, colour(im.At(x, y)));
    return out;
}

QRgb PaletteColour(const VskFixture::Image& im, uint32_t v) {
    return Rgb(im.palette.at(v));
}

class ManyLayerBinding : public testing::Test {
protected:
    void SetUp() override { Engine::ManyLayerPlugin::OverrideForTesting(VASKMANYLAYERS_LIBRARY); }
    void TearDown() override { Engine::ManyLayerPlugin::OverrideForTesting(nullptr); }
    TestSupport::TempDir dir_;
};

TEST_F(ManyLayerBinding, ComposesLayersAndShowsASwitchAtTheNextPaintWithoutReadingTilesAgain) {
    const auto spec = ManyLayerSpec(8, 70, 45, 32, 16);
    const auto written = VskFixture::Write(spec);
    const std::string path = Save(dir_, written.bytes);
    OpenMap map(path);
    ASSERT_TRUE(map);
    ASSERT_EQ(VSK_GetManyLayersCount(*map), 3);
    ManyLayerInfo info{};
    ASSERT_TRUE(VSK_GetManyLayerInfo(*map, 0, &info));
    EXPECT_STREQ(info.name, "Linien");
    EXPECT_EQ(info.memberCount, 1u);
    EXPECT_EQ(info.active, -1);

    const auto& im = spec.image;
    EXPECT_EQ(DrawAll(*map, 70, 45), Expected(im, [](uint32_t v) { return Composed(v, true); }));

    // Every stored tile is overwritten in the file: a tile read again would show it.
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(written.tileDataAt));
        const std::string zeros(written.bytes.size() - written.tileDataAt, '\0');
        f.write(zeros.data(), std::streamsize(zeros.size()));
        ASSERT_TRUE(f);
    }
    ASSERT_TRUE(VSK_SetManyLayerActivation(*map, 0, FALSE));
    ASSERT_TRUE(VSK_GetManyLayerInfo(*map, 0, &info));
    EXPECT_EQ(info.active, 0);
    EXPECT_EQ(DrawAll(*map, 70, 45), Expected(im, [](uint32_t v) { return Composed(v, false); }));
    ASSERT_TRUE(VSK_SetManyLayerActivation(*map, 0, TRUE));
    EXPECT_EQ(DrawAll(*map, 70, 45), Expected(im, [](uint32_t v) { return Composed(v, true); }));

    // Composed tiles are dimmed like any 24-bit tile.
    ASSERT_TRUE(VSK_SetDimmer(*map, 128));
    EXPECT_EQ(DrawAll(*map, 70, 45), Expected(im, [](uint32_t v) {
                  const QRgb c = Composed(v, true);
                  return qRgb(qRed(c) * 128 / 255, qGreen(c) * 128 / 255, qBlue(c) * 128 / 255);
              }));

    EXPECT_FALSE(VSK_SetManyLayerActivation(*map, 3, FALSE));
    EXPECT_FALSE(VSK_GetManyLayerInfo(*map, 0, nullptr));
    EXPECT_EQ(VSK_GetManyLayersCount(0), 0);
}

// Every switch is drawn at once and compared with a fresh map in the same state (a copy of the
// file opened anew, no picture of it made before). Tiles of 32 x 16 share group pictures, tiles
// of 600 x 64 at zoom 1 are cut into blocks; 8-bit tiles are drawn through their composed values,
// 16-bit ones composed tile by tile.
TEST_F(ManyLayerBinding, SwitchingBackAndForthDrawsWhatAFreshMapDrawsAndKeepsOneState) {
    struct Case {
        int bits;
        int tileWidth, tileHeight;
        double zoom;
    };
    // (record, on): each changes what shows, and the last turns everything back on.
    const std::pair<int, bool> switches[] = {{0, false}, {2, false}, {0, true},  {1, false},
                                             {2, true},  {1, true},  {0, false}, {0, true}};
    for (const Case& c : {Case{8, 32, 16, 1}, Case{8, 600, 64, 1}, Case{8, 600, 64, 0.5},
                          Case{16, 32, 16, 0.5}, Case{16, 600, 64, 1}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, tiles " << c.tileWidth << " x "
                                        << c.tileHeight << ", zoom " << c.zoom);
        const auto bytes =
            VskFixture::Write(ManyLayerSpec(c.bits, 1250, 150, c.tileWidth, c.tileHeight)).bytes;
        OpenMap map(Save(dir_, bytes, "switched.vsk"));
        const std::string freshPath = Save(dir_, bytes, "fresh.vsk");
        ASSERT_TRUE(map);
        double zoom = c.zoom;
        ASSERT_TRUE(VSK_SetZoomFactor(*map, &zoom));
        ASSERT_EQ(zoom, c.zoom);
        const QImage allOn = DrawZoomed(*map);
        const uint64_t oneState = Engine::PreparedTileCache::Process().HeldBytes();
        ASSERT_GT(oneState, 0u);

        QImage before = allOn;
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < std::size(switches); ++i) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", switch " << i);
                ASSERT_TRUE(
                    VSK_SetManyLayerActivation(*map, switches[i].first, switches[i].second));
                const QImage drawn = DrawZoomed(*map);
                EXPECT_EQ(Engine::PreparedTileCache::Process().HeldBytes(), oneState);
                EXPECT_NE(drawn, before) << "the switch does not show";

                OpenMap fresh(freshPath);
                ASSERT_TRUE(fresh);
                ASSERT_TRUE(VSK_SetZoomFactor(*fresh, &zoom));
                for (size_t s = 0; s <= i; ++s)
                    ASSERT_TRUE(
                        VSK_SetManyLayerActivation(*fresh, switches[s].first, switches[s].second));
                ASSERT_EQ(drawn, DrawZoomed(*fresh));
                before = drawn;
            }
        EXPECT_EQ(before, allOn);
    }
}

TEST_F(ManyLayerBinding, DrawsSixteenBitTilesTwoPixelsPastAWordComposed) {
    // 6 pixels of 16 bits are 3 words; composed they are 18 bytes, drawn from rows of 20.
    const auto spec = ManyLayerSpec(16, 20, 9, 6, 4);
    OpenMap map(Save(dir_, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(DrawAll(*map, 20, 9),
              Expected(spec.image, [](uint32_t v) { return Composed(v, true); }));
}

TEST_F(ManyLayerBinding, DrawsTheStoredTileWhereThePluginDoesNotCompose) {
    // Pixels of 4 bits are not composed: the palette shows them.
    const auto spec = ManyLayerSpec(4, 20, 9, 8, 4);
    OpenMap map(Save(dir_, VskFixture::Write(spec).bytes));
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetManyLayersCount(*map), 3);
    EXPECT_EQ(DrawAll(*map, 20, 9),
              Expected(spec.image, [&](uint32_t v) { return PaletteColour(spec.image, v); }));
}

TEST_F(ManyLayerBinding, ClosingTheLastHandleForgetsTheTable) {
    const std::string path = Save(dir_, VskFixture::Write(ManyLayerSpec(8, 40, 20, 32, 16)).bytes);
    const Engine::ManyLayerFunctions* plugin = Engine::ManyLayerPlugin::Bind();
    ASSERT_NE(plugin, nullptr);
    const VSK_MapHandle first = VSK_Open(path.c_str());
    const VSK_MapHandle copy = VSK_Duplicate(first);
    const void* key = Engine::ManyLayerKey(*Engine::MapHandle::Find(first)->source);
    VSK_Close(first);
    EXPECT_TRUE(plugin->IsGraphic(key));
    EXPECT_EQ(VSK_GetManyLayersCount(copy), 3);
    VSK_Close(copy);
    EXPECT_FALSE(plugin->IsGraphic(key));
}

// Without a usable plug-in the map draws its stored pixels through its palette and the
// many-layer functions answer 0; a plug-in that appears later is bound at the next need.
TEST_F(ManyLayerBinding, WithoutAUsablePluginTheMapDrawsItsRawPixels) {
    const auto spec = ManyLayerSpec(8, 70, 45, 32, 16);
    const std::string path = Save(dir_, VskFixture::Write(spec).bytes);
    const auto later = dir_.Path() / "later" / "libVaskManyLayers.so";
    for (const std::string& plugin : {std::string(FAKE_MANYLAYERS_LIBRARY), later.string()}) {
        SCOPED_TRACE(plugin);
        Engine::ManyLayerPlugin::OverrideForTesting(plugin.c_str());
        OpenMap map(path);
        ASSERT_TRUE(map);
        EXPECT_EQ(VSK_GetManyLayersCount(*map), 0);
        ManyLayerInfo info{};
        EXPECT_FALSE(VSK_GetManyLayerInfo(*map, 0, &info));
        EXPECT_FALSE(VSK_SetManyLayerActivation(*map, 0, FALSE));
        EXPECT_EQ(DrawAll(*map, 70, 45),
                  Expected(spec.image, [&](uint32_t v) { return PaletteColour(spec.image, v); }));
    }
    std::filesystem::create_directories(later.parent_path());
    std::filesystem::copy_file(VASKMANYLAYERS_LIBRARY, later);
    OpenMap map(path);
    EXPECT_EQ(VSK_GetManyLayersCount(*map), 3);
    EXPECT_EQ(DrawAll(*map, 70, 45),
              Expected(spec.image, [](uint32_t v) { return Composed(v, true); }));
}

} // namespace
