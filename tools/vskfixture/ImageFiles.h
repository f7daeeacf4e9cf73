#pragma once
// Writes PCX images, which ImageMagick cannot write in every form the engine reads (one-bit
// planes, palettes in the header), for tests and fuzz seeds.

#include "VskFixture.h"

#include <cstdint>
#include <vector>

namespace VskFixture {

struct PcxSpec {
    int bitsPerPlane = 8; // 1 or 8
    int planes = 1;       // 1, 3 or 4
    // Bytes of one plane's scan line; 0 takes the least even count that holds the row.
    int bytesPerLine = 0;
    // The byte that fills a plane's scan line beyond the row's pixels.
    uint8_t filler = 0;
};

// The image as a run-length coded PCX file. Index images (up to 8 bits) store their palette in
// the header (up to 16 colours) or after the data (256 colours); 24-bit images need 8 x 3
// planes. Runs never cross scan lines.
std::vector<uint8_t> WritePcx(const Image& image, const PcxSpec& spec);

} // namespace VskFixture
