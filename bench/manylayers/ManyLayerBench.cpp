// Repainting a 1920 x 1080 view of a many-layer map right after a layer switch (no picture of
// the state before is used again: every visible tile is drawn anew as the plug-in composes it),
// against drawing the same stored tiles through the palette without the plug-in with the
// prepared pictures dropped. Both have every tile decoded in the tile cache. Target: the repaint
// after a switch at most four times the plain drawing. Each reports the fresh pages a repaint
// faults in and the bytes of pictures kept at its end.

#include "ManyLayerPlugin.h"
#include "MapHandle.h"
#include "PreparedTileCache.h"
#include "VskFixture.h"

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

VskFixture::LayerRecord Record(uint8_t flags, uint16_t bit, std::vector<RGBQUAD> colours,
                               const char* name) {
    VskFixture::LayerRecord r;
    r.flags = flags;
    r.bitOffset = bit;
    r.colours = std::move(colours);
    r.name = name;
    return r;
}

// A 2560 x 1536 map of 256 x 256 tiles of 8 bits with a table like the sample main map's:
// labels, a group of roads and contour lines, terrain.
std::string MapFile() {
    const auto path = std::filesystem::temp_directory_path() / "talvora-manylayer-bench.vsk";
    if (!std::filesystem::exists(path)) {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.image = VskFixture::MakeImage(2560, 1536, 8, 11);
        const RGBQUAD c{40, 120, 200, 0};
        spec.extraChunks = {{3, 0,
                             VskFixture::LayerTableBody(
                                 RGBQUAD{255, 255, 255, 0},
                                 {Record(1, 7, {c}, "Beschriftung"), Record(0, 2, {}, "Linien"),
                                  Record(2, 5, {c, c, c},
                                         "Stra\xDF"
                                         "en"),
                                  Record(1, 4, {c}, "H\xF6henlinien"),
                                  Record(4, 0, std::vector<RGBQUAD>(13, c), "Gel\xE4nde")})}};
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
    }
    return path.string();
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Fresh pages per repaint and the pictures kept after the last, in MiB.
void Report(benchmark::State& state, long faultsBefore) {
    state.counters["faults"] = benchmark::Counter(double(MinorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["kept_MiB"] =
        double(Engine::PreparedTileCache::Process().HeldBytes()) / (1 << 20);
}

struct View {
    QImage target{kWidth, kHeight, QImage::Format_RGB32};
    Platform::ImageDeviceContext dc{target};
    RECT dest{0, 0, kWidth, kHeight};
    void Draw(VSK_MapHandle map) { VSK_Draw(map, &dc, &dest, nullptr, 100, 60); }
};

void RepaintAfterSwitch(benchmark::State& state) {
    Engine::ManyLayerPlugin::OverrideForTesting(VASKMANYLAYERS_LIBRARY);
    const VSK_MapHandle map = VSK_Open(MapFile().c_str());
    if (VSK_GetManyLayersCount(map) != 5) {
        state.SkipWithError("the plug-in does not hold the map's table");
        return;
    }
    View view;
    view.Draw(map);
    BOOL on = FALSE;
    const long faults = MinorFaults();
    for (auto _ : state) {
        VSK_SetManyLayerActivation(map, 1, on);
        on = !on;
        view.Draw(map);
        benchmark::DoNotOptimize(view.target.constBits());
    }
    Report(state, faults);
    VSK_Close(map);
    Engine::ManyLayerPlugin::OverrideForTesting(nullptr);
}
BENCHMARK(RepaintAfterSwitch)->Unit(benchmark::kMillisecond);

void StoredTilesWithoutPlugin(benchmark::State& state) {
    Engine::ManyLayerPlugin::OverrideForTesting("/nonexistent/libVaskManyLayers.so");
    const VSK_MapHandle map = VSK_Open(MapFile().c_str());
    View view;
    view.Draw(map);
    const Engine::RasterSource* source = Engine::MapHandle::Find(map)->source.get();
    const long faults = MinorFaults();
    for (auto _ : state) {
        Engine::PreparedTileCache::Process().PurgeSource(source);
        view.Draw(map);
        benchmark::DoNotOptimize(view.target.constBits());
    }
    Report(state, faults);
    VSK_Close(map);
    Engine::ManyLayerPlugin::OverrideForTesting(nullptr);
}
BENCHMARK(StoredTilesWithoutPlugin)->Unit(benchmark::kMillisecond);

} // namespace
