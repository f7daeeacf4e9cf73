#pragma once
// A read-only byte stream over the base64 rows of a content table: one file is the rows from a
// first row on, cut to the file's size. Qt's image readers read it through
// Platform::StreamIODevice.

#include "platform/Stream.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TQDBDataSet;
class TQDBField;

// Decodes one row in groups of four characters (a character outside the alphabet, "=" and blank
// count as 0) and answers the bytes written: 3 per group, padding included, so a row of L
// characters writes 3 * ceil(L / 4) bytes.
size_t DecodeBase64Chunk(std::string_view row, uint8_t* out);

class QdbBase64Stream : public Platform::TStream {
public:
    // Reads the rows of the dataset's CONTENT field from row `firstRow` on. With
    // `releaseDataSet` the dataset goes back to the pool with the stream.
    QdbBase64Stream(TQDBDataSet* dataSet, int32_t firstRow, int64_t size, bool releaseDataSet);
    ~QdbBase64Stream() override;
    QdbBase64Stream(const QdbBase64Stream&) = delete;
    QdbBase64Stream& operator=(const QdbBase64Stream&) = delete;

    // False when the table has no CONTENT field of at least 4 characters: such a stream reads
    // nothing.
    bool IsReadable() const { return blockSize_ > 0; }
    // Covers another file of the same table, from its start.
    void SetWindow(int32_t firstRow, int64_t size);

    // Stops early, answering the bytes copied, when a wanted row does not exist.
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, Platform::SeekOrigin origin) override;
    int64_t Size() override { return size_; }

private:
    TQDBDataSet* dataSet_;
    TQDBField* content_ = nullptr;
    int32_t firstRow_;
    int64_t size_;
    int64_t position_ = 0;
    // Bytes one row stands for in the file.
    int64_t blockSize_ = 0;
    // Room for what a full row decodes to, which is more than blockSize_ when the field's
    // width is not a multiple of 4.
    std::vector<uint8_t> block_;
    std::vector<char> text_;
    bool releaseDataSet_;
};
