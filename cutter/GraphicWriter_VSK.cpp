/*
 * Writes a tiled map image as a run of little-endian chunks, each headed by a group, a type and a
 * 32-bit body length. Write() turns exceptions into an error text around WriteFile(), which checks
 * the source, builds the head in memory, leaves a zeroed gap, streams the tiles row by row and
 * finally fills the gap with the offsets it gathered. HeadBytes() has to match, byte for byte,
 * what WriteFile() puts before the first tile, since the first offset and the tile-data length
 * come from it. The output grows in a temporary file that is renamed onto the target as the last
 * step.
 */
#include "GraphicWriter_VSK.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

namespace VaskCut {

namespace {

constexpr char kNoMemory[] = "Zu wenig Speicher!";
// The literal is split because a hex escape swallows the hex digits that follow it: in one piece,
// the two letters f would become part of \xF6.
constexpr char kCannotOpen[] = "Konnte VSK-Datei nicht \xF6"
                               "ffnen";
constexpr char kWriteFailed[] = "Fehler beim Schreiben in die Datei";
constexpr char kNoTile[] = "Interner Fehler in GraphicWriter_VSK: Kachel nicht gefunden";

constexpr uint32_t kBitmapInfoHeaderSize = 40;
// Tile-data chunk head and data offset (or the table's end entry), and the tile chunk's head.
constexpr uint64_t kReservedBytes = 20;

// write() may take fewer bytes than asked, so the loop goes on with the rest. An interrupted call
// is repeated; a result of 0 counts as failure, which also keeps the loop from spinning.
bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        n -= size_t(done);
    }
    return true;
}

bool WriteAllAt(int fd, const uint8_t* data, size_t n, uint64_t at) {
    while (n > 0) {
        // pwrite leaves the descriptor's own offset alone, so back-filling does not disturb where
        // sequential writes continue.
        const ssize_t done = ::pwrite(fd, data, n, off_t(at));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        n -= size_t(done);
        at += uint64_t(done);
    }
    return true;
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    // Low half first: 0x12345678 comes out as 78 56 34 12.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutHead(std::vector<uint8_t>& b, uint16_t group, uint16_t type, uint32_t length) {
    Put16(b, group);
    Put16(b, type);
    Put32(b, length);
}

// A new file written through a buffer, with positioned writes for back-filling.
class OutFile {
public:
    ~OutFile() { Discard(); }

    // Creates a fresh file beside the target, under a name no other file has.
    bool CreateBeside(const std::filesystem::path& target) {
        std::random_device seed;
        std::mt19937_64 rng(uint64_t(seed()) << 32 ^ uint64_t(::getpid()));
        for (int attempt = 0; attempt < 16; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%016llx~",
                          static_cast<unsigned long long>(rng()));
            path_ = target;
            path_ += suffix;
            // O_EXCL makes the open fail when the name exists, so another file is not overwritten;
            // that case alone is worth a new random name. Staying in the target's folder lets the
            // later rename work within one directory.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                // A file that replaces another keeps that one's permissions.
                struct stat old {};
                if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                    ::fchmod(fd_, old.st_mode & 07777);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    bool Put(const uint8_t* data, size_t n) {
        // Counts buffered bytes too, so Position() is the file offset the next piece will get,
        // whether or not anything has reached the disk.
        position_ += n;
        // The limit is on the sum: with 1,048,000 bytes buffered, a piece of 1,000 passes
        // 1,048,576, so the buffer is flushed and the piece written directly behind it.
        if (buffer_.size() + n <= kBufferBytes) {
            buffer_.insert(buffer_.end(), data, data + n);
            return true;
        }
        // Pieces larger than the buffer go straight to the file after what is buffered.
        return Flush() && WriteAll(fd_, data, n);
    }
    bool Put(const std::vector<uint8_t>& bytes) { return Put(bytes.data(), bytes.size()); }
    bool Flush() {
        const bool ok = WriteAll(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }
    // The flush has to come first: the zeros reserved at this place may still be buffered, and
    // written later they would overwrite the back-filled bytes. Position() does not move.
    bool PutAt(uint64_t at, const std::vector<uint8_t>& bytes) {
        return Flush() && WriteAllAt(fd_, bytes.data(), bytes.size(), at);
    }
    bool Close() {
        const int fd = fd_;
        // Cleared before closing so that Discard() cannot close the descriptor a second time. The
        // path is kept, so a file whose close failed is still removed.
        fd_ = -1;
        return ::close(fd) == 0;
    }
    // The finished file replaces the target.
    bool Commit(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        // With the path forgotten, the destructor has nothing left to unlink.
        path_.clear();
        return true;
    }
    void Discard() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (!path_.empty())
            ::unlink(path_.c_str());
        path_.clear();
    }
    uint64_t Position() const { return position_; }

private:
    static constexpr size_t kBufferBytes = 1 << 20;
    int fd_ = -1;
    std::filesystem::path path_;
    std::vector<uint8_t> buffer_;
    uint64_t position_ = 0;
};

bool Compressed(const TileSource& s) {
    return s.TileHeader().biCompression != 0;
}

// HeadBytes() and WriteFile() both ask this, so the computed size and the written chunks stay in
// step.
bool WritesPassThrough(std::span<const Chunk> chunks) {
    // A lone layer record is dropped: a single layer is the default of every reader.
    return chunks.size() >= 2 || (chunks.size() == 1 && chunks[0].group == 3);
}

uint64_t TileCount(const TileSource& s) {
    const auto& h = s.TileHeader();
    if (h.biWidth <= 0 || h.biHeight <= 0 || s.ImageWidth() == 0 || s.ImageHeight() == 0)
        return 0;
    // Rounds up without the overflow that adding the tile size first could cause: width 1000 with
    // tiles of 256 gives 999 / 256 + 1 = 4 columns, the last one partial.
    return (uint64_t(s.ImageWidth() - 1) / uint32_t(h.biWidth) + 1) *
           (uint64_t(s.ImageHeight() - 1) / uint32_t(h.biHeight) + 1);
}

} // namespace

