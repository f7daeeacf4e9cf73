/*
 * Feeds a finished image to the cutter's map writer through the TileSource interface. The
 * constructor prepares what stays the same for the whole map, the tile header, the georeference
 * and the extra chunks, while tiles are encoded on request. WriteMap ties a source to a writer and
 * hands back the writer's error text.
 */
#include "ImageTileSource.h"

#include "cutter/GraphicWriter_VSK.h"

#include <cstring>

namespace SampleData {

namespace {
constexpr int kTileSize = 256;
}

ImageTileSource::ImageTileSource(VskFixture::Image image, const Extent& extent, TileCoding coding,
                                 std::vector<VaskCut::Chunk> chunks)
    : coding_(coding), chunks_(std::move(chunks)) {
    spec_.tileWidth = kTileSize;
    spec_.tileHeight = kTileSize;
    spec_.image = std::move(image);
    // Read from the member, as `image` has already been moved from.
    const int bits = spec_.image.bitCount;
    header_.biSize = 40;
    header_.biWidth = kTileSize;
    header_.biHeight = kTileSize;
    header_.biPlanes = 1;
    header_.biBitCount = uint16_t(bits);
    header_.biCompression = uint32_t(coding);
    // The size of a decoded tile: 65536 bytes at 8 bits per pixel, whatever the coding later makes
    // of it.
    header_.biSizeImage = uint32_t(kTileSize * bits / 8 * kTileSize);
    header_.biClrUsed = uint32_t(spec_.image.palette.size());
    // Type 1: eastings of the left and right edge, northings of the top and bottom edge.
    georef_.group = 2;
    georef_.type = 1;
    for (const double g : {extent.left, extent.Right(), extent.top, extent.Bottom()}) {
        // The body is the raw bytes of four doubles, 32 in all, so their order in the loop is the
        // layout.
        uint8_t bytes[8];
        std::memcpy(bytes, &g, sizeof bytes);
        georef_.body.insert(georef_.body.end(), bytes, bytes + 8);
    }
}

uint32_t ImageTileSource::ImageWidth() const {
    return uint32_t(spec_.image.width);
}

uint32_t ImageTileSource::ImageHeight() const {
    return uint32_t(spec_.image.height);
}

// `tile` views the member `stored_`, so it holds only until the next call, which replaces the
// buffer.
bool ImageTileSource::StoredTile(uint32_t column, uint32_t row, std::span<const uint8_t>& tile) {
    const auto decoded = VskFixture::DecodedTile(spec_, int(column), int(row));
    stored_ = coding_ == TileCoding::Bzip2 ? VskFixture::Bzip2Encode(decoded)
                                           : VskFixture::RunLengthEncode(decoded);
    tile = stored_;
    return true;
}

bool WriteMap(const std::filesystem::path& file, VskFixture::Image image, const Extent& extent,
              TileCoding coding, std::string& error, std::vector<VaskCut::Chunk> chunks) {
    ImageTileSource source(std::move(image), extent, coding, std::move(chunks));
    VaskCut::GraphicWriter_VSK writer(file, source);
    if (writer.Write())
        return true;
    error = writer.Error();
    return false;
}

} // namespace SampleData
