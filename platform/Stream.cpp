/*
 * Implements one stream interface over a C file and over a byte vector. A file stream collects
 * write failures in `failed_` until Close, which for a replacing file decides between renaming and
 * removing. The destructor runs Close as well, so callers who need the outcome must call it
 * themselves first. The memory stream has just a position, which may lie past the end.
 */
#include "Stream.h"

#include <algorithm>
#include <cstring>

namespace Platform {

std::unique_ptr<FileStream> FileStream::Open(const std::filesystem::path& path, Mode mode) {
    // Create empties an existing file, while ReadWrite needs one to exist and keeps its content.
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::Create ? "wb" : "r+b";
    std::FILE* f = std::fopen(path.c_str(), how);
    if (!f)
        return nullptr;
    return std::unique_ptr<FileStream>(new FileStream(f));
}

std::unique_ptr<FileStream> FileStream::OpenReplacing(const std::filesystem::path& path) {
    ReplacingFile replacing = ReplacingFile::Open(path);
    if (!replacing.file)
        return nullptr;
    std::unique_ptr<FileStream> stream(new FileStream(replacing.file));
    // `file_` and `replacing_.file` are now the same handle, which `replacing_` closes.
    stream->replacing_ = std::move(replacing);
    return stream;
}

FileStream::~FileStream() {
    // A replacing file that was not closed on purpose is unfinished.
    if (file_ && replacing_.file)
        failed_ = true;
    Close();
}

int64_t FileStream::Read(void* buffer, int64_t count) {
    if (!file_ || count <= 0)
        return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t FileStream::Write(const void* buffer, int64_t count) {
    if (!file_ || count <= 0)
        return 0;
    const size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
    // The failure sticks: later successful writes do not clear it, and Close will not rename.
    if (n != static_cast<size_t>(count))
        failed_ = true;
    return static_cast<int64_t>(n);
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    if (!file_)
        return -1;
    // Asking for the position must not seek: a seek drops the read buffer, and readers that
    // check what remains before every field would read the file anew at each.
    if (origin == SeekOrigin::Current && offset == 0)
        return static_cast<int64_t>(ftello(file_));
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    if (fseeko(file_, static_cast<off_t>(offset), whence) != 0)
        return -1;
    return static_cast<int64_t>(ftello(file_));
}

int64_t FileStream::Size() {
    if (!file_)
        return 0;
    // The end is found by seeking there, then the old position is restored.
    const off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    const off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return static_cast<int64_t>(size);
}

bool FileStream::Close() {
    // A repeated call answers the first one's result.
    if (!file_)
        return !failed_;
    if (replacing_.file) {
        failed_ = !replacing_.Close(failed_);
    } else if (std::fclose(file_) != 0) {
        failed_ = true;
    }
    file_ = nullptr;
    return !failed_;
}

int64_t MemoryStream::Read(void* buffer, int64_t count) {
    // A position past the end gives a negative remainder, clamped to 0. With 10 bytes, position 8
    // and count 5, two are read.
    const int64_t n = std::clamp<int64_t>(Size() - pos_, 0, std::max<int64_t>(count, 0));
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
}

int64_t MemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // Growing fills a gap with zeros: 4 bytes, position 6 and a write of 2 give 8 bytes, with
    // bytes 4 and 5 zero.
    if (pos_ + count > Size())
        bytes_.resize(static_cast<size_t>(pos_ + count));
    std::memcpy(bytes_.data() + pos_, buffer, static_cast<size_t>(count));
    pos_ += count;
    return count;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    const int64_t base = origin == SeekOrigin::Begin     ? 0
                         : origin == SeekOrigin::Current ? pos_
                                                         : Size();
    const int64_t target = base + offset;
    // A refused seek leaves the position unchanged.
    if (target < 0)
        return -1;
    pos_ = target;
    return pos_;
}

} // namespace Platform