TileSource::~TileSource() = default;

GraphicWriter_VSK::GraphicWriter_VSK(std::filesystem::path target, TileSource& source)
    : target_(std::move(target)), source_(source) {}

// A used count of 0 stands for the full palette, so 4 bits give 16 entries. The count is not
// checked against the bit depth here; WriteFile() compares it with the palette at hand.
uint32_t GraphicWriter_VSK::Colours(const TileSource& source) {
    const int bits = source.TileHeader().biBitCount;
    if (bits > 8)
        return 0;
    return source.ColoursUsed() ? source.ColoursUsed() : 1u << bits;
}

// Any change to the chunks WriteFile() puts before the tiles needs the same change here. Example:
// 8 bits with 256 colours, uncompressed, no pass-through chunks and no georeference give 68 + 1024
// + 40 + 20 = 1152 bytes.
uint64_t GraphicWriter_VSK::HeadBytes(const TileSource& source) {
    uint64_t bytes = 4 + 16 + 8 + kBitmapInfoHeaderSize + 4 * uint64_t(Colours(source));
    const auto chunks = source.PassThroughChunks();
    if (WritesPassThrough(chunks))
        for (const Chunk& c : chunks)
            bytes += 8 + c.body.size();
    const Chunk* georef = source.GeorefBlock();
    bytes += 8 + (georef ? georef->body.size() : 32);
    bytes += kReservedBytes;
    if (Compressed(source))
        bytes += 4 * TileCount(source);
    return bytes;
}

bool GraphicWriter_VSK::Fail(const char* text) {
    error_ = text;
    return false;
}

bool GraphicWriter_VSK::Write() {
    error_.clear();
    // No exception leaves the library; the new file goes with the unwinding.
    try {
        return WriteFile();
    } catch (const std::bad_alloc&) {
        return Fail(kNoMemory);
    } catch (...) {
        return Fail(kWriteFailed);
    }
}

