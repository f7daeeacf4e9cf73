#pragma once
// Windows bitmaps (.bmp) as maps: uncompressed bottom-up images of 1, 4, 8 or 24 bits per pixel
// with a 40-byte info header, shown as one tile covering the whole image. Anything else (other
// bit counts, compression, top-down rows, an image too large for one tile) does not open.

#include "RasterSource.h"

#include "platform/Stream.h"

#include <filesystem>
#include <memory>

namespace Engine {

class BmpSource : public RasterSource {
public:
    // Null when the file cannot be opened or is not such a bitmap.
    static std::shared_ptr<BmpSource> Open(const std::filesystem::path& path);
    static std::shared_ptr<BmpSource> Open(std::unique_ptr<Platform::TStream> stream);

    // Rows missing at the end of the file stay zero.
    void ReadTile(int column, int row, uint8_t* tile) override;

private:
    explicit BmpSource(std::unique_ptr<Platform::TStream> stream);
    bool ReadHeaders();

    std::unique_ptr<Platform::TStream> stream_;
    uint32_t bitsOffset_ = 0;
};

} // namespace Engine
