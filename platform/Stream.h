#pragma once
// The class library's stream, cut down to what the system uses: read, write, seek and size.
// The database file store and the XML layer's stream source both read through it.

#include "ReplacingFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

enum class SeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to count bytes; answers how many were read (0 at the end or on failure).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes count bytes; answers how many were written. Read-only streams write nothing.
    virtual int64_t Write(const void* /*buffer*/, int64_t /*count*/) { return 0; }
    // Answers the new position, or -1 when the position is not reachable.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Size() = 0;

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    // Reads exactly count bytes or fails.
    bool ReadExact(void* buffer, int64_t count) { return Read(buffer, count) == count; }
};

// A binary file.
class FileStream : public TStream {
public:
    enum class Mode { Read, Create, ReadWrite };
    static std::unique_ptr<FileStream> Open(const std::filesystem::path& path, Mode mode);
    // For writing: a new file beside `path` that Close renames over it when every write, the
    // flush to disk and the close succeeded; otherwise, and when the stream is destroyed before
    // Close, the new file is removed and the old one stays as it was (see ReplacingFile). Null
    // when the new file cannot be made.
    static std::unique_ptr<FileStream> OpenReplacing(const std::filesystem::path& path);
    // Closes the file; a file opened for replacing is removed unless Close succeeded before.
    ~FileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override;
    // Flushes and closes (and, for replacing, renames); false when anything written did not
    // reach the file.
    bool Close();

private:
    explicit FileStream(std::FILE* file) : file_(file) {}
    std::FILE* file_;
    bool failed_ = false;
    ReplacingFile replacing_;
};

// Bytes held in memory; writing past the end grows it.
class MemoryStream : public TStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int64_t pos_ = 0;
};

} // namespace Platform
