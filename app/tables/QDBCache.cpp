/*
 * Shares table pages between readers through a usage-ordered list and two indexes, one by page and
 * one by data address. Lookup and Insert each add a pin, which the caller gives back through
 * Release.
 */
#include "QDBCache.h"

namespace QDB {

Cache& Cache::Instance() {
    static Cache* cache = new Cache();
    return *cache;
}

const uint8_t* Cache::Lookup(const QDBFile* file, uint32_t offset) {
    std::lock_guard lock(mutex_);
    const auto hit = byPage_.find(Key{file, offset});
    if (hit == byPage_.end())
        return nullptr;
    const List::iterator it = hit->second;
    ++it->useCount;
    // Moving the entry to the end marks it as most recently used; splice keeps the iterators in
    // both indexes valid.
    if (std::next(it) != entries_.end())
        entries_.splice(entries_.end(), entries_, it);
    return it->data.data();
}

const uint8_t* Cache::Insert(const QDBFile* file, uint32_t offset, std::vector<uint8_t> data) {
    std::lock_guard lock(mutex_);
    // Read before the vector is moved away below.
    const int64_t size = static_cast<int64_t>(data.size());
    const List::iterator added =
        entries_.insert(entries_.end(), CacheElem{file, offset, std::move(data), 1});
    byPage_.emplace(Key{file, offset}, added);
    byData_.emplace(added->data.data(), added);
    budget_ -= size;
    // budget_ is what remains and may go negative. From 2,097,152 bytes, 512 pages of 4,096 bring
    // it to 0 and start eviction. The new entry is pinned and survives.
    for (List::iterator it = entries_.begin(); budget_ <= 0 && it != entries_.end();) {
        const List::iterator next = std::next(it);
        if (it->useCount == 0)
            Free(it);
        it = next;
    }
    return added->data.data();
}

void Cache::Release(const uint8_t* data) {
    std::lock_guard lock(mutex_);
    const auto hit = byData_.find(data);
    if (hit != byData_.end() && hit->second->useCount > 0)
        --hit->second->useCount;
}

// Page pointers of this file must not be read afterwards.
void Cache::RemoveFile(const QDBFile* file) {
    std::lock_guard lock(mutex_);
    for (List::iterator it = entries_.begin(); it != entries_.end();) {
        const List::iterator next = std::next(it);
        if (it->file == file)
            Free(it);
        it = next;
    }
}

size_t Cache::EntryCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// Expects the caller to hold the lock. The list entry goes last, since both index lookups read
// from it.
void Cache::Free(List::iterator it) {
    auto [first, last] = byPage_.equal_range(Key{it->file, it->offset});
    for (; first != last; ++first) {
        if (first->second == it) {
            byPage_.erase(first);
            break;
        }
    }
    byData_.erase(it->data.data());
    budget_ += static_cast<int64_t>(it->data.size());
    entries_.erase(it);
}

} // namespace QDB
