// Windows bitmaps, PCX and TIFF images as maps: every form the engine accepts decodes as
// ImageMagick reads the file, every other form does not open, and broken files neither crash nor
// show pixels they do not hold.

#include "ImageFiles.h"
#include "ImageTestSupport.h"

#include <fstream>
#include <functional>

namespace {

using namespace EngineTest;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

fs::path Pcx(const fs::path& path, int bits, int bitsPerPlane, int planes, int bytesPerLine = 0,
             uint8_t filler = 0) {
    auto image = VskFixture::MakeImage(37, 23, bits, 7);
    // ImageMagick shows two-colour images with 0 as white and 1 as black, whatever their
    // palette; the fixture's palette says the same.
    if (bits == 1)
        image.palette = {RGBQUAD{255, 255, 255, 0}, RGBQUAD{0, 0, 0, 0}};
    VskFixture::WriteFile(
        path, VskFixture::WritePcx(image, {bitsPerPlane, planes, bytesPerLine, filler}));
    return path;
}

// A file made in the folder from the source picture `in.ppm`.
struct Made {
    const char* name;
    int bits; // of the opened map
    std::function<fs::path(const fs::path& dir)> make;
    // ImageMagick reads grey images whose value 0 is white (photometric 0) as if 0 were black;
    // libtiff's own RGBA reader and the TIFF rules show 0 as white. Their reference is
    // ImageMagick's picture inverted.
    bool minIsWhite = false;
};

// "BMP3:b.bmp" writes b.bmp in the folder as BMP3.
fs::path Magick(const fs::path& dir, const std::string& options, const std::string& out) {
    const size_t colon = out.find(':');
    const std::string prefix = colon == std::string::npos ? "" : out.substr(0, colon + 1);
    const fs::path file = dir / out.substr(colon == std::string::npos ? 0 : colon + 1);
    Convert("'" + (dir / "in.ppm").string() + "' " + options + " '" + prefix + file.string() + "'");
    return file;
}

const Made kAccepted[] = {
    {"Bmp1", 1, [](auto& d) { return Magick(d, "-type bilevel", "BMP3:b1.bmp"); }},
    {"Bmp4", 4, [](auto& d) { return Magick(d, "-colors 16 -type Palette", "BMP3:b4.bmp"); }},
    {"Bmp8", 8,
     [](auto& d) { return Magick(d, "-colors 200 -type Palette -compress none", "BMP3:b8.bmp"); }},
    {"Bmp24", 24, [](auto& d) { return Magick(d, "-type TrueColor", "BMP3:b24.bmp"); }},
    {"Pcx1x1", 1, [](auto& d) { return Pcx(d / "p11.pcx", 1, 1, 1); }},
    {"Pcx1x3", 4, [](auto& d) { return Pcx(d / "p13.pcx", 3, 1, 3); }},
    {"Pcx1x4", 4, [](auto& d) { return Pcx(d / "p14.pcx", 4, 1, 4); }},
    {"Pcx8x1", 8, [](auto& d) { return Pcx(d / "p81.pcx", 8, 8, 1); }},
    {"Pcx8x3", 24, [](auto& d) { return Pcx(d / "p83.pcx", 24, 8, 3); }},
    // Lines longer than the row: the bytes beyond its pixels are dropped.
    {"Pcx8x1LongLines", 8, [](auto& d) { return Pcx(d / "l81.pcx", 8, 8, 1, 50, 0xEE); }},
    {"Pcx1x1LongLines", 1, [](auto& d) { return Pcx(d / "l11.pcx", 1, 1, 1, 12, 0xFF); }},
    {"Pcx1x4LongLines", 4, [](auto& d) { return Pcx(d / "l14.pcx", 4, 1, 4, 9, 0xFF); }},
    {"Pcx8x3LongLines", 24, [](auto& d) { return Pcx(d / "l83.pcx", 24, 8, 3, 44, 0xEE); }},
    {"TiffTiled", 24,
     [](auto& d) { return Magick(d, "-define tiff:tile-geometry=16x16 -compress none", "t.tif"); }},
    {"TiffStripsLastShort", 24,
     [](auto& d) { return Magick(d, "-define tiff:rows-per-strip=5", "s.tif"); }},
    {"TiffPalette", 8,
     [](auto& d) { return Magick(d, "-colors 200 -type Palette -compress none", "p.tif"); }},
    {"TiffGrey4MinIsWhite", 4,
     [](auto& d) {
         return Magick(d, "-colorspace Gray -depth 4 -define quantum:polarity=min-is-white",
                       "g.tif");
     },
     true},
    {"TiffRgbLzw", 24, [](auto& d) { return Magick(d, "-type TrueColor -compress lzw", "r.tif"); }},
};

class AcceptedImage : public WithBuiltTiffLibrary, public testing::WithParamInterface<Made> {};

TEST_P(AcceptedImage, DecodesAsImageMagickReadsIt) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(37, 23, 24, 3));
    const fs::path file = GetParam().make(dir_.Path());
    OpenMap map(file.string());
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetBitCount(*map), GetParam().bits);
    EXPECT_EQ(VSK_GetNumLayers(*map), 1);
    EXPECT_STREQ(VSK_GetLayerName(*map, 0), "");
    auto expected = TestSupport::ReadWithImageMagick(file);
    ASSERT_TRUE(expected);
    if (GetParam().minIsWhite)
        expected->invertPixels();
    const QImage drawn = DrawWhole(*map);
    EXPECT_EQ(FirstDifference(drawn, *expected), "");
    // A pixel read gives the colour drawn.
    uint8_t bytes[4];
    const Coord at{VSK_KIND_MAPPIXEL, *map, 36, 22};
    ASSERT_TRUE(VSK_GetDataBytes(*map, &at, bytes, TRUE));
    EXPECT_EQ(qRgb(bytes[2], bytes[1], bytes[0]), drawn.pixel(36, 22));
}

