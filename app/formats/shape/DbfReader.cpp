/*
 * Reads a table's header into a list of field positions and keeps the bytes of one record at a
 * time. Fields are cut out of that buffer on request, so selecting another record changes what
 * every DBF_Field of the reader returns. A DBF_Field holds just a pointer and an index, so the
 * reader must outlive it.
 */
#include "DbfReader.h"

#include "platform/Stream.h"
#include "platform/Text.h"

#include <stdexcept>

namespace {
constexpr int kDescriptorBytes = 32;
constexpr uint8_t kDescriptorEnd = 0x0D;

// Starts with the highest byte: 0x34 0x12 gives 0x1234. The result holds four bytes, so count must
// not exceed 4.
uint32_t LittleEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

DBF_Reader::DBF_Reader(const std::filesystem::path& path, bool utf8)
    : file_(Platform::FileStream::Open(path, Platform::FileStream::Mode::Read)), utf8_(utf8) {
    if (!file_)
        return;
    if (!ReadHeader()) {
        file_.reset();
        fields_.clear();
        return;
    }
    // The result is not needed: if the table has no records, the buffer keeps the zeros from
    // ReadHeader and the fields read as empty.
    SelectRecord(0);
}

DBF_Reader::~DBF_Reader() = default;

bool DBF_Reader::ReadHeader() {
    uint8_t head[kDescriptorBytes];
    if (!file_->ReadExact(head, sizeof head))
        return false;
    recordCount_ = LittleEndian(head + 4, 4);
    headerLength_ = static_cast<int>(LittleEndian(head + 8, 2));
    recordLength_ = static_cast<int>(LittleEndian(head + 10, 2));
    record_.assign(static_cast<size_t>(recordLength_), '\0');
    // Descriptors follow up to the end of the header or to the terminator byte; a field that
    // would reach beyond the record's length ends the list.
    int offset = 1;
    // Offsets start at 1 because a record's first byte is its deletion mark. The header's own 32
    // bytes are taken off the count: a length of 97 allows 2 descriptors.
    for (int i = 0; i < headerLength_ / kDescriptorBytes - 1; ++i) {
        uint8_t d[kDescriptorBytes];
        // One byte is read first, since the terminator may be the last byte of the file, where a
        // whole descriptor could not be read.
        if (!file_->ReadExact(d, 1))
            return false;
        if (d[0] == kDescriptorEnd)
            break;
        if (!file_->ReadExact(d + 1, kDescriptorBytes - 1))
            return false;
        Descriptor field;
        field.name.assign(reinterpret_cast<const char*>(d), 11);
        // A name that fills all 11 bytes has no zero byte; find then gives npos, and the minimum
        // keeps the full length.
        field.name.resize(std::min(field.name.find('\0'), field.name.size()));
        field.name.erase(field.name.find_last_not_of(' ') + 1);
        field.length = d[16];
        field.decimals = d[17];
        field.offset = offset;
        // With a record length of 11, a first field of 10 bytes just fits (1 + 10). GetFieldText
        // depends on this check to stay inside the record.
        if (offset + field.length > recordLength_)
            break;
        offset += field.length;
        fields_.push_back(std::move(field));
    }
    return true;
}

bool DBF_Reader::SelectRecord(int64_t index) {
    if (!file_ || index < 0 || index >= recordCount_)
        return false;
    // Calculated in 64 bits, as large tables pass the 32-bit range. With a header of 97 and
    // records of 20 bytes, record 3 starts at 157.
    const int64_t at = headerLength_ + index * int64_t{recordLength_};
    // Read into a separate buffer and swapped in only when complete, so a failed read cannot leave
    // a half-filled record.
    std::vector<char> record(record_.size());
    if (file_->Seek(at, Platform::SeekOrigin::Begin) != at ||
        !file_->ReadExact(record.data(), static_cast<int64_t>(record.size())))
        return false;
    record_.swap(record);
    return true;
}

std::string DBF_Reader::GetFieldName(int index) const {
    return index >= 0 && index < FieldCount() ? Decoded(fields_[static_cast<size_t>(index)].name)
                                              : std::string();
}

int DBF_Reader::GetFieldLength(int index) const {
    return index >= 0 && index < FieldCount() ? fields_[static_cast<size_t>(index)].length : 0;
}

void DBF_Reader::GetFieldText(int index, char* buffer, size_t size) const {
    if (size == 0)
        return;
    size_t count = 0;
    if (index >= 0 && index < FieldCount()) {
        const Descriptor& field = fields_[static_cast<size_t>(index)];
        count = std::min(size - 1, static_cast<size_t>(field.length));
        std::copy_n(record_.data() + field.offset, count, buffer);
    }
    buffer[count] = '\0';
}

std::string DBF_Reader::Decoded(const std::string& text) const {
    return utf8_ ? Platform::Utf8ToAnsi::Convert(text) : text;
}

DBF_Field::DBF_Field(const DBF_Reader& reader, int index) : reader_(&reader), index_(index) {
    if (index < 0 || index >= reader.FieldCount())
        throw std::out_of_range("Feld in DBF nicht vorhanden");
}

std::string DBF_Field::GetName() const {
    return reader_->GetFieldName(index_);
}

std::string DBF_Field::GetValue() const {
    // The extra byte is for the closing zero; without it GetFieldText would drop the field's last
    // character.
    std::vector<char> buffer(static_cast<size_t>(reader_->GetFieldLength(index_)) + 1);
    reader_->GetFieldText(index_, buffer.data(), buffer.size());
    return reader_->Decoded(Platform::TrimBlanks(buffer.data()));
}
