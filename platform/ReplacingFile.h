#pragma once
// Saving without destroying: a new file is written beside the path (beside the file a symbolic
// link names) and takes the path's place only when it was completely written, keeping the old
// file's permissions. The file streams that open for replacing share these two steps.

#include <cstdio>
#include <filesystem>

namespace Platform {

struct ReplacingFile {
    std::FILE* file = nullptr;
    std::filesystem::path target;
    std::filesystem::path temporary;

    // Opens the new file for binary writing; no file when it cannot be made.
    static ReplacingFile Open(const std::filesystem::path& path);
    // Flushes the file to disk, closes it and renames it over the target when that and every
    // write before (`failed` false) succeeded; otherwise removes it. False on any failure.
    bool Close(bool failed);
};

} // namespace Platform
