/*
 * Turns base64 text held one piece per table row into a seekable run of bytes. The constructor
 * sizes the buffers from the field's width, Seek and SetWindow only move numbers, and Read maps
 * the position to a row, fetches its text, decodes it and copies out the wanted part. The mapping
 * needs rows before the last to be filled to the width.
 */
#include "QdbBase64Stream.h"

#include "DataSetPool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {
// For each of the four places of a group of four characters, what each character adds to the
// group's 24 bits; characters outside the alphabet add nothing.
constexpr std::array<std::array<uint32_t, 256>, 4> DecodeTables() {
    std::array<std::array<uint32_t, 256>, 4> tables{};
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The shift puts the first place in the top six bits: "TWFu" has indexes 19, 22, 5 and 46,
    // which combine to 0x4D616E, the bytes of "Man".
    for (uint32_t i = 0; i < 64; ++i)
        for (size_t place = 0; place < 4; ++place)
            tables[place][static_cast<uint8_t>(alphabet[i])] = i << (6 * (3 - place));
    return tables;
}
constexpr auto Sextets = DecodeTables();

void PutGroup(uint32_t bits, uint8_t* out) {
    out[0] = static_cast<uint8_t>(bits >> 16);
    out[1] = static_cast<uint8_t>(bits >> 8);
    out[2] = static_cast<uint8_t>(bits);
}
} // namespace

size_t DecodeBase64Chunk(std::string_view row, uint8_t* out) {
    const auto* in = reinterpret_cast<const uint8_t*>(row.data());
    const size_t whole = row.size() / 4;
    for (size_t g = 0; g < whole; ++g, in += 4)
        PutGroup(Sextets[0][in[0]] | Sextets[1][in[1]] | Sextets[2][in[2]] | Sextets[3][in[3]],
                 out + 3 * g);
    size_t written = 3 * whole;
    // A last group of fewer than four characters counts the missing ones as 'A'.
    if (const size_t rest = row.size() % 4) {
        uint32_t bits = 0;
        for (size_t i = 0; i < rest; ++i)
            bits |= Sextets[i][in[i]];
        PutGroup(bits, out + written);
        written += 3;
    }
    return written;
}

QdbBase64Stream::QdbBase64Stream(TQDBDataSet* dataSet, int32_t firstRow, int64_t size,
                                 bool releaseDataSet)
    : dataSet_(dataSet), firstRow_(firstRow), size_(std::max<int64_t>(size, 0)),
      releaseDataSet_(releaseDataSet) {
    // An early return leaves blockSize_ at 0, which Read tests before it uses content_ or divides.
    content_ = dataSet_->FindField("CONTENT");
    if (!content_ || content_->DataType() != TFieldType::String)
        return;
    const uint32_t width = content_->FileField().GetSize();
    // Only whole groups count here, while block_ is rounded up: a width of 10 gives 6 bytes per
    // row but a 9-byte buffer, as decoding ten characters writes three groups.
    blockSize_ = width / 4 * 3;
    block_.resize((width + 3) / 4 * 3);
    text_.resize(content_->FileField().GetTextCapacity());
}

QdbBase64Stream::~QdbBase64Stream() {
    // Without the flag the dataset remains the caller's and must outlive the stream's reads.
    if (releaseDataSet_)
        ReleasePooledDataSet(dataSet_);
}

void QdbBase64Stream::SetWindow(int32_t firstRow, int64_t size) {
    firstRow_ = firstRow;
    size_ = std::max<int64_t>(size, 0);
    position_ = 0;
}

int64_t QdbBase64Stream::Read(void* buffer, int64_t count) {
    count = std::min(count, size_ - position_);
    if (count < 1 || blockSize_ == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // With 60 bytes per row, position 130 gives block 2 and skip 10, so reading starts ten bytes
    // into row firstRow_ + 2.
    const int64_t firstBlock = position_ / blockSize_;
    int64_t skip = position_ - firstBlock * blockSize_;
    int64_t row = firstRow_ + firstBlock;
    int64_t copied = 0;
    while (copied < count) {
        if (row > std::numeric_limits<int32_t>::max() ||
            !dataSet_->GetFieldData(static_cast<int32_t>(row), content_->FieldNo(), text_.data()))
            break; // no such row: the file's rows end early
        dataSet_->SetRecNo(static_cast<int32_t>(row));
        // A short row leaves zeros, not the previous row's bytes.
        std::fill(block_.begin(), block_.end(), 0);
        DecodeBase64Chunk(std::string_view(text_.data()), block_.data());
        // The first row gives what follows skip, the last only what is still wanted.
        const int64_t n = std::min(blockSize_ - skip, count - copied);
        std::memcpy(out + copied, block_.data() + skip, static_cast<size_t>(n));
        copied += n;
        skip = 0;
        ++row;
    }
    position_ += copied;
    return copied;
}

int64_t QdbBase64Stream::Seek(int64_t offset, Platform::SeekOrigin origin) {
    int64_t target = offset;
    if (origin == Platform::SeekOrigin::Current)
        target = position_ + offset;
    else if (origin == Platform::SeekOrigin::End)
        target = size_ + offset;
    // Clamping keeps the position within 0 ... size_, so the remainder Read computes is never
    // negative.
    position_ = std::clamp<int64_t>(target, 0, size_);
    return position_;
}
