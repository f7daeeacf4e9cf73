// One live repaint on a 1920 x 1080 map control that moves a 21 x 21 mark (the size the GPS
// marker reports), against one copy of the whole client area between two images of that size:
// a live repaint costs two copies the size of the marks, never a whole-window copy.

#include "MovingMark.h"
#include "ShownMapControl.h"

#include "platform/DeviceContext.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kClientWidth = ShownMapControl::kClientWidth;
constexpr int kClientHeight = ShownMapControl::kClientHeight;

// The shown map control with the mark registered as a live painter.
class Window {
public:
    ~Window() { DynaPaintManager::Unregister(&mark); }

    bool HasClientSize() const { return control.HasClientSize(); }

    MovingMark mark;
    ShownMapControl control{ShownMapControl::ClientSizedSpec(), &mark};
};

void LiveRepaint(benchmark::State& state) {
    Window w;
    if (!w.HasClientSize())
        state.SkipWithError("the client area is not 1920 x 1080");
    for (auto _ : state)
        DynaPaintManager::Repaint();
}
BENCHMARK(LiveRepaint)->Unit(benchmark::kMicrosecond);

// The live repaint and the screen update it asks for.
void LiveRepaintShown(benchmark::State& state) {
    Window w;
    if (!w.HasClientSize())
        state.SkipWithError("the client area is not 1920 x 1080");
    for (auto _ : state) {
        DynaPaintManager::Repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(LiveRepaintShown)->Unit(benchmark::kMicrosecond);

void WholeClientCopy(benchmark::State& state) {
    QImage from(kClientWidth, kClientHeight, QImage::Format_RGB32);
    QImage to(kClientWidth, kClientHeight, QImage::Format_RGB32);
    from.fill(Qt::green);
    to.fill(Qt::black);
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholeClientCopy)->Unit(benchmark::kMicrosecond);

} // namespace
