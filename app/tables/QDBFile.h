#pragma once
// One open database table: the header, the field descriptors and access to the B-tree pages.
// Tables are read-only; every block (the field table and each page) is stored scrambled with the
// database codeword.

#include "QDBFields.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class FileStream;
}

namespace QDB {

// Page layout: two words, 255 child offsets, 255 subtree counts, then up to 254 records.
constexpr uint32_t PageHeaderSize = 2048;
constexpr uint32_t MaxRecordsPerPage = 254;
constexpr uint32_t ChildOffsetsAt = 8;
constexpr uint32_t SubtreeCountsAt = 1028;
// A well-formed tree of 2^31 records is far shallower; the limit stops cyclic files.
constexpr int MaxPageDepth = 64;

// Inline: page walks read every subtree count of each page they pass.
inline uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads the words of one descrambled page.
class PageView {
public:
    PageView(const uint8_t* page, uint32_t recordLength)
        : page_(page), recordLength_(recordLength) {}
    uint32_t Count() const { return ReadLE32(page_ + 4); }
    uint32_t Child(uint32_t i) const { return ReadLE32(page_ + ChildOffsetsAt + 4 * i); }
    uint32_t Subtree(uint32_t i) const { return ReadLE32(page_ + SubtreeCountsAt + 4 * i); }
    // The records the page claims: its own and those of its subtrees.
    uint64_t Claimed() const {
        // Summed in four lanes: every walk adds up each page it passes.
        const uint32_t entries = Count() + 1;
        uint64_t lanes[4] = {Count(), 0, 0, 0};
        uint32_t i = 0;
        for (; i + 4 <= entries; i += 4)
            for (uint32_t lane = 0; lane < 4; ++lane)
                lanes[lane] += Subtree(i + lane);
        for (; i < entries; ++i)
            lanes[0] += Subtree(i);
        return lanes[0] + lanes[1] + lanes[2] + lanes[3];
    }
    const uint8_t* Record(uint32_t i) const { return page_ + RecordOffset(i); }
    size_t RecordOffset(uint32_t i) const { return PageHeaderSize + size_t(i) * recordLength_; }

private:
    const uint8_t* page_;
    uint32_t recordLength_;
};

class QDBFile {
public:
    // Opens and reads the header and field table; afterwards the file is open or not.
    QDBFile(const std::filesystem::path& path, std::string codeword);
    ~QDBFile();
    QDBFile(const QDBFile&) = delete;
    QDBFile& operator=(const QDBFile&) = delete;

    bool IsOpen() const { return stream_ != nullptr; }

    int GetFieldCount() const { return static_cast<int>(fields_.size()); }
    // 1-based; nothing outside 1 ... count.
    const RowField* GetField(int index) const;
    // The first field whose name equals `name` byte for byte.
    const RowField* FindField(std::string_view name) const;
    int32_t GetRecordCount() const { return recordCount_; }
    uint32_t GetRecordLength() const { return recordLength_; }
    uint32_t GetRootOffset() const { return rootOffset_; }
    size_t GetPageSize() const {
        return PageHeaderSize + size_t(MaxRecordsPerPage) * recordLength_;
    }

    // The most records the file can hold: full pages of this record length, end to end.
    uint64_t GetRecordCapacity() const;

    // The descrambled page at `offset`, pinned in the cache; release it with Cache::Release.
    // Nothing when the file is not open, the page does not lie in the file, claims more records
    // than a page holds or, with its subtrees, more than the file holds.
    const uint8_t* GetPage(uint32_t offset);
    // Reads and descrambles one block; nothing when it does not lie wholly in the file.
    std::optional<std::vector<uint8_t>> ReadBlock(uint64_t offset, size_t size);

private:
    bool ReadHeader();
    void Close();

    std::unique_ptr<Platform::FileStream> stream_;
    int64_t fileSize_ = 0;
    std::string codeword_;
    uint32_t rootOffset_ = 0;
    std::vector<std::unique_ptr<RowField>> fields_;
    int32_t recordCount_ = 0;
    uint32_t recordLength_ = 0;
};

// A record inside a cached page, which stays pinned while this lives.
class QDB_DataPtr {
public:
    QDB_DataPtr() = default;
    QDB_DataPtr(const uint8_t* page, size_t recordOffset) : page_(page), offset_(recordOffset) {}
    ~QDB_DataPtr();
    QDB_DataPtr(QDB_DataPtr&& other) noexcept;
    QDB_DataPtr& operator=(QDB_DataPtr&& other) noexcept;

    explicit operator bool() const { return page_ != nullptr; }
    const uint8_t* Page() const { return page_; }
    const uint8_t* Record() const { return page_ + offset_; }

private:
    const uint8_t* page_ = nullptr;
    size_t offset_ = 0;
};

} // namespace QDB
