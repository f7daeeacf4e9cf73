#pragma once
// PCX images as maps: run-length coded scan lines of 1 bit in 1, 3 or 4 planes, or of 8 bits in
// 1 or 3 planes, shown as one tile covering the whole image. Palettes come from the header (up
// to 16 colours) or from the 768 bytes that end the file (256 colours).

#include "RasterSource.h"

#include "platform/Stream.h"

#include <filesystem>
#include <memory>

namespace Engine {

class PcxSource : public RasterSource {
public:
    // Null when the file cannot be opened or is not such an image.
    static std::shared_ptr<PcxSource> Open(const std::filesystem::path& path);
    static std::shared_ptr<PcxSource> Open(std::unique_ptr<Platform::TStream> stream);

    // Decodes every scan line; lines missing at the end of the file stay zero, and bytes a line
    // holds beyond the image's pixels are dropped.
    void ReadTile(int column, int row, uint8_t* tile) override;

private:
    explicit PcxSource(std::unique_ptr<Platform::TStream> stream);
    bool ReadHeader();

    std::unique_ptr<Platform::TStream> stream_;
    int fileBits_ = 0; // bits per pixel of one plane
    int planes_ = 0;
    int bytesPerLine_ = 0;   // of one plane
    uint32_t rowLength_ = 0; // of the tile, padded
};

} // namespace Engine
