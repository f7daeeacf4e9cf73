/*
 * Reads an uncompressed Windows bitmap and presents it as a single tile as large as the image.
 * Open() returns a source only after ReadHeaders() has accepted both headers and loaded the
 * palette; ReadTile() later seeks to the pixel offset remembered from the file header. The stream
 * has to stand at its beginning when handed over, because the headers are read without a seek
 * while the pixel offset counts from the stream's start.
 */
#include "BmpSource.h"

#include "LittleEndian.h"

namespace Engine {

namespace {
constexpr int kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
} // namespace

BmpSource::BmpSource(std::unique_ptr<Platform::TStream> stream) : stream_(std::move(stream)) {}

std::shared_ptr<BmpSource> BmpSource::Open(const std::filesystem::path& path) {
    auto stream = Platform::FileStream::Open(path, Platform::FileStream::Mode::Read);
    return stream ? Open(std::move(stream)) : nullptr;
}

std::shared_ptr<BmpSource> BmpSource::Open(std::unique_ptr<Platform::TStream> stream) {
    if (!stream)
        return nullptr;
    std::shared_ptr<BmpSource> source(new BmpSource(std::move(stream)));
    return source->ReadHeaders() ? source : nullptr;
}

bool BmpSource::ReadHeaders() {
    uint8_t file[kFileHeaderSize];
    uint8_t info[kInfoHeaderSize];
    if (!stream_->ReadExact(file, sizeof file) || file[0] != 'B' || file[1] != 'M' ||
        Le16(file + 6) != 0 || Le16(file + 8) != 0)
        return false;
    bitsOffset_ = Le32(file + 10);
    if (!stream_->ReadExact(info, sizeof info) || Le32(info) != kInfoHeaderSize)
        return false;
    const auto width = static_cast<int32_t>(Le32(info + 4));
    // A negative height stores the rows top-down, which the tile cannot hold.
    const auto height = static_cast<int32_t>(Le32(info + 8));
    const int bits = Le16(info + 14);
    const uint32_t compression = Le32(info + 16);
    const uint32_t coloursUsed = Le32(info + 32);
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24) || compression != 0)
        return false;
    // The size field is only a hint: the tile holds every padded row of the image.
    if (!SetTileLayout(width, height, width, height, bits))
        return false;

    uint32_t colours = 0;
    if (bits != 24) {
        colours = coloursUsed ? coloursUsed : 1u << bits;
        // Limits the palette to what the bit depth can index, which also keeps the allocation
        // below to 1024 bytes. At 8 bits, a count of 0 becomes 256 and 300 is refused.
        if (colours > 1u << bits)
            return false;
    }
    header_.biClrUsed = colours;
    // The palette follows the info header.
    std::vector<uint8_t> entries(size_t(colours) * 4);
    if (!stream_->ReadExact(entries.data(), static_cast<int64_t>(entries.size())))
        return false;
    palette_.resize(colours);
    for (size_t i = 0; i < colours; ++i)
        palette_[i] =
            RGBQUAD{entries[i * 4], entries[i * 4 + 1], entries[i * 4 + 2], entries[i * 4 + 3]};
    return true;
}

void BmpSource::ReadTile(int column, int row, uint8_t* tile) {
    if (column != 0 || row != 0)
        return;
    // A failed seek leaves the caller's buffer untouched.
    if (stream_->Seek(bitsOffset_, Platform::SeekOrigin::Begin) != int64_t(bitsOffset_))
        return;
    // A short read is accepted so that truncated files still show. Nothing is cleared here:
    // missing rows are zero only if the caller passed a zeroed buffer.
    stream_->Read(tile, tileBytes_);
}

} // namespace Engine
