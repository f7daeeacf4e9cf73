#include "PcxSource.h"

#include "LittleEndian.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr int64_t kHeaderSize = 128;
constexpr int64_t kEndPaletteSize = 768;

// The run-length decoding of the image data: a byte of 0xC0 or above repeats the next byte
// (its low six bits times); any other byte stands for itself. Runs may cross scan lines.
class RunLengthReader {
public:
    explicit RunLengthReader(Platform::TStream& in) : in_(in) {}

    // The next decoded byte; false at the end of the data.
    bool Next(uint8_t& out) {
        while (repeats_ == 0) {
            uint8_t b;
            if (!Raw(b))
                return false;
            if (b < 0xC0) {
                out = b;
                return true;
            }
            if (!Raw(value_))
                return false;
            repeats_ = b & 0x3F;
        }
        --repeats_;
        out = value_;
        return true;
    }

private:
    bool Raw(uint8_t& b) {
        if (at_ == filled_) {
            filled_ = size_t(std::max<int64_t>(0, in_.Read(buffer_, sizeof buffer_)));
            at_ = 0;
            if (filled_ == 0)
                return false;
        }
        b = buffer_[at_++];
        return true;
    }

    Platform::TStream& in_;
    uint8_t buffer_[0x4000];
    size_t filled_ = 0;
    size_t at_ = 0;
    uint8_t value_ = 0;
    int repeats_ = 0;
};

} // namespace

PcxSource::PcxSource(std::unique_ptr<Platform::TStream> stream) : stream_(std::move(stream)) {}

std::shared_ptr<PcxSource> PcxSource::Open(const std::filesystem::path& path) {
    auto stream = Platform::FileStream::Open(path, Platform::FileStream::Mode::Read);
    return stream ? Open(std::move(stream)) : nullptr;
}

std::shared_ptr<PcxSource> PcxSource::Open(std::unique_ptr<Platform::TStream> stream) {
    if (!stream)
        return nullptr;
    std::shared_ptr<PcxSource> source(new PcxSource(std::move(stream)));
    return source->ReadHeader() ? source : nullptr;
}

bool PcxSource::ReadHeader() {
    uint8_t h[kHeaderSize];
    if (!stream_->ReadExact(h, sizeof h) || h[0] != 10 || h[2] != 1)
        return false;
    fileBits_ = h[3];
    planes_ = h[65];
    // 1 bit in 1, 3 or 4 planes; 8 bits in 1 or 3 planes.
    if ((fileBits_ != 1 && fileBits_ != 8) || (planes_ != 1 && planes_ != 3 && planes_ != 4) ||
        fileBits_ * planes_ == 32)
        return false;
    const int xMin = Le16(h + 4), yMin = Le16(h + 6), xMax = Le16(h + 8), yMax = Le16(h + 10);
    if (xMax < xMin || yMax < yMin)
        return false;
    bytesPerLine_ = Le16(h + 66);
    const int bits = fileBits_ * planes_ == 3 ? 4 : fileBits_ * planes_;
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    if (!SetTileLayout(width, height, width, height, bits))
        return false;
    rowLength_ = uint32_t((width * bits + 31) / 32 * 4);

    const uint32_t colours = bits == 24 ? 0 : 1u << bits;
    header_.biClrUsed = colours;
    uint8_t endPalette[kEndPaletteSize];
    const uint8_t* rgb = h + 16;
    if (colours > 16) {
        const int64_t size = stream_->Size();
        if (size < kHeaderSize + kEndPaletteSize ||
            stream_->Seek(size - kEndPaletteSize, Platform::SeekOrigin::Begin) !=
                size - kEndPaletteSize ||
            !stream_->ReadExact(endPalette, sizeof endPalette))
            return false;
        rgb = endPalette;
    }
    palette_.resize(colours);
    for (size_t i = 0; i < colours; ++i)
        palette_[i] = RGBQUAD{rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 0};
    return true;
}

void PcxSource::ReadTile(int column, int row, uint8_t* tile) {
    if (column != 0 || row != 0 ||
        stream_->Seek(kHeaderSize, Platform::SeekOrigin::Begin) != kHeaderSize)
        return;
    std::fill(tile, tile + tileBytes_, uint8_t(0));
    RunLengthReader in(*stream_);
    const int width = imageWidth_;
    const int bits = header_.biBitCount;
    // Bytes of a tile row that hold pixels; a plane's bytes beyond them are dropped.
    const int pixelBytes = (width * bits + 7) / 8;
    for (int y = 0; y < imageHeight_; ++y) {
        // The top scan line is the last row of the bottom-up tile.
        uint8_t* line = tile + size_t(imageHeight_ - 1 - y) * rowLength_;
        for (int plane = 0; plane < planes_; ++plane)
            for (int k = 0; k < bytesPerLine_; ++k) {
                uint8_t b;
                if (!in.Next(b))
                    return;
                if (bits == 24) {
                    // Red, green and blue planes become blue, green, red pixels.
                    if (k < width)
                        line[k * 3 + 2 - plane] = b;
                } else if (planes_ == 1) {
                    if (k < pixelBytes)
                        line[k] = b;
                } else {
                    // One bit of each of 3 or 4 planes makes a 4-bit pixel: every byte of a
                    // plane gives four tile bytes of two pixels each.
                    for (int pair = 0; pair < 4; ++pair) {
                        const int at = k * 4 + pair;
                        if (at >= pixelBytes)
                            break;
                        const int bitsOfPair = (b >> (6 - 2 * pair)) & 3;
                        const int spread = (bitsOfPair & 2 ? 0x10 : 0) | (bitsOfPair & 1);
                        line[at] = static_cast<uint8_t>(line[at] | spread << plane);
                    }
                }
            }
    }
}

} // namespace Engine
