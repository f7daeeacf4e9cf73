#pragma once
// Saving without destroying: a new file is written beside the path (beside the file a symbolic
// link names) and takes the path's place only when it was completely written, keeping the old
// file's permissions. The file streams that open for replacing share these two steps.

#include <cstdio>
#include <filesystem>

namespace Platform {

// Whether the file exists and is marked read-only (no write permission bit) or may not be
// written by this user: such a file is not replaced.
bool IsWriteProtected(const std::filesystem::path& path);

struct ReplacingFile {
    std::FILE* file = nullptr;
    std::filesystem::path target;
    std::filesystem::path temporary;

    // Opens the new file for binary writing, named "." + the target's name + ".tmp" in its
    // folder (a leftover of that name goes first); no file when it cannot be made, or when the
    // target exists and is read-only or not writable for this user (errno EACCES).
    static ReplacingFile Open(const std::filesystem::path& path);
    // Flushes the file to disk, closes it and renames it over the target when that and every
    // write before (`failed` false) succeeded; otherwise removes it. False on any failure.
    bool Close(bool failed);
};

} // namespace Platform
