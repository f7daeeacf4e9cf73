/*
 * Feeds the XML reader from a file or stream through one fixed buffer per source, and decodes such
 * input to Windows-1252. Fill in the base class asks the derived Read for bytes and reports an
 * empty read as the end of the input. Decoding wraps another source: its first Read gathers the
 * head of the input to settle the encoding, then drains that head before it pulls further blocks.
 * The unread rest of a block carries over from one Read to the next.
 */
#include "CharBufferReader.h"

#include "platform/Stream.h"
#include "platform/Text.h"
#include "platform/TextFileStream.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace CharBufferReader {

namespace {
size_t ReadFrom(Platform::TStream* stream, uint8_t* buffer, size_t size) {
    if (!stream || size == 0)
        return 0;
    // A negative result becomes 0, so a failed read looks like the end of the input to Fill.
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
          // This runs before file_ is set, so it works on the parameter. With 32768 requested, a
          // file of 500 bytes gets a 500-byte buffer, and one that reports 0 gets the full 32768.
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

namespace {
// Room for the bytes one input byte can give: an unfinished sequence given up and the byte.
constexpr size_t kLongestOutput = 4;
// The longest start looked at for the declaration.
constexpr size_t kLongestHead = 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The encoding named in the XML declaration at the start of `block`; empty without one.
std::string DeclaredEncoding(std::string_view block) {
    if (block.substr(0, 5) != "<?xml")
        return {};
    // Without "?>" find gives npos, and substr then takes the whole block.
    const std::string_view declaration = block.substr(0, block.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos)
        return {};
    // The closing quote must be the same character as the opening one. For encoding="ISO-8859-1"
    // the result is iso-8859-1.
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos)
        return {};
    std::string name(declaration.substr(at + 1, end - at - 1));
    std::transform(name.begin(), name.end(), name.begin(), Lower);
    return name;
}

// Compares only as many bytes as both have, so a head cut short, such as "<?x", still counts as a
// possible "<?xml", and an empty head matches any start.
bool StartsLike(std::string_view head, std::string_view start) {
    const size_t n = std::min(head.size(), start.size());
    return head.substr(0, n) == start.substr(0, n);
}

// Whether the first bytes tell the encoding: a byte-order mark, anything but a declaration, or
// a whole declaration.
bool HeadComplete(std::string_view head) {
    if (StartsLike(head, kByteOrderMark))
        return head.size() >= kByteOrderMark.size();
    if (!StartsLike(head, "<?xml"))
        return true;
    return head.find("?>") != std::string_view::npos;
}

bool IsAnsiName(const std::string& name) {
    return name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "l1" ||
           name == "windows-1252" || name == "cp1252";
}
} // namespace

Decoding::Decoding(std::unique_ptr<AbstractWithBuffer> source)
    : AbstractWithBuffer(std::max(source->BufferSize(), 4 * kLongestOutput)),
      source_(std::move(source)) {}

Decoding::~Decoding() = default;

void Decoding::Start() {
    started_ = true;
    // The declaration may be cut by the source's blocks: its first bytes are gathered first.
    for (;;) {
        const uint8_t* block = nullptr;
        size_t count = 0;
        source_->Fill(block, count);
        if (count == 0)
            break;
        // The bytes are copied because the next Fill overwrites the source's block.
        head_.append(reinterpret_cast<const char*>(block), count);
        // The length limit ends the gathering when a declaration is never closed.
        if (head_.size() >= kLongestHead || HeadComplete(head_))
            break;
    }
    size_t skip = 0;
    // After a byte-order mark utf8_ keeps its initial true and the declaration is not consulted.
    if (head_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        skip = kByteOrderMark.size();
    else
        utf8_ = !IsAnsiName(DeclaredEncoding(head_));
    // position_ points into head_, so head_ must not change from here on.
    position_ = reinterpret_cast<const uint8_t*>(head_.data()) + skip;
    left_ = head_.size() - skip;
}

size_t Decoding::Read(uint8_t* buffer, size_t size) {
    if (!started_)
        Start();
    uint8_t* out = buffer;
    while (static_cast<size_t>(out - buffer) + kLongestOutput <= size) {
        if (left_ == 0) {
            source_->Fill(position_, left_);
            if (left_ == 0) {
                // The input may end inside a sequence; the loop condition guarantees room for what
                // the decoder still holds.
                out += decoder_.Flush(out);
                break;
            }
        }
        if (!utf8_) {
            // Bytes are copied one to one here, so all the remaining room can be used, not just
            // the part above the reserve.
            const size_t count = std::min(left_, size - static_cast<size_t>(out - buffer));
            std::memcpy(out, position_, count);
            out += count;
            position_ += count;
            left_ -= count;
            continue;
        }
        // ASCII goes straight through, every other byte through the decoder.
        while (left_ > 0 && static_cast<size_t>(out - buffer) + kLongestOutput <= size) {
            const uint8_t byte = *position_++;
            --left_;
            // An ASCII byte that arrives inside an unfinished sequence must pass through the
            // decoder too, or it would overtake the output for the bytes given up.
            if (byte < 0x80 && decoder_.Idle())
                *out++ = byte;
            else
                out += decoder_.Put(byte, out);
        }
    }
    return static_cast<size_t>(out - buffer);
}

} // namespace CharBufferReader
