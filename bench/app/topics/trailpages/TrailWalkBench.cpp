// One tick of the walk at 25 m per tick along a trail of 10,000 points, drawn on a 1920 x 1080
// map control with the live-painting link in its chain (as on the map page), against one full
// repaint of that control in the same run: a tick draws only the newly walked part.

#include "topics/trailpages/AniDynaPainter.h"

#include "MapWindowStub.h"
#include "ShownMapControl.h"
#include "platform/Stream.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <bit>

namespace {

constexpr int kClientWidth = ShownMapControl::kClientWidth;
constexpr int kClientHeight = ShownMapControl::kClientHeight;
// The map's top left corner in Gauss-Krueger metres; one pixel is one metre.
constexpr double kEast = 3500000;
constexpr double kNorth = 5500000;

void AppendDouble(std::vector<uint8_t>& bytes, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(uint8_t(bits >> (8 * i)));
}

// 10,000 points 1 m apart, back and forth in rows 40 m apart within the middle half of the
// window, so that the walk never scrolls the map.
Wanderweg::LineData Trail() {
    std::vector<uint8_t> bytes;
    constexpr int kRow = 900;
    for (int i = 0; i < 10000; ++i) {
        const int row = i / kRow, along = i % kRow;
        const int x = 500 + (row % 2 ? kRow - 1 - along : along);
        const int y = 290 + 40 * row;
        AppendDouble(bytes, kEast + x + 0.5);
        AppendDouble(bytes, kNorth - y - 0.5);
    }
    Platform::MemoryStream stream(std::move(bytes));
    return Wanderweg::LineData(stream, 0x0000FF);
}

// The map control of the main map window, one pixel a metre of Gauss-Krueger.
class Window {
public:
    Window() : control(Spec()) {}

    static VskFixture::MapSpec Spec() {
        VskFixture::MapSpec spec = ShownMapControl::ClientSizedSpec();
        spec.georefType = 1;
        spec.georef = {kEast, kEast + kClientWidth, kNorth, kNorth - kClientHeight};
        return spec;
    }
    bool HasClientSize() const { return control.HasClientSize(); }

    ShownMapControl control;
    MapWindowStub stub{control.window};
};

void WalkTick(benchmark::State& state) {
    Window w;
    if (!w.HasClientSize())
        state.SkipWithError("the client area is not 1920 x 1080");
    const Wanderweg::LineData trail = Trail();
    Wanderweg::SelectedLineData line;
    line.Assign(&trail);
    Wanderweg::AniDynaPainter walk(line, [] {});
    walk.Reset();
    walk.SetSpeed(25);
    QApplication::processEvents();
    for (auto _ : state) {
        if (walk.Drawn() == walk.To()) {
            state.PauseTiming();
            walk.Reset();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        walk.Tick();
    }
}
BENCHMARK(WalkTick)->Unit(benchmark::kMicrosecond);

void FullRepaint(benchmark::State& state) {
    Window w;
    if (!w.HasClientSize())
        state.SkipWithError("the client area is not 1920 x 1080");
    for (auto _ : state) {
        w.control.window.Invalidate();
        w.control.window.viewport()->repaint();
    }
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
