// Loads a shapefile of 1,000,000 vertices (polylines with heights and measures, without a table)
// into a drawing tree, as the drawing page does, and for comparison lets ogr2ogr convert the
// same file to GeoJSON. Both are timed as wall-clock time; the target is at most ogr2ogr's time.

#include "../LoadIntoTreeBench.h"
#include "ShapeFixture.h"

#include "formats/shape/ShapeFileTypes.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kLines = 1000;
constexpr int kPointsPerLine = 1000;

struct TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
};

// Paths of a survey: 1,000 lines of 1,000 Gauss-Krüger points each.
const std::filesystem::path& Shapefile() {
    static const TemporaryFolder folder{[] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("shape_load_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        unsigned seed = 1;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        std::vector<ShapeFixture::Shape> lines(kLines);
        for (int i = 0; i < kLines; ++i) {
            lines[i].type = 13;
            auto& points = lines[i].parts.emplace_back().points;
            for (int j = 0; j < kPointsPerLine; ++j)
                points.emplace_back(3500000.0 + j * 1.5 + next() % 1000 * 1e-3,
                                    5500000.0 + i * 10.0 + next() % 1000 * 1e-3);
        }
        const auto base = path / "wege";
        ShapeFixture::WriteBytes(base.string() + ".shp", ShapeFixture::ShapefileBytes(13, lines));
        ShapeFixture::WriteBytes(base.string() + ".shx", ShapeFixture::IndexBytes(13, lines));
        return path;
    }()};
    static const std::filesystem::path file = folder.path / "wege.shp";
    return file;
}

void OursIntoDrawingTree(benchmark::State& state) {
    const std::string path = Shapefile().string();
    Modul::UserDraw::FileTypes::LoadSHP loader;
    BenchFormats::LoadIntoDrawingTree(state, loader, path);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines * kPointsPerLine);
}
BENCHMARK(OursIntoDrawingTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void Ogr2ogrToGeoJson(benchmark::State& state) {
    const auto out = Shapefile().parent_path() / "wege.geojson";
    const std::string command =
        "ogr2ogr -f GeoJSON '" + out.string() + "' '" + Shapefile().string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        std::filesystem::remove(out);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ogr2ogr failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines * kPointsPerLine);
}
BENCHMARK(Ogr2ogrToGeoJson)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
