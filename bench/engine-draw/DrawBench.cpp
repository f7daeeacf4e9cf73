// Drawing views of a map whose pictures are ready, each against its floor measured in the same
// run: the same device context putting prepared full-view pictures, one per view, alternating
// as the views alternate, so that the floor pays the same memory traffic. The views alternate
// between two places that share no tiles. Target: at most 1.5 times the floor at every zoom from
// 0.125 to 8 (whole and in-between zooms) at 1920 x 1080, and at zoom 0.125 at 3840 x 2160.
// Also the first view of a bzip2 map in a fresh process, decoded ahead against one tile after
// the other (target: at most a third), the first drawing after a change of colours or zoom, and
// a tiny view of a huge tile.

#include "MapHandle.h"
#include "MapSettings.h"
#include "PreparedTileCache.h"
#include "RasterSource.h"
#include "RegionDrawer.h"
#include "TileCache.h"
#include "VskFixture.h"

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 2560 x 1536 map of 256 x 256 tiles, written once per bit depth and coding.
std::string MapFile(int bits, VskFixture::Coding coding = VskFixture::Coding::Raw) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("talvora-draw-bench-" + std::to_string(bits) + "-" + std::to_string(int(coding)) + ".vsk");
    if (!std::filesystem::exists(path)) {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.coding = coding;
        spec.image = VskFixture::MakeImage(2560, 1536, bits, 11);
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
    }
    return path.string();
}

// A map of 256 x 256 tiles of varied 8- or 24-bit values, made as they are read, large enough
// for two views of the given size at the given zoom that share no tile.
class PatternSource : public Engine::RasterSource {
public:
    PatternSource(int bits, int viewWidth, int viewHeight, double zoom) {
        header_.biWidth = 256;
        header_.biHeight = 256;
        header_.biBitCount = uint16_t(bits);
        if (bits == 8) {
            header_.biClrUsed = 256;
            for (int i = 0; i < 256; ++i)
                palette_.push_back(RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0});
        }
        viewTiles_ = int((viewWidth + 256) / zoom) / 256 + 2;
        imageWidth_ = 2 * viewTiles_ * 256;
        imageHeight_ = (int((viewHeight + 256) / zoom) / 256 + 2) * 256;
        tileBytes_ = uint32_t(256 * bits / 8 * 256);
        tilesPerRow_ = imageWidth_ / 256;
        tileRows_ = imageHeight_ / 256;
    }
    void ReadTile(int column, int row, uint8_t* tile) override {
        for (uint32_t i = 0; i < tileBytes_; ++i)
            tile[i] = uint8_t(i * 7 + (i >> 8) * 3 + uint32_t(column) * 13 + uint32_t(row) * 29);
    }
    // Where the second view starts, in source pixels: one tile column after the first view.
    int SecondViewX() const { return viewTiles_ * 256; }

private:
    int viewTiles_;
};

