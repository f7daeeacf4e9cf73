/*
 * Reads TIFF images through functions looked up in an outside library and hands their pixels out
 * as bottom-up tiles. Opening binds the library, opens the file and checks its fields, and that
 * step also sets the tile layout and sizes the buffers the later reads depend on. A tiled file is
 * read one tile at a time into a buffer; a stripped file is read one band of strips at a time, and
 * the tiles of that row are cut from it. The buffers and the number of the held band belong to the
 * source and have no lock, so reads of one source must not overlap.
 */
#include "TiffSource.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Engine {

namespace {

// TIFF tags the reader asks for.
enum Tag : uint32_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kPhotometric = 262,
    kOrientation = 274,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kPlanarConfig = 284,
    kColorMap = 320,
    kTileWidth = 322,
    kTileLength = 323,
};

// Width of the tiles cut from strips; their height is a multiple of it where that fits.
constexpr uint32_t kBandSide = 256;

enum Photometric : uint16_t { kMinIsWhite = 0, kMinIsBlack = 1, kRgb = 2, kPalette = 3 };

std::unique_ptr<Platform::LibraryLoader> DefaultLoader() {
    // Any address inside the engine names its folder.
    static const int anchor = 0;
    return std::make_unique<Platform::LibraryLoader>(
        Platform::LibraryLoader::BesideModule("Vaskview32_TIFF", &anchor));
}

} // namespace

TiffLibrary::TiffLibrary() : loader_(DefaultLoader()) {}

TiffLibrary& TiffLibrary::Process() {
    // Never destroyed: sources freed late in process exit still close their files through it.
    static TiffLibrary* const library = new TiffLibrary();
    return *library;
}

const TiffLibrary::Functions* TiffLibrary::Bind() {
    if (bound_)
        return &functions_;
    Platform::LibraryLoader& l = *loader_;
    // The functions are gathered in a local table first, so a missing one leaves the members as
    // they were and the next call looks all of them up again.
    Functions f;
    f.open = l.Function<Open>("VSK_TIFF_Open");
    f.close = l.Function<Close>("VSK_TIFF_Close");
    f.isTiled = l.Function<IsTiled>("VSK_TIFF_IsTiled");
    f.readTile = l.Function<ReadTile>("VSK_TIFF_ReadTile");
    f.readEncodedStrip = l.Function<ReadEncodedStrip>("VSK_TIFF_ReadEncodedStrip");
    f.getFieldDefaulted = l.Function<GetFieldDefaulted>("VSK_TIFF_GetFieldDefaulted");
    if (!f.open || !f.close || !f.isTiled || !f.readTile || !f.readEncodedStrip ||
        !f.getFieldDefaulted)
        return nullptr;
    functions_ = f;
    bound_ = true;
    return &functions_;
}

void TiffLibrary::OverrideForTesting(std::unique_ptr<Platform::LibraryLoader> loader) {
    // A loader never unloads its library, so sources opened before keep valid functions; they
    // hold their own copy of the table.
    loader_ = loader ? std::move(loader) : DefaultLoader();
    bound_ = false;
    functions_ = Functions{};
}

TiffSource::TiffSource(const TiffLibrary::Functions& library) : lib_(library) {}

// The handle is null when the library could not open the file, and there is then nothing to close.
TiffSource::~TiffSource() {
    if (file_)
        lib_.close(file_);
}

std::shared_ptr<TiffSource> TiffSource::Open(const std::filesystem::path& path) {
    const TiffLibrary::Functions* library = TiffLibrary::Process().Bind();
    if (!library)
        return nullptr;
    std::shared_ptr<TiffSource> source(new TiffSource(*library));
    // The source owns the handle before the header is read, so a refused image is closed by the
    // destructor on return.
    source->file_ = library->open(path.c_str(), "r");
    if (!source->file_ || !source->ReadHeader())
        return nullptr;
    return source;
}

