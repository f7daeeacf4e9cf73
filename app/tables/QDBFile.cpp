#include "QDBFile.h"

#include "QDBCache.h"
#include "platform/Stream.h"

#include <cstring>
#include <limits>

namespace QDB {

namespace {
constexpr uint8_t Magic[4] = {'Q', 'D', 'B', 0x1A};
constexpr uint32_t HeaderSize = 16;

enum FieldTypeByte : uint8_t { TypeNumber = 3, TypeText = 7, TypeByte = 8 };

// The field of the descriptor's kind at `offset`, or nothing for an unknown type.
std::unique_ptr<RowField> MakeField(std::string name, uint8_t type, uint8_t width, uint8_t decimals,
                                    uint32_t offset) {
    switch (type) {
    case TypeNumber:
        if (decimals == 0 && width < 5)
            return std::make_unique<IntegerField>(std::move(name), offset, 2);
        if (decimals == 0 && width < 10)
            return std::make_unique<IntegerField>(std::move(name), offset, 4);
        return std::make_unique<NumberStringField>(std::move(name), offset, width);
    case TypeText:
        return std::make_unique<StringField>(std::move(name), offset, width);
    case TypeByte:
        return std::make_unique<IntegerField>(std::move(name), offset, 1);
    default:
        return nullptr;
    }
}
} // namespace

QDBFile::QDBFile(const std::filesystem::path& path, std::string codeword)
    : codeword_(std::move(codeword)) {
    stream_ = Platform::FileStream::Open(path, Platform::FileStream::Mode::Read);
    if (stream_)
        fileSize_ = stream_->Size();
    if (stream_ && !ReadHeader())
        Close();
}

QDBFile::~QDBFile() {
    Close();
}

void QDBFile::Close() {
    Cache::Instance().RemoveFile(this);
    fields_.clear();
    stream_.reset();
    recordCount_ = 0;
    recordLength_ = 0;
}

bool QDBFile::ReadHeader() {
    uint8_t header[HeaderSize];
    if (stream_->Seek(0, Platform::SeekOrigin::Begin) != 0 ||
        !stream_->ReadExact(header, HeaderSize))
        return false;
    if (std::memcmp(header, Magic, 4) != 0)
        return false;
    rootOffset_ = ReadLE32(header + 4);
    const uint32_t fieldCount = ReadLE32(header + 8);
    const uint32_t tableSize = ReadLE32(header + 12);
    if (rootOffset_ == 0 || fieldCount == 0 || tableSize == 0)
        return false;

    const std::optional<std::vector<uint8_t>> table = ReadBlock(HeaderSize, tableSize);
    if (!table)
        return false;
    // Each descriptor takes at least 6 bytes, so a count beyond that cannot fit the table.
    if (fieldCount > tableSize / 6)
        return false;
    size_t pos = 0;
    uint64_t recordLength = 0;
    for (uint32_t i = 0; i < fieldCount; ++i) {
        const void* end = std::memchr(table->data() + pos, 0, table->size() - pos);
        if (!end)
            return false;
        const size_t nameEnd = static_cast<const uint8_t*>(end) - table->data();
        if (nameEnd + 6 > table->size())
            return false;
        std::string name(reinterpret_cast<const char*>(table->data() + pos), nameEnd - pos);
        const uint8_t* d = table->data() + nameEnd + 3; // after the zero and the 2 reserved bytes
        std::unique_ptr<RowField> field =
            MakeField(std::move(name), d[0], d[1], d[2], static_cast<uint32_t>(recordLength));
        if (!field)
            return false;
        recordLength += field->GetSize();
        // The record length and every field's offset are 32-bit, and a page of this record
        // length must fit in the file: a table declaring millions of wide fields stops here.
        if (recordLength > std::numeric_limits<uint32_t>::max() ||
            PageHeaderSize + MaxRecordsPerPage * recordLength > uint64_t(fileSize_))
            return false;
        fields_.push_back(std::move(field));
        pos = nameEnd + 6;
    }
    // Records of no bytes hold no key and no value.
    if (recordLength == 0)
        return false;
    recordLength_ = static_cast<uint32_t>(recordLength);

    const uint8_t* root = GetPage(rootOffset_);
    if (!root)
        return false;
    const uint64_t count = PageView(root, recordLength_).Claimed();
    Cache::Instance().Release(root);
    // Record numbers and the position past the end must fit in 32 bits.
    if (count >= uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    recordCount_ = static_cast<int32_t>(count);
    return true;
}

const RowField* QDBFile::GetField(int index) const {
    if (index < 1 || index > GetFieldCount())
        return nullptr;
    return fields_[index - 1].get();
}

const RowField* QDBFile::FindField(std::string_view name) const {
    for (const auto& field : fields_)
        if (field->GetName() == name)
            return field.get();
    return nullptr;
}

const uint8_t* QDBFile::GetPage(uint32_t offset) {
    if (!stream_ || offset == 0)
        return nullptr;
    Cache& cache = Cache::Instance();
    if (const uint8_t* page = cache.Lookup(this, offset))
        return page;
    std::optional<std::vector<uint8_t>> block = ReadBlock(offset, GetPageSize());
    if (!block)
        return nullptr;
    // A damaged page can claim billions of records below it; walks take the counts at their
    // word, so a page whose claims the file cannot hold is no page.
    const PageView page(block->data(), recordLength_);
    if (page.Count() > MaxRecordsPerPage || page.Claimed() > GetRecordCapacity())
        return nullptr;
    return cache.Insert(this, offset, std::move(*block));
}

uint64_t QDBFile::GetRecordCapacity() const {
    return uint64_t(fileSize_) / GetPageSize() * MaxRecordsPerPage;
}

std::optional<std::vector<uint8_t>> QDBFile::ReadBlock(uint64_t offset, size_t size) {
    if (!stream_ || offset > uint64_t(fileSize_) || size > uint64_t(fileSize_) - offset)
        return std::nullopt;
    std::vector<uint8_t> block(size);
    if (stream_->Seek(static_cast<int64_t>(offset), Platform::SeekOrigin::Begin) !=
            static_cast<int64_t>(offset) ||
        !stream_->ReadExact(block.data(), static_cast<int64_t>(size)))
        return std::nullopt;
    if (codeword_.empty() || block.empty())
        return block;
    for (size_t i = 1; i < size; ++i)
        block[i] = static_cast<uint8_t>(block[i] + block[i - 1]);
    const size_t n = codeword_.size();
    for (size_t i = 0, k = 0; i < size; ++i) {
        block[i] ^= static_cast<uint8_t>(codeword_[k]);
        if (++k == n)
            k = 0;
    }
    return block;
}

QDB_DataPtr::~QDB_DataPtr() {
    if (page_)
        Cache::Instance().Release(page_);
}

QDB_DataPtr::QDB_DataPtr(QDB_DataPtr&& other) noexcept
    : page_(other.page_), offset_(other.offset_) {
    other.page_ = nullptr;
}

QDB_DataPtr& QDB_DataPtr::operator=(QDB_DataPtr&& other) noexcept {
    if (this != &other) {
        if (page_)
            Cache::Instance().Release(page_);
        page_ = other.page_;
        offset_ = other.offset_;
        other.page_ = nullptr;
    }
    return *this;
}

} // namespace QDB
