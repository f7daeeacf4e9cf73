#pragma once
// Visible parts of zoomed tiles turned into true-colour pictures, ready to be put on a device
// context, kept under a byte budget, most recently used first. A picture depends on the decoded
// tile, the colours it was made with (palette after dimming and layer switching, or the dimmer
// of a 24-bit map), the zoomed tile size and quality it was made for and the part of the zoomed
// tile it shows; the key holds the first three, so a change of any setting simply finds no
// picture, and each tile keeps one picture, whose part is checked at every lookup. Decoded tiles
// stay with the tile cache: a picture is only ever made from a tile the tile cache answered.

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <list>
#include <unordered_map>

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

class PreparedTileCache {
public:
    struct Key {
        const RasterSource* source = nullptr;
        int column = 0;
        int row = 0;
        int zoomedTileWidth = 0;
        int zoomedTileHeight = 0;
        bool averaged = false;
        // For tiles composed by the many-layer plug-in, the activation state they were composed
        // in; 0 for stored tiles.
        uint64_t composition = 0;
        bool operator==(const Key&) const = default;
    };

    // Part of a zoomed tile: its pixels in zoomed-tile coordinates (0, 0 at its top-left).
    struct Picture {
        QImage image;
        QRect part;
    };

    explicit PreparedTileCache(uint64_t budgetBytes) : budget_(budgetBytes) {}
    PreparedTileCache(const PreparedTileCache&) = delete;
    PreparedTileCache& operator=(const PreparedTileCache&) = delete;

    // The one cache of the process (64 MiB).
    static PreparedTileCache& Process();

    // The picture made for the key with these colours when it shows at least `part`, or null.
    // It stays valid until the next Put or purge.
    const Picture* Find(const Key& key, const ColourTable& colours, const QRect& part);
    // Keeps the picture in place of the tile's earlier one, making room first; a picture larger
    // than the whole budget is not kept.
    void Put(const Key& key, const ColourTable& colours, Picture picture);
    void PurgeSource(const RasterSource* source);

    size_t EntryCount() const { return entries_.size(); }
    uint64_t HeldBytes() const { return held_; }

private:
    struct FullKey {
        Key key;
        uint64_t colourHash;
        bool operator==(const FullKey&) const = default;
    };
    struct KeyHash {
        size_t operator()(const FullKey& k) const;
    };
    struct Entry {
        FullKey key;
        ColourTable colours;
        Picture picture;
        uint64_t size;
    };

    uint64_t budget_;
    uint64_t held_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<FullKey, std::list<Entry>::iterator, KeyHash> index_;
};

} // namespace Engine
