/*
 * Reads and writes a file through the C library in binary mode and does the line-end translation
 * itself. Read takes characters from a buffer that Fill refills, while Write expands its input and
 * hands it straight to the file. The position counts characters on the caller's side of the
 * translation, so it can differ from the file offset. A write failure is remembered until Close,
 * which reports it and decides with it whether a replacement goes ahead.
 */
#include "TextFileStream.h"

#include <string>

namespace Platform {

namespace {
constexpr size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 0x1A;
} // namespace

std::unique_ptr<TextFileStream> TextFileStream::Open(const std::filesystem::path& path, Mode mode) {
    std::FILE* f = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
    if (!f)
        return nullptr;
    return std::unique_ptr<TextFileStream>(new TextFileStream(f, mode));
}

std::unique_ptr<TextFileStream> TextFileStream::OpenReplacing(const std::filesystem::path& path) {
    ReplacingFile replacing = ReplacingFile::Open(path);
    if (!replacing.file)
        return nullptr;
    std::unique_ptr<TextFileStream> stream(new TextFileStream(replacing.file, Mode::Write));
    // From here a non-null replacing_.file makes Close finish through ReplacingFile instead of
    // fclose.
    stream->replacing_ = std::move(replacing);
    return stream;
}

TextFileStream::~TextFileStream() {
    // A replacing file that was not closed on purpose is unfinished.
    if (file_ && replacing_.file)
        failed_ = true;
    Close();
}

// Reads the next raw chunk. A CR at its end is held back until the next byte is known.
bool TextFileStream::Fill() {
    if (ended_ || !file_)
        return false;
    // Read calls this only with nothing left or a lone CR, so at most one byte is carried to the
    // front.
    std::vector<char> carry(buffer_.begin() + static_cast<std::ptrdiff_t>(next_), buffer_.end());
    buffer_ = std::move(carry);
    next_ = 0;
    const size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    const size_t got = std::fread(buffer_.data() + old, 1, kChunk, file_);
    buffer_.resize(old + got);
    // With a held-back CR this still returns true: ended_ is now set, so Read delivers the CR as
    // it stands.
    if (got == 0) {
        ended_ = true;
        return !buffer_.empty();
    }
    return true;
}

int64_t TextFileStream::Read(void* out, int64_t count) {
    if (mode_ != Mode::Read || count <= 0)
        return 0;
    auto* dst = static_cast<char*>(out);
    int64_t n = 0;
    while (n < count) {
        // A CR in the last buffered place needs its successor first: a chunk ending in "a\r" may
        // be followed by "\n".
        if (next_ >= buffer_.size() ||
            (buffer_[next_] == '\r' && next_ + 1 >= buffer_.size() && !ended_)) {
            if (!Fill())
                break;
            if (next_ >= buffer_.size())
                break;
        }
        char c = buffer_[next_];
        if (c == kCtrlZ) {
            // Setting ended_ stops Fill from reading on, so later reads give 0 until a Seek to the
            // start.
            ended_ = true;
            buffer_.clear();
            next_ = 0;
            break;
        }
        if (c == '\r' && next_ + 1 < buffer_.size() && buffer_[next_ + 1] == '\n') {
            ++next_;
            c = '\n';
        }
        ++next_;
        dst[n++] = c;
    }
    position_ += n;
    return n;
}

int64_t TextFileStream::Write(const void* data, int64_t count) {
    if (mode_ != Mode::Write || !file_ || count <= 0)
        return 0;
    const auto* src = static_cast<const char*>(data);
    std::string out;
    out.reserve(static_cast<size_t>(count) + static_cast<size_t>(count) / 16 + 2);
    for (int64_t i = 0; i < count; ++i) {
        if (src[i] == '\n')
            out.push_back('\r');
        out.push_back(src[i]);
    }
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
        failed_ = true;
        return 0;
    }
    // Counts the caller's bytes, not the added CRs: "a\nb" puts 4 bytes in the file but advances
    // by 3.
    position_ += count;
    return count;
}

int64_t TextFileStream::Seek(int64_t offset, SeekOrigin origin) {
    if (!file_)
        return -1;
    if (origin == SeekOrigin::Current && offset == 0)
        return position_;
    if (origin == SeekOrigin::Begin && offset == 0 && mode_ == Mode::Read) {
        std::rewind(file_);
        buffer_.clear();
        next_ = 0;
        // Without this, a stream that had reached its end or a Ctrl-Z would stay empty after
        // rewinding.
        ended_ = false;
        position_ = 0;
        return 0;
    }
    return -1;
}

int64_t TextFileStream::Size() {
    if (!file_)
        return 0;
    // Pushes buffered writes out first; the offset is put back below so that reading or writing
    // goes on where it was.
    std::fflush(file_);
    const off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    const off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return static_cast<int64_t>(size);
}

bool TextFileStream::Close() {
    if (!file_)
        return !failed_;
    if (replacing_.file) {
        failed_ = !replacing_.Close(failed_);
    } else if (std::fclose(file_) != 0) {
        failed_ = true;
    }
    // Makes a second Close, or the destructor after Close, only repeat the result.
    file_ = nullptr;
    return !failed_;
}

} // namespace Platform
