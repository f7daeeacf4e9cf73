#pragma once
// Decoded tiles of every open source, kept under a byte budget, most recently used first. Tiles
// are found through a hash index beside the use order, so a lookup costs the same however many
// tiles are held. They are kept under their source's cache id (see CacheIds), so the tiles of a
// mosaic's sheet are found again when the sheet's file opens again unchanged.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class RasterSource;

class TileCache {
public:
    explicit TileCache(uint64_t budgetBytes) : budget_(budgetBytes) {}
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // The one cache of the process (32 MiB), shared by all open maps.
    static TileCache& Process();

    // The tile's bytes when held (it becomes the most recently used), else null.
    const uint8_t* FindTile(const RasterSource* source, int column, int row);
    // The held tiles of the source in columns firstColumn..lastColumn and rows firstRow..lastRow,
    // row by row, each made the most recently used in that order, as FindTile on every tile of
    // the range would. They are found by going through the held tiles when the range has more
    // tiles than the cache holds (a view at a small zoom), else by looking each tile up. The bytes
    // stay valid until the next GetTile, Put or purge.
    struct Held {
        int column;
        int row;
        const uint8_t* bytes;
    };
    std::vector<Held> FindTiles(const RasterSource* source, int firstColumn, int firstRow,
                                int lastColumn, int lastRow);
    // The tile's bytes, read through the source on a miss after making room; null when its
    // memory cannot be had. Valid until the next GetTile or purge.
    const uint8_t* GetTile(RasterSource& source, int column, int row);
    // Takes a tile read elsewhere (TileBytes() long) as GetTile would have loaded it: room is
    // made first, and it becomes the most recently used. Answers its bytes.
    const uint8_t* Put(const RasterSource& source, int column, int row,
                       std::unique_ptr<uint8_t[]> bytes);
    // Drops every tile of the source; the order of the others stays.
    void PurgeSource(const RasterSource* source);
    // Drops every tile kept under the cache id.
    void Purge(uint64_t cacheId);

    size_t EntryCount() const { return entries_.size(); }
    uint64_t HeldBytes() const { return held_; }

private:
    struct Key {
        uint64_t source; // its cache id
        int column;
        int row;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        uint64_t size;
        std::unique_ptr<uint8_t[]> bytes;
    };

    uint64_t budget_;
    uint64_t held_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;

    void MakeRoom(uint64_t need);
    const uint8_t* Insert(const Key& key, uint64_t size, std::unique_ptr<uint8_t[]> bytes);
};

} // namespace Engine
