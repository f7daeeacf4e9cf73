#include "VskFileSource.h"

#include "ManyLayerPlugin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace Engine {

namespace {

constexpr uint32_t kFormA = 28;
constexpr uint32_t kFormB = 48;
constexpr uint32_t kMagic = 0x4B534156; // "VASK"
constexpr uint32_t kMaxSkip = 0x80000000u;
constexpr uint32_t kMaxBitmapInfo = 0xFFFF;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr size_t kMaxLayers = 32;

// A georeference zone; values that are no zone number (negative, too large, not finite) give 0.
uint16_t ZoneOf(double v) {
    const double z = std::floor(v);
    return std::isfinite(z) && z >= 0 && z <= 65535 ? static_cast<uint16_t>(z) : 0;
}

} // namespace

// Reads the header data of a map file field by field and checks it; fills the source.
class MapFileParser {
public:
    MapFileParser(VskFileSource& source, Platform::TStream& in) : s_(source), in_(in) {}

    bool Parse() {
        size_ = in_.Size();
        s_.fileSize_ = size_;
        uint32_t first;
        if (!U32(first))
            return false;
        switch (first) {
        case kFormA:
            return FormA() && Finish();
        case kFormB:
            return FormB() && Finish();
        case kMagic:
            return FormC() && Finish();
        default:
            return false;
        }
    }

private:
    // --- field reads; each fails at the end of the file
    int64_t Remaining() { return size_ - in_.Position(); }
    bool Bytes(void* out, uint64_t n) {
        return n <= static_cast<uint64_t>(Remaining()) &&
               in_.ReadExact(out, static_cast<int64_t>(n));
    }
    bool Skip(uint64_t n) {
        if (n > static_cast<uint64_t>(Remaining()))
            return false;
        const int64_t to = in_.Position() + static_cast<int64_t>(n);
        return in_.Seek(to, Platform::SeekOrigin::Begin) == to;
    }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F64(double& v) {
        uint32_t lo, hi;
        if (!U32(lo) || !U32(hi))
            return false;
        const uint64_t bits = uint64_t(hi) << 32 | lo;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }

    // --- the fixed forms
    bool FormA() {
        int32_t g[4];
        if (!U32(width_) || !U32(height_) || !U32(s_.dataOffset_))
            return false;
        for (int32_t& v : g)
            if (!I32(v))
                return false;
        for (int i = 0; i < 4; ++i)
            s_.georef_[i] = g[i];
        s_.georefType_ = (g[0] || g[1] || g[2] || g[3]) ? 1 : 0;
        if (!FixedTail())
            return false;
        // Form A stores its tiles raw from the data offset.
        rawTiles_ = true;
        tileCompression_ = header_.biCompression;
        return true;
    }

    bool FormB() {
        if (!U32(width_) || !U32(height_) || !U16(s_.georefType_) || !Skip(6))
            return false;
        for (double& v : s_.georef_)
            if (!F64(v))
                return false;
        uint32_t blockLength;
        return FixedTail() && U32(blockLength) && TileDataBlock(blockLength);
    }

    bool FixedTail() {
        uint32_t skip, infoLength;
        return U32(skip) && skip <= kMaxSkip && Skip(skip) && U32(infoLength) &&
               BitmapInfoBlock(infoLength);
    }

    // --- the chunked form
    bool FormC() {
        size_t layerChunks = 0;
        while (Remaining() > 0) {
            uint16_t group, type;
            uint32_t length;
            if (!U16(group) || !U16(type) || !U32(length) || length > Remaining())
                return false;
            const int64_t end = in_.Position() + length;
            bool ok = true;
            if (group == 1 && type == 0) {
                ok = length == 8 && U32(width_) && U32(height_);
                haveSize_ = true;
            } else if (group == 1 && type == 1) {
                ok = BitmapInfoBlock(length);
            } else if (group == 1 && type == 2) {
                ok = haveBitmapInfo_ && TileDataBlock(length);
            } else if (group == 1 && type == 3) {
                ok = ++layerChunks <= kMaxLayers && LayerChunk(length);
            } else if (group == 2 && (type == 0 || type == 1 || type == 2 || type == 255)) {
                ok = length == 32 && GeorefChunk(type);
            } else if (group == 3) {
                ok = ManyLayerChunk(type, length);
            }
            // Every other chunk is skipped; the walk continues at the end of the body.
            if (!ok || in_.Seek(end, Platform::SeekOrigin::Begin) != end)
                return false;
        }
        return haveSize_ && haveBitmapInfo_ && haveTileData_;
    }