// The value's address goes through a variadic call, which checks no types: T must have exactly the
// width the library writes for the tag. Here that is 32 bits for image, tile and strip sizes and
// 16 bits for the other fields.
template <class T> bool TiffSource::Field(uint32_t tag, T& value) {
    return lib_.getFieldDefaulted(file_, tag, &value) != 0;
}

bool TiffSource::ReadHeader() {
    uint16_t orientation = 0, photometric = 0, bitsPerSample = 0, samples = 0, planar = 0;
    if (!Field(kOrientation, orientation) || orientation != 1)
        return false;
    if (!Field(kPhotometric, photometric) || !Field(kBitsPerSample, bitsPerSample) ||
        !Field(kSamplesPerPixel, samples) || !Field(kPlanarConfig, planar))
        return false;
    const bool index =
        samples == 1 && (bitsPerSample == 1 || bitsPerSample == 4 || bitsPerSample == 8);
    const bool rgb = samples == 3 && bitsPerSample == 8 && planar == 1;
    if (!index && !rgb)
        return false;
    const int bits = samples * bitsPerSample;

    if (rgb) {
        if (photometric != kRgb)
            return false;
    } else {
        const uint32_t colours = 1u << bits;
        palette_.resize(colours);
        if (photometric == kPalette) {
            uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (lib_.getFieldDefaulted(file_, kColorMap, &red, &green, &blue) == 0 || !red ||
                !green || !blue)
                return false;
            // Colour map entries have 16 bits and the high byte is kept, so 0xFFFF becomes 255.
            // RGBQUAD takes blue first.
            for (size_t i = 0; i < colours; ++i)
                palette_[i] =
                    RGBQUAD{uint8_t(blue[i] >> 8), uint8_t(green[i] >> 8), uint8_t(red[i] >> 8), 0};
        } else if (photometric == kMinIsBlack || photometric == kMinIsWhite) {
            // The division is exact for 2, 16 and 256 colours. With 4 bits the step is 255 / 15 =
            // 17, so entry 3 is grey 51, or 204 when the lowest value is white.
            const uint32_t step = 255 / (colours - 1);
            for (uint32_t i = 0; i < colours; ++i) {
                const auto v = uint8_t(photometric == kMinIsWhite ? 255 - i * step : i * step);
                palette_[i] = RGBQUAD{v, v, v, 0};
            }
        } else {
            return false;
        }
        header_.biClrUsed = colours;
    }

    uint32_t width = 0, height = 0;
    if (!Field(kImageWidth, width) || !Field(kImageLength, height))
        return false;
    tiled_ = lib_.isTiled(file_) != 0;
    uint32_t tileWidth = 0, tileHeight = 0;
    if (tiled_) {
        if (!Field(kTileWidth, tileWidth) || !Field(kTileLength, tileHeight))
            return false;
        if (!SetTileLayout(width, height, tileWidth, tileHeight, bits))
            return false;
        // Rows are packed to whole bytes: 100 pixels of 1 bit take (100 + 7) / 8 = 13 bytes.
        packedRow_ = (tileWidth * uint32_t(bits) + 7) / 8;
        buffer_.resize(size_t(packedRow_) * tileHeight);
        return true;
    }
    uint32_t rowsPerStrip = 0;
    if (!Field(kRowsPerStrip, rowsPerStrip) || rowsPerStrip == 0)
        return false;
    // A file may give more rows per strip than the image has; the clamp keeps the band and its
    // buffer to the rows that exist.
    rowsPerStrip_ = std::min(rowsPerStrip, height);
    packedImageRow_ = uint32_t((uint64_t(width) * uint32_t(bits) + 7) / 8);
    // The smallest height that is a multiple of both the strip and 256 rows. Strips of 8 rows give
    // 256 rows from 32 strips; strips of 100 rows give 6400 rows from 64 strips.
    const uint64_t band = std::lcm(uint64_t(rowsPerStrip_), uint64_t(kBandSide));
    if (width > kBandSide && band <= uint64_t(kMaxTileSide) &&
        band * packedImageRow_ <= kMaxTileBytes) {
        tileWidth = kBandSide;
        stripsPerTile_ = uint32_t(band / rowsPerStrip_);
    } else {
        // One strip per tile over the full image width: stripsPerTile_ keeps its initial 1, so the
        // band is a single strip.
        tileWidth = width;
    }
    tileHeight = rowsPerStrip_ * stripsPerTile_;
    if (!SetTileLayout(width, height, tileWidth, tileHeight, bits))
        return false;
    packedRow_ = (tileWidth * uint32_t(bits) + 7) / 8;
    band_.resize(size_t(packedImageRow_) * tileHeight);
    return true;
}

