// Drawing a 1920 x 1080 view of a map whose tiles are all cached, against the floor: drawing one
// prepared 1920 x 1080 picture onto the same target. Target: the view at most twice the floor.
// Also a tiny view of a huge tile.

#include "MapHandle.h"
#include "PreparedTileCache.h"
#include "VskFixture.h"

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 2560 x 1536 map of 256 x 256 tiles, written once per bit depth.
std::string MapFile(int bits) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("talvora-draw-bench-" + std::to_string(bits) + ".vsk");
    if (!std::filesystem::exists(path)) {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.image = VskFixture::MakeImage(2560, 1536, bits, 11);
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
    }
    return path.string();
}

void Floor(benchmark::State& state) {
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(qRgb(40, 120, 200));
    Platform::ImageDeviceContext dc(target);
    for (auto _ : state) {
        dc.DrawImage(QPoint(0, 0), picture);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

// A view that starts inside a tile, drawn once to warm both caches before timing. With
// `fresh`, the prepared pictures are dropped before every drawing, so only the decoded tiles
// are cached.
void View(benchmark::State& state, int bits, double zoom, bool highQuality, bool fresh) {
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
        if (fresh) {
            state.PauseTiming();
            Engine::PreparedTileCache::Process().PurgeSource(source);
            state.ResumeTiming();
        }
        VSK_Draw(map, &dc, &dest, nullptr, 100, 60);
        benchmark::DoNotOptimize(target.constBits());
    }
    VSK_Close(map);
}

BENCHMARK_CAPTURE(View, Zoom1_8bit, 8, 1.0, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom1_24bit, 24, 1.0, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom1_4bit, 4, 1.0, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom05_8bit, 8, 0.5, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom05_8bit_HighQuality, 8, 0.5, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom2_8bit, 8, 2.0, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom2_8bit_HighQuality, 8, 2.0, true, false)->Unit(benchmark::kMillisecond);
// The first drawing after a change of colours or zoom: every picture is made again.
BENCHMARK_CAPTURE(View, Zoom1_8bit_NewPictures, 8, 1.0, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom05_8bit_HighQuality_NewPictures, 8, 0.5, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom2_8bit_NewPictures, 8, 2.0, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(View, Zoom2_8bit_HighQuality_NewPictures, 8, 2.0, true, true)
    ->Unit(benchmark::kMillisecond);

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
