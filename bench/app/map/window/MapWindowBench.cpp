// The map control shown as a window with its scroll bars laid out, moving between views whose
// pictures are ready: alternating between two places that share no tiles, and scrolling by one
// line and by one page. Each case measures its floor in the same run: a window of the same size
// with the same scroll bars that paints one prepared full-window picture per view, alternating
// as the views alternate (for a scroll, one picture), so that it pays the same memory traffic
// and the same scroll bar and event work. Targets: at most twice the floor at every zoom from
// 0.125 to 8 at 1920 x 1080 and at zoom 0.125 at 3840 x 2160; at most 1.5 times the floor for a
// scroll by one line or one page at zoom 1.

#include "PictureWindow.h"

#include "map/window/VaskWindow.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTile = 256;

// A raw map of 8-bit tiles of 256 x 256, `columns` x `rows` of them, written sparsely: the first
// rows of every tile hold a pattern, the rest reads as zeros. Large enough maps for two views
// at zoom 0.125 would take gigabytes written out.
std::filesystem::path MapFile(int columns, int rows) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("talvora_mapwindow_bench_" + std::to_string(columns) + "x" +
                       std::to_string(rows) + ".vsk");
    const uint32_t paletteBytes = 256 * 4;
    const uint32_t dataOffset = 40 + 40 + paletteBytes;
    // Form A: width, height, data offset, no georeference, then the bitmap info.
    const uint32_t header[] = {
        28, uint32_t(columns * kTile), uint32_t(rows * kTile), dataOffset, 0, 0, 0, 0,
        0,  40 + paletteBytes};
    const uint32_t tileHeader[] = {40, kTile, kTile, 1 | (8 << 16), 0, 0, 0, 0, 256, 0};
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = (i * 0x010305u) & 0xFFFFFF;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0 && write(fd, header, sizeof header) == sizeof header &&
              write(fd, tileHeader, sizeof tileHeader) == sizeof tileHeader &&
              write(fd, palette.data(), paletteBytes) == paletteBytes;
    std::vector<uint8_t> pattern(16 * kTile);
    for (int t = 0; ok && t < columns * rows; ++t) {
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = uint8_t(i * 7 + size_t(t) * 13);
        const off_t at = off_t(dataOffset) + off_t(t) * kTile * kTile;
        ok = pwrite(fd, pattern.data(), pattern.size(), at) == ssize_t(pattern.size());
    }
    ok = ok && ftruncate(fd, off_t(dataOffset) + off_t(columns) * rows * kTile * kTile) == 0;
    if (fd >= 0)
        close(fd);
    return ok ? path : std::filesystem::path();
}

void ShowAndLayOut(QAbstractScrollArea& window, QSize size) {
    window.resize(size);
    window.show();
    while (!window.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents(); // lays out the scroll bars
}

// Moves the map window between the views for the benchmark's frames, then the floor window for
// as many frames with one prepared picture per distinct view, and reports both.
void Run(benchmark::State& state, double zoom, QSize size, int columns, int rows,
         const std::vector<View>& views, int pictures) {
    const std::filesystem::path path = MapFile(columns, rows);
    if (path.empty()) {
        state.SkipWithError("the map file could not be written");
        return;
    }
    TVaskWindow window(nullptr);
    ShowAndLayOut(window, size);
    window.SetMapFile(path, zoom, std::nullopt);
    QApplication::processEvents();
    std::filesystem::remove(path); // the engine holds the file open
    if (!window.horizontalScrollBar()->isVisible() || !window.verticalScrollBar()->isVisible()) {
        state.SkipWithError("the scroll bars are not shown");
        return;
    }
    for (int round = 0; round < 2; ++round)
        for (const View& view : views)
            ShowView(window, view);
    int painted = 0;
    window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct&) { painted++; };
    window.OnPaintFollowsMap = true; // counting paints draws nothing
    size_t frame = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        ShowView(window, views[frame++ % views.size()]);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (painted < int(frame)) {
        state.SkipWithError("a view did not repaint the map");
        return;
    }

    PictureWindow floor;
    floor.setHorizontalScrollBarPolicy(window.horizontalScrollBarPolicy());
    floor.setVerticalScrollBarPolicy(window.verticalScrollBarPolicy());
    ShowAndLayOut(floor, size);
    floor.horizontalScrollBar()->setRange(0, window.horizontalScrollBar()->maximum());
    floor.verticalScrollBar()->setRange(0, window.verticalScrollBar()->maximum());
    QApplication::processEvents();
    std::vector<QImage> prepared;
    for (int i = 0; i < pictures; ++i) {
        prepared.emplace_back(floor.viewport()->size(), QImage::Format_RGB32);
        prepared.back().fill(qRgb(40 + 50 * i, 120, 200));
    }
    const auto floorFrame = [&](size_t i) {
        floor.picture = &prepared[i % views.size() % size_t(pictures)];
        ShowView(floor, views[i % views.size()]);
    };
    for (size_t i = 0; i < 2 * views.size(); ++i)
        floorFrame(i);
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < frame; ++i)
        floorFrame(i);
    const double floorSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["floor_ms"] = 1000 * floorSeconds / double(frame);
    state.counters["x_floor"] = seconds / floorSeconds;
    state.counters["client_px"] = double(window.viewport()->width() * window.viewport()->height());
}

// Tiles across and down for two views side by side that share no tile.
int ViewTiles(int side, double zoom) {
    return int((side + kTile) / zoom) / kTile + 2;
}

// range(0): zoom in thousandths; range(1), range(2): window size.
void AlternatingViews(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 1000;
    const QSize size(int(state.range(1)), int(state.range(2)));
    const int across = ViewTiles(size.width(), zoom);
    const int second = int(across * kTile * zoom) + 100;
    Run(state, zoom, size, 2 * across, ViewTiles(size.height(), zoom), {{100, 60}, {second, 60}},
        2);
}
BENCHMARK(AlternatingViews)
    ->Args({125, 1920, 1080})
    ->Args({250, 1920, 1080})
    ->Args({500, 1920, 1080})
    ->Args({1000, 1920, 1080})
    ->Args({2000, 1920, 1080})
    ->Args({4000, 1920, 1080})
    ->Args({8000, 1920, 1080})
    ->Args({125, 3840, 2160})
    ->Unit(benchmark::kMillisecond);

// Forth and back by one line (arrow key: a tenth of the visible side) or one page, at zoom 1.
void Scroll(benchmark::State& state, bool page) {
    const QSize size(1920, 1080);
    // The step is known once the scroll bars are laid out; a tenth of the client width is below
    // a tenth of the window's.
    const int step = page ? size.width() - 30 : size.width() / 10 - 3;
    Run(state, 1.0, size, ViewTiles(size.width(), 1.0) * 2, ViewTiles(size.height(), 1.0),
        {{300, 200}, {300 + step, 200}}, 1);
}
BENCHMARK_CAPTURE(Scroll, OneLine, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scroll, OnePage, true)->Unit(benchmark::kMillisecond);

} // namespace
