#pragma once
// A cursor over one table: positions on a record by number or by key and keeps a copy of the
// current record, so that no page stays pinned between operations.

#include "QDBFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QDB {

class QDBRecords {
public:
    // The cursor shares the file; the file closes with the last of its users.
    explicit QDBRecords(std::shared_ptr<QDBFile> file);

    QDBFile& File() const { return *file_; }

    // Makes n current and copies record n (1 ... N); other numbers, and records a damaged tree
    // does not lead to, give a zero-filled record and false.
    bool SetRecNo(int32_t n);
    // Hands records n, n + 1, ... to `visit` in place, while it answers true and records remain,
    // pinning each leaf page once for all its records; the current record stays as it was. The
    // record is valid during the call only.
    void ReadRun(int32_t n, const std::function<bool(const uint8_t* record)>& visit);
    // Positions on the first record whose leading `length` bytes equal the key, or with
    // `nearest` are at or above it. On failure the position is N + 1 and the record zero-filled.
    bool FindKey(const void* key, size_t length, bool nearest);
    // Positions on the first record whose leading `length` bytes are above the prefix; on
    // failure the cursor stays where it was.
    bool FindPrefixEnd(const void* prefix, size_t length);

    int32_t GetRecNo() const { return recNo_; }
    bool IsEOF() const { return recNo_ > file_->GetRecordCount(); }
    const uint8_t* GetBuffer() const { return buffer_.data(); }

private:
    struct Found {
        int64_t number = 0;
        bool found = false;
    };
    // Walks from the root to the first record whose leading bytes compare at or above the key
    // (above with `strictlyAbove`); that record is left in scratch_.
    Found Search(const uint8_t* key, size_t length, bool strictlyAbove);
    // Descends to record n and hands it to `visit`; in a leaf the records after it follow while
    // `visit` answers true. Answers how many it handed over, 0 when n was not found.
    int64_t Locate(int32_t n, const std::function<bool(const uint8_t* record)>& visit);
    int Compare(const uint8_t* record, const uint8_t* key, size_t length) const;
    void ClearBuffer();

    std::shared_ptr<QDBFile> file_;
    int32_t recNo_ = 0;
    // The page where the last positioning by number descended, with its subtree's numbers, and
    // whether the page was found to claim them (the file does not change while it is open).
    uint32_t pageOffset_ = 0;
    int64_t pageFirst_ = 0;
    int64_t pageCount_ = 0;
    bool pageChecked_ = false;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> scratch_;
};

} // namespace QDB
