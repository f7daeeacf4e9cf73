#pragma once
// Hands a whole image to the cutter's map-file writer: 256 x 256 tiles, encoded here with
// run-length or bzip2 coding, an axis-parallel Gauss-Krueger georeference and any chunks to be
// copied (a many-layer table).

#include "MapRenderer.h"

#include "cutter/TileSource.h"

namespace SampleData {

enum class TileCoding { RunLength = 1, Bzip2 = 2 };

class ImageTileSource : public VaskCut::TileSource {
public:
    ImageTileSource(VskFixture::Image image, const Extent& extent, TileCoding coding,
                    std::vector<VaskCut::Chunk> chunks = {});

    uint32_t ImageWidth() const override;
    uint32_t ImageHeight() const override;
    const BITMAPINFOHEADER& TileHeader() const override { return header_; }
    std::span<const RGBQUAD> Palette() const override { return spec_.image.palette; }
    uint32_t ColoursUsed() const override { return uint32_t(spec_.image.palette.size()); }
    const VaskCut::Chunk* GeorefBlock() const override { return &georef_; }
    std::span<const VaskCut::Chunk> PassThroughChunks() const override { return chunks_; }
    bool StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) override;

private:
    VskFixture::MapSpec spec_;
    TileCoding coding_;
    BITMAPINFOHEADER header_{};
    VaskCut::Chunk georef_;
    std::vector<VaskCut::Chunk> chunks_;
    std::vector<uint8_t> stored_;
};

// Writes the image as a map file; false with the writer's error text in `error`.
bool WriteMap(const std::filesystem::path& file, VskFixture::Image image, const Extent& extent,
              TileCoding coding, std::string& error, std::vector<VaskCut::Chunk> chunks = {});

} // namespace SampleData