INSTANTIATE_TEST_SUITE_P(Files, AcceptedImage, testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

// Breaks one field of a file that opens.
struct Broken {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
};

fs::path Patched(const fs::path& file, const std::function<void(std::vector<uint8_t>&)>& patch) {
    auto bytes = ReadAll(file);
    EXPECT_GT(bytes.size(), 128u) << file;
    if (bytes.size() > 128)
        patch(bytes);
    const fs::path out = file.parent_path() / ("broken-" + file.filename().string());
    VskFixture::WriteFile(out, bytes);
    return out;
}

// The position of a tag's entry in the first directory of a TIFF file written by ImageMagick;
// its value, or the offset of its values, lies 8 bytes into it.
size_t TiffEntryAt(const std::vector<uint8_t>& b, size_t tag) {
    const auto u16 = [&](size_t at) { return size_t(b[at] | b[at + 1] << 8); };
    const size_t ifd = u16(4) | u16(6) << 16;
    for (size_t i = 0; i < u16(ifd); ++i)
        if (u16(ifd + 2 + 12 * i) == tag)
            return ifd + 2 + 12 * i;
    return 0;
}

fs::path Bmp8(const fs::path& d) {
    return Magick(d, "-colors 200 -type Palette -compress none", "BMP3:b8.bmp");
}
fs::path Bmp24(const fs::path& d) {
    return Magick(d, "-type TrueColor", "BMP3:b24.bmp");
}

const Broken kRefused[] = {
    {"Bmp16Bits", [](auto& d) { return Patched(Bmp24(d), [](auto& b) { b[28] = 16; }); }},
    {"Bmp32Bits", [](auto& d) { return Patched(Bmp24(d), [](auto& b) { b[28] = 32; }); }},
    {"BmpRunLength", [](auto& d) { return Magick(d, "-colors 200 -type Palette", "BMP3:r.bmp"); }},
    {"BmpTopDown", [](auto& d) { return Patched(Bmp24(d), [](auto& b) { Put32(b, 22, -23); }); }},
    {"BmpZeroWidth", [](auto& d) { return Patched(Bmp24(d), [](auto& b) { Put32(b, 18, 0); }); }},
    {"BmpMoreColoursThanBits",
     [](auto& d) { return Patched(Bmp8(d), [](auto& b) { Put32(b, 46, 257); }); }},
    {"BmpInfoHeaderNot40", [](auto& d) { return Patched(Bmp24(d), [](auto& b) { b[14] = 108; }); }},
    {"BmpPaletteCut",
     [](auto& d) { return Patched(Bmp8(d), [](auto& b) { b.resize(54 + 100); }); }},
    // One tile of 40000 x 23 pixels could be neither cached nor zoomed.
    {"BmpTooWide", [](auto& d) { return Patched(Bmp24(d), [](auto& b) { Put32(b, 18, 40000); }); }},
    {"BmpTileBeyond32MiB",
     [](auto& d) {
         return Patched(Bmp24(d), [](auto& b) { Put32(b, 18, 30000), Put32(b, 22, 400); });
     }},
    {"Pcx8x4",
     [](auto& d) { return Patched(Pcx(d / "p.pcx", 24, 8, 3), [](auto& b) { b[65] = 4; }); }},
    {"PcxXmaxBelowXmin",
     [](auto& d) { return Patched(Pcx(d / "p.pcx", 4, 1, 4), [](auto& b) { b[4] = 40; }); }},
    {"PcxYmaxBelowYmin",
     [](auto& d) { return Patched(Pcx(d / "p.pcx", 4, 1, 4), [](auto& b) { b[6] = 30; }); }},
    {"PcxShortOfEndPalette",
     [](auto& d) { return Patched(Pcx(d / "p.pcx", 8, 8, 1), [](auto& b) { b.resize(800); }); }},
    {"PcxTooLarge",
     [](auto& d) {
         return Patched(Pcx(d / "p.pcx", 8, 8, 1), [](auto& b) { b[9] = 0xF0, b[11] = 0x10; });
     }},
    {"TiffOrientation4", [](auto& d) { return Magick(d, "-orient BottomLeft", "o.tif"); }},
    {"TiffPlanarConfiguration2", [](auto& d) { return Magick(d, "-interlace Plane", "p2.tif"); }},
    {"TiffNoRowsPerStrip",
     [](auto& d) {
         return Patched(Magick(d, "-define tiff:rows-per-strip=5", "z.tif"),
                        [](auto& b) { Put32(b, TiffEntryAt(b, 278) + 8, 0); });
     }},
    {"TiffSixteenBits", [](auto& d) { return Magick(d, "-depth 16", "d.tif"); }},
    {"TiffTruncated",
     [](auto& d) {
         return Patched(Magick(d, "-type TrueColor", "t.tif"), [](auto& b) { b.resize(6); });
     }},
};

class RefusedImage : public WithBuiltTiffLibrary, public testing::WithParamInterface<Broken> {};

TEST_P(RefusedImage, DoesNotOpen) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(37, 23, 24, 3));
    const fs::path file = GetParam().make(dir_.Path());
    ASSERT_TRUE(fs::exists(file));
    OpenMap map(file.string());
    EXPECT_FALSE(map);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedImage, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

