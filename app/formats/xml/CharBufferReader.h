#pragma once
// Character sources of the XML reader: they hand out the input in blocks of a fixed buffer.

#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform {
class TStream;
class TextFileStream;
} // namespace Platform

namespace CharBufferReader {

class Abstract {
public:
    // The next block: `position` at its first byte and `count` its length; `position` is null and
    // `count` 0 at the end of the input. The block stays valid until the next Fill.
    virtual void Fill(const uint8_t*& position, size_t& count) = 0;
    virtual ~Abstract() = default;
};

// A source that reads into one buffer of fixed size, zero-filled at construction.
class AbstractWithBuffer : public Abstract {
public:
    void Fill(const uint8_t*& position, size_t& count) override;
    ~AbstractWithBuffer() override;
    size_t BufferSize() const { return size_; }

protected:
    explicit AbstractWithBuffer(size_t size);
    // Reads up to `size` bytes into `buffer`; 0 at the end of the input or when nothing more can
    // be read.
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;

private:
    std::unique_ptr<uint8_t[]> buffer_;
    size_t size_;
};

// A file opened in text mode (line ends already translated). The buffer is the file's size when
// that is known, above 0 and below the requested size, else the requested size.
class FromFILE : public AbstractWithBuffer {
public:
    FromFILE(Platform::TextFileStream* file, size_t requestedSize, bool owns);
    // Closes the file when it owns it.
    ~FromFILE() override;

protected:
    size_t Read(uint8_t* buffer, size_t size) override;

private:
    Platform::TextFileStream* file_;
    bool owns_;
};

// Any stream. The buffer is the smaller of the requested size and the stream's size.
class FromTStream : public AbstractWithBuffer {
public:
    FromTStream(Platform::TStream* stream, size_t requestedSize, bool owns);
    // Frees the stream when it owns it.
    ~FromTStream() override;

protected:
    size_t Read(uint8_t* buffer, size_t size) override;

private:
    Platform::TStream* stream_;
    bool owns_;
};

// Decodes the input of another source into Windows-1252 by the encoding its XML declaration
// names: UTF-8, also without a declaration or without an encoding in it; ISO-8859-1 and
// windows-1252 are taken as Windows-1252, which holds ISO-8859-1's printable characters (and
// reads the system's older files as written). A UTF-8 byte-order mark is dropped and means UTF-8.
// Characters Windows-1252 lacks become '?'; bytes that are not UTF-8 are taken as Windows-1252.
class Decoding : public AbstractWithBuffer {
public:
    explicit Decoding(std::unique_ptr<AbstractWithBuffer> source);
    ~Decoding() override;

protected:
    size_t Read(uint8_t* buffer, size_t size) override;

private:
    void Start();

    std::unique_ptr<AbstractWithBuffer> source_;
    const uint8_t* position_ = nullptr;
    size_t left_ = 0;
    bool started_ = false;
    bool utf8_ = true;
    // The first bytes of the input, which name the encoding.
    std::string head_;
    Platform::Utf8ToAnsi decoder_;
};

} // namespace CharBufferReader
