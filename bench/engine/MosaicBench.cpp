// Opening a mosaic of 100,000 cells. Targets: at most twice the time `wc -l` takes to read the
// same sheet list (run in the same program), and a heap at its peak during the open of at most
// the grid's own size plus 16 MiB (counters peak_heap_MiB and grid_MiB).
// Repainting a 1920 x 1080 view of a mosaic with 8 x 8 sheets in it at zoom 1, 0.5 and 0.25,
// against one map of the same pixels drawn in the same run. Target: at most twice the map
// (counter x_map).

#include "VskFixture.h"
#include "WarmRepaint.h"

#include "engine/vaskview32.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

namespace fs = std::filesystem;

// Every allocation of the program is counted, so that the open's peak can be told.
namespace {
std::atomic<size_t> g_heap{0};
std::atomic<size_t> g_peak{0};

void* Counted(void* p) {
    if (!p)
        throw std::bad_alloc();
    const size_t now = g_heap += malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
} // namespace

void* operator new(size_t size) {
    return Counted(std::malloc(size ? size : 1));
}
void* operator new[](size_t size) {
    return Counted(std::malloc(size ? size : 1));
}
void operator delete(void* p) noexcept {
    if (p) {
        g_heap -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr int kColumns = 400;
constexpr int kRows = 250;

// A sheet list of one line per cell, sheets of 1 km; the first sheet exists, the others are
// opened only when drawn.
const fs::path& SheetList() {
    static const fs::path list = [] {
        const fs::path dir = fs::temp_directory_path() / "talvora-mosaic-bench";
        fs::create_directories(dir);
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(40, 40, 8, 1);
        VskFixture::WriteFile(dir / "b0.vsk", VskFixture::Write(spec).bytes);
        std::ofstream out(dir / "m.qmf", std::ios::binary);
        out << "1000 1000\r\n";
        for (int i = 0; i < kColumns * kRows; ++i)
            out << 3500000 + i % kColumns * 1000 << ' ' << 5500000 + i / kColumns * 1000 << " b"
                << i << ".vsk\r\n";
        return dir / "m.qmf";
    }();
    return list;
}

void MosaicOpen100000Cells(benchmark::State& state) {
    const std::string path = SheetList().string();
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = g_heap.load();
        g_peak = before;
        const VSK_MapHandle map = VSK_Open(path.c_str());
        peak = std::max(peak, g_peak.load() - before);
        if (!map)
            state.SkipWithError("the mosaic did not open");
        VSK_Close(map);
    }
    // Every cell holds a short name in place.
    state.counters["grid_MiB"] = double(kColumns * kRows * sizeof(std::string)) / (1 << 20);
    state.counters["peak_heap_MiB"] = double(peak) / (1 << 20);
}
BENCHMARK(MosaicOpen100000Cells)->Unit(benchmark::kMillisecond);

void WcLines100000Cells(benchmark::State& state) {
    const std::string command = "wc -l '" + SheetList().string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("wc failed");
}
BENCHMARK(WcLines100000Cells)->Unit(benchmark::kMillisecond);

constexpr int kSheetsAcross = 8;

struct MosaicFiles {
    std::string mosaic;
    std::string map; // the same pixels in one map
};

// 8 x 8 sheets that fill the view at the zoom, cut from one image that is also written whole;
// tiles of 256 x 256 in both.
MosaicFiles WriteMosaic(double zoom) {
    const int sheetWidth = int(kRepaintWidth / kSheetsAcross / zoom);
    const int sheetHeight = int(kRepaintHeight / kSheetsAcross / zoom);
    const fs::path dir =
        fs::temp_directory_path() / ("talvora-mosaic-repaint-bench-" + std::to_string(sheetWidth));
    const MosaicFiles files{(dir / "m.qmf").string(), (dir / "whole.vsk").string()};
    if (fs::exists(files.mosaic))
        return files;
    fs::create_directories(dir);
    VskFixture::MapSpec whole;
    whole.tileWidth = 256;
    whole.tileHeight = 256;
    whole.image =
        VskFixture::MakeImage(sheetWidth * kSheetsAcross, sheetHeight * kSheetsAcross, 8, 5);
    VskFixture::WriteFile(files.map, VskFixture::Write(whole).bytes);
    std::ofstream list(files.mosaic, std::ios::binary);
    list << "1000 1000\r\n";
    for (int row = 0; row < kSheetsAcross; ++row)
        for (int column = 0; column < kSheetsAcross; ++column) {
            VskFixture::MapSpec sheet = whole;
            sheet.image.width = sheetWidth;
            sheet.image.height = sheetHeight;
            sheet.image.pixels.clear();
            for (int y = 0; y < sheetHeight; ++y)
                for (int x = 0; x < sheetWidth; ++x)
                    sheet.image.pixels.push_back(
                        whole.image.At(column * sheetWidth + x, row * sheetHeight + y));
            const std::string name =
                "s" + std::to_string(row) + "-" + std::to_string(column) + ".vsk";
            VskFixture::WriteFile(dir / name, VskFixture::Write(sheet).bytes);
            // Row 0 is the northernmost.
            list << 3500000 + column * 1000 << ' ' << 5500000 + (kSheetsAcross - 1 - row) * 1000
                 << ' ' << name << "\r\n";
        }
    return files;
}

void MosaicRepaint64Sheets(benchmark::State& state, double zoom) {
    const MosaicFiles files = WriteMosaic(zoom);
    WarmRepaintAgainst(state, files.mosaic, files.map, zoom, "map");
}
BENCHMARK_CAPTURE(MosaicRepaint64Sheets, Zoom1, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MosaicRepaint64Sheets, Zoom05, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MosaicRepaint64Sheets, Zoom025, 0.25)->Unit(benchmark::kMillisecond);

} // namespace