class ImageSource : public WithBuiltTiffLibrary {};

// The size field of a bitmap is only a hint: the whole image is read however small it claims
// to be.
TEST_F(ImageSource, BitmapSizeFieldIsOnlyAHint) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(37, 23, 24, 3));
    const fs::path file = Patched(Bmp8(dir_.Path()), [](auto& b) { Put32(b, 34, 4); });
    OpenMap map(file.string());
    ASSERT_TRUE(map);
    EXPECT_EQ(FirstDifference(DrawWhole(*map), *TestSupport::ReadWithImageMagick(file)), "");
}

// A strip that cannot be read shows blank, not the pixels of the strip read before it: in an
// image of one strip per tile, and in one wide enough for tiles cut from bands of strips.
TEST_F(ImageSource, UnreadableTiffStripIsBlank) {
    for (const int width : {37, 300}) {
        auto image = VskFixture::MakeImage(width, 23, 24, 3);
        std::fill(image.pixels.begin(), image.pixels.end(), 0x336699u);
        WritePpm(dir_.Path() / "in.ppm", image);
        const fs::path file =
            Patched(Magick(dir_.Path(), "-define tiff:rows-per-strip=5", "s.tif"), [](auto& b) {
                const size_t entry = TiffEntryAt(b, 273);
                ASSERT_NE(entry, 0u);
                const size_t offsets = size_t(b[entry + 8] | b[entry + 9] << 8);
                Put32(b, offsets + 4, 0x7FFFFFF0); // strip 1
            });
        OpenMap map(file.string());
        ASSERT_TRUE(map);
        const std::vector<uint8_t> blue{0x99, 0x66, 0x33};
        for (const int x : {3, width - 1}) {
            EXPECT_EQ(ReadPixel(*map, x, 2, false), blue) << width;                       // strip 0
            EXPECT_EQ(ReadPixel(*map, x, 7, false), std::vector<uint8_t>(3, 0)) << width; // strip 1
            EXPECT_EQ(ReadPixel(*map, x, 12, false), blue) << width;                      // strip 2
        }
    }
}

