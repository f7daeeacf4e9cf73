#pragma once
// Files opened in text mode ("rt", "wt") translate line ends as Windows text mode does:
// "\n" is written as CR LF, CR LF is read as "\n", and a Ctrl-Z ends the text when reading.

#include "Stream.h"

namespace Platform {

class TextFileStream : public TStream {
public:
    enum class Mode { Read, Write };
    static std::unique_ptr<TextFileStream> Open(const std::filesystem::path& path, Mode mode);
    ~TextFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Only the start and the current position can be reached: text positions do not map
    // onto file offsets.
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // The size of the file in bytes, before translation.
    int64_t Size() override;
    // Flushes and closes; false when any write or the close failed.
    bool Close();

private:
    TextFileStream(std::FILE* file, Mode mode) : file_(file), mode_(mode) {}
    bool Fill();

    std::FILE* file_;
    Mode mode_;
    bool failed_ = false;
    bool ended_ = false;
    std::vector<char> buffer_;
    size_t next_ = 0;
    int64_t position_ = 0;
};

} // namespace Platform
