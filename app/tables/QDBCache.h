#pragma once
// The process-wide cache of descrambled table pages. Entries are kept in one list from least to
// most recently used; pages in use are pinned and never evicted, so the cache may grow beyond
// its budget while many pages are pinned. Every operation runs under one lock, so the GUI
// thread and the loopback server's thread can share it.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace QDB {

class QDBFile;

struct CacheElem {
    const QDBFile* file;
    uint32_t offset;
    std::vector<uint8_t> data;
    int useCount;
};

class Cache {
public:
    static constexpr int64_t DefaultBudget = 0x200000;

    explicit Cache(int64_t budget = DefaultBudget) : budget_(budget) {}
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The one cache of the process; created on first use and never destroyed, so that tables
    // closed during static destruction still find it.
    static Cache& Instance();

    // The page's data, pinned, or nothing when it is not cached.
    const uint8_t* Lookup(const QDBFile* file, uint32_t offset);
    // Takes the page and answers its data, pinned for the caller. Then frees unpinned entries
    // from the least recently used end while the budget is used up.
    const uint8_t* Insert(const QDBFile* file, uint32_t offset, std::vector<uint8_t> data);
    // Unpins; data that is not cached is ignored.
    void Release(const uint8_t* data);
    // Frees every entry of the file, pinned or not.
    void RemoveFile(const QDBFile* file);

    size_t EntryCount() const;

private:
    using List = std::list<CacheElem>;
    struct Key {
        const QDBFile* file;
        uint32_t offset;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.file) ^ (size_t(k.offset) * 0x9E3779B97F4A7C15ull);
        }
    };

    void Free(List::iterator it);

    mutable std::mutex mutex_;
    int64_t budget_;
    List entries_; // front: least recently used
    // Two threads that miss the same page may both insert it, so a page can have two entries;
    // each entry has its own data, which is what Release finds it by.
    std::unordered_multimap<Key, List::iterator, KeyHash> byPage_;
    std::unordered_map<const uint8_t*, List::iterator> byData_;
};

} // namespace QDB
