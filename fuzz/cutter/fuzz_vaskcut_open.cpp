// Opens the input as a map file through the cutter's reader and cuts its whole tile grid into a
// new file, which is then opened again.

#include "cutter/GraphicReader_VSK.h"
#include "cutter/SubAreaTileSource.h"

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// A folder of this process in memory where there is one, so that runs do not wear the disk.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        auto f = base / ("fuzz_vaskcut_" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto input = Folder() / "in.vsk";
    const auto output = Folder() / "out.vsk";
    {
        std::ofstream f(input, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const auto reader = VaskCut::GraphicReader_VSK::Open(input);
    if (!reader)
        return 0;
    const RECT all{0, 0, LONG(reader->TilesPerRow()), LONG(reader->TileRows())};
    const uint64_t estimate = VaskCut::EstimateFinalSize(*reader, all);
    if (VaskCut::CutTiles(*reader, all, output)) {
        // What was written is what was estimated, and the cutter reads it back.
        if (std::filesystem::file_size(output) != estimate ||
            !VaskCut::GraphicReader_VSK::Open(output))
            __builtin_trap();
        std::filesystem::remove(output);
    }
    return 0;
}