// Times `frames` alternations of two prepared pictures of the view's size: the floor.
double FloorSeconds(int width, int height, int64_t frames) {
    QImage target(width, height, QImage::Format_RGB32);
    QImage pictures[2] = {QImage(width, height, QImage::Format_RGB32),
                          QImage(width, height, QImage::Format_RGB32)};
    pictures[0].fill(qRgb(40, 120, 200));
    pictures[1].fill(qRgb(200, 40, 120));
    Platform::ImageDeviceContext dc(target);
    for (int i = 0; i < 4; ++i)
        dc.DrawImage(QPoint(0, 0), pictures[i & 1]);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        dc.DrawImage(QPoint(0, 0), pictures[i & 1]);
        benchmark::DoNotOptimize(target.constBits());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two views that share no tiles, drawn alternately, both drawn twice before timing so that their
// pictures are ready. Reports the floor of the same frames and the view's multiple of it.
void Alternating(benchmark::State& state, int bits, double zoom, int width, int height,
                 bool highQuality) {
    const auto source = std::make_shared<PatternSource>(bits, width, height, zoom);
    Engine::MapHandle map(source);
    map.highQuality = highQuality;
    if (Engine::SetZoom(map, zoom) != zoom) {
        state.SkipWithError("zoom not taken");
        return;
    }
    QImage target(width, height, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, width, height};
    const int64_t views[2][2] = {{100, 60}, {int64_t(source->SecondViewX() * zoom) + 100, 60}};
    for (int i = 0; i < 4; ++i)
        Engine::DrawRegion(map, dc, dest, nullptr, views[i & 1][0], views[i & 1][1]);
    int64_t frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Engine::DrawRegion(map, dc, dest, nullptr, views[frame & 1][0], views[frame & 1][1]);
        benchmark::DoNotOptimize(target.constBits());
        ++frame;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double floor = FloorSeconds(width, height, frame);
    state.counters["floor_ms"] = 1000 * floor / double(frame);
    state.counters["x_floor"] = seconds / floor;
    Engine::PreparedTileCache::Process().PurgeSource(source.get());
    Engine::TileCache::Process().PurgeSource(source.get());
}

// Zooms as tile sides of 32 to 2048 pixels: the whole zooms and ones between them, whose zoomed
// tiles do not divide the pictures' rows.
void AlternatingViews() {
    const struct {
        const char* name;
        int bits;
        double zoom;
        int width, height;
        bool highQuality;
    } cases[] = {
        {"Zoom0125_8bit", 8, 0.125, kWidth, kHeight, false},
        {"Zoom025_8bit", 8, 0.25, kWidth, kHeight, false},
        {"Zoom0375_8bit", 8, 0.375, kWidth, kHeight, false},
        {"Zoom05_8bit", 8, 0.5, kWidth, kHeight, false},
        {"Zoom075_8bit", 8, 0.75, kWidth, kHeight, false},
        {"Zoom1_8bit", 8, 1.0, kWidth, kHeight, false},
        {"Zoom15_8bit", 8, 1.5, kWidth, kHeight, false},
        {"Zoom2_8bit", 8, 2.0, kWidth, kHeight, false},
        {"Zoom3_8bit", 8, 3.0, kWidth, kHeight, false},
        {"Zoom4_8bit", 8, 4.0, kWidth, kHeight, false},
        {"Zoom6_8bit", 8, 6.0, kWidth, kHeight, false},
        {"Zoom8_8bit", 8, 8.0, kWidth, kHeight, false},
        {"Zoom1_24bit", 24, 1.0, kWidth, kHeight, false},
        {"Zoom05_8bit_HighQuality", 8, 0.5, kWidth, kHeight, true},
        {"Zoom0125_8bit_3840x2160", 8, 0.125, 3840, 2160, false},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark((std::string("Alternating/") + c.name).c_str(), Alternating,
                                     c.bits, c.zoom, c.width, c.height, c.highQuality)
            ->Unit(benchmark::kMillisecond);
}
const int registered = (AlternatingViews(), 0);

// One run of engine_first_view: the drawing's seconds and the pages it faulted in.
std::optional<std::pair<double, long>> FirstViewInANewProcess(const std::string& map,
                                                              bool decodeAhead) {
    const std::string command = std::string("'") + FIRST_VIEW_PROGRAM + "' '" + map + "' " +
                                (decodeAhead ? "1 " : "0 ") + std::to_string(kWidth) + " " +
                                std::to_string(kHeight) + " 100 60";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return std::nullopt;
    double seconds = 0;
    long faults = 0;
    const bool read = std::fscanf(out, "%lf %ld", &seconds, &faults) == 2;
    if (pclose(out) != 0 || !read)
        return std::nullopt;
    return std::pair(seconds, faults);
}

// The first view of a bzip2 map at zoom 1 as a user meets it: in a process of its own, nothing
// cached, no memory freed before. Each run draws it decoded ahead on worker threads (the time
// given) and one tile after the other (serial_ms, and the ratio x_serial); faults counts the
// pages the view decoded ahead faulted in.
void FirstViewOfABzip2Map(benchmark::State& state) {
    const std::string map = MapFile(8, VskFixture::Coding::Bzip2);
    double ahead = 0, serial = 0;
    long faults = 0;
    for (auto _ : state) {
        const auto quick = FirstViewInANewProcess(map, true);
        const auto plain = FirstViewInANewProcess(map, false);
        if (!quick || !plain) {
            state.SkipWithError("engine_first_view failed");
            return;
        }
        state.SetIterationTime(quick->first);
        ahead += quick->first;
        serial += plain->first;
        faults += quick->second;
    }
    const double runs = double(state.iterations());
    state.counters["serial_ms"] = 1000 * serial / runs;
    state.counters["x_serial"] = ahead / serial;
    state.counters["faults"] = double(faults) / runs;
}
BENCHMARK(FirstViewOfABzip2Map)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The first drawing after a change of colours or zoom: the decoded tiles are cached, every
// picture is made again.
void NewPictures(benchmark::State& state, int bits, double zoom, bool highQuality) {
    const VSK_MapHandle map = VSK_Open(MapFile(bits).c_str());
    double z = zoom;
    VSK_SetZoomFactor(map, &z);
    VSK_SetHighQuality(map, highQuality);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, kWidth, kHeight};
    VSK_Draw(map, &dc, &dest, nullptr, 100, 60);
    const Engine::RasterSource* source = Engine::MapHandle::Find(map)->source.get();
    for (auto _ : state) {
        state.PauseTiming();
        Engine::PreparedTileCache::Process().PurgeSource(source);
        state.ResumeTiming();
        VSK_Draw(map, &dc, &dest, nullptr, 100, 60);
        benchmark::DoNotOptimize(target.constBits());
    }
    VSK_Close(map);
}
BENCHMARK_CAPTURE(NewPictures, Zoom1_8bit, 8, 1.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NewPictures, Zoom05_8bit_HighQuality, 8, 0.5, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NewPictures, Zoom2_8bit, 8, 2.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NewPictures, Zoom2_8bit_HighQuality, 8, 2.0, true)->Unit(benchmark::kMillisecond);

// A 10 x 10 view inside a map of one 1-bit tile of 32736 x 8192 pixels, from a file of 88 bytes
// whose tile reads as zeros: the drawing's work follows the view, not the tile.
void SmallViewOfAHugeTile(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "talvora-draw-bench-huge.vsk";
    {
        // Form A without georeference; the tile data would start at the end of the file.
        const uint32_t header[] = {28, 32736, 8192, 88, 0, 0, 0, 0, 0, 48};
        const uint32_t tileHeader[] = {40, 32736, 8192, 1 | (1 << 16), 0, 0, 0, 0, 2, 0};
        const uint32_t palette[] = {0x000000, 0xFFFFFF};
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(tileHeader), sizeof tileHeader);
        out.write(reinterpret_cast<const char*>(palette), sizeof palette);
    }
    const VSK_MapHandle map = VSK_Open(path.string().c_str());
    if (!map) {
        state.SkipWithError("the map does not open");
        return;
    }
    QImage target(10, 10, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, 10, 10};
    for (auto _ : state) {
        VSK_Draw(map, &dc, &dest, nullptr, 20000, 4000);
        benchmark::DoNotOptimize(target.constBits());
    }
    VSK_Close(map);
}
BENCHMARK(SmallViewOfAHugeTile)->Unit(benchmark::kMicrosecond);

} // namespace
