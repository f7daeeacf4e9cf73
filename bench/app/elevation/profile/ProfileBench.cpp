// One height-profile chart of a 20 km path in a 700 x 230 client (bilinear heights, samples
// between the points) from a warm tile cache, against the heights it stands on: GetDHMHeight at
// twice the plot's width of points along the path, in the same run. The target is at most 2 times
// the reference.

#include "elevation/profile/ProfileChart.h"

#include "platform/DeviceContext.h"

#include "../WarmHeightMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr double kNorth = 5540000;
constexpr double kEast = 3440000;
constexpr int kClientWidth = 700;
constexpr int kClientHeight = 230;

// A 512 x 512 height map in zone 3 (20.48 km a side) in slot 3, all of its tiles read once.
void Map() {
    static const VSK_MapHandle map = WarmHeightMap(kSize, kNorth, kEast);
    (void)map;
}

// A zigzag of 20 km inside the map.
const DHM_Path& Path() {
    static const DHM_Path path = [] {
        DHM_Path p;
        const double legs[][2] = {{1000, 1000},  {3000, 4500},  {1800, 6600}, {5000, 8800},
                                  {2500, 10200}, {6500, 11800}, {8800, 11000}};
        for (const auto& leg : legs)
            p.AddPoint({VSK_KIND_GK, 3, kNorth - leg[0], kEast + leg[1]});
        p.SetFlags(kDHMBilinear | kDHMIntermediateSteps);
        return p;
    }();
    return path;
}

void DrawChart(benchmark::State& state) {
    Map();
    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(image);
    DHM_DrawnProfileData data;
    for (auto _ : state) {
        image.fill(Qt::white);
        data = DHM_DrawnProfileData{};
        DrawHeightProfile(Path(), dc, RECT{0, 0, kClientWidth, kClientHeight}, data);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["plot_width"] = data.chart.right - data.chart.left;
    state.counters["km"] = Path().Points().back().distance / 1000;
}
BENCHMARK(DrawChart)->Unit(benchmark::kMicrosecond);

void HeightsOfTheChart(benchmark::State& state) {
    Map();
    // The plot's width, as a chart of the client has it.
    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    DHM_DrawnProfileData data;
    {
        Platform::ImageDeviceContext dc(image);
        DrawHeightProfile(Path(), dc, RECT{0, 0, kClientWidth, kClientHeight}, data);
    }
    const int count = 2 * (data.chart.right - data.chart.left);
    std::vector<Coord> points;
    const double length = Path().Points().back().distance;
    for (int i = 0; i < count; ++i) {
        Coord geographic{};
        Path().PointAtDistance(length * i / count, geographic);
        Coord gk{VSK_KIND_GK, 3, 0, 0};
        VSK_TransformCoords(&geographic, &gk);
        points.push_back(gk);
    }
    for (auto _ : state)
        for (const Coord& p : points)
            benchmark::DoNotOptimize(GetDHMHeight(p));
    state.counters["heights"] = count;
}
BENCHMARK(HeightsOfTheChart)->Unit(benchmark::kMicrosecond);

} // namespace
