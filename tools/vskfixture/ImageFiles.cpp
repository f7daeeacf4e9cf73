/*
 * Encodes an image row by row: WritePcx fills a 128-byte header, then takes each plane's bytes of
 * a row from PlaneLine and packs them with EncodeRuns. The planes and bits per plane have to suit
 * the image's depth, since pixel values are split up but not converted.
 */
#include "ImageFiles.h"

namespace VskFixture {

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

// Bytes of one plane's scan line: the value of plane `plane` of every pixel of row y.
std::vector<uint8_t> PlaneLine(const Image& im, const PcxSpec& spec, int y, int plane,
                               int bytesPerLine) {
    std::vector<uint8_t> line(size_t(bytesPerLine), spec.filler);
    if (spec.bitsPerPlane == 8) {
        for (int x = 0; x < im.width && x < bytesPerLine; ++x) {
            const uint32_t v = im.At(x, y);
            // 24-bit images hold 0x00RRGGBB; planes are red, green, blue.
            line[size_t(x)] = spec.planes == 3 ? uint8_t(v >> (16 - 8 * plane)) : uint8_t(v);
        }
        return line;
    }
    for (int x = 0; x < im.width; ++x) {
        const size_t at = size_t(x / 8);
        if (at >= line.size())
            break;
        // Clears the filler before the first bit goes in, as bits are added with OR.
        if (x % 8 == 0)
            line[at] = 0;
        const uint32_t bit = spec.planes == 1 ? im.At(x, y) & 1 : (im.At(x, y) >> plane) & 1;
        line[at] = uint8_t(line[at] | bit << (7 - x % 8));
    }
    // The last byte's bits beyond the row take the filler's.
    if (im.width % 8 && size_t(im.width / 8) < line.size())
        line[size_t(im.width / 8)] |= uint8_t(spec.filler & (0xFF >> (im.width % 8)));
    return line;
}

// The count has six bits below the two mark bits, hence 63 at most. A single byte from 0xC0 up
// would read as a count, so it gets one of its own: C0 becomes C1 C0, while five bytes 20 become
// C5 20.
void EncodeRuns(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && n < 63 && line[i + n] == line[i])
            ++n;
        if (n > 1 || line[i] >= 0xC0)
            out.push_back(uint8_t(0xC0 | n));
        out.push_back(line[i]);
        i += n;
    }
}

} // namespace

std::vector<uint8_t> WritePcx(const Image& im, const PcxSpec& spec) {
    // Rounds up to whole bytes, then to an even count: 17 one-bit pixels need 3 bytes and get 4.
    const int minimum = (im.width * spec.bitsPerPlane + 7) / 8;
    const int bytesPerLine = spec.bytesPerLine ? spec.bytesPerLine : (minimum + 1) / 2 * 2;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = uint8_t(spec.bitsPerPlane);
    Put16(out, 8, im.width - 1);
    Put16(out, 10, im.height - 1);
    Put16(out, 12, 72);
    Put16(out, 14, 72);
    out[65] = uint8_t(spec.planes);
    Put16(out, 66, bytesPerLine);
    Put16(out, 68, 1);
    // The header holds 48 palette bytes from offset 16, enough for 16 colours.
    const bool endPalette = im.palette.size() > 16;
    for (size_t i = 0; i < im.palette.size() && !endPalette; ++i) {
        out[16 + i * 3] = im.palette[i].rgbRed;
        out[17 + i * 3] = im.palette[i].rgbGreen;
        out[18 + i * 3] = im.palette[i].rgbBlue;
    }
    for (int y = 0; y < im.height; ++y)
        for (int plane = 0; plane < spec.planes; ++plane)
            EncodeRuns(PlaneLine(im, spec, y, plane, bytesPerLine), out);
    if (endPalette) {
        out.push_back(0x0C);
        // Black fills the palette up to 256 entries, so that its size at the file's end is fixed.
        for (size_t i = 0; i < 256; ++i) {
            const RGBQUAD c = i < im.palette.size() ? im.palette[i] : RGBQUAD{0, 0, 0, 0};
            out.push_back(c.rgbRed);
            out.push_back(c.rgbGreen);
            out.push_back(c.rgbBlue);
        }
    }
    return out;
}

} // namespace VskFixture
