/*
 * Holds decoded tiles in a list ordered by use, with a hash index of list positions over it. A hit
 * moves to the front; a miss drops tiles from the back until the new one fits, then reads it
 * through its source and puts it in front. List, index and byte total must change together, and
 * since there is no lock, calls must not overlap.
 */
#include "TileCache.h"

#include "RasterSource.h"

#include <algorithm>
#include <new>
#include <utility>

namespace Engine {

// Column and row fill separate halves of one 64-bit word, so column 1, row 2 gives 0x100000002 and
// swapped positions differ. The cast to 32 bits keeps a negative row's sign out of the column's
// half.
size_t TileCache::KeyHash::operator()(const Key& k) const {
    // splitmix64 finaliser over the cache id and the packed tile position.
    uint64_t h =
        k.source ^ ((uint64_t(uint32_t(k.column)) << 32 | uint32_t(k.row)) * 0x9E3779B97F4A7C15ull);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 31));
}

TileCache& TileCache::Process() {
    // Never destroyed, so sources freed late in process exit can still purge their tiles.
    static TileCache* const cache = new TileCache(0x2000000);
    return *cache;
}

const uint8_t* TileCache::FindTile(const RasterSource* source, int column, int row) {
    const auto it = index_.find(Key{source->CacheId(), column, row});
    if (it == index_.end())
        return nullptr;
    // Splicing relinks the node without moving it, so the position in the index and pointers to
    // the bytes stay valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->bytes.get();
}

std::vector<TileCache::Held> TileCache::FindTiles(const RasterSource* source, int firstColumn,
                                                  int firstRow, int lastColumn, int lastRow) {
    std::vector<Held> held;
    // The cheaper way is chosen by count: a range of 100 by 100 tiles with 300 held walks the 300
    // entries instead of making 10000 lookups.
    if (uint64_t(lastColumn - firstColumn + 1) * uint64_t(lastRow - firstRow + 1) <=
        entries_.size()) {
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = firstColumn; c <= lastColumn; ++c)
                if (const uint8_t* bytes = FindTile(source, c, r))
                    held.push_back(Held{c, r, bytes});
        return held;
    }
    const uint64_t id = source->CacheId();
    std::vector<std::list<Entry>::iterator> found;
    // Matches are only collected here; moving them to the front during the walk would change the
    // order being walked.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->key.source == id && it->key.column >= firstColumn && it->key.column <= lastColumn &&
            it->key.row >= firstRow && it->key.row <= lastRow)
            found.push_back(it);
    // The list is in order of use, so sorting by row, then column, gives the same answer and the
    // same final use order as single lookups.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::pair(a->key.row, a->key.column) < std::pair(b->key.row, b->key.column);
    });
    held.reserve(found.size());
    for (const auto& it : found) {
        entries_.splice(entries_.begin(), entries_, it);
        held.push_back(Held{it->key.column, it->key.row, it->bytes.get()});
    }
    return held;
}

const uint8_t* TileCache::GetTile(RasterSource& source, int column, int row) {
    if (const uint8_t* held = FindTile(&source, column, row))
        return held;
    // Room is made before allocating, so old and new tiles together stay within the budget while
    // the new one is read.
    MakeRoom(source.TileBytes());
    // The zeroed buffer lets a source leave unreadable parts untouched and still yield a blank
    // tile.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[source.TileBytes()]());
    if (!bytes)
        return nullptr;
    source.ReadTile(column, row, bytes.get());
    return Insert(Key{source.CacheId(), column, row}, source.TileBytes(), std::move(bytes));
}

const uint8_t* TileCache::Put(const RasterSource& source, int column, int row,
                              std::unique_ptr<uint8_t[]> bytes) {
    const Key key{source.CacheId(), column, row};
    // An old tile under the key must go first: emplace would keep its index entry, and the new
    // tile would sit in the list unfound.
    if (const auto it = index_.find(key); it != index_.end()) {
        held_ -= it->second->size;
        entries_.erase(it->second);
        index_.erase(it);
    }
    MakeRoom(source.TileBytes());
    return Insert(key, source.TileBytes(), std::move(bytes));
}

const uint8_t* TileCache::Insert(const Key& key, uint64_t size, std::unique_ptr<uint8_t[]> bytes) {
    entries_.push_front(Entry{key, size, std::move(bytes)});
    index_.emplace(key, entries_.begin());
    held_ += size;
    return entries_.front().bytes.get();
}

// Keep the most recently used tiles that fit beside a new one; the use order makes that the
// longest front part of the list, so tiles leave from the back.
void TileCache::MakeRoom(uint64_t need) {
    // A tile larger than the whole budget would make the subtraction wrap. It gets an allowance of
    // 0 instead, which empties the cache, and is then held alone above the budget.
    const uint64_t allowance = need > budget_ ? 0 : budget_ - need;
    while (!entries_.empty() && held_ > allowance) {
        held_ -= entries_.back().size;
        // The index goes first, because the key is read from the entry that pop_back destroys.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

void TileCache::PurgeSource(const RasterSource* source) {
    Purge(source->CacheId());
}

void TileCache::Purge(uint64_t cacheId) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->key.source == cacheId) {
            held_ -= it->size;
            index_.erase(it->key);
            // Erasing answers the next entry, so the walk goes on without touching the removed
            // one.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Engine
