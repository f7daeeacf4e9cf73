#pragma once
// Zoomed tiles turned into true-colour pictures, ready to be put on a device context, kept under
// a byte budget, most recently used first. A zoomed tile is cut into blocks from its top-left
// corner, of at least kBlockWidth pixels across where the tile is that wide (under twice that)
// and at most kBlockHeight down, and each block that shows becomes one picture, so the memory and
// work of a drawing follow the drawn area however large a tile is, a scrolled view finds the
// blocks it showed before, and pictures are put at the memory's pace. A picture depends on the
// decoded tile, the colours it was made with (palette after dimming and layer switching, or the
// dimmer of a 24-bit map), the zoomed tile size and quality it was made for and its block; the
// key holds them all, so a change of any setting simply finds no picture. Tiles at most a block
// wide and high share pictures of groups of up to kGroupTiles tiles, at least a block wide and
// as high as a block holds, so that few large pictures cover a view at a small zoom; a group
// picture ends where the image ends, so a small map's rows lie close together. Decoded tiles stay
// with the tile cache: a picture is only ever made from a tile the tile cache answered. Pictures
// are kept under their source's cache id (see CacheIds), as the tile cache keeps tiles, so a
// mosaic's sheet opened again finds them.

#include <QImage>

#include <array>
#include <bitset>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class RasterSource;

// What each stored value of a tile shows: for index pixels the colour of every index (black
// beyond the palette), for 24-bit pixels the dimmed value of every byte value.
struct ColourTable {
    std::array<uint32_t, 256> values{};
    uint64_t hash = 0; // of the values; set by Seal
    void Seal();
    bool operator==(const ColourTable& o) const { return hash == o.hash && values == o.values; }
};

// Pictures made together, laid side by side in slabs of 2 MiB aligned to 2 MiB, which the system
// is asked to back with one large page each: the first touch of a slab costs one page fault
// rather than 512, which outweighs the making of the pictures in a process's first drawing. A
// slab is freed with the last picture in it.
class PictureSlabs {
public:
    static constexpr qsizetype kSlabBytes = qsizetype(1) << 21;
    // True-colour pictures of the sizes, in that order. Runs of pictures that fill at least half
    // a slab are laid into slabs; the others are null, left to the caller to make as usual.
    static std::vector<QImage> Make(const std::vector<QSize>& sizes);
};

class PreparedTileCache {
public:
    struct Key {
        const RasterSource* source = nullptr; // kept under its cache id
        int column = 0;
        int row = 0;
        int zoomedTileWidth = 0;
        int zoomedTileHeight = 0;
        bool averaged = false;
        int blockColumn = 0; // block of the zoomed tile, counted from its top-left one
        int blockRow = 0;
        // A picture of a group of tiles, from tile (column, row) on, when they are small.
        int tilesAcross = 1;
        int tilesDown = 1;
        // For tiles composed by the many-layer plug-in, the activation state they were composed
        // in; 0 for stored tiles.
        uint64_t composition = 0;
        bool operator==(const Key&) const = default;
    };

    // Tall blocks: a view put from pictures of 1 KiB rows, 512 of them, costs less over the
    // target's rows than one of pictures half as high with rows twice as long (measured at
    // 1920 x 1080 and 3840 x 2160).
    static constexpr int kBlockWidth = 256;
    static constexpr int kBlockHeight = 512;

    // A group holds at most this many tiles: enough for tiles as small as 32 x 16 pixels to fill
    // a block (256-pixel tiles are 32 x 32 at zoom 1/8).
    static constexpr int kGroupTiles = 256;
    // One bit per tile of a group, row by row.
    using Cells = std::bitset<kGroupTiles>;

    // A group picture is filled tile by tile; `cells` says which of its tiles are in it. Other
    // pictures are whole.
    struct Picture {
        QImage image;
        Cells cells = Cells().set();
    };

    explicit PreparedTileCache(uint64_t budgetBytes) : budget_(budgetBytes) {}
    PreparedTileCache(const PreparedTileCache&) = delete;
    PreparedTileCache& operator=(const PreparedTileCache&) = delete;

    // The one cache of the process (128 MiB: the pictures of two screens of 3840 x 2160).
    static PreparedTileCache& Process();

    // The table equal to `colours` that kept pictures were made with, or a new one. Pictures are
    // told apart by the address of their table, so a lookup never compares tables.
    std::shared_ptr<const ColourTable> Shared(const ColourTable& colours);
    // The picture made for the key with these colours (a table from Shared), or null. It stays
    // valid until the next Put or purge.
    Picture* Find(const Key& key, const ColourTable* colours);
    // Keeps the picture, making room first; a picture larger than the whole budget is not kept.
    void Put(const Key& key, std::shared_ptr<const ColourTable> colours, Picture picture);
    void PurgeSource(const RasterSource* source);
    // Drops every picture kept under the cache id.
    void Purge(uint64_t cacheId);

    size_t EntryCount() const { return entries_.size(); }
    uint64_t HeldBytes() const { return held_; }

private:
    // The key with its source's cache id in place of the source.
    struct FullKey {
        uint64_t source;
        Key key; // source null
        const ColourTable* colours;
        bool operator==(const FullKey&) const = default;
    };
    static FullKey Full(const Key& key, const ColourTable* colours);
    struct KeyHash {
        size_t operator()(const FullKey& k) const;
    };
    struct Entry {
        FullKey key;
        std::shared_ptr<const ColourTable> colours;
        Picture picture;
        uint64_t size;
    };

    uint64_t budget_;
    uint64_t held_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<FullKey, std::list<Entry>::iterator, KeyHash> index_;
    std::unordered_multimap<uint64_t, std::weak_ptr<const ColourTable>> tables_; // by hash
};

} // namespace Engine