    bool LayerChunk(uint32_t length) {
        if (length < 4)
            return false;
        std::vector<char> body(length);
        if (!Bytes(body.data(), length))
            return false;
        const auto terminator = std::find(body.begin() + 4, body.end(), '\0');
        if (terminator == body.end())
            return false;
        LayerSlot slot;
        slot.mask = static_cast<uint8_t>(body[0]);
        slot.low = static_cast<uint8_t>(body[2]);
        slot.high = static_cast<uint8_t>(body[3]);
        slot.name.assign(body.begin() + 4, terminator);
        layers_.push_back(std::move(slot));
        return true;
    }

    // Extension data of the many-layer plug-in: read into the buffer the plug-in answers, or
    // skipped when it takes none or is missing.
    bool ManyLayerChunk(uint16_t type, uint32_t length) {
        const ManyLayerFunctions* f = ManyLayerPlugin::Bind();
        if (!f)
            return true;
        const VSK_ChunkHead head{3, type, length};
        BYTE* body = f->Alloc(ManyLayerKey(s_), &head);
        if (!body)
            return true;
        s_.manyLayers_ = f;
        return Bytes(body, length);
    }

    bool GeorefChunk(uint16_t type) {
        for (double& v : s_.georef_)
            if (!F64(v))
                return false;
        s_.georefType_ = type;
        // The zone is set once the header is complete, as for the fixed forms.
        return true;
    }

    // --- blocks shared by the forms
    bool BitmapInfoBlock(uint32_t length) {
        if (length < kBitmapInfoHeaderSize || length > kMaxBitmapInfo)
            return false;
        BITMAPINFOHEADER h{};
        uint16_t planes, bits;
        if (!U32(h.biSize) || !I32(h.biWidth) || !I32(h.biHeight) || !U16(planes) || !U16(bits) ||
            !U32(h.biCompression) || !U32(h.biSizeImage) || !I32(h.biXPelsPerMeter) ||
            !I32(h.biYPelsPerMeter) || !U32(h.biClrUsed) || !U32(h.biClrImportant))
            return false;
        h.biPlanes = planes;
        h.biBitCount = bits;
        paletteBytes_.resize(length - kBitmapInfoHeaderSize);
        if (!Bytes(paletteBytes_.data(), paletteBytes_.size()))
            return false;
        header_ = h;
        haveBitmapInfo_ = true;
        return true;
    }

    bool TileDataBlock(uint32_t length) {
        tileCompression_ = header_.biCompression;
        haveTileData_ = true;
        if (length == 4) {
            rawTiles_ = true;
            table_.clear();
            return U32(s_.dataOffset_);
        }
        if (length % 4 != 0 || length > Remaining())
            return false;
        rawTiles_ = false;
        s_.dataOffset_ = 0;
        std::vector<uint8_t> bytes(length);
        if (!Bytes(bytes.data(), length))
            return false;
        table_.resize(length / 4);
        for (size_t i = 0; i < table_.size(); ++i) {
            const uint8_t* b = &bytes[i * 4];
            table_[i] =
                uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        }
        return true;
    }

