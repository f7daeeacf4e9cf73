/*
 * Builds map files in memory in three layouts from a MapSpec, along with random images to put in
 * them. Write first makes the bitmap info and the stored tiles, because their sizes fix the
 * offsets that go into the head, then lays out the chosen form and appends the tiles last. Each
 * tile is cut from the image by DecodedTile and packed by the spec's encoder or by the coding's
 * own one. Written keeps the places of important fields, which Put32 and Get32 can then change or
 * read in the finished bytes.
 */
#include "VskFixture.h"

#include <bzlib.h>

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace VskFixture {

namespace {

// Appends numbers lowest byte first to a vector it doesn't own. Write binds it to the file's
// bytes, so the size of `b` is also the file offset of whatever comes next.
struct Out {
    std::vector<uint8_t>& b;
    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint32_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(uint32_t(bits));
        U32(uint32_t(bits >> 32));
    }
    void Append(std::span<const uint8_t> bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }
    void Zeros(size_t n) { b.insert(b.end(), n, 0); }
};

// The codes stored in the bitmap info. The last return is reached only by a value outside the
// enumeration.
uint32_t Compression(Coding c) {
    switch (c) {
    case Coding::Raw:
        return 0;
    case Coding::RunLength:
        return 1;
    case Coding::Bzip2:
        return 2;
    case Coding::Outside:
        return 3;
    }
    return 0;
}

// Describes a single tile, not the whole image: 40 bytes of head, then four bytes per palette
// colour for depths up to 8 bits.
std::vector<uint8_t> BitmapInfo(const MapSpec& spec) {
    const Image& im = spec.image;
    std::vector<uint8_t> block;
    Out o{block};
    const bool indexed = im.bitCount <= 8;
    // Tile rows have no padding, and the division drops a remainder, so a tile's width times the
    // depth has to be a multiple of 8: 64 pixels of 4 bits take 32 bytes.
    const uint32_t rowBytes = uint32_t(im.bitCount * spec.tileWidth / 8);
    o.U32(40);
    o.U32(uint32_t(spec.tileWidth));
    o.U32(uint32_t(spec.tileHeight));
    o.U16(1);
    o.U16(uint32_t(im.bitCount));
    o.U32(Compression(spec.coding));
    o.U32(rowBytes * uint32_t(spec.tileHeight));
    o.U32(0);
    o.U32(0);
    // A given count replaces the real one here but leaves the palette written below as it is.
    o.U32(spec.coloursUsed.value_or(indexed ? uint32_t(im.palette.size()) : 0));
    o.U32(0);
    if (indexed)
        for (const RGBQUAD& q : im.palette) {
            o.U8(q.rgbBlue);
            o.U8(q.rgbGreen);
            o.U8(q.rgbRed);
            o.U8(0);
        }
    return block;
}

// Rounds up, so that a partly filled last tile counts: 130 pixels in tiles of 64 give 129 / 64 + 1
// = 3.
int TilesPerRow(const MapSpec& s) {
    return (s.image.width - 1) / s.tileWidth + 1;
}
int TileRows(const MapSpec& s) {
    return (s.image.height - 1) / s.tileHeight + 1;
}

// Goes through the tiles row by row from the image's top left; this is the order of the offset
// table and of the data.
std::vector<std::vector<uint8_t>> StoredTiles(const MapSpec& spec) {
    std::vector<std::vector<uint8_t>> tiles;
    for (int row = 0; row < TileRows(spec); ++row)
        for (int column = 0; column < TilesPerRow(spec); ++column) {
            const auto tile = DecodedTile(spec, column, row);
            // An encoder takes precedence over the coding, whose code still goes into the bitmap
            // info. Coding::Outside can't do without one.
            if (spec.encoder) {
                tiles.push_back(spec.encoder(tile));
                continue;
            }
            switch (spec.coding) {
            case Coding::Raw:
                tiles.push_back(tile);
                break;
            case Coding::RunLength:
                tiles.push_back(RunLengthEncode(tile));
                break;
            case Coding::Bzip2:
                tiles.push_back(Bzip2Encode(tile));
                break;
            case Coding::Outside:
                throw std::invalid_argument("compression 3 needs an encoder");
            }
        }
    return tiles;
}

// The tile-data block: a data offset for raw tiles, else the offset table.
void TileBlock(Out& o, const MapSpec& spec, const std::vector<std::vector<uint8_t>>& tiles,
               uint32_t dataAt) {
    if (spec.coding == Coding::Raw) {
        o.U32(dataAt);
        return;
    }
    // Offsets count from the file's start, and one more than there are tiles is written, so that
    // the last tile's end is known too: tiles of 10 and 20 bytes at 1000 give 1000, 1010, 1030.
    uint32_t at = dataAt;
    for (const auto& t : tiles) {
        o.U32(at);
        at += uint32_t(t.size());
    }
    o.U32(at);
}

// Has to agree with what TileBlock writes, because Write works out the data's place from it before
// the block exists. Two packed tiles give 12 bytes.
uint32_t TileBlockLength(const MapSpec& spec, size_t tiles) {
    return spec.coding == Coding::Raw ? 4 : uint32_t(4 * (tiles + 1));
}

// The end of the head that forms A and B share: 4 + 8 + 4 bytes and the info. Form A's data offset
// counts on these sizes.
void FixedTail(Out& o, const std::vector<uint8_t>& info, Written& w) {
    o.U32(8); // a skipped block of eight bytes
    o.Zeros(8);
    o.U32(uint32_t(info.size()));
    w.bitmapInfoAt = o.b.size();
    o.Append(info);
}

} // namespace

