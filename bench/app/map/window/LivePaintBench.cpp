// One live repaint on a 1920 x 1080 map control that moves a 21 x 21 mark (the size the GPS
// marker reports), against one copy of the whole client area between two images of that size:
// a live repaint costs two copies the size of the marks, never a whole-window copy.

#include "map/window/DynaPaint.h"

#include "VskFixture.h"
#include "platform/DeviceContext.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr int kClientWidth = 1920;
constexpr int kClientHeight = 1080;

// A mark that moves by a few pixels on every paint.
struct Mark : DynaPainter {
    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override {
        const QRect rect(forward ? QPoint(900, 500) : QPoint(903, 502), QSize(21, 21));
        canvas.FillRect(rect, TALVORA_RGB(0, 255, 0));
        DynaPaintManager::Invalidate(window, rect);
        forward = !forward;
    }
    bool forward = true;
};

// A shown map control whose client area is 1920 x 1080 pixels, its map painted once into the
// live-painting buffers.
class Window {
public:
    Window() {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.image = VskFixture::MakeImage(kClientWidth, kClientHeight, 8, 5);
        const auto path = std::filesystem::temp_directory_path() / "talvora_livepaint_bench.vsk";
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
        window.setFrameStyle(QFrame::NoFrame);
        window.resize(kClientWidth, kClientHeight);
        window.show();
        while (!window.windowHandle()->isExposed())
            QApplication::processEvents();
        window.SetMapFile(path, 1.0, std::nullopt);
        std::filesystem::remove(path); // the engine holds the file open
        DynaPaintManager::Install(window);
        DynaPaintManager::Register(&mark);
        window.viewport()->repaint();
        QApplication::processEvents();
    }
    ~Window() { DynaPaintManager::Unregister(&mark); }

    bool HasClientSize() const {
        return window.viewport()->size() == QSize(kClientWidth, kClientHeight);
    }

    TVaskWindow window{nullptr};
    Mark mark;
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