    // Checks the header as it stands after every chunk was read and derives the tile layout.
    bool Finish() {
        BITMAPINFOHEADER& h = header_;
        const int bits = h.biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24)
            return false;
        if (h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight <= 0 || h.biHeight > 32767)
            return false;
        // Zoomed sizes are answered as int; at zoom 1 they are the image size.
        if (width_ == 0 || height_ == 0 || width_ > INT_MAX || height_ > INT_MAX)
            return false;
        // Decoded tiles are used as bitmaps whose rows are whole 4-byte words.
        const uint64_t rowBits = uint64_t(bits) * uint64_t(h.biWidth);
        if (rowBits % 32 != 0)
            return false;
        const uint64_t tileBytes = rowBits / 8 * uint64_t(h.biHeight);
        if (tileBytes > VskFileSource::kMaxTileBytes)
            return false;

        // Only index pixels have a palette; its entries must all be stored.
        uint64_t colours = 0;
        if (bits <= 8)
            colours = h.biClrUsed ? h.biClrUsed : 1u << bits;
        if (colours * 4 > paletteBytes_.size())
            return false;
        h.biClrUsed = static_cast<uint32_t>(colours);
        s_.palette_.resize(colours);
        for (size_t i = 0; i < colours; ++i) {
            const uint8_t* p = &paletteBytes_[i * 4];
            s_.palette_[i] = RGBQUAD{p[0], p[1], p[2], p[3]};
        }

        s_.imageWidth_ = static_cast<int>(width_);
        s_.imageHeight_ = static_cast<int>(height_);
        s_.tileBytes_ = static_cast<uint32_t>(tileBytes);
        s_.tilesPerRow_ = static_cast<int>((width_ - 1) / uint32_t(h.biWidth) + 1);
        s_.tileRows_ = static_cast<int>((height_ - 1) / uint32_t(h.biHeight) + 1);
        const uint64_t tiles = uint64_t(s_.tilesPerRow_) * uint64_t(s_.tileRows_);

        if (rawTiles_) {
            if (tileCompression_ != 0)
                return false;
        } else {
            // Tile i spans entries i and i + 1; equal entries are an empty tile.
            if (table_.size() < tiles + 1)
                return false;
            for (uint64_t i = 0; i < tiles; ++i)
                if (table_[i + 1] < table_[i])
                    return false;
            table_.resize(tiles + 1);
            s_.decoder_ = MakeTileDecoder(tileCompression_, h.biWidth, h.biHeight, bits);
            if (!s_.decoder_)
                return false;
            s_.offsetTable_ = std::move(table_);
        }
        h.biCompression = 0;
        s_.header_ = h;

        // A file with fewer than two layer records shows one layer for the whole palette.
        if (layers_.size() < 2)
            layers_.assign(1, LayerSlot{255, 0, 255, "Karte"});
        s_.layers_ = std::move(layers_);
        s_.layerCount_ = static_cast<int>(s_.layers_.size());
        // Type 1: the zone of the left edge; type 255: the zone of pixel (0,0), in every form,
        // so that a map reaching over a zone boundary keeps one zone.
        const auto& g = s_.georef_;
        if (s_.georefType_ == 1)
            s_.zone_ = ZoneOf(g[0] * 1e-6);
        else if (s_.georefType_ == 255)
            s_.zone_ = ZoneOf((g[3] * g[0] - g[2] * g[1]) / (g[2] * g[2] + g[3] * g[3]) / 1e6);
        else
            s_.zone_ = 0;
        return true;
    }

    VskFileSource& s_;
    Platform::TStream& in_;
    int64_t size_ = 0;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool haveSize_ = false; // form C needs its size, bitmap-info and tile-data chunks
    BITMAPINFOHEADER header_{};
    std::vector<uint8_t> paletteBytes_;
    bool haveBitmapInfo_ = false;
    bool haveTileData_ = false;
    bool rawTiles_ = false;
    uint32_t tileCompression_ = 0;
    std::vector<uint32_t> table_;
    std::vector<LayerSlot> layers_;
};

VskFileSource::VskFileSource(std::unique_ptr<Platform::TStream> stream)
    : stream_(std::move(stream)) {}

