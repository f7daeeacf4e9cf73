#pragma once
// The writer of the chunked map-file form. It writes beside the target and renames the finished
// file onto it, so that a failed write leaves the target path as it was.

#include "cutter/TileSource.h"

#include <filesystem>
#include <string>

namespace VaskCut {

class VASKCUT_API GraphicWriter_VSK {
public:
    // Offsets and chunk lengths of the format are 32-bit, so no file may be longer.
    static constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFull;

    GraphicWriter_VSK(std::filesystem::path target, TileSource& source);

    // Writes the whole file; false with Error() set when anything fails.
    bool Write();
    // What went wrong, in Windows-1252 text; empty after success.
    const std::string& Error() const { return error_; }

    // Palette entries written: none above 8 bits per pixel.
    static uint32_t Colours(const TileSource& source);
    // Bytes written before the first tile; the file's size is this plus the stored tiles.
    static uint64_t HeadBytes(const TileSource& source);

private:
    bool WriteFile();
    bool Fail(const char* text);

    std::filesystem::path target_;
    TileSource& source_;
    std::string error_;
};

} // namespace VaskCut
