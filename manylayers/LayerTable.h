#pragma once
// One map's table of many layers: a copy of the chunk body, the byte offsets of its records and
// the composition of stored tiles from the layers switched on.
//
// Body: default colour (blue, green, red), one byte not read, u32 record count, then the records.
// Record: u32 length (header included), flags (bits 0-4 value code: 0 group header, 1 to 4 value
// width in bits, 24 a raw colour; bit 7 switched off), colour count c, u16 bit offset of the value
// (for a group header: the number of member records that follow), c colours of 4 bytes (blue,
// green, red, unused; value v takes colour v - 1), the zero-terminated name.
//
// Nothing in the body is trusted: only records that lie within the body are indexed, and a record
// whose colours, name or value lie outside its record or the pixel gives no colour and no
// information.

#include "VaskManyLayers.h"

#include <cstdint>
#include <vector>

namespace ManyLayers {

class LayerTable {
public:
    // The body buffer for the engine to fill, `length` bytes (new ones 0); the index is made anew
    // at the next use.
    uint8_t* Reserve(uint32_t length);

    int Count();
    bool Info(int index, ManyLayerInfo& out);
    bool SetActive(int index, bool on);
    // Writes a 24-bit bottom-up bitmap with rows padded to 4 bytes; false (out untouched) without
    // a usable body, for pixels of fewer than 8 bits or an empty header.
    bool Transform(const BITMAPINFOHEADER& header, uint8_t* out, int inBitCount, const uint8_t* in);

private:
    struct Record {
        uint32_t offset;
        uint32_t length;
    };
    // A record of the active list, reduced to what a pixel needs.
    struct Active {
        uint32_t byte; // of the value within the pixel
        uint8_t shift; // bit offset within that byte
        uint8_t mask;  // of the value after the shift
        bool raw;      // the pixel holds blue, green, red at `byte`
        uint8_t count; // colours
        const uint8_t* colours;
    };

    void Index();
    uint8_t Flags(const Record& r) const { return body_[r.offset + 4]; }
    uint8_t ColourCount(const Record& r) const { return body_[r.offset + 5]; }
    uint16_t Word(const Record& r) const;
    bool ColoursFit(const Record& r) const;
    std::vector<Active> ActiveList(uint32_t pixelBytes) const;

    std::vector<uint8_t> body_;
    std::vector<Record> records_;
    bool indexed_ = false;
};

} // namespace ManyLayers
