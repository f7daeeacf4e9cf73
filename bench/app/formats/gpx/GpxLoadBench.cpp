// Loads a GPX file of 100,000 track points into a drawing tree, as the drawing page does, and for
// comparison lets gpsbabel read the same file (its output, the points as text, goes nowhere).
// Both are timed as wall-clock time; the target is at most gpsbabel's time.

#include "../LoadIntoTreeBench.h"
#include "formats/gpx/GpxFileTypes.h"
#include "platform/Numbers.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kPoints = 100000;

struct TemporaryFile {
    std::string path;
    ~TemporaryFile() { std::filesystem::remove(path); }
};

// A track as other programs write it: UTF-8, indented, every point with a height and a time,
// the segments of a day's recording.
const std::string& TrackFile() {
    static const TemporaryFile file{[] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("gpx_load_bench_" + std::to_string(getpid()) + ".gpx"))
                                     .string();
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" "
               "creator=\"Bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n  <trk>\n"
               "    <name>Tagestour \xC3\xBC"
               "ber den Gr\xC3\xBCnhorn</name>\n";
        unsigned seed = 1;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < kPoints; ++i) {
            if (i % 10000 == 0)
                out << (i ? "    </trkseg>\n" : "") << "    <trkseg>\n";
            const double lat = 47.0 + i * 1e-5 + next() % 1000 * 1e-9;
            const double lon = 11.0 + i * 1e-5 + next() % 1000 * 1e-9;
            out << "      <trkpt lat=\"" << Platform::FormatFixed(lat, 9) << "\" lon=\""
                << Platform::FormatFixed(lon, 9) << "\">\n        <ele>"
                << Platform::FormatFixed(500 + next() % 5000 / 10.0, 1)
                << "</ele>\n        <time>2024-06-01T08:" << (10 + i / 6000 % 50) << ":"
                << (10 + i / 100 % 50) << "Z</time>\n      </trkpt>\n";
        }
        out << "    </trkseg>\n  </trk>\n</gpx>\n";
        return path;
    }()};
    return file.path;
}

void OursIntoDrawingTree(benchmark::State& state) {
    const std::string& path = TrackFile();
    Modul::UserDraw::FileTypes::LoadGPX loader;
    BenchFormats::LoadIntoDrawingTree(state, loader, path);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(OursIntoDrawingTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void GpsbabelReads(benchmark::State& state) {
    const std::string command =
        "gpsbabel -t -i gpx -f '" + TrackFile() + "' -o unicsv -F /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("gpsbabel failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(GpsbabelReads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
