/*
 * Makes blocks of picture memory and keeps finished pictures in a least-recently-used cache. A
 * drawing's colour table is sealed first, then exchanged through Shared for the one kept instance,
 * whose address becomes part of each picture's key in Find and Put. The list holds the pictures in
 * order of use, the index points into it, and the held byte count follows both, so every insertion
 * or removal must change all three together.
 */
#include "PreparedTileCache.h"

#include "RasterSource.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

namespace Engine {

namespace {

struct Slab {
    void* memory;
    // Pictures still using the memory; atomic, so that exactly one release sees it reach zero.
    std::atomic<int> pictures;
};

void ReleasePicture(void* slab) {
    auto* s = static_cast<Slab*>(slab);
    if (--s->pictures == 0) {
        std::free(s->memory);
        delete s;
    }
}

// Widened before multiplying, so large sizes don't overflow int; rows are packed, four bytes a
// pixel.
qsizetype PictureBytes(const QSize& size) {
    return qsizetype(size.width()) * size.height() * 4;
}

} // namespace

std::vector<QImage> PictureSlabs::Make(const std::vector<QSize>& sizes) {
    std::vector<QImage> pictures(sizes.size());
    for (size_t first = 0; first < sizes.size();) {
        size_t end = first;
        qsizetype bytes = 0;
        // Takes the longest run that fits: four pictures of 256 x 512 are 512 KiB each and fill a
        // slab exactly, while a fifth starts the next one.
        while (end < sizes.size() && bytes + PictureBytes(sizes[end]) <= kSlabBytes)
            bytes += PictureBytes(sizes[end++]);
        if (end == first) { // larger than a slab
            ++first;
            continue;
        }
        void* memory =
            bytes >= kSlabBytes / 2 ? std::aligned_alloc(kSlabBytes, kSlabBytes) : nullptr;
        // A run under 1 MiB, or a failed allocation, leaves its pictures null and goes on after
        // the run.
        if (!memory) {
            first = end;
            continue;
        }
        madvise(memory, kSlabBytes, MADV_HUGEPAGE); // a hint: without it the slab has small pages
        // The count covers the whole run before any picture exists, so an early release can't free
        // memory that later pictures still need.
        auto* slab = new Slab{memory, int(end - first)};
        auto* at = static_cast<uchar*>(memory);
        for (; first < end; ++first) {
            const QSize& size = sizes[first];
            pictures[first] = QImage(at, size.width(), size.height(), qsizetype(size.width()) * 4,
                                     QImage::Format_RGB32, ReleasePicture, slab);
            // A null QImage never calls its cleanup function, so its share of the slab is given
            // back here.
            if (pictures[first].isNull())
                ReleasePicture(slab);
            at += PictureBytes(size);
        }
    }
    return pictures;
}

// Must run after the last change to the values, since equality and Shared both rely on the hash.
void ColourTable::Seal() {
    // A multiply-xor hash over two values at a time: every drawing seals its table, so this
    // must cost little beside the pictures it then finds.
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < values.size(); i += 2) {
        h ^= uint64_t(values[i]) << 32 | values[i + 1];
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    hash = h;
}

// The group's tile counts aren't mixed in; keys differing only there collide, and equality tells
// them apart.
size_t PreparedTileCache::KeyHash::operator()(const FullKey& f) const {
    const Key& k = f.key;
    uint64_t h = f.source ^ reinterpret_cast<uintptr_t>(f.colours);
    for (uint64_t v :
         {uint64_t(uint32_t(k.column)) << 32 | uint32_t(k.row),
          uint64_t(uint32_t(k.zoomedTileWidth)) << 32 | uint32_t(k.zoomedTileHeight),
          uint64_t(k.averaged), uint64_t(uint32_t(k.blockColumn)) << 32 | uint32_t(k.blockRow),
          k.composition}) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<size_t>(h ^ (h >> 31));
}

PreparedTileCache::FullKey PreparedTileCache::Full(const Key& key, const ColourTable* colours) {
    FullKey full{key.source->CacheId(), key, colours};
    // Cleared so that equality rests on the cache id, not on the address of one source object.
    full.key.source = nullptr;
    return full;
}

PreparedTileCache& PreparedTileCache::Process() {
    // Never destroyed, like the tile cache, so that sources freed at exit can still purge.
    static PreparedTileCache* const cache = new PreparedTileCache(0x8000000);
    return *cache;
}

std::shared_ptr<const ColourTable> PreparedTileCache::Shared(const ColourTable& colours) {
    // Expired tables under other hashes are swept only here, once more than 64 have gathered.
    if (tables_.size() > 64)
        std::erase_if(tables_, [](const auto& t) { return t.second.expired(); });
    const auto [first, last] = tables_.equal_range(colours.hash);
    for (auto it = first; it != last;) {
        if (std::shared_ptr<const ColourTable> held = it->second.lock()) {
            if (*held == colours)
                return held;
            ++it;
        } else {
            it = tables_.erase(it); // no picture and no drawing uses it any more
        }
    }
    auto made = std::make_shared<const ColourTable>(colours);
    tables_.emplace(colours.hash, made);
    return made;
}

PreparedTileCache::Picture* PreparedTileCache::Find(const Key& key, const ColourTable* colours) {
    const auto it = index_.find(Full(key, colours));
    if (it == index_.end())
        return nullptr;
    // Splicing moves the entry to the front without invalidating the iterator the index holds.
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->picture;
}

void PreparedTileCache::Put(const Key& key, std::shared_ptr<const ColourTable> colours,
                            Picture picture) {
    const FullKey full = Full(key, colours.get());
    // The old picture goes even if its replacement then proves too large to keep.
    if (const auto it = index_.find(full); it != index_.end()) {
        held_ -= it->second->size;
        entries_.erase(it->second);
        index_.erase(it);
    }
    const uint64_t size = uint64_t(picture.image.sizeInBytes());
    if (size > budget_)
        return;
    // Ends at the latest with an empty list, as the size alone fits the budget.
    while (!entries_.empty() && held_ + size > budget_) {
        held_ -= entries_.back().size;
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    // The entry owns its table, so that address can't be reused by another table while the key
    // exists.
    entries_.push_front(Entry{full, std::move(colours), std::move(picture), size});
    index_.emplace(full, entries_.begin());
    held_ += size;
}

void PreparedTileCache::PurgeSource(const RasterSource* source) {
    Purge(source->CacheId());
}

void PreparedTileCache::Purge(uint64_t cacheId) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->key.source == cacheId) {
            held_ -= it->size;
            // The index goes first, because the key it is given lives in the entry.
            index_.erase(it->key);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Engine
