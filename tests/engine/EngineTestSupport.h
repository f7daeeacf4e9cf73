#pragma once
// Helpers shared by the engine's tests: fixture maps written to a temporary folder, opened
// through the exported interface, and the bytes a pixel read should give.

#include "BmpFiles.h"
#include "VskFixture.h"

#include "engine/vaskview32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EngineTest {

// A fixture map's form, tile coding and bit depth, for tests over many kinds of map.
struct Kind {
    VskFixture::Form form;
    VskFixture::Coding coding;
    int bits;
};

// "FormCRunLength8Bit": the test name of a kind.
inline std::string KindName(const testing::TestParamInfo<Kind>& info) {
    const char* forms[] = {"A", "B", "C"};
    const char* codings[] = {"Raw", "RunLength", "Bzip2", "Outside"};
    return std::string("Form") + forms[int(info.param.form)] + codings[int(info.param.coding)] +
           std::to_string(info.param.bits) + "Bit";
}

inline VskFixture::MapSpec Spec(VskFixture::Form form, VskFixture::Coding coding, int bits,
                                int width = 70, int height = 45) {
    VskFixture::MapSpec spec;
    spec.form = form;
    spec.coding = coding;
    spec.image = VskFixture::MakeImage(width, height, bits);
    return spec;
}

// Writes the bytes as a map file in the folder and answers its path.
inline std::string Save(const TestSupport::TempDir& dir, const std::vector<uint8_t>& bytes,
                        const std::string& name = "map.vsk") {
    const auto path = dir.Path() / name;
    EXPECT_TRUE(VskFixture::WriteFile(path, bytes));
    return path.string();
}

// A map handle closed with the object.
class OpenMap {
public:
    explicit OpenMap(const std::string& path) : handle_(VSK_Open(path.c_str())) {}
    ~OpenMap() { VSK_Close(handle_); }
    OpenMap(const OpenMap&) = delete;
    OpenMap& operator=(const OpenMap&) = delete;
    VSK_MapHandle operator*() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

private:
    VSK_MapHandle handle_;
};

// What VSK_GetDataBytes writes for image pixel (x, y).
inline std::vector<uint8_t> ExpectedBytes(const VskFixture::Image& im, int x, int y,
                                          bool withColor) {
    const uint32_t v = im.At(x, y);
    if (im.bitCount <= 8) {
        if (!withColor)
            return {uint8_t(v)};
        const RGBQUAD& c = im.palette.at(v);
        return {c.rgbBlue, c.rgbGreen, c.rgbRed, 0};
    }
    std::vector<uint8_t> bytes;
    for (int i = 0; i < im.bitCount / 8; ++i)
        bytes.push_back(uint8_t(v >> (8 * i)));
    if (withColor)
        bytes.resize(4, 0);
    return bytes;
}

// The bytes VSK_GetDataBytes writes at map pixel (x, y); empty when it answers FALSE.
inline std::vector<uint8_t> ReadPixel(VSK_MapHandle map, double x, double y, bool withColor) {
    std::vector<uint8_t> out(size_t(VSK_GetDataByteCount(map, withColor)));
    const Coord at{VSK_KIND_MAPPIXEL, map, x, y};
    if (!VSK_GetDataBytes(map, &at, out.data(), withColor))
        return {};
    return out;
}

} // namespace EngineTest
