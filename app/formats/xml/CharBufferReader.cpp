#include "CharBufferReader.h"

#include "platform/Stream.h"
#include "platform/TextFileStream.h"

#include <algorithm>

namespace CharBufferReader {

namespace {
size_t ReadFrom(Platform::TStream* stream, uint8_t* buffer, size_t size) {
    if (!stream || size == 0)
        return 0;
    const int64_t got = stream->Read(buffer, static_cast<int64_t>(size));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

int64_t SizeOf(Platform::TStream* stream) {
    return stream ? stream->Size() : 0;
}
} // namespace

AbstractWithBuffer::AbstractWithBuffer(size_t size)
    : buffer_(std::make_unique<uint8_t[]>(size)), size_(size) {}

AbstractWithBuffer::~AbstractWithBuffer() = default;

void AbstractWithBuffer::Fill(const uint8_t*& position, size_t& count) {
    count = Read(buffer_.get(), size_);
    position = count > 0 ? buffer_.get() : nullptr;
}

FromFILE::FromFILE(Platform::TextFileStream* file, size_t requestedSize, bool owns)
    : AbstractWithBuffer([&] {
          const int64_t size = SizeOf(file);
          return size > 0 && static_cast<uint64_t>(size) < requestedSize ? static_cast<size_t>(size)
                                                                         : requestedSize;
      }()),
      file_(file), owns_(owns) {}

FromFILE::~FromFILE() {
    if (owns_)
        delete file_;
}

size_t FromFILE::Read(uint8_t* buffer, size_t size) {
    return ReadFrom(file_, buffer, size);
}

FromTStream::FromTStream(Platform::TStream* stream, size_t requestedSize, bool owns)
    : AbstractWithBuffer(static_cast<size_t>(
          std::clamp<int64_t>(SizeOf(stream), 0, static_cast<int64_t>(requestedSize)))),
      stream_(stream), owns_(owns) {}

FromTStream::~FromTStream() {
    if (owns_)
        delete stream_;
}

size_t FromTStream::Read(uint8_t* buffer, size_t size) {
    return ReadFrom(stream_, buffer, size);
}

} // namespace CharBufferReader
