#pragma once
// TIFF images as maps, read through the outside library "Vaskview32_TIFF" beside the engine:
// one sample of 1, 4 or 8 bits (palette or grey) or three contiguous 8-bit samples (RGB), top-left
// orientation. The file's own tiles are the tiles. Strips, often one to a few rows each, make
// tiles 256 pixels wide and as many strips high as reach a multiple of 256 rows (when such a band
// of strips fits a tile's budget, else a strip is a tile): a drawing then puts few pictures of
// whole blocks rather than one per strip, and zooms by the steps of a tiled image. A tile row's
// strips are read once into a band, from which its tiles are cut.

#include "RasterSource.h"

#include "platform/LibraryLoader.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Engine {

// The outside TIFF library, bound on the first TIFF image with all six of its functions or
// none; a failed binding is tried again at the next image.
class TiffLibrary {
public:
    using Open = void* (*)(const char* path, const char* mode);
    using Close = void (*)(void* file);
    using IsTiled = int (*)(void* file);
    // Reads tile (column, row); answers the bytes read, -1 on failure.
    using ReadTile = int64_t (*)(void* file, void* buffer, uint32_t column, uint32_t row,
                                 uint32_t depth, uint16_t sample);
    using ReadEncodedStrip = int64_t (*)(void* file, uint32_t strip, void* buffer, int64_t size);
    using GetFieldDefaulted = int (*)(void* file, uint32_t tag, ...);

    struct Functions {
        Open open = nullptr;
        Close close = nullptr;
        IsTiled isTiled = nullptr;
        ReadTile readTile = nullptr;
        ReadEncodedStrip readEncodedStrip = nullptr;
        GetFieldDefaulted getFieldDefaulted = nullptr;
    };

    static TiffLibrary& Process();
    // The six functions, or null when the library or one of them is missing.
    const Functions* Bind();

    // For tests only: look the library up in another file (null: beside the engine again).
    void OverrideForTesting(std::unique_ptr<Platform::LibraryLoader> loader);

private:
    TiffLibrary();
    std::unique_ptr<Platform::LibraryLoader> loader_;
    Functions functions_;
    bool bound_ = false;
};

class TiffSource : public RasterSource {
public:
    // Null when the library or the file cannot be opened, or the image is of another kind.
    static std::shared_ptr<TiffSource> Open(const std::filesystem::path& path);
    ~TiffSource() override;

    // A tile or strip that cannot be read stays blank.
    void ReadTile(int column, int row, uint8_t* tile) override;

private:
    explicit TiffSource(const TiffLibrary::Functions& library);
    bool ReadHeader();
    template <class T> bool Field(uint32_t tag, T& value);

    // The tile row's strips, read into the band; rows of strips that cannot be read are blank.
    void ReadBand(int row);

    const TiffLibrary::Functions& lib_;
    void* file_ = nullptr;
    bool tiled_ = false;
    uint32_t packedRow_ = 0; // bytes of a tile row as the library delivers it
    std::vector<uint8_t> buffer_;
    // Strips: rows per strip, strips per tile row, and the band of one tile row's strips, whole
    // image rows of packedImageRow_ bytes.
    uint32_t rowsPerStrip_ = 0;
    uint32_t stripsPerTile_ = 1;
    uint32_t packedImageRow_ = 0;
    int bandRow_ = -1; // the tile row the band holds
    std::vector<uint8_t> band_;
};

} // namespace Engine
