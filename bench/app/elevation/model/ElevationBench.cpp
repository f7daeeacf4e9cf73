// One bilinear height from a warm tile cache, against its reference in the same run: the same
// conversion of the cell's corner to a pixel and four pixel reads, called on the engine
// directly. The target is at most 1.5 times the reference.

#include "elevation/model/DHM.h"

#include "../WarmHeightMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr double kNorth = 5540000;
constexpr double kEast = 3440000;

// A 512 x 512 height map in zone 3 in slot 3, all of its tiles read once.
VSK_MapHandle Map() {
    static const VSK_MapHandle map = WarmHeightMap(kSize, kNorth, kEast);
    return map;
}

// Points inside the map, in zone 3.
const std::vector<Coord>& Points() {
    static const std::vector<Coord> points = PointsInHeightMap(kSize, kNorth, kEast);
    return points;
}

void GetDHMHeightWarm(benchmark::State& state) {
    Map();
    const auto& points = Points();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDHMHeight(points[i++ & 1023]));
}
BENCHMARK(GetDHMHeightWarm);

void ConversionAndFourReads(benchmark::State& state) {
    const VSK_MapHandle map = Map();
    const auto& points = Points();
    size_t i = 0;
    for (auto _ : state) {
        const Coord& p = points[i++ & 1023];
        const Coord corner{VSK_KIND_GK, 3, std::floor(p.x * 0.025) * 40,
                           std::floor(p.y * 0.025) * 40};
        Coord pixel{VSK_KIND_MAPPIXEL, map, 0, 0};
        benchmark::DoNotOptimize(VSK_TransformCoords(&corner, &pixel));
        BYTE bytes[4][4];
        const double dx[] = {0, 1, 1, 0};
        const double dy[] = {0, 0, -1, -1};
        for (int k = 0; k < 4; ++k) {
            const Coord at{VSK_KIND_MAPPIXEL, map, pixel.x + dx[k], pixel.y + dy[k]};
            benchmark::DoNotOptimize(VSK_GetDataBytes(map, &at, bytes[k], FALSE));
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(ConversionAndFourReads);

} // namespace
