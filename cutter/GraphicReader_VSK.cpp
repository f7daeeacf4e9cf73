/*
 * Opens a map file, reads its header data in one of three forms and then serves its tiles as
 * stored bytes. Open passes the new reader to ReaderParser, which picks a form by the file's first
 * word, walks the fields into the reader and lets Finish check them and derive the tile grid.
 * ReadTile and StoredSize rely on that grid and on the ordered offset table, so a reader is handed
 * out only after Finish succeeds. A failure at any step makes Open return null.
 */
#include "GraphicReader_VSK.h"

#include "CutTileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace VaskCut {

namespace {

// The first word of a file selects its form. For the two fixed forms it equals the size of the
// fields that follow: seven 4-byte fields make 28, and 4 + 4 + 2 + 6 + 32 make 48.
constexpr uint32_t kFormA = 28;
constexpr uint32_t kFormB = 48;
constexpr uint32_t kMagic = 0x4B534156; // "VASK"
constexpr uint32_t kMaxSkip = 0x80000000u;
constexpr uint32_t kMaxBitmapInfo = 0xFFFF;
constexpr uint32_t kBitmapInfoHeaderSize = 40;

// pread may return fewer bytes than asked for, so the loop goes on until all have arrived. An
// interrupted call is repeated; end of file or another error gives false, with `out` perhaps
// partly written. The descriptor's own position is not used or moved.
bool ReadAt(int fd, void* out, uint64_t n, uint64_t at) {
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= uint64_t(got);
        at += uint64_t(got);
    }
    return true;
}

// Builds the value from single bytes, so the result does not depend on the machine's byte order or
// on alignment.
uint32_t Le32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

// Walks the header data of a map file field by field; every read stays inside the file.
class ReaderParser {
public:
    explicit ReaderParser(GraphicReader_VSK& r) : r_(r) {}