// Unlike the tiles, the rows here have the stride that DibView asks for. The image's top row goes
// last.
std::vector<uint8_t> Image::BottomUpBits() const {
    const int stride = Platform::DibView::Stride(width, bitCount);
    std::vector<uint8_t> bits(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &bits[size_t(height - 1 - y) * size_t(stride)];
        for (int x = 0; x < width; ++x) {
            const uint32_t v = At(x, y);
            // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and x =
            // 1 by 0. Values have to fit the depth, or they spill into the neighbour's bits.
            if (bitCount < 8)
                row[x * bitCount / 8] |= uint8_t(v << (8 - bitCount - (x * bitCount) % 8));
            else if (bitCount == 8)
                row[x] = uint8_t(v);
            else if (bitCount == 16) {
                row[2 * x] = uint8_t(v);
                row[2 * x + 1] = uint8_t(v >> 8);
            } else {
                row[3 * x] = uint8_t(v);
                row[3 * x + 1] = uint8_t(v >> 8);
                row[3 * x + 2] = uint8_t(v >> 16);
            }
        }
    }
    return bits;
}

Platform::DibView Image::Dib(const std::vector<uint8_t>& bits) const {
    Platform::DibView dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = bitCount;
    dib.palette = palette;
    // The view takes the address of the caller's data, so `bits` has to outlive it and must not be
    // resized meanwhile.
    dib.bits = bits.data();
    return dib;
}

// The seed alone decides the palette and pixels for a given size and depth, so the same arguments
// give the same image again. The palette draws come first, and changing their number would change
// every pixel after them.
Image MakeImage(int width, int height, int bitCount, uint32_t seed) {
    Image im;
    im.width = width;
    im.height = height;
    im.bitCount = bitCount;
    std::mt19937 rng(seed);
    if (bitCount <= 8) {
        const int colours = 1 << bitCount;
        for (int i = 0; i < colours; ++i)
            im.palette.push_back(RGBQUAD{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 0});
    }
    const uint64_t range = bitCount >= 24 ? 0x1000000ull : 1ull << bitCount;
    im.pixels.resize(size_t(width) * size_t(height));
    // Stretches of one value (with an occasional long one) between stretches of noise.
    uint32_t value = 0;
    int left = 0;
    bool noise = false;
    for (auto& p : im.pixels) {
        // Zero at the start makes the first pixel choose a stretch. As the test comes before the
        // decrement, a stretch has one pixel more than `left` says: noise covers 1 to 40, a plain
        // stretch 3 to 62 and a long one 151 to 450. Stretches run on across row ends.
        if (left-- <= 0) {
            noise = rng() % 3 == 0;
            left =
                noise ? int(rng() % 40) : int(rng() % 7 == 0 ? 150 + rng() % 300 : 2 + rng() % 60);
            value = uint32_t(rng() % range);
        }
        p = noise ? uint32_t(rng() % range) : value;
    }
    return im;
}

