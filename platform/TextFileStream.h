#pragma once
// Files opened in text mode ("rt", "wt") translate line ends as Windows text mode does:
// "\n" is written as CR LF, CR LF is read as "\n", and a Ctrl-Z ends the text when reading.
// A file opened for replacing is written beside its path and takes the path's place only when it
// was completely written, so a failed save never destroys the old file.

#include "ReplacingFile.h"
#include "Stream.h"

namespace Platform {

class TextFileStream : public TStream {
public:
    enum class Mode { Read, Write };
    static std::unique_ptr<TextFileStream> Open(const std::filesystem::path& path, Mode mode);
    // For writing: a new file beside `path` (beside the file a symbolic link names). Close renames
    // it over `path` when every write, the flush to disk and the close succeeded, keeping the old
    // file's permissions; otherwise, and when the stream is destroyed before Close, the new file
    // is removed and the old one stays as it was. Null when the new file cannot be made.
    static std::unique_ptr<TextFileStream> OpenReplacing(const std::filesystem::path& path);
    // Closes the file; a file opened for replacing is removed unless Close succeeded before.
    ~TextFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Only the start and the current position can be reached: text positions do not map
    // onto file offsets.
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // The size of the file in bytes, before translation.
    int64_t Size() override;
    // Flushes and closes (and, for replacing, renames); false when any write, the close or the
    // rename failed.
    bool Close();

private:
    TextFileStream(std::FILE* file, Mode mode) : file_(file), mode_(mode) {}
    bool Fill();

    std::FILE* file_;
    Mode mode_;
    // For replacing: the new file written beside the path it takes over.
    ReplacingFile replacing_;
    bool failed_ = false;
    bool ended_ = false;
    std::vector<char> buffer_;
    size_t next_ = 0;
    int64_t position_ = 0;
};

} // namespace Platform
