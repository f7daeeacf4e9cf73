// Cutting a 100 MB map against copying the same file with cp. Target: the cut at least half as
// fast as the copy. The maps are written in the setup through the cutter's own writer.
//
// The reference is `cp --reflink=never` started straight with posix_spawn and waited for, no
// shell in between: the time is cp's own, its start included, as a user who copies the map pays
// it. It stays cp rather than a copy_file_range call of our own, since that call may share the
// blocks instead of copying them on file systems that can (a reflink), which --reflink=never
// rules out.

#include "VskFixture.h"

#include "cutter/GraphicReader_VSK.h"
#include "cutter/GraphicWriter_VSK.h"
#include "cutter/SubAreaTileSource.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTile = 256;
constexpr uint32_t kSide = 40 * kTile; // 10,240 pixels square, 8 bits: 100 MiB of raw tiles

// A 8-bit map of generated tiles: a pool of different tiles, raw or run-length coded.
class GeneratedMap : public VaskCut::TileSource {
public:
    explicit GeneratedMap(bool runLength) {
        header_ = {40, kTile, kTile, 1, 8, runLength ? 1u : 0u, 0, 0, 0, 256, 0};
        for (int i = 0; i < 256; ++i)
            palette_.push_back(RGBQUAD{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), 0});
        VskFixture::MapSpec spec;
        spec.tileWidth = spec.tileHeight = kTile;
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            spec.image = VskFixture::MakeImage(kTile, kTile, 8, seed);
            auto tile = VskFixture::DecodedTile(spec, 0, 0);
            pool_.push_back(runLength ? VskFixture::RunLengthEncode(tile) : tile);
        }
    }
    uint32_t ImageWidth() const override { return kSide; }
    uint32_t ImageHeight() const override { return kSide; }
    const BITMAPINFOHEADER& TileHeader() const override { return header_; }
    std::span<const RGBQUAD> Palette() const override { return palette_; }
    uint32_t ColoursUsed() const override { return 256; }
    bool StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) override {
        tile = pool_[(column * 7 + row * 13) % pool_.size()];
        return true;
    }

private:
    BITMAPINFOHEADER header_{};
    std::vector<RGBQUAD> palette_;
    std::vector<std::vector<uint8_t>> pool_;
};

// This run's folder of maps, cuts and copies, removed with all it holds when the program ends.
class RunFolder {
public:
    RunFolder()
        : path_(fs::temp_directory_path() / ("cutter_bench_" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~RunFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    static const RunFolder folder;
    return folder.Path();
}

// The map of the kind, written once per run; empty when it cannot be written.
fs::path Map(bool runLength) {
    const fs::path path = Folder() / (runLength ? "rle.vsk" : "raw.vsk");
    if (!fs::exists(path)) {
        GeneratedMap source(runLength);
        if (!VaskCut::GraphicWriter_VSK(path, source).Write())
            return {};
    }
    return path;
}

// Runs cp on the two files, without a shell, and waits for it; true when it copied.
bool CopyWithCp(const fs::path& from, const fs::path& to) {
    std::string program = "cp", reflink = "--reflink=never", source = from, target = to;
    char* const arguments[] = {program.data(), reflink.data(), source.data(), target.data(),
                               nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "cp", nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Cut(benchmark::State& state, bool runLength) {
    const auto path = Map(runLength);
    if (path.empty()) {
        state.SkipWithError("map not written");
        return;
    }
    const auto reader = VaskCut::GraphicReader_VSK::Open(path);
    const RECT all{0, 0, LONG(reader->TilesPerRow()), LONG(reader->TileRows())};
    const auto target = Folder() / "cut.vsk";
    for (auto _ : state)
        if (!VaskCut::CutTiles(*reader, all, target))
            state.SkipWithError("cut failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
}

void Copy(benchmark::State& state, bool runLength) {
    const auto path = Map(runLength);
    if (path.empty()) {
        state.SkipWithError("map not written");
        return;
    }
    const auto target = Folder() / "copy.vsk";
    for (auto _ : state)
        if (!CopyWithCp(path, target))
            state.SkipWithError("cp failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(path)));
}

void CutRawMap100MB(benchmark::State& state) {
    Cut(state, false);
}
void CopyRawMap100MB(benchmark::State& state) {
    Copy(state, false);
}
void CutRunLengthMap(benchmark::State& state) {
    Cut(state, true);
}
void CopyRunLengthMap(benchmark::State& state) {
    Copy(state, true);
}
BENCHMARK(CutRawMap100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(CopyRawMap100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(CutRunLengthMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(CopyRunLengthMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