void TiffSource::ReadBand(int row) {
    // A short strip (the last one) fills only its rows; the rest of the band stays blank rather
    // than showing the strips read before.
    std::fill(band_.begin(), band_.end(), uint8_t(0));
    const size_t stripBytes = size_t(packedImageRow_) * rowsPerStrip_;
    // Rounded up to count a short last strip: 1000 rows in strips of 300 give 999 / 300 + 1 = 4.
    const uint32_t strips = (uint32_t(imageHeight_) - 1) / rowsPerStrip_ + 1;
    const uint32_t first = uint32_t(row) * stripsPerTile_;
    for (uint32_t s = first; s < first + stripsPerTile_ && s < strips; ++s) {
        uint8_t* at = band_.data() + size_t(s - first) * stripBytes;
        // A failed read may have written part of the strip, so its rows are cleared again.
        if (lib_.readEncodedStrip(file_, s, at, static_cast<int64_t>(stripBytes)) < 0)
            std::fill(at, at + stripBytes, uint8_t(0));
    }
    // Set even when strips failed, so the other tiles of this row reuse the band instead of trying
    // the bad strips again.
    bandRow_ = row;
}

// Writes only the bytes it has pixels for and returns early on a bad position or a failed tile
// read, so the caller must pass a zeroed tile for the rest to be blank.
void TiffSource::ReadTile(int column, int row, uint8_t* tile) {
    if (column < 0 || column >= tilesPerRow_ || row < 0 || row >= tileRows_)
        return;
    const uint8_t* pixels;
    size_t pitch;
    uint32_t bytes; // of a row of this tile
    if (tiled_) {
        std::fill(buffer_.begin(), buffer_.end(), uint8_t(0));
        if (lib_.readTile(file_, buffer_.data(), uint32_t(column), uint32_t(row), 0, 0) < 0)
            return;
        pixels = buffer_.data();
        pitch = packedRow_;
        bytes = packedRow_;
    } else {
        // Reading a row's tiles one after another costs one band read; switching between rows
        // reads a band each time.
        if (bandRow_ != row)
            ReadBand(row);
        // Tiles but the last of a row start on whole bytes: they are 256 pixels wide.
        const size_t start = size_t(column) * packedRow_;
        pixels = band_.data() + start;
        pitch = packedImageRow_;
        // The last tile may be cut short by the image edge. At 8 bits and 300 pixels width, column
        // 1 starts at byte 256 and has 44 bytes; copying a full 256 would run into the next image
        // row.
        bytes = uint32_t(std::min<size_t>(packedRow_, packedImageRow_ - start));
    }
    const int height = header_.biHeight;
    // The step between target rows comes from the tile's size in bytes, not from the packed row,
    // as the two can differ.
    const size_t stride = tileBytes_ / size_t(height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + size_t(y) * pitch;
        // Rows are turned over because bitmaps with a positive height store the bottom row first:
        // in a tile of 256 rows, row 0 goes to row 255.
        uint8_t* to = tile + size_t(height - 1 - y) * stride;
        if (header_.biBitCount == 24) {
            // Red and blue change places, as 24-bit bitmaps store blue first. The bound stops at
            // the last whole pixel.
            for (uint32_t x = 0; x + 2 < bytes; x += 3) {
                to[x] = from[x + 2];
                to[x + 1] = from[x + 1];
                to[x + 2] = from[x];
            }
        } else {
            std::memcpy(to, from, bytes);
        }
    }
}

} // namespace Engine
