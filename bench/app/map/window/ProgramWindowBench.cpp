// The map window in the program's own main window, as the user meets it on an X display: the
// program started on the sample data set (build it first: target sampledata), its information
// page shown once so that the browser view is built, then the map page. Run under Xvfb on X:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/programwindow_bench
// Each case measures its reference in the same run. A scroll by one line or one page against the
// floor, a window of the map window's size and place in the same main window that paints one
// prepared picture per frame: target at most 1.5 times the floor. A live repaint of a moving
// 21 x 21 mark against one copy of the whole client area between two images: target at most 0.1
// times that copy.

#include "MovingMark.h"
#include "PictureWindow.h"

#include "browser/core/BrowserInterface.h"
#include "browser/core/WebViewLibrary.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/LibraryLoader.h"
#include "startup/appinit/AppInitModule.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

void ProcessEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The program, started once for all cases and left running until the process ends.
class Program {
public:
    static Program& Get() {
        static Program* program = new Program;
        return *program;
    }

    TVaskWindow* map = nullptr;
    const char* error = nullptr;

private:
    Program() {
        const std::filesystem::path bench = QCoreApplication::applicationDirPath().toStdString();
        // The browser's control from the program's library, loaded by name as the program does.
        WebViewLibrary::UseFile(bench.parent_path() / "bin" /
                                Platform::LibraryLoader::FileName(WebViewLibrary::kName));
        module_ = std::make_unique<AppInit::TAppInitModule>(bench.parent_path() / "bin");
        if (module_->Basis().Terminated()) {
            error = "the program did not start";
            return;
        }
        TMainWindow* window = module_->Basis().MainWindow();
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window->show();
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QApplication::processEvents();
        ProcessEventsFor(300);
        TheBrowser->ShowPage();
        ProcessEventsFor(2000);
        if (!TheBrowser->GetControl()) {
            error = "the browser view was not built";
            return;
        }
        map = Interface::GetMapWindow()->ShowMapPage();
        ProcessEventsFor(500);
        if (!map || !map->Map())
            error = "the map page shows no map (build the target sampledata)";
    }

    std::unique_ptr<AppInit::TAppInitModule> module_;
};

// One frame of a scroll: the scroll bars set as the user's scrolling sets them, and the event loop
// repaints what the window asked for.
void Scroll(TVaskWindow& map, const View& view) {
    map.horizontalScrollBar()->setValue(view.h);
    map.verticalScrollBar()->setValue(view.v);
    QApplication::processEvents();
}

// Forth and back by one line (a tenth of the visible side) or one page, against the floor.
void ProgramScroll(benchmark::State& state, bool page) {
    Program& program = Program::Get();
    if (program.error) {
        state.SkipWithError(program.error);
        return;
    }
    TVaskWindow& map = *program.map;
    QScrollBar* bar = map.horizontalScrollBar();
    // The sample data set's first map is about a screen wide: zoomed in until a page fits twice.
    while (bar->maximum() < 2 * bar->pageStep() && map.GetZoomFactor() < 16) {
        map.SetZoomFactor(2 * map.GetZoomFactor());
        ProcessEventsFor(100);
    }
    const int step = page ? bar->pageStep() : bar->singleStep();
    if (bar->maximum() < step) {
        state.SkipWithError("the map is too narrow to scroll by that step");
        return;
    }
    const int h = (bar->maximum() - step) / 2;
    const int v = map.verticalScrollBar()->value();
    const std::vector<View> views{{h, v}, {h + step, v}};
    for (int i = 0; i < 4; ++i)
        Scroll(map, views[size_t(i) % 2]);
    size_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        Scroll(map, views[frames++ % 2]);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    PictureWindow floor(map.parentWidget());
    floor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    floor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    floor.setGeometry(map.geometry());
    floor.show();
    floor.raise();
    ProcessEventsFor(100);
    floor.horizontalScrollBar()->setRange(0, bar->maximum());
    floor.verticalScrollBar()->setRange(0, map.verticalScrollBar()->maximum());
    QImage picture(floor.viewport()->size(), QImage::Format_RGB32);
    picture.fill(qRgb(90, 120, 200));
    floor.picture = &picture;
    for (size_t i = 0; i < 4; ++i)
        ShowView(floor, views[i % 2]);
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < frames; ++i)
        ShowView(floor, views[i % 2]);
    const double floorSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    floor.hide();
    ProcessEventsFor(50);
    state.counters["floor_ms"] = 1000 * floorSeconds / double(frames);
    state.counters["x_floor"] = seconds / floorSeconds;
    state.counters["client_px"] = double(map.viewport()->width() * map.viewport()->height());
    state.counters["zoom"] = map.GetZoomFactor();
}
BENCHMARK_CAPTURE(ProgramScroll, OneLine, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProgramScroll, OnePage, true)->Unit(benchmark::kMillisecond);

// A live repaint and the screen update it asks for, against a whole-client copy.
void ProgramLiveMark(benchmark::State& state) {
    Program& program = Program::Get();
    if (program.error) {
        state.SkipWithError(program.error);
        return;
    }
    TVaskWindow& map = *program.map;
    MovingMark mark;
    mark.at = map.viewport()->rect().center();
    DynaPaintManager::Register(&mark);
    map.viewport()->repaint();
    ProcessEventsFor(50);
    size_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DynaPaintManager::Repaint();
        QApplication::processEvents();
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DynaPaintManager::Unregister(&mark);
    DynaPaintManager::Repaint();
    ProcessEventsFor(50);

    const QSize client = map.viewport()->size();
    QImage from(client, QImage::Format_RGB32);
    QImage to(client, QImage::Format_RGB32);
    from.fill(Qt::green);
    to.fill(Qt::black);
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < frames; ++i) {
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::ClobberMemory();
    }
    const double copySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["copy_us"] = 1e6 * copySeconds / double(frames);
    state.counters["x_copy"] = seconds / copySeconds;
}
BENCHMARK(ProgramLiveMark)->Unit(benchmark::kMicrosecond);

} // namespace
