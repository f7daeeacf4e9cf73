// The map control scrolled by one screen step, its tiles already decoded: the cost of the repaint
// that follows (map drawn into the backing image, listeners called, copied to the screen).

#include "map/VaskWindow.h"

#include "VskFixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::string MapFile(int bitCount) {
    VskFixture::MapSpec spec;
    spec.tileWidth = 256;
    spec.tileHeight = 256;
    spec.image = VskFixture::MakeImage(4096, 4096, bitCount, 5);
    const auto path = std::filesystem::temp_directory_path() /
                      ("talvora_mapwindow_bench_" + std::to_string(bitCount) + ".vsk");
    VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
    return path.string();
}

// range(0): bits per pixel; range(1): zoom in percent.
void ScrollOneScreen(benchmark::State& state) {
    const std::string path = MapFile(int(state.range(0)));
    TVaskWindow window(nullptr);
    window.resize(1024, 768);
    window.show();
    while (!window.windowHandle()->isExposed())
        QApplication::processEvents();
    window.SetMapFile(path, double(state.range(1)) / 100.0, std::nullopt);
    std::filesystem::remove(path); // the engine holds the file open
    QScrollBar* bar = window.horizontalScrollBar();
    const int step = bar->pageStep();
    // Both positions painted once, so that their tiles are in the cache.
    for (int value : {step, 0}) {
        bar->setValue(value);
        window.viewport()->repaint();
    }
    bool forward = true;
    int painted = 0;
    window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct&) { painted++; };
    for (auto _ : state) {
        bar->setValue(forward ? step : 0);
        window.viewport()->repaint();
        forward = !forward;
    }
    if (painted != int(state.iterations()))
        state.SkipWithError("the scroll did not repaint the map");
    state.counters["client_px"] = double(window.viewport()->width() * window.viewport()->height());
}
BENCHMARK(ScrollOneScreen)
    ->Args({8, 100})
    ->Args({24, 100})
    ->Args({8, 50})
    ->Args({8, 200})
    ->Unit(benchmark::kMillisecond);

} // namespace

// The application object lives in main rather than in a static, so that it is gone before Qt's
// own statics are torn down at exit.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