bool GraphicWriter_VSK::WriteFile() {
    const TileSource& s = source_;
    const BITMAPINFOHEADER& h = s.TileHeader();
    const uint32_t colours = Colours(s);
    const uint64_t tiles = TileCount(s);
    // Size of one uncompressed tile, without row padding: 256 x 256 at 4 bits is 256 * 128 = 32768
    // bytes.
    const uint64_t tileBytes =
        h.biBitCount == 0 ? 0 : uint64_t(h.biHeight) * (uint64_t(h.biWidth) * h.biBitCount / 8);
    // Rules out zero or negative dimensions before the divisions below, and a palette shorter than
    // the entries that first(colours) will take from it.
    if (tiles == 0 || tileBytes == 0 || s.Palette().size() < colours)
        return Fail(kNoTile);
    const bool compressed = Compressed(s);
    const uint64_t headBytes = HeadBytes(s);
    // Checked before the table is allocated and the file created. For compressed tiles it also
    // bounds the count, so that the table's length of 4 * tiles + 4 fits in 32 bits.
    if (headBytes > kMaxFileBytes)
        return Fail(kWriteFailed);
    const uint32_t tilesPerRow = uint32_t((s.ImageWidth() - 1) / uint32_t(h.biWidth) + 1);
    const uint32_t rows = uint32_t((s.ImageHeight() - 1) / uint32_t(h.biHeight) + 1);

    std::vector<uint32_t> offsets(compressed ? tiles : 0);

    OutFile out;
    if (!out.CreateBeside(target_))
        return Fail(kCannotOpen);
    // Every failure from here on leaves with `out`, which removes the new file.

    std::vector<uint8_t> head;
    head.insert(head.end(), {'V', 'A', 'S', 'K'});
    PutHead(head, 1, 0, 8);
    Put32(head, s.ImageWidth());
    Put32(head, s.ImageHeight());
    PutHead(head, 1, 1, kBitmapInfoHeaderSize + 4 * colours);
    Put32(head, h.biSize);
    Put32(head, uint32_t(h.biWidth));
    Put32(head, uint32_t(h.biHeight));
    Put16(head, h.biPlanes);
    Put16(head, h.biBitCount);
    Put32(head, h.biCompression);
    Put32(head, h.biSizeImage);
    Put32(head, uint32_t(h.biXPelsPerMeter));
    Put32(head, uint32_t(h.biYPelsPerMeter));
    Put32(head, h.biClrUsed);
    Put32(head, h.biClrImportant);
    for (const RGBQUAD& q : s.Palette().first(colours))
        head.insert(head.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved});
    const auto chunks = s.PassThroughChunks();
    if (WritesPassThrough(chunks))
        for (const Chunk& c : chunks) {
            PutHead(head, c.group, c.type, uint32_t(c.body.size()));
            head.insert(head.end(), c.body.begin(), c.body.end());
        }
    if (const Chunk* georef = s.GeorefBlock()) {
        PutHead(head, georef->group, georef->type, uint32_t(georef->body.size()));
        head.insert(head.end(), georef->body.begin(), georef->body.end());
    } else {
        PutHead(head, 2, 0, 32);
        head.resize(head.size() + 32, 0);
    }
    const uint64_t reservedAt = head.size();
    // Must equal the size of the block built at the end. Twelve compressed tiles reserve 20 + 48 =
    // 68 bytes: 8 for the table's head, 52 for 13 entries and 8 for the tile chunk's head.
    const uint64_t reserved = kReservedBytes + (compressed ? 4 * tiles : 0);
    if (!out.Put(head) || !out.Put(std::vector<uint8_t>(reserved, 0)))
        return Fail(kWriteFailed);

    uint64_t index = 0;
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < tilesPerRow; ++column, ++index) {
            std::span<const uint8_t> tile;
            // Uncompressed files store just the first offset, so a tile of another size would
            // shift all tiles after it. The span lasts until the next StoredTile() call; Put() has
            // copied or written it by then.
            if (!source_.StoredTile(column, row, tile) || (!compressed && tile.size() != tileBytes))
                return Fail(kNoTile);
            // A file past 4 GiB would wrap its 32-bit offsets.
            if (out.Position() + tile.size() > kMaxFileBytes)
                return Fail(kWriteFailed);
            // Taken before Put(), which moves the position past the tile.
            if (compressed)
                offsets[index] = uint32_t(out.Position());
            if (!out.Put(tile.data(), tile.size()))
                return Fail(kWriteFailed);
        }
    const uint32_t end = uint32_t(out.Position());
    const uint32_t first = uint32_t(headBytes);

    std::vector<uint8_t> block;
    if (compressed) {
        // One entry more than there are tiles: tile i runs from entry i to entry i + 1, and the
        // end entry closes the last one.
        PutHead(block, 1, 2, uint32_t(4 * tiles + 4));
        for (uint64_t i = 0; i < tiles; ++i)
            Put32(block, offsets[i]);
        Put32(block, end);
    } else {
        PutHead(block, 1, 2, 4);
        Put32(block, first);
    }
    // The tile data is the body of a group-0 chunk, so that the file ends with a whole chunk.
    PutHead(block, 0, 1, end - first);
    // The order matters: the gap is filled, then close reports any late write error, and only a
    // file that passed both replaces the target.
    if (!out.PutAt(reservedAt, block) || !out.Close())
        return Fail(kWriteFailed);
    if (!out.Commit(target_))
        return Fail(kCannotOpen);
    return true;
}

} // namespace VaskCut
