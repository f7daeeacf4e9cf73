#pragma once
// Helpers shared by the cutter's tests: fixture maps, their stored tiles as the fixture wrote
// them, and the cutter's reader behind its C handle.

#include "EngineTestSupport.h"

#include "cutter/GraphicReader_VSK.h"
#include "cutter/VaskCut.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace CutterTest {

using VskFixture::Coding;
using VskFixture::Form;

// A map of 150 x 70 pixels in 32 x 16 tiles: four whole tile columns and rows, then a partial
// one of 22 x 6 pixels.
inline VskFixture::MapSpec Spec(Form form, Coding coding, int bits = 8) {
    return EngineTest::Spec(form, coding, bits, 150, 70);
}

// Tile i as the fixture stored it.
inline std::vector<uint8_t> StoredTile(const VskFixture::MapSpec& spec,
                                       const VskFixture::Written& w, size_t i) {
    if (spec.coding == Coding::Raw) {
        const size_t bytes =
            size_t(spec.tileHeight) * size_t(spec.tileWidth * spec.image.bitCount / 8);
        const auto at = w.bytes.begin() + long(w.tileDataAt + i * bytes);
        return {at, at + long(bytes)};
    }
    const size_t from = w.Get32(w.tileBlockAt + 4 * i);
    const size_t to = w.Get32(w.tileBlockAt + 4 * i + 4);
    return {w.bytes.begin() + long(from), w.bytes.begin() + long(to)};
}

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A reader of the C interface, closed with the object.
class Reader {
public:
    explicit Reader(const std::string& path) : r_(VaskCut_Open(path.c_str())) {}
    ~Reader() { VaskCut_Close(r_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    VaskCut_Reader* operator*() const { return r_; }
    explicit operator bool() const { return r_ != nullptr; }

private:
    VaskCut_Reader* r_;
};

} // namespace CutterTest
