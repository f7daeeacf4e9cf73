/*
 * Keeps a copy of one layer table and turns stored pixels into 24-bit colours by it. Reserve hands
 * out a zeroed body for the caller to fill; the first query or tile after that walks the body once
 * and notes where its records lie. Later work goes through those offsets, so a new Reserve ends
 * the life of the index and of pointers into the body. Transform reduces the records to a list of
 * visible layers, then lets each pixel take its colour from the first of them that gives one.
 */
#include "LayerTable.h"

#include <algorithm>
#include <cstring>

namespace ManyLayers {

namespace {

constexpr uint32_t kBodyHead = 8;
constexpr uint32_t kRecordHead = 8;
// Records used for information or activation are longer than this.
constexpr uint32_t kShortestNamed = 11;
constexpr uint8_t kSwitchedOff = 0x80;
constexpr uint8_t kCodeBits = 0x1F;
constexpr uint8_t kRawColour = 24;

uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint8_t* LayerTable::Reserve(uint32_t length) {
    body_.assign(length, 0);
    records_.clear();
    indexed_ = false;
    // The bytes arrive only after this returns, so the index cannot be built here.
    return body_.data();
}

uint16_t LayerTable::Word(const Record& r) const {
    return uint16_t(body_[r.offset + 6] | body_[r.offset + 7] << 8);
}

bool LayerTable::ColoursFit(const Record& r) const {
    // Two colours need 8 + 4 * 2 = 16 bytes, so a record of 15 fails.
    return kRecordHead + 4 * uint32_t(ColourCount(r)) <= r.length;
}

void LayerTable::Index() {
    // Set even when the body proves too short, so that it is not examined again at each query.
    indexed_ = true;
    records_.clear();
    if (body_.size() < kBodyHead)
        return;
    const uint32_t count = U32(body_.data() + 4);
    // The count is not trusted for a reservation: the walk ends at the end of the body.
    const size_t size = body_.size();
    size_t at = kBodyHead;
    // `at` never passes `size`, so the subtraction cannot wrap. In a body of 30 bytes, a record of
    // 12 at offset 8 leaves 10 bytes at offset 20; a length of 11 there ends the walk with one
    // record.
    while (records_.size() < count && size - at >= kRecordHead) {
        const uint32_t length = U32(body_.data() + at);
        if (length < kRecordHead || length > size - at)
            break; // the next record's start is unknown
        records_.push_back(Record{uint32_t(at), length});
        at += length;
    }
}

int LayerTable::Count() {
    if (!indexed_)
        Index();
    return int(records_.size());
}

bool LayerTable::Info(int index, ManyLayerInfo& out) {
    if (index < 0 || index >= Count())
        return false;
    const Record& r = records_[size_t(index)];
    if (r.length <= kShortestNamed || !ColoursFit(r))
        return false;
    const uint8_t* name = body_.data() + r.offset + kRecordHead + 4 * ColourCount(r);
    const uint8_t* end = body_.data() + r.offset + r.length;
    if (std::find(name, end, 0) == end)
        return false; // the name would run past its record
    // Points into the body, not to a copy: it holds until the next Reserve or the end of the
    // table.
    out.name = reinterpret_cast<const char*>(name);
    out.memberCount = (Flags(r) & kCodeBits) == 0 ? Word(r) : 0;
    out.active = Flags(r) & kSwitchedOff ? 0 : -1;
    return true;
}

bool LayerTable::SetActive(int index, bool on) {
    if (index < 0 || index >= Count())
        return false;
    const Record& r = records_[size_t(index)];
    if (r.length <= kShortestNamed)
        return false;
    // The switch lives in the body itself. Lengths and offsets stay as they are, so the index
    // remains valid, and the next Transform reads the changed flag.
    uint8_t& flags = body_[r.offset + 4];
    flags = on ? uint8_t(flags & ~kSwitchedOff) : uint8_t(flags | kSwitchedOff);
    return true;
}

std::vector<LayerTable::Active> LayerTable::ActiveList(uint32_t pixelBytes) const {
    std::vector<Active> list;
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        const uint8_t flags = Flags(r);
        const uint8_t code = flags & kCodeBits;
        // A switched-off header at index 2 with 3 members moves `i` to 5, and the loop's own step
        // goes on at 6.
        if (code == 0) {
            // A switched-off group hides its members, whatever their own state.
            if (flags & kSwitchedOff)
                i += Word(r); // the loop ends at the end of the index
            continue;
        }
        if (flags & kSwitchedOff)
            continue;
        // Bit offset 13 means byte 1 and a shift of 5.
        const uint32_t byte = Word(r) / 8u;
        Active a{byte, uint8_t(Word(r) % 8), 0xFF, code == kRawColour, 0, nullptr};
        if (a.raw) {
            if (uint64_t(byte) + 3 > pixelBytes)
                continue;
        } else {
            if (byte >= pixelBytes || !ColoursFit(r))
                continue;
            // Code 3 gives the mask 7; codes above 4 keep the full byte.
            if (code <= 4)
                a.mask = uint8_t((1u << code) - 1);
            a.count = ColourCount(r);
            a.colours = body_.data() + r.offset + kRecordHead;
        }
        list.push_back(a);
    }
    return list;
}

namespace {

// The colour of one pixel: the first active record that gives one, else the default.
inline void Compose(const uint8_t* pixel, const auto& active, const uint8_t* fallback,
                    uint8_t* out) {
    for (const auto& a : active) {
        if (a.raw) {
            std::memcpy(out, pixel + a.byte, 3);
            return;
        }
        // Pixel byte 0xB4 with shift 4 and mask 3 gives v = 3, the colour 8 bytes into the list.
        // Zero, or a value beyond the colour count, lets the next record decide.
        const uint32_t v = uint32_t(pixel[a.byte] >> a.shift) & a.mask;
        if (v != 0 && v <= a.count) {
            std::memcpy(out, a.colours + 4 * (v - 1), 3);
            return;
        }
    }
    std::memcpy(out, fallback, 3);
}

} // namespace

bool LayerTable::Transform(const BITMAPINFOHEADER& header, uint8_t* out, int inBitCount,
                           const uint8_t* in) {
    // ActiveList reads the records without indexing them, so it has to happen here.
    if (!indexed_)
        Index();
    const int width = header.biWidth;
    const int height = header.biHeight;
    if (body_.size() < kBodyHead || inBitCount < 8 || width <= 0 || height <= 0 || !out || !in)
        return false;
    const uint32_t pixelBytes = uint32_t(inBitCount) / 8;
    const std::vector<Active> active = ActiveList(pixelBytes);
    const uint8_t* fallback = body_.data();
    const size_t inRow = size_t(width) * pixelBytes;
    const size_t outRow = size_t(width) * 3;
    // A width of 5 gives 15 bytes of pixels and a stride of 16.
    const size_t stride = (outRow + 3) & ~size_t(3);

    if (pixelBytes == 1) {
        // One byte per pixel: compose each of the 256 values once.
        uint8_t table[256][3];
        for (int v = 0; v < 256; ++v) {
            const uint8_t pixel[3] = {uint8_t(v), 0, 0}; // a raw colour never fits one byte
            Compose(pixel, active, fallback, table[v]);
        }
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = in + size_t(y) * inRow;
            uint8_t* dst = out + size_t(y) * stride;
            for (int x = 0; x < width; ++x, dst += 3)
                std::memcpy(dst, table[src[x]], 3);
            std::memset(dst, 0, stride - outRow);
        }
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = in + size_t(y) * inRow;
        uint8_t* dst = out + size_t(y) * stride;
        for (int x = 0; x < width; ++x, src += pixelBytes, dst += 3)
            Compose(src, active, fallback, dst);
        // After the loop `dst` stands just past the last pixel, where the padding begins.
        std::memset(dst, 0, stride - outRow);
    }
    return true;
}

} // namespace ManyLayers
