#pragma once
// Writes small map files in the engine's three forms, with raw, run-length, bzip2 or
// caller-encoded tiles, for tests, benchmarks and fuzz seeds. It also reports where it put each
// part, so that a test can break one field and see the reader refuse it.

#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace VskFixture {

enum class Form { A, B, C };
enum class Coding { Raw, RunLength, Bzip2, Outside };

// An image as pixel values, top row first: palette indexes for up to 8 bits per pixel, 16-bit
// values, or 0x00RRGGBB for 24 bits.
struct Image {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    std::vector<RGBQUAD> palette;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The image as a bottom-up bitmap with 4-byte rows, for writing it as a BMP file.
    std::vector<uint8_t> BottomUpBits() const;
    Platform::DibView Dib(const std::vector<uint8_t>& bits) const;
};

// A test image with runs and noise, so that run-length coding uses every kind of run.
Image MakeImage(int width, int height, int bitCount, uint32_t seed = 1);

struct Layer {
    uint8_t mask = 255;
    uint8_t low = 0;
    uint8_t high = 255;
    std::string name;
};

// A chunk of the chunked form beyond those the writer makes itself.
struct ExtraChunk {
    uint16_t group = 3;
    uint16_t type = 0;
    std::vector<uint8_t> body;
};

// A record of a many-layer table. Flags: bits 0-4 the value code (0 group header, 1 to 4 value
// width, 24 raw colour), bit 7 switched off. The bit offset is a group's member count.
struct LayerRecord {
    uint8_t flags = 1;
    uint16_t bitOffset = 0;
    std::vector<RGBQUAD> colours;
    std::string name;
    // Written as the colour count; by default the number of colours.
    std::optional<uint8_t> colourCount;
    // Written as the record length; by default the record's size. The record holds exactly
    // `size` bytes either way.
    std::optional<uint32_t> length;
    // Leaves the name's terminating zero out.
    bool unterminated = false;
};

// The body of a many-layer table chunk (group 3, type 0): default colour, record count (by
// default the number of records) and the records.
std::vector<uint8_t> LayerTableBody(RGBQUAD defaultColour, const std::vector<LayerRecord>& records,
                                    std::optional<uint32_t> count = std::nullopt);

struct MapSpec {
    Form form = Form::C;
    Coding coding = Coding::Raw;
    int tileWidth = 32;
    int tileHeight = 16;
    Image image;
    // Written as the colours-used field; by default the palette's size.
    std::optional<uint32_t> coloursUsed;
    std::vector<Layer> layers;           // form C only
    std::vector<ExtraChunk> extraChunks; // form C only, after the layer chunks
    uint16_t georefType = 0;             // forms B and C; form A derives it from the values
    std::array<double, 4> georef{};
    // Stores each decoded tile, in tile order, in place of the coding's own encoder; needed for
    // Coding::Outside, and a way to store broken tiles.
    std::function<std::vector<uint8_t>(std::span<const uint8_t>)> encoder;
};

// Where the parts of a written file lie.
struct Written {
    std::vector<uint8_t> bytes;
    size_t bitmapInfoAt = 0;     // start of the bitmap-info block (its 40-byte header)
    size_t tileBlockAt = 0;      // start of the tile-data block (data offset or offset table)
    size_t tileDataAt = 0;       // first byte of the first stored tile
    std::vector<size_t> chunkAt; // form C: start of each chunk head, in file order

    void Put32(size_t at, uint32_t v);
    uint32_t Get32(size_t at) const;
};

// One decoded tile (column, row) as the engine holds it: bottom-up rows of 4-byte words.
std::vector<uint8_t> DecodedTile(const MapSpec& spec, int column, int row);

std::vector<uint8_t> RunLengthEncode(std::span<const uint8_t> tile);
std::vector<uint8_t> Bzip2Encode(std::span<const uint8_t> tile);

Written Write(const MapSpec& spec);
bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

} // namespace VskFixture