// Gives a tile at its full size even at the image's right and lower edges, where the pixels beyond
// the image stay zero. Rows are stored from the bottom up within the tile, while the tiles
// themselves count from the top.
std::vector<uint8_t> DecodedTile(const MapSpec& spec, int column, int row) {
    const Image& im = spec.image;
    const int bits = im.bitCount;
    const size_t rowBytes = size_t(bits * spec.tileWidth / 8);
    std::vector<uint8_t> tile(rowBytes * size_t(spec.tileHeight), 0);
    for (int ty = 0; ty < spec.tileHeight; ++ty) {
        uint8_t* out = &tile[size_t(spec.tileHeight - 1 - ty) * rowBytes];
        for (int tx = 0; tx < spec.tileWidth; ++tx) {
            const int x = column * spec.tileWidth + tx;
            const int y = row * spec.tileHeight + ty;
            if (x >= im.width || y >= im.height)
                continue;
            const uint32_t v = im.At(x, y);
            if (bits < 8) {
                out[tx * bits / 8] |= uint8_t(v << (8 - bits - (tx * bits) % 8));
            } else {
                // Whole-byte depths go lowest byte first, so a 24-bit pixel takes three bytes.
                for (int i = 0; i < bits / 8; ++i)
                    out[size_t(tx * bits / 8 + i)] = uint8_t(v >> (8 * i));
            }
        }
    }
    return tile;
}

// The first byte tells the kinds apart: 0 to 127 starts 1 to 128 literal bytes, 128 to 254 repeats
// a byte 2 to 128 times, and 255 starts a long run with a 16-bit count. That count is the length
// less 129, which gives the limit 65535 + 129 = 65664. A run of 300 becomes 255, 171, 0 and the
// byte.
std::vector<uint8_t> RunLengthEncode(std::span<const uint8_t> in) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        while (i + run < in.size() && in[i + run] == in[i] && run < 65664)
            ++run;
        if (run >= 129) {
            const size_t n = run - 129;
            out.insert(out.end(), {255, uint8_t(n), uint8_t(n >> 8), in[i]});
            i += run;
        } else if (run >= 2) {
            out.insert(out.end(), {uint8_t(run + 126), in[i]});
            i += run;
        } else {
            // A literal run up to the next pair of equal bytes, at most 128 bytes.
            size_t n = 1;
            // The bytes 1 2 3 3 end the literal after 2, giving 1, 1, 2 and then 128, 3 for the
            // pair. The first byte needs no test, as it already differs from the next.
            while (i + n < in.size() && n < 128 &&
                   !(i + n + 1 < in.size() && in[i + n] == in[i + n + 1]))
                ++n;
            out.push_back(uint8_t(n - 1));
            out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + n));
            i += n;
        }
    }
    return out;
}

