// One status-bar text (position in Gauss-Krueger and DHDN, height from both warm height maps)
// against its reference in the same run: the same geographic conversion, the two conversions to
// map pixels and the eight pixel reads, called on Transid and the engine directly. The target is
// at most 2 times the reference.

#include "map/coordinput/ShowCoordAndHeight.h"

#include "WarmHeightMap.h"
#include "frame/Basis.h"
#include "map/transid/Transid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr double kNorth = 5540000;
constexpr double kEast = 3440000;

// The data set's two height maps in a temporary folder and the listener that opened them, warm.
struct Heights {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("talvora-bench-coord-" + std::to_string(getpid()));
    Modul::Basis basis;
    Modul::CoordDisplaySettings settings;
    std::unique_ptr<MapCoordListener> listener;

    Heights() {
        std::filesystem::create_directories(folder / "DATEN");
        WriteHeightMap(folder / "DATEN" / "dgm2.vsk", kSize, kNorth, kEast);
        WriteHeightMap(folder / "DATEN" / "dgm3.vsk", kSize, kNorth, kEast);
        basis.SetSingleInstanceApp(false);
        basis.SetBaseFolder(folder);
        Transid::Init();
        listener = std::make_unique<MapCoordListener>(settings);
        WarmTiles(listener->Dgm2(), kSize);
        WarmTiles(listener->Dgm3(), kSize);
        std::filesystem::remove_all(folder);
    }
};

Heights& Data() {
    static Heights data;
    return data;
}

// Points inside the maps, in zone 3.
const std::vector<Coord>& Points() {
    static const std::vector<Coord> points = PointsInHeightMap(kSize, kNorth, kEast);
    return points;
}

void StatusText(benchmark::State& state) {
    Heights& data = Data();
    const auto& points = Points();
    size_t i = 0;
    for (auto _ : state) {
        const Coord& p = points[i++ & 1023];
        benchmark::DoNotOptimize(CoordStatusText(data.settings, p, data.listener->GetHeight(p)));
    }
}
BENCHMARK(StatusText);

void ConversionsAndEightReads(benchmark::State& state) {
    Heights& data = Data();
    const auto& points = Points();
    size_t i = 0;
    for (auto _ : state) {
        const Coord& p = points[i++ & 1023];
        const Transid::CoordRecord source{Transid::GaussKruegerDHDN, 3, p.y, p.x, 0, 0};
        Transid::CoordRecord geographic{Transid::GeographicDHDN, 0, 0, 0, 0, 0};
        benchmark::DoNotOptimize(Transid::Transform(source, geographic));
        for (const VSK_MapHandle map : {data.listener->Dgm2(), data.listener->Dgm3()}) {
            Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map, 0,
                        0};
            benchmark::DoNotOptimize(VSK_TransformCoords(&p, &pixel));
            BYTE bytes[4][4];
            const double dx[] = {0, 1, 1, 0};
            const double dy[] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                const Coord at{VSK_KIND_MAPPIXEL, map, std::floor(pixel.x) + dx[k],
                               std::floor(pixel.y) + dy[k]};
                benchmark::DoNotOptimize(VSK_GetDataBytes(map, &at, bytes[k], FALSE));
            }
            benchmark::DoNotOptimize(bytes);
        }
    }
}
BENCHMARK(ConversionsAndEightReads);

} // namespace
