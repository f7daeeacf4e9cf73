#pragma once
// The cutter's own reader of map files in their three forms. Unlike the engine it never decodes
// a tile: it keeps what a cut copies (header, palette, the tiles as stored, layer and extension
// chunks whole, the georeference as a whole group-2 chunk) and checks every length against the
// file before it holds or reads it.

#include "cutter/TileSource.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace VaskCut {

// Stored tiles are read straight into their buffer, so growing it leaves the bytes as they are
// instead of zeroing them first.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using StoredBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

class GraphicReader_VSK {
public:
    // Largest tile accepted; a tile must fit the process tile cache's budget.
    static constexpr uint64_t kMaxTileBytes = 0x2000000;
    static constexpr size_t kMaxLayerChunks = 8;

    // Null when the file cannot be opened or is not a map file the cutter can copy.
    static std::unique_ptr<GraphicReader_VSK> Open(const std::filesystem::path& path);
    ~GraphicReader_VSK();
    GraphicReader_VSK(const GraphicReader_VSK&) = delete;
    GraphicReader_VSK& operator=(const GraphicReader_VSK&) = delete;

    // Tile (column, row) as stored into `stored`; false outside the grid or when the file
    // comes up short (the buffer is then zero-filled).
    bool ReadTile(uint32_t column, uint32_t row, StoredBytes& stored) const;
    // Stored length of a tile; 0 outside the grid.
    uint64_t StoredSize(uint32_t column, uint32_t row) const;
    // Whether the path names this reader's file (the file itself, whatever its name).
    bool IsSameFile(const std::filesystem::path& path) const;

    uint32_t ImageWidth() const { return width_; }
    uint32_t ImageHeight() const { return height_; }
    const BITMAPINFOHEADER& TileHeader() const { return header_; }
    std::span<const RGBQUAD> Palette() const { return palette_; }
    uint32_t ColoursUsed() const { return coloursUsed_; }
    uint64_t TileBytes() const { return tileBytes_; }
    uint32_t TilesPerRow() const { return tilesPerRow_; }
    uint32_t TileRows() const { return tileRows_; }
    bool HasOffsetTable() const { return !offsets_.empty(); }
    std::span<const Chunk> PassThroughChunks() const { return passThrough_; }
    const Chunk* PassThroughChunk(size_t index) const {
        return index < passThrough_.size() ? &passThrough_[index] : nullptr;
    }
    const std::optional<Chunk>& GeorefBlock() const { return georef_; }
    int LayerCount() const { return layerCount_; }

private:
    GraphicReader_VSK() = default;
    friend class ReaderParser;

    int fd_ = -1;
    uint64_t fileSize_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    BITMAPINFOHEADER header_{};
    std::vector<RGBQUAD> palette_;
    uint32_t coloursUsed_ = 0;
    uint64_t tileBytes_ = 0;
    uint32_t tilesPerRow_ = 0;
    uint32_t tileRows_ = 0;
    uint32_t dataOffset_ = 0;
    std::vector<uint32_t> offsets_; // tile i spans entries i and i + 1; empty for raw tiles
    std::vector<Chunk> passThrough_;
    std::optional<Chunk> georef_;
    int layerCount_ = 1;
};

} // namespace VaskCut