    bool Parse() {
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
    // Cannot wrap, because pos_ moves only after a check that the step fits in the file.
    uint64_t Remaining() const { return r_.fileSize_ - pos_; }
    bool Bytes(void* out, uint64_t n) {
        if (n > Remaining() || !ReadAt(r_.fd_, out, n, pos_))
            return false;
        pos_ += n;
        return true;
    }
    bool Body(std::vector<uint8_t>& out, uint64_t n) {
        // Checked before the resize, so a length field larger than the rest of the file cannot
        // cause a huge allocation.
        if (n > Remaining())
            return false;
        out.resize(n);
        return Bytes(out.data(), n);
    }
    bool Skip(uint64_t n) {
        if (n > Remaining())
            return false;
        pos_ += n;
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = Le32(b);
        return true;
    }

    // A fixed header's georeference as the group-2 chunk the chunked form would hold.
    void GeorefFromHeader(uint16_t type, const double (&g)[4]) {
        // The body is 32 bytes: four doubles, each written low half first in little-endian order.
        Chunk c{2, type, {}};
        for (double v : g) {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            Put32(c.body, uint32_t(bits));
            Put32(c.body, uint32_t(bits >> 32));
        }
        r_.georef_ = std::move(c);
    }

    bool FormA() {
        uint32_t g[4];
        if (!U32(r_.width_) || !U32(r_.height_) || !U32(r_.dataOffset_) || !U32(g[0]) ||
            !U32(g[1]) || !U32(g[2]) || !U32(g[3]))
            return false;
        const double values[4] = {double(int32_t(g[0])), double(int32_t(g[1])),
                                  double(int32_t(g[2])), double(int32_t(g[3]))};
        // The type is 1 as soon as one of the four integers is non-zero, and 0 when all are zero.
        GeorefFromHeader((g[0] | g[1] | g[2] | g[3]) ? 1 : 0, values);
        haveTileData_ = true;
        return FixedTail();
    }

    bool FormB() {
        uint16_t type;
        uint8_t g[32];
        uint32_t blockLength;
        if (!U32(r_.width_) || !U32(r_.height_) || !U16(type) || !Skip(6) || !Bytes(g, 32))
            return false;
        double values[4];
        for (int i = 0; i < 4; ++i) {
            const uint64_t bits = uint64_t(Le32(g + 8 * i)) | uint64_t(Le32(g + 8 * i + 4)) << 32;
            std::memcpy(&values[i], &bits, sizeof bits);
        }
        GeorefFromHeader(type, values);
        // The order of the calls is the order in the file: the skipped bytes and the bitmap info
        // come before the tile data block.
        return FixedTail() && U32(blockLength) && TileDataBlock(blockLength);
    }

    bool FixedTail() {
        uint32_t skip, infoLength;
        return U32(skip) && skip <= kMaxSkip && Skip(skip) && U32(infoLength) &&
               BitmapInfoBlock(infoLength);
    }

    // Each chunk is an 8-byte head (group, type, length) followed by its body. Kinds not named
    // here are passed over, but a remainder too short for a head makes the file fail.
    bool FormC() {
        bool haveSize = false;
        size_t layerChunks = 0;
        while (Remaining() > 0) {
            uint16_t group, type;
            uint32_t length;
            if (!U16(group) || !U16(type) || !U32(length) || length > Remaining())
                return false;
            // Taken before the body is read, so that the walk resumes at the next head even when a
            // branch reads nothing.
            const uint64_t end = pos_ + length;
            bool ok = true;
            if (group == 1 && type == 0) {
                ok = length == 8 && U32(r_.width_) && U32(r_.height_);
                haveSize = true;
            } else if (group == 1 && type == 1) {
                ok = BitmapInfoBlock(length);
            } else if (group == 1 && type == 2) {
                // Tile data is accepted only after bitmap info, so the order of these two chunks
                // matters.
                ok = haveBitmapInfo_ && TileDataBlock(length);
            } else if (group == 1 && type == 3) {
                ok = length >= 4 && ++layerChunks <= GraphicReader_VSK::kMaxLayerChunks &&
                     WholeChunk(group, type, length);
            } else if (group == 2) {
                Chunk c{group, type, {}};
                ok = Body(c.body, length);
                // A later group-2 chunk replaces an earlier one.
                r_.georef_ = std::move(c);
            } else if (group == 3) {
                // Extension data travels only as the first pass-through chunk.
                ok = r_.passThrough_.empty() && WholeChunk(group, type, length);
            }
            if (!ok)
                return false;
            pos_ = end;
        }
        // A file without layer chunks counts as having one layer.
        r_.layerCount_ = layerChunks ? int(layerChunks) : 1;
        return haveSize && haveBitmapInfo_ && haveTileData_;
    }

    bool WholeChunk(uint16_t group, uint16_t type, uint32_t length) {
        Chunk c{group, type, {}};
        if (!Body(c.body, length))
            return false;
        r_.passThrough_.push_back(std::move(c));
        return true;
    }

    bool BitmapInfoBlock(uint32_t length) {
        if (length < kBitmapInfoHeaderSize || length > kMaxBitmapInfo)
            return false;
        std::vector<uint8_t> b;
        if (!Body(b, length))
            return false;
        BITMAPINFOHEADER& h = r_.header_;
        h.biSize = Le32(&b[0]);
        h.biWidth = int32_t(Le32(&b[4]));
        h.biHeight = int32_t(Le32(&b[8]));
        h.biPlanes = uint16_t(b[12] | b[13] << 8);
        h.biBitCount = uint16_t(b[14] | b[15] << 8);
        h.biCompression = Le32(&b[16]);
        h.biSizeImage = Le32(&b[20]);
        h.biXPelsPerMeter = int32_t(Le32(&b[24]));
        h.biYPelsPerMeter = int32_t(Le32(&b[28]));
        h.biClrUsed = Le32(&b[32]);
        h.biClrImportant = Le32(&b[36]);
        // Chunked files may repeat this block, so the colours of an earlier one must go. A length
        // of 1064 gives (1064 - 40) / 4 = 256 colours; one to three leftover bytes are ignored.
        r_.palette_.clear();
        for (size_t at = kBitmapInfoHeaderSize; at + 4 <= b.size(); at += 4)
            r_.palette_.push_back(RGBQUAD{b[at], b[at + 1], b[at + 2], b[at + 3]});
        haveBitmapInfo_ = true;
        return true;
    }

    // The length tells the two layouts apart: 4 bytes are the single start offset of raw tiles,
    // and 8 or more are a table of 4-byte offsets. The table needs one entry more than there are
    // tiles, so 8 bytes describe a single tile.
    bool TileDataBlock(uint32_t length) {
        haveTileData_ = true;
        r_.offsets_.clear();
        if (length == 4)
            return U32(r_.dataOffset_);
        if (length % 4 != 0 || length < 8)
            return false;
        std::vector<uint8_t> b;
        if (!Body(b, length))
            return false;
        r_.dataOffset_ = 0;
        r_.offsets_.resize(length / 4);
        for (size_t i = 0; i < r_.offsets_.size(); ++i)
            r_.offsets_[i] = Le32(&b[i * 4]);
        return true;
    }

    // Checks the header data as it stands after the walk and derives the tile grid.
    bool Finish() {
        GraphicReader_VSK& r = r_;
        const BITMAPINFOHEADER& h = r.header_;
        const int bits = h.biBitCount;
        if (r.width_ == 0 || r.height_ == 0 || h.biWidth <= 0 || h.biHeight <= 0 || bits == 0)
            return false;
        // Rows are counted without padding: a tile of 256 by 256 at 24 bits has 256 * 768 = 196608
        // bytes.
        r.tileBytes_ = uint64_t(h.biHeight) * (uint64_t(h.biWidth) * uint64_t(bits) / 8);
        if (r.tileBytes_ == 0 || r.tileBytes_ > GraphicReader_VSK::kMaxTileBytes)
            return false;
        // Rounds up without adding to the width first, which could overflow. A width of 1000 with
        // tiles of 256 gives 999 / 256 + 1 = 4; the zero check above keeps the subtraction from
        // wrapping.
        r.tilesPerRow_ = (r.width_ - 1) / uint32_t(h.biWidth) + 1;
        r.tileRows_ = (r.height_ - 1) / uint32_t(h.biHeight) + 1;
        const uint64_t tiles = uint64_t(r.tilesPerRow_) * r.tileRows_;

        // Raw tiles are copied as they are only when the header says they are raw; stored
        // ones must have a table whose entries never go back.
        if (r.offsets_.empty()) {
            if (h.biCompression != 0)
                return false;
        } else {
            if (h.biCompression == 0 || r.offsets_.size() < tiles + 1)
                return false;
            // Surplus entries are dropped, leaving one end offset for the last tile. The check
            // that follows is what lets StoredSize subtract neighbours without wrapping; equal
            // neighbours are allowed and mean an empty tile.
            r.offsets_.resize(tiles + 1);
            for (uint64_t i = 0; i < tiles; ++i)
                if (r.offsets_[i + 1] < r.offsets_[i])
                    return false;
        }

        // A palette is copied for up to 8 bits per pixel; all its entries must be stored.
        r.coloursUsed_ = h.biClrUsed;
        // A count of zero stands for the full range of the depth: 8 bits give 256. Depths of 24
        // and of 32 or more stay at 0.
        if (r.coloursUsed_ == 0 && bits != 24)
            r.coloursUsed_ = bits < 32 ? 1u << bits : 0;
        if (bits <= 8 && r.coloursUsed_ > r.palette_.size())
            return false;
        return true;
    }

    GraphicReader_VSK& r_;
    uint64_t pos_ = 0;
    bool haveBitmapInfo_ = false;
    bool haveTileData_ = false;
};

std::unique_ptr<GraphicReader_VSK> GraphicReader_VSK::Open(const std::filesystem::path& path) {
    std::unique_ptr<GraphicReader_VSK> r(new GraphicReader_VSK);
    r->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // On this and the later failure the unique_ptr destroys the reader, whose destructor closes
    // the descriptor if it was opened.
    if (r->fd_ < 0 || ::fstat(r->fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    r->fileSize_ = uint64_t(st.st_size);
    r->device_ = st.st_dev;
    r->inode_ = st.st_ino;
    if (!ReaderParser(*r).Parse())
        return nullptr;
    return r;
}

GraphicReader_VSK::~GraphicReader_VSK() {
    // The cache finds tiles by the reader's address, so they must leave the index before another
    // reader can be created there.
    CutTileCache::Instance().Purge(this);
    if (fd_ >= 0)
        ::close(fd_);
}

uint64_t GraphicReader_VSK::StoredSize(uint32_t column, uint32_t row) const {
    if (column >= tilesPerRow_ || row >= tileRows_)
        return 0;
    if (offsets_.empty())
        return tileBytes_;
    // Tiles are numbered row by row. With offsets 100, 160, 160 tile 0 has 60 bytes and tile 1 has
    // none.
    const uint64_t i = uint64_t(row) * tilesPerRow_ + column;
    return offsets_[i + 1] - offsets_[i];
}

// Outside the grid `stored` is left untouched. The method changes no state of the reader.
bool GraphicReader_VSK::ReadTile(uint32_t column, uint32_t row, StoredBytes& stored) const {
    if (column >= tilesPerRow_ || row >= tileRows_)
        return false;
    const uint64_t i = uint64_t(row) * tilesPerRow_ + column;
    const uint64_t at = offsets_.empty() ? dataOffset_ + i * tileBytes_ : offsets_[i];
    const uint64_t size = StoredSize(column, row);
    // A stored length past the file is refused before anything is allocated for it.
    if (at > fileSize_ || size > fileSize_ - at) {
        // A raw tile has a known size, so the caller gets a full buffer of zeros; a tile from the
        // table gets an empty one.
        stored.assign(offsets_.empty() ? size : 0, 0);
        return false;
    }
    stored.resize(size);
    if (!ReadAt(fd_, stored.data(), size, at)) {
        // The resize leaves new bytes uninitialised and a failed read may have filled only some,
        // so the whole buffer is overwritten.
        std::fill(stored.begin(), stored.end(), 0);
        return false;
    }
    return true;
}

// Compares device and inode, so a hard or symbolic link to the file counts as the same file, and a
// path that cannot be examined does not.
bool GraphicReader_VSK::IsSameFile(const std::filesystem::path& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

} // namespace VaskCut
