/*
 * Keeps stored tiles in memory, keyed by reader address, column and row, so that a repeated
 * request needs no file read. An entry sits in either the held or the unused list and moves
 * between them by splicing, which keeps the index's iterators valid. Each list has a byte total
 * that must change with every move. Only unused entries are evicted, from the back of their list,
 * and a failed read is cached too, as an invalid entry without bytes.
 */
#include "CutTileCache.h"

#include "GraphicReader_VSK.h"

#include <algorithm>

namespace VaskCut {

CutTileCache::CutTileCache(uint64_t budget, uint64_t allowance)
    : budget_(budget), allowance_(allowance) {}

CutTileCache& CutTileCache::Instance() {
    static CutTileCache cache(0x2000000, 0);
    return cache;
}

// Without hold, the returned pointer is good only until a later call evicts or purges the entry.
CacheEntry* CutTileCache::Get(const GraphicReader_VSK& reader, uint32_t column, uint32_t row,
                              bool hold) {
    const Key key{&reader, column, row};
    if (const auto found = index_.find(key); found != index_.end()) {
        const List::iterator it = found->second;
        const uint64_t size = it->buffer.size();
        if (!hold) {
            List& own = it->holds > 0 ? held_ : unused_;
            own.splice(own.begin(), own, it);
        } else {
            if (it->holds == 0) {
                unusedBytes_ -= size;
                heldBytes_ += size;
            }
            ++it->holds;
            // The count is already raised, so 1 means that the entry still sits in the unused
            // list.
            held_.splice(held_.begin(), it->holds == 1 ? unused_ : held_, it);
        }
        return &*it;
    }

    List& list = hold ? held_ : unused_;
    list.emplace_front();
    CacheEntry& e = list.front();
    e.reader = &reader;
    e.column = column;
    e.row = row;
    e.holds = hold ? 1 : 0;
    e.valid = reader.ReadTile(column, row, e.buffer);
    // Swapping with an empty buffer frees the memory, so a failed tile counts as 0 bytes in the
    // totals.
    if (!e.valid)
        StoredBytes().swap(e.buffer);
    index_.emplace(key, list.begin());
    (hold ? heldBytes_ : unusedBytes_) += e.buffer.size();
    if (!hold)
        Trim();
    return &e;
}

void CutTileCache::Release(CacheEntry* entry) {
    if (!entry || entry->holds <= 0)
        return;
    if (--entry->holds > 0)
        return;
    const uint64_t size = entry->buffer.size();
    heldBytes_ -= size;
    const auto it =
        std::find_if(held_.begin(), held_.end(), [&](const CacheEntry& e) { return &e == entry; });
    // Purge has already taken this entry out of the index, so only the list node is left to erase.
    if (entry->purged) {
        held_.erase(it);
        return;
    }
    unused_.splice(unused_.begin(), held_, it);
    unusedBytes_ += size;
    Trim();
}

// Unused tiles may fill what held ones leave of the budget, plus the allowance, but at least three
// times the newest tile's size. With a 32 MiB budget, no allowance, 30 MiB held and a newest tile
// of 1 MiB, 3 MiB may stay rather than 2. That floor also keeps the newest entry itself from being
// evicted.
void CutTileCache::Trim() {
    uint64_t allowed = allowance_;
    if (heldBytes_ < budget_)
        allowed += budget_ - heldBytes_;
    while (!unused_.empty()) {
        const uint64_t floor = 3 * unused_.front().buffer.size();
        if (unusedBytes_ <= std::max(allowed, floor))
            break;
        CacheEntry& oldest = unused_.back();
        unusedBytes_ -= oldest.buffer.size();
        index_.erase(Key{oldest.reader, oldest.column, oldest.row});
        unused_.pop_back();
    }
}

void CutTileCache::Purge(const GraphicReader_VSK* reader) {
    for (auto it = unused_.begin(); it != unused_.end();) {
        if (it->reader == reader) {
            unusedBytes_ -= it->buffer.size();
            index_.erase(Key{it->reader, it->column, it->row});
            it = unused_.erase(it);
        } else {
            ++it;
        }
    }
    for (CacheEntry& e : held_)
        if (e.reader == reader && !e.purged) {
            // The holder still uses the buffer, so only the index entry goes now; a new reader at
            // the same address then cannot find this tile.
            e.purged = true;
            index_.erase(Key{e.reader, e.column, e.row});
        }
}

const CacheEntry& TileHandle::Acquire(const GraphicReader_VSK& reader, uint32_t column,
                                      uint32_t row) {
    // The purged test matters because a new reader can have the address of a destroyed one.
    if (entry_ && !entry_->purged && entry_->reader == &reader && entry_->column == column &&
        entry_->row == row)
        return *entry_;
    Reset();
    entry_ = cache_.Get(reader, column, row, true);
    return *entry_;
}

void TileHandle::Reset() {
    cache_.Release(entry_);
    entry_ = nullptr;
}

} // namespace VaskCut
