#include "QDBRecords.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace QDB {

QDBRecords::QDBRecords(std::shared_ptr<QDBFile> file)
    : file_(std::move(file)), buffer_(file_->GetRecordLength()),
      scratch_(file_->GetRecordLength()) {}

void QDBRecords::ClearBuffer() {
    std::fill(buffer_.begin(), buffer_.end(), 0);
}

bool QDBRecords::SetRecNo(int32_t n) {
    recNo_ = n;
    const uint32_t length = file_->GetRecordLength();
    if (n < 1 || n > file_->GetRecordCount() || Locate(n, [&](const uint8_t* record) {
                                                    std::memcpy(buffer_.data(), record, length);
                                                    return false;
                                                }) == 0) {
        ClearBuffer();
        return false;
    }
    return true;
}

void QDBRecords::ReadRun(int32_t n, const std::function<bool(const uint8_t* record)>& visit) {
    bool more = true;
    while (more && n >= 1 && n <= file_->GetRecordCount()) {
        const int64_t visited =
            Locate(n, [&](const uint8_t* record) { return more = visit(record); });
        if (visited == 0)
            break;
        n = static_cast<int32_t>(std::min<int64_t>(n + visited, INT32_MAX));
    }
}

int64_t QDBRecords::Locate(int32_t n, const std::function<bool(const uint8_t* record)>& visit) {
    const uint32_t length = file_->GetRecordLength();
    uint32_t offset = file_->GetRootOffset();
    int64_t first = 1;
    int64_t total = file_->GetRecordCount(); // records in the subtree below `offset`
    bool fromLast = false; // whether the walk starts in the page where the last one descended
    if (pageOffset_ != 0 && n >= pageFirst_ && n < pageFirst_ + pageCount_) {
        offset = pageOffset_;
        first = pageFirst_;
        total = pageCount_;
        fromLast = true;
    }
    for (int depth = 0; depth < MaxPageDepth && offset != 0; ++depth) {
        const QDB_DataPtr page(file_->GetPage(offset), 0);
        if (!page)
            break;
        const PageView view(page.Page(), length);
        const uint32_t count = view.Count();
        // A page must claim the records its parent counts below it: a damaged tree that leads
        // elsewhere (back to a page above, for one) holds no record n. The page remembered
        // below is checked once, not again for every record read in it.
        const bool remembered = fromLast || depth > 0;
        if (!remembered || !pageChecked_) {
            if (view.Claimed() != uint64_t(total))
                break;
            if (remembered)
                pageChecked_ = true;
        }
        // A page that holds its whole subtree is a leaf: the record is found by its index, and
        // the records after it in the leaf are at hand while the page is pinned.
        if (total == count) {
            int64_t visited = 0;
            for (auto i = static_cast<uint32_t>(n - first); i < count;) {
                ++visited;
                if (!visit(view.Record(i++)))
                    break;
            }
            return visited;
        }
        offset = 0;
        for (uint32_t i = 0; i <= count; ++i) {
            const int64_t here = first + view.Subtree(i);
            if (n < here) {
                offset = view.Child(i);
                pageOffset_ = offset;
                pageFirst_ = first;
                pageCount_ = view.Subtree(i);
                pageChecked_ = false;
                total = pageCount_;
                break;
            }
            if (n == here) {
                if (i == count)
                    break;
                visit(view.Record(i));
                return 1;
            }
            first = here + 1;
        }
    }
    return 0;
}

int QDBRecords::Compare(const uint8_t* record, const uint8_t* key, size_t length) const {
    const size_t n = std::min<size_t>(length, file_->GetRecordLength());
    return n == 0 ? 0 : std::memcmp(record, key, n);
}

QDBRecords::Found QDBRecords::Search(const uint8_t* key, size_t length, bool strictlyAbove) {
    const uint32_t recordLength = file_->GetRecordLength();
    Found best;
    uint32_t offset = file_->GetRootOffset();
    int64_t first = 1;
    // The pages on the way down; a damaged tree that leads back to one of them ends the search
    // (going round again would count its records twice).
    std::array<uint32_t, MaxPageDepth> visited{};
    for (int depth = 0; depth < MaxPageDepth && offset != 0; ++depth) {
        if (std::find(visited.begin(), visited.begin() + depth, offset) != visited.begin() + depth)
            break;
        visited[depth] = offset;
        const QDB_DataPtr page(file_->GetPage(offset), 0);
        if (!page)
            break;
        const PageView view(page.Page(), recordLength);
        // The records of a page are in key order: find the first one at (or above) the key.
        uint32_t lo = 0;
        uint32_t hi = view.Count();
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            const int c = Compare(view.Record(mid), key, length);
            if (c < 0 || (strictlyAbove && c == 0))
                lo = mid + 1;
            else
                hi = mid;
        }
        for (uint32_t i = 0; i < lo; ++i)
            first += int64_t(view.Subtree(i)) + 1;
        // Every record of child `lo` sorts before record `lo`, so a record found there is lower.
        if (lo < view.Count()) {
            best.number = first + view.Subtree(lo);
            best.found = true;
            std::memcpy(scratch_.data(), view.Record(lo), recordLength);
        }
        offset = view.Child(lo);
    }
    if (best.number > file_->GetRecordCount())
        best.found = false; // subtree counts that do not add up
    return best;
}

bool QDBRecords::FindKey(const void* key, size_t length, bool nearest) {
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    const Found found = Search(bytes, length, false);
    if (found.found && (nearest || Compare(scratch_.data(), bytes, length) == 0)) {
        buffer_.swap(scratch_);
        recNo_ = static_cast<int32_t>(found.number);
        return true;
    }
    recNo_ = file_->GetRecordCount() + 1;
    ClearBuffer();
    return false;
}

bool QDBRecords::FindPrefixEnd(const void* prefix, size_t length) {
    const Found found = Search(static_cast<const uint8_t*>(prefix), length, true);
    if (!found.found)
        return false;
    buffer_.swap(scratch_);
    recNo_ = static_cast<int32_t>(found.number);
    return true;
}

} // namespace QDB