VskFileSource::~VskFileSource() {
    if (manyLayers_)
        manyLayers_->Remove(ManyLayerKey(*this));
}

std::shared_ptr<VskFileSource> VskFileSource::Open(const std::filesystem::path& path) {
    auto stream = Platform::FileStream::Open(path, Platform::FileStream::Mode::Read);
    return stream ? Open(std::move(stream)) : nullptr;
}

std::shared_ptr<VskFileSource> VskFileSource::Open(std::unique_ptr<Platform::TStream> stream) {
    if (!stream)
        return nullptr;
    std::shared_ptr<VskFileSource> source(new VskFileSource(std::move(stream)));
    if (!MapFileParser(*source, *source->stream_).Parse())
        return nullptr;
    return source;
}

void VskFileSource::ReadTile(int column, int row, uint8_t* tile) {
    if (column < 0 || column >= tilesPerRow_ || row < 0 || row >= tileRows_)
        return;
    const uint64_t index = uint64_t(column) + uint64_t(row) * uint64_t(tilesPerRow_);
    if (offsetTable_.empty()) {
        const uint64_t at = dataOffset_ + index * tileBytes_;
        const std::lock_guard lock(streamLock_);
        if (at + tileBytes_ > static_cast<uint64_t>(fileSize_) ||
            stream_->Seek(static_cast<int64_t>(at), Platform::SeekOrigin::Begin) != int64_t(at) ||
            !stream_->ReadExact(tile, tileBytes_))
            std::memset(tile, 0, tileBytes_);
        return;
    }
    const uint32_t start = offsetTable_[index];
    const uint32_t end = offsetTable_[index + 1];
    // An empty tile reads blank; one that reaches past the file comes up short without
    // allocating its claimed length.
    if (end == start || end > fileSize_)
        return;
    std::vector<uint8_t> stored(end - start);
    bool read;
    {
        const std::lock_guard lock(streamLock_);
        read = stream_->Seek(start, Platform::SeekOrigin::Begin) == start &&
               stream_->ReadExact(stored.data(), static_cast<int64_t>(stored.size()));
    }
    if (!read ||
        !decoder_->Decode(stored.data(), static_cast<uint32_t>(stored.size()), tile, tileBytes_))
        std::memset(tile, 0, tileBytes_);
}

// The outside codec makes no promise about being called from several threads at once.
bool VskFileSource::ReadsConcurrently() const {
    return !dynamic_cast<const LbCompDecoder*>(decoder_.get());
}

const char* VskFileSource::GetLayerName(int index) const {
    return index >= 0 && index < layerCount_ ? layers_[static_cast<size_t>(index)].name.c_str()
                                             : nullptr;
}

// Entry j of a switched-off layer takes the colour of entry j - v, v = j & mask: the first
// entry of its group, which lies outside the layer. Layers are applied in order and in place, so
// later layers see what earlier ones changed.
void VskFileSource::RemapLayers(uint32_t layerMask, std::span<RGBQUAD> palette) const {
    for (int i = 0; i < layerCount_ && i < 32; ++i) {
        if (layerMask & (1u << i))
            continue;
        const LayerSlot& layer = layers_[static_cast<size_t>(i)];
        for (size_t j = 0; j < palette.size(); ++j) {
            const size_t v = j & layer.mask;
            if (size_t(layer.low) <= v && v <= size_t(layer.high))
                palette[j] = palette[j - v];
        }
    }
}

Georeference VskFileSource::Geo() const {
    return Georeference(georefType_, zone_, georef_, imageWidth_, imageHeight_);
}

Coord VskFileSource::GetWorldKind() const {
    return Geo().WorldKind();
}

HRESULT VskFileSource::TransformPixels(const Coord& in, Coord& out) const {
    const Georeference geo = Geo();
    return IsPixelKind(out.kind) ? geo.ToPixel(in, out) : geo.ToWorld(in, out);
}

} // namespace Engine
