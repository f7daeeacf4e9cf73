#pragma once
// Helpers of the tests of image files and mosaics: the TIFF library of the build, pictures made
// with ImageMagick, and whole maps drawn at zoom 1.

#include "EngineTestSupport.h"
#include "TiffSource.h"

#include "platform/DeviceContext.h"

#include <fstream>

namespace EngineTest {

// Points the engine at the TIFF library of this build (the tests do not lie beside it) and back.
class WithBuiltTiffLibrary : public testing::Test {
protected:
    WithBuiltTiffLibrary() {
        Engine::TiffLibrary::Process().OverrideForTesting(
            std::make_unique<Platform::LibraryLoader>(VASKVIEW32_TIFF_LIBRARY));
    }
    ~WithBuiltTiffLibrary() override { Engine::TiffLibrary::Process().OverrideForTesting(nullptr); }

    TestSupport::TempDir dir_;
};

// Writes a 24-bit fixture image as a binary PPM, which ImageMagick and GDAL read.
inline std::filesystem::path WritePpm(const std::filesystem::path& path,
                                      const VskFixture::Image& im) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << im.width << ' ' << im.height << "\n255\n";
    for (uint32_t v : im.pixels)
        out << char(v >> 16) << char(v >> 8) << char(v);
    return path;
}

// Runs ImageMagick's convert with the arguments; fails the test when it fails.
inline void Convert(const std::string& arguments) {
    EXPECT_TRUE(TestSupport::RunCommand("convert " + arguments + " 2>&1")) << arguments;
}

// The whole map drawn at its current zoom; pixels it leaves undrawn are (1, 254, 3).
inline QImage DrawWhole(VSK_MapHandle map) {
    int size[2] = {0, 0};
    EXPECT_TRUE(VSK_GetSize(map, size));
    QImage target(size[0], size[1], QImage::Format_RGB32);
    target.fill(qRgb(1, 254, 3));
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, size[0], size[1]};
    EXPECT_EQ(VSK_Draw(map, &dc, &dest, nullptr, 0, 0), TRUE);
    return target;
}

// The first pixel where two pictures differ, as text for a failure message; "" when equal.
inline std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(a.pixel(x, y) & 0xFFFFFF) + " vs " +
                       std::to_string(b.pixel(x, y) & 0xFFFFFF);
    return "";
}

} // namespace EngineTest
