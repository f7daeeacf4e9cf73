// Opens the input as a mosaic file in a folder that holds a few sheets (a.vsk, b.bmp, c.pcx,
// d.vsk of 24 bits) and draws, reads and converts across its sheets at several zooms, then
// copies it.

#include "MapHandle.h"
#include "MapSettings.h"
#include "MosaicSource.h"

#include "ImageFiles.h"
#include "VskFixture.h"

#include "platform/DeviceContext.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// Writes the four 40 x 20 sheets and returns their folder. The process id in the folder's name
// keeps fuzz processes running side by side from overwriting each other's files.
std::filesystem::path SheetFolder() {
    auto folder =
        std::filesystem::temp_directory_path() / ("fuzz-mosaic-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    using namespace VskFixture;
    MapSpec spec;
    spec.image = MakeImage(40, 20, 8, 1);
    WriteFile(folder / "a.vsk", Write(spec).bytes);
    spec.image = MakeImage(40, 20, 24, 2);
    WriteFile(folder / "d.vsk", Write(spec).bytes);
    // Still the 24-bit picture of d.vsk, so b.bmp shows the same image. A row takes 40 * 3 = 120
    // bytes, a multiple of four, so it needs no padding in the bitmap.
    const auto bits = spec.image.BottomUpBits();
    std::vector<uint8_t> bmp(54, 0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixels start after the 14-byte file header and the 40-byte info header: 14 + 40 = 54.
    put32(10, 54);
    put32(14, 40);
    put32(18, 40);
    // A positive height means rows stored bottom-up, which is the order of the bits appended
    // below.
    put32(22, 20);
    bmp[26] = 1;
    bmp[28] = 24;
    bmp.insert(bmp.end(), bits.begin(), bits.end());
    WriteFile(folder / "b.bmp", bmp);
    WriteFile(folder / "c.pcx", WritePcx(MakeImage(40, 20, 4, 3), {1, 4, 0, 0}));
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The sheets are written once per process; each input replaces only m.qmf.
    static const std::filesystem::path folder = SheetFolder();
    const auto path = folder / "m.qmf";
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the handle opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    auto handle = Engine::MapHandle::Create(path.c_str(), true);
    if (!handle)
        return 0;
    QImage target(24, 24, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT view{0, 0, 24, 24};
    uint8_t pixel[4];
    for (double zoom : {1.0, 0.5, 2.0}) {
        Engine::SetZoom(*handle, zoom);
        const int64_t w = handle->zoomedWidth, h = handle->zoomedHeight;
        // Views at the origin, starting outside the image, over the bottom edge (from h - 10, 24
        // rows reach 14 past it) and from the middle.
        for (const auto& [x, y] :
             {std::pair<int64_t, int64_t>{0, 0}, {-5, -9}, {w - 30, h - 10}, {w / 2, h / 2}})
            Engine::DrawMosaic(*handle, dc, view, nullptr, x, y);
        for (const auto& [x, y] :
             {std::pair<double, double>{0, 0}, {w - 1.0, h - 1.0}, {w / 2.0, h / 3.0}, {-1, 3}})
            for (bool withColor : {false, true})
                handle->ReadPixel(x, y, pixel, withColor);
        for (DWORD flags : {0u, 0x10u, 0x20u}) {
            // The point lies just outside the image: one column past the last and three rows above
            // the first.
            const Coord corner{VSK_KIND_MAPPIXEL | flags, 0, double(w), -3};
            Coord world = handle->mosaic->WorldKind();
            handle->mosaic->Transform(corner, world);
            Coord back{VSK_KIND_MAPPIXEL | flags, 0, 0, 0};
            handle->mosaic->Transform(world, back);
        }
    }
    // The copy is taken with the loop's last zoom, 2.0, still set.
    Engine::SetDimmer(*handle, 100);
    if (auto copy = Engine::MapHandle::Copy(*handle))
        Engine::DrawMosaic(*copy, dc, view, nullptr, 0, 0);
    return 0;
}