std::vector<uint8_t> Bzip2Encode(std::span<const uint8_t> in) {
    // bzip2 asks for one percent and 600 bytes more than the input, so that data it cannot shrink
    // still fits. `length` goes in as the room and comes back as the size used.
    std::vector<uint8_t> out(in.size() + in.size() / 100 + 600);
    unsigned int length = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &length,
                                 const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                                 unsigned(in.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2 compression failed");
    out.resize(length);
    return out;
}

// The optional values replace the counts and lengths that would be right, so that tables can
// contradict their own contents; the data itself is written in full either way.
std::vector<uint8_t> LayerTableBody(RGBQUAD defaultColour, const std::vector<LayerRecord>& records,
                                    std::optional<uint32_t> count) {
    std::vector<uint8_t> body;
    Out o{body};
    o.U8(defaultColour.rgbBlue);
    o.U8(defaultColour.rgbGreen);
    o.U8(defaultColour.rgbRed);
    o.U8(0);
    o.U32(count.value_or(uint32_t(records.size())));
    for (const LayerRecord& r : records) {
        // The length includes its own four bytes and the four after it: two colours and a name of
        // three letters give 8 + 8 + 3 + 1 = 20.
        const size_t size = 8 + 4 * r.colours.size() + r.name.size() + (r.unterminated ? 0 : 1);
        o.U32(r.length.value_or(uint32_t(size)));
        o.U8(r.flags);
        o.U8(r.colourCount.value_or(uint8_t(r.colours.size())));
        o.U16(r.bitOffset);
        for (const RGBQUAD& c : r.colours) {
            o.U8(c.rgbBlue);
            o.U8(c.rgbGreen);
            o.U8(c.rgbRed);
            o.U8(0);
        }
        o.Append(std::span(reinterpret_cast<const uint8_t*>(r.name.data()), r.name.size()));
        if (!r.unterminated)
            o.U8(0);
    }
    return body;
}

// Overwrites four bytes in place and never lengthens the file; a position past the end throws
// std::out_of_range.
void Written::Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

uint32_t Written::Get32(size_t at) const {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 |
           uint32_t(bytes.at(at + 2)) << 16 | uint32_t(bytes.at(at + 3)) << 24;
}

Written Write(const MapSpec& spec) {
    Written w;
    Out o{w.bytes};
    const auto info = BitmapInfo(spec);
    const auto tiles = StoredTiles(spec);
    const uint32_t blockLength = TileBlockLength(spec, tiles.size());
    const Image& im = spec.image;

    switch (spec.form) {
    case Form::A: {
        if (spec.coding != Coding::Raw)
            throw std::invalid_argument("form A stores raw tiles only");
        o.U32(28);
        o.U32(uint32_t(im.width));
        o.U32(uint32_t(im.height));
        // The first 32 bytes are four numbers and the four georeference values, and the other
        // terms are FixedTail's. With an info of 1064 bytes the data starts at 1112. The 28 above
        // leaves out its own four bytes.
        const uint32_t dataAt = uint32_t(32 + 4 + 8 + 4 + info.size());
        o.U32(dataAt);
        // Form A has whole numbers only: fractions are cut off and negative values keep their sign
        // bit. The values have to fit 32 bits.
        for (double g : spec.georef)
            o.U32(uint32_t(int32_t(g)));
        FixedTail(o, info, w);
        w.tileBlockAt = 12;
        w.tileDataAt = dataAt;
        break;
    }
    case Form::B: {
        o.U32(48);
        o.U32(uint32_t(im.width));
        o.U32(uint32_t(im.height));
        o.U16(spec.georefType);
        o.Zeros(6);
        for (double g : spec.georef)
            o.F64(g);
        FixedTail(o, info, w);
        o.U32(blockLength);
        // Both places are needed before the block is written, since its offsets start from the
        // data's place.
        w.tileBlockAt = o.b.size();
        w.tileDataAt = w.tileBlockAt + blockLength;
        TileBlock(o, spec, tiles, uint32_t(w.tileDataAt));
        break;
    }
    case Form::C: {
        o.U32(0x4B534156);
        // Notes where the chunk starts, then writes its eight-byte head. The length covers only
        // the body, which the caller has to append at exactly that size.
        auto head = [&](uint16_t group, uint16_t type, size_t length) {
            w.chunkAt.push_back(o.b.size());
            o.U16(group);
            o.U16(type);
            o.U32(uint32_t(length));
        };
        head(1, 0, 8);
        o.U32(uint32_t(im.width));
        o.U32(uint32_t(im.height));
        head(1, 1, info.size());
        w.bitmapInfoAt = o.b.size();
        o.Append(info);
        for (const Layer& l : spec.layers) {
            // Four single bytes, then the name with its closing zero.
            head(1, 3, 4 + l.name.size() + 1);
            o.U8(l.mask);
            o.U8(0);
            o.U8(l.low);
            o.U8(l.high);
            o.Append(
                std::span(reinterpret_cast<const uint8_t*>(l.name.c_str()), l.name.size() + 1));
        }
        for (const ExtraChunk& c : spec.extraChunks) {
            head(c.group, c.type, c.body.size());
            o.Append(c.body);
        }
        // The georeference type serves as the chunk's type as well; 0 leaves the chunk out.
        if (spec.georefType != 0) {
            head(2, spec.georefType, 32);
            for (double g : spec.georef)
                o.F64(g);
        }
        head(1, 2, blockLength);
        w.tileBlockAt = o.b.size();
        // The tiles follow in a group-0 chunk whose head comes after the block.
        w.tileDataAt = w.tileBlockAt + blockLength + 8;
        TileBlock(o, spec, tiles, uint32_t(w.tileDataAt));
        size_t dataLength = 0;
        for (const auto& t : tiles)
            dataLength += t.size();
        head(0, 0, dataLength);
        break;
    }
    }
    // Has to follow directly on the switch: the bytes end at `tileDataAt` in all three forms, and
    // anything put between would shift the tiles away from their offsets.
    for (const auto& t : tiles)
        o.Append(t);
    return w;
}

// Reports a failed opening or writing by false instead of throwing. An existing file is replaced.
bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return static_cast<bool>(f);
}

} // namespace VskFixture
