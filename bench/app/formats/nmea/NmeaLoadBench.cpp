// Loads 24 hours of a receiver's 1 Hz GGA and RMC sentences (172,800 sentences) into a drawing
// tree, as the drawing page does, and for comparison lets gpsbabel read the same file (its
// output, the points as text, goes nowhere). Both are timed as wall-clock time; the target is at
// most gpsbabel's time.

#include "../LoadIntoTreeBench.h"
#include "formats/nmea/NmeaFileTypes.h"
#include "formats/nmeaparser/NmeaParser.h"
#include "map/transid/Transid.h"
#include "platform/Numbers.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSeconds = 24 * 3600;
constexpr int kPoints = 2 * kSeconds;

struct TemporaryFile {
    std::string path;
    ~TemporaryFile() { std::filesystem::remove(path); }
};

std::string WithChecksum(const std::string& body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n",
                  NMEA::Checksum(body.data(), body.data() + body.size()));
    return "$" + body + tail;
}

// "ddmm.mmmmm" (or "dddmm.mmmmm") of a positive value in degrees.
std::string Field(double degrees, int width) {
    const double whole = std::floor(degrees);
    std::string minutes = Platform::FormatFixed((degrees - whole) * 60, 5);
    if (minutes.find('.') == 1)
        minutes = "0" + minutes;
    std::string text = std::to_string(static_cast<int>(whole));
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text + minutes;
}

// A day's recording of a walk, as a multi-system receiver writes it: GGA and RMC every second.
const std::string& DayFile() {
    static const TemporaryFile file{[] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("nmea_load_bench_" + std::to_string(getpid()) + ".nme"))
                                     .string();
        std::ofstream out(path, std::ios::binary);
        for (int s = 0; s < kSeconds; ++s) {
            char time[16];
            std::snprintf(time, sizeof time, "%02d%02d%02d.00", s / 3600, s / 60 % 60, s % 60);
            const std::string lat = Field(49.0 + s * 1e-6, 2) + ",N";
            const std::string lon = Field(10.0 + s * 1.3e-6 + std::sin(s * 0.01) * 1e-4, 3) + ",E";
            out << WithChecksum(std::string("GNGGA,") + time + "," + lat + "," + lon +
                                ",1,12,0.98,1130.7,M,47.4,M,,")
                << WithChecksum(std::string("GNRMC,") + time + ",A," + lat + "," + lon +
                                ",0.060,,100117,,,A");
        }
        return path;
    }()};
    return file.path;
}

void OursIntoDrawingTree(benchmark::State& state) {
    const std::string& path = DayFile();
    Transid::Init();
    Modul::UserDraw::FileTypes::LoadNME::Class loader;
    BenchFormats::LoadIntoDrawingTree(state, loader, path);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(OursIntoDrawingTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void GpsbabelReads(benchmark::State& state) {
    const std::string command = "gpsbabel -t -i nmea -f '" + DayFile() + "' -o unicsv -F /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("gpsbabel failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(GpsbabelReads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
