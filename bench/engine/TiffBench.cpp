// Repainting a 1920 x 1080 view of a TIFF image stored in strips, against the same image stored
// in tiles of 256 x 256 drawn in the same run, warm (pictures made), at zoom 1 and 0.5. The
// strips are libtiff's default (about 8 KiB each: one row of a 2560-pixel RGB image, three of a
// palette image). Target: at most twice the tiled image (counter x_tiled).

#include "TiffSource.h"
#include "VskFixture.h"
#include "WarmRepaint.h"

#include "platform/LibraryLoader.h"

#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kImageWidth = 2560;
constexpr int kImageHeight = 1536;

// Writes the fixture image as a TIFF: 8-bit palette or RGB, in default strips or 256 x 256 tiles.
void WriteTiff(const fs::path& path, const VskFixture::Image& image, bool tiled) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    const bool rgb = image.bitCount == 24;
    const int samples = rgb ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_PALETTE));
    std::vector<uint16_t> red(256), green(256), blue(256);
    if (!rgb) {
        for (size_t i = 0; i < image.palette.size(); ++i) {
            red[i] = uint16_t(image.palette[i].rgbRed * 257);
            green[i] = uint16_t(image.palette[i].rgbGreen * 257);
            blue[i] = uint16_t(image.palette[i].rgbBlue * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // The image's rows as the file holds them: top row first, red, green, blue.
    const auto row = [&](int y, int x0, int count, uint8_t* out) {
        for (int x = x0; x < x0 + count; ++x) {
            const uint32_t v = x < image.width && y < image.height ? image.At(x, y) : 0;
            if (rgb) {
                *out++ = uint8_t(v >> 16);
                *out++ = uint8_t(v >> 8);
                *out++ = uint8_t(v);
            } else {
                *out++ = uint8_t(v);
            }
        }
    };
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(256));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(256));
        std::vector<uint8_t> tile(size_t(256) * 256 * size_t(samples));
        for (int ty = 0; ty < image.height; ty += 256)
            for (int tx = 0; tx < image.width; tx += 256) {
                for (int y = 0; y < 256; ++y)
                    row(ty + y, tx, 256, tile.data() + size_t(y) * 256 * size_t(samples));
                TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        std::vector<uint8_t> line(size_t(image.width) * size_t(samples));
        for (int y = 0; y < image.height; ++y) {
            row(y, 0, image.width, line.data());
            TIFFWriteScanline(tif, line.data(), uint32_t(y), 0);
        }
    }
    TIFFClose(tif);
}

struct TiffPair {
    std::string strips;
    std::string tiles;
};

TiffPair Files(int bits) {
    const fs::path dir = fs::temp_directory_path() / "talvora-tiff-bench";
    const TiffPair files{(dir / ("strips-" + std::to_string(bits) + ".tif")).string(),
                         (dir / ("tiles-" + std::to_string(bits) + ".tif")).string()};
    if (!fs::exists(files.tiles)) {
        fs::create_directories(dir);
        const VskFixture::Image image = VskFixture::MakeImage(kImageWidth, kImageHeight, bits, 9);
        WriteTiff(files.strips, image, false);
        WriteTiff(files.tiles, image, true);
    }
    return files;
}

void StripTiffRepaint(benchmark::State& state, int bits, double zoom) {
    Engine::TiffLibrary::Process().OverrideForTesting(
        std::make_unique<Platform::LibraryLoader>(VASKVIEW32_TIFF_LIBRARY));
    const TiffPair files = Files(bits);
    WarmRepaintAgainst(state, files.strips, files.tiles, zoom, "tiled");
}
BENCHMARK_CAPTURE(StripTiffRepaint, Zoom1_8bit, 8, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StripTiffRepaint, Zoom1_24bit, 24, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StripTiffRepaint, Zoom05_8bit, 8, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StripTiffRepaint, Zoom05_24bit, 24, 0.5)->Unit(benchmark::kMillisecond);

} // namespace
