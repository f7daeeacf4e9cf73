#pragma once
// The cutter's process-wide cache of stored tiles. Tiles in use are held; released ones stay in
// a most-recent-first list until the bytes beyond the budget push the oldest out.

#include "cutter/GraphicReader_VSK.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace VaskCut {

struct CacheEntry {
    const GraphicReader_VSK* reader = nullptr;
    uint32_t column = 0;
    uint32_t row = 0;
    StoredBytes buffer; // the tile as stored
    bool valid = false; // false when the reader could not read it
    int holds = 0;
    bool purged = false; // its reader is gone; the last release frees it
};

class CutTileCache {
public:
    CutTileCache(uint64_t budget, uint64_t allowance);
    // The cache of the library, made on first use with a budget of 32 MiB.
    static CutTileCache& Instance();

    // The entry of a tile, read on a miss. With hold it stays until Release.
    CacheEntry* Get(const GraphicReader_VSK& reader, uint32_t column, uint32_t row, bool hold);
    void Release(CacheEntry* entry);
    // Drops every tile of a reader; held ones go at their last release.
    void Purge(const GraphicReader_VSK* reader);

    uint64_t HeldBytes() const { return heldBytes_; }
    uint64_t UnusedBytes() const { return unusedBytes_; }
    size_t UnusedCount() const { return unused_.size(); }

private:
    struct Key {
        const GraphicReader_VSK* reader;
        uint32_t column;
        uint32_t row;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.reader) ^ (size_t(k.column) * 0x9E3779B97F4A7C15ull) ^
                   (size_t(k.row) * 0xC2B2AE3D27D4EB4Full);
        }
    };
    using List = std::list<CacheEntry>;

    void Trim();

    uint64_t budget_;
    uint64_t allowance_;
    List held_;
    List unused_;
    uint64_t heldBytes_ = 0;
    uint64_t unusedBytes_ = 0;
    std::unordered_map<Key, List::iterator, KeyHash> index_;
};

// Holds at most one tile of the cache; taking another releases the one held.
class TileHandle {
public:
    explicit TileHandle(CutTileCache& cache) : cache_(cache) {}
    ~TileHandle() { Reset(); }
    TileHandle(const TileHandle&) = delete;
    TileHandle& operator=(const TileHandle&) = delete;

    const CacheEntry& Acquire(const GraphicReader_VSK& reader, uint32_t column, uint32_t row);
    void Reset();

private:
    CutTileCache& cache_;
    CacheEntry* entry_ = nullptr;
};

} // namespace VaskCut