// An image stored in strips of a few rows draws as its tiled twin draws, at zoom 1 and zoomed
// out: its strips make tiles that allow the same zooms. ImageMagick writes 4-bit grey tiles that
// it does not read back as their strips, so that kind is drawn as ImageMagick reads its strips.
TEST_F(ImageSource, TiffStripsDrawAsTiles) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(600, 90, 24, 5));
    const std::tuple<const char*, std::string, bool> kinds[] = {
        {"rgb", "-type TrueColor", true},
        {"palette", "-colors 200 -type Palette", true},
        {"grey4", "-colorspace Gray -depth 4", false},
        {"bilevel", "-type bilevel", true},
    };
    for (const auto& [name, kind, twin] : kinds) {
        const std::string base = kind + " -compress none ";
        const fs::path stripFile =
            Magick(dir_.Path(), base + "-define tiff:rows-per-strip=3", "s.tif");
        OpenMap strips(stripFile.string());
        OpenMap tiles(
            Magick(dir_.Path(), base + "-define tiff:tile-geometry=16x16", "t.tif").string());
        ASSERT_TRUE(strips && tiles) << name;
        if (!twin) {
            EXPECT_EQ(
                FirstDifference(DrawWhole(*strips), *TestSupport::ReadWithImageMagick(stripFile)),
                "")
                << name;
        }
        for (double zoom : {1.0, 0.5, 0.25}) {
            double stripZoom = zoom, tileZoom = zoom;
            ASSERT_TRUE(VSK_SetZoomFactor(*strips, &stripZoom)) << name;
            ASSERT_TRUE(VSK_SetZoomFactor(*tiles, &tileZoom)) << name;
            EXPECT_EQ(stripZoom, zoom) << name;
            EXPECT_EQ(tileZoom, zoom) << name;
            if (twin) {
                EXPECT_EQ(FirstDifference(DrawWhole(*strips), DrawWhole(*tiles)), "")
                    << name << " at " << zoom;
            }
        }
    }
}

// Without the TIFF library TIFF images do not open; everything else does, and the library is
// bound at the next TIFF image once it is there.
TEST_F(ImageSource, WithoutTiffLibraryOnlyTiffFailsToOpen) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(37, 23, 24, 3));
    const fs::path tiff = Magick(dir_.Path(), "-type TrueColor", "r.tif");
    const fs::path bmp = Bmp24(dir_.Path());
    const fs::path pcx = Pcx(dir_.Path() / "p.pcx", 24, 8, 3);
    const std::string vsk =
        Save(dir_, VskFixture::Write(Spec(VskFixture::Form::C, VskFixture::Coding::Raw, 8)).bytes);

    Engine::TiffLibrary::Process().OverrideForTesting(
        std::make_unique<Platform::LibraryLoader>(dir_.Path() / "libVaskview32_TIFF.so"));
    EXPECT_FALSE(OpenMap(tiff.string()));
    EXPECT_TRUE(OpenMap(bmp.string()));
    EXPECT_TRUE(OpenMap(pcx.string()));
    EXPECT_TRUE(OpenMap(vsk));

    fs::copy_file(VASKVIEW32_TIFF_LIBRARY, dir_.Path() / "libVaskview32_TIFF.so");
    EXPECT_TRUE(OpenMap(tiff.string()));
}

// A grey image of 4 bits whose value 0 is white shows 15 as black.
TEST_F(ImageSource, MinIsWhiteGreyRunsFromWhiteToBlack) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(37, 23, 24, 3));
    OpenMap map(Magick(dir_.Path(),
                       "-colorspace Gray -depth 4 -define quantum:polarity=min-is-white", "g.tif")
                    .string());
    ASSERT_TRUE(map);
    DWORD white = 0, grey = 0, black = 1;
    EXPECT_TRUE(VSK_GetColor(*map, 0, &white));
    EXPECT_TRUE(VSK_GetColor(*map, 5, &grey));
    EXPECT_TRUE(VSK_GetColor(*map, 15, &black));
    EXPECT_EQ(white, 0xFFFFFFu);
    EXPECT_EQ(grey, 0xAAAAAAu);
    EXPECT_EQ(black, 0u);
}

// Image files have no georeference: their pixels convert to nothing.
TEST_F(ImageSource, HasNoGeoreference) {
    WritePpm(dir_.Path() / "in.ppm", VskFixture::MakeImage(37, 23, 24, 3));
    OpenMap map(Bmp24(dir_.Path()).string());
    ASSERT_TRUE(map);
    const Coord pixel{VSK_KIND_MAPPIXEL, *map, 3, 4};
    Coord world{VSK_KIND_GK, 0, 0, 0};
    EXPECT_EQ(VSK_TransformCoordsEx(&pixel, &world), VSK_E_NOGEOREF);
}

} // namespace
