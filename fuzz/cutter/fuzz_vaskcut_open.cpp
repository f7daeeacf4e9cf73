// Opens the input as a map file through the cutter's reader and cuts its whole tile grid into a
// new file, which is then opened again.

#include "cutter/GraphicReader_VSK.h"
#include "cutter/SubAreaTileSource.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// Scratch files of this process, in memory where possible so that runs do not wear the disk.
// Each run removes them again (libFuzzer may end the process without exit handlers).
std::filesystem::path Scratch(const char* suffix) {
    static const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    return base / ("fuzz_vaskcut_" + std::to_string(::getpid()) + suffix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto input = Scratch(".in.vsk");
    static const auto output = Scratch(".out.vsk");
    {
        std::ofstream f(input, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (const auto reader = VaskCut::GraphicReader_VSK::Open(input)) {
        const RECT all{0, 0, LONG(reader->TilesPerRow()), LONG(reader->TileRows())};
        const uint64_t estimate = VaskCut::EstimateFinalSize(*reader, all);
        // What was written is what was estimated, and the cutter reads it back.
        if (VaskCut::CutTiles(*reader, all, output) &&
            (std::filesystem::file_size(output) != estimate ||
             !VaskCut::GraphicReader_VSK::Open(output)))
            __builtin_trap();
    }
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return 0;
}
