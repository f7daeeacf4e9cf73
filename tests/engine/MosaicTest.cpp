// Mosaics of map sheets: the grid, the names of sheets, the open-sheet list, settings taken
// over from the reference sheet, pixel reads and coordinates across sheets, and the mosaics
// that must not open.

#include "CacheIds.h"
#include "ImageTestSupport.h"
#include "PreparedTileCache.h"
#include "TileCache.h"

#include "platform/DataPathResolver.h"
#include "platform/Numbers.h"

#include <QRect>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace EngineTest;
namespace fs = std::filesystem;

const QRgb kUntouched = qRgb(1, 254, 3);

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An 8-bit map sheet of 40 x 20 pixels (tiles of 32 x 16) whose pixels and palette follow the
// seed.
VskFixture::MapSpec SheetSpec(uint32_t seed, int bits = 8, int width = 40, int height = 20) {
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(width, height, bits, seed);
    return spec;
}

fs::path Sheet(const fs::path& path, uint32_t seed, int bits = 8, int width = 40) {
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(SheetSpec(seed, bits, width)).bytes));
    return path;
}

// A mosaic m.qmf of sheets s0, s1, ... (seeds 1, 2, ...) of 100 m, `columns` to a row from the
// south-west corner.
void Grid(const fs::path& d, int count, int columns) {
    std::string text = "100 100\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "s" + std::to_string(i) + ".vsk";
        Sheet(d / name, uint32_t(i + 1));
        text += std::to_string(i % columns * 100) + " " + std::to_string(i / columns * 100) + " " +
                name + "\n";
    }
    WriteText(d / "m.qmf", text);
}

int OpenFiles() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// The sheet alone, drawn whole with the dimmer given.
QImage SheetPicture(const fs::path& sheet, int dimmer = 255) {
    OpenMap map(sheet.string());
    EXPECT_TRUE(map);
    VSK_SetDimmer(*map, dimmer);
    return DrawWhole(*map);
}

QImage Cell(const QImage& mosaic, int column, int row, int width = 40, int height = 20) {
    return mosaic.copy(QRect(column * width, row * height, width, height));
}

bool Untouched(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kUntouched)
                return false;
    return true;
}

class Mosaic : public WithBuiltTiffLibrary {
protected:
    ~Mosaic() override { Platform::SetDataSetBase({}); }
};

// Three sheets of 10 km on a 2 x 2 grid: the sheet at the larger northing lies in the top row,
// cell (1, 0) has no sheet and stays undrawn. Lines end in CR LF.
TEST_F(Mosaic, GridOfThreeSheets) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1);
    Sheet(d / "b.vsk", 2);
    Sheet(d / "c.vsk", 3);
    WriteText(d / "m.qmf", "10000 10000\r\n3500000 5500000 a.vsk\r\n3510000 5500000 b.vsk\r\n"
                           "3500000.0 5510000 c.vsk  \r\nno numbers here\r\n");
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    int size[2] = {0, 0};
    ASSERT_TRUE(VSK_GetSize(*map, size));
    EXPECT_EQ(size[0], 80);
    EXPECT_EQ(size[1], 40);
    const QImage drawn = DrawWhole(*map);
    EXPECT_EQ(FirstDifference(Cell(drawn, 0, 0), SheetPicture(d / "c.vsk")), "");
    EXPECT_TRUE(Untouched(Cell(drawn, 1, 0)));
    EXPECT_EQ(FirstDifference(Cell(drawn, 0, 1), SheetPicture(d / "a.vsk")), "");
    EXPECT_EQ(FirstDifference(Cell(drawn, 1, 1), SheetPicture(d / "b.vsk")), "");
    EXPECT_TRUE(ReadPixel(*map, 45, 5, true).empty());
    // The mosaic's world is Gauss-Krueger in the zone of its smallest easting.
    const Coord pixel{VSK_KIND_MAPPIXEL, *map, 0, 0};
    Coord world{VSK_KIND_KEEP, 0, 0, 0};
    EXPECT_EQ(VSK_TransformCoordsEx(&pixel, &world), TALVORA_S_OK);
    EXPECT_EQ(world.kind, VSK_KIND_GK);
    EXPECT_EQ(world.context, 3u);
}

// Drawing from a position left of and above the mosaic leaves that part of the target as it
// was and draws the mosaic from its corner.
TEST_F(Mosaic, DrawingFromBeforeTheCornerStartsAtTheEdge) {
    const fs::path& d = dir_.Path();
    Grid(d, 4, 2);
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    const QImage whole = DrawWhole(*map);
    QImage target(140, 60, QImage::Format_RGB32);
    target.fill(kUntouched);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, 140, 60};
    ASSERT_TRUE(VSK_Draw(*map, &dc, &dest, nullptr, -50, -7));
    EXPECT_TRUE(Untouched(target.copy(0, 0, 50, 60)));
    EXPECT_TRUE(Untouched(target.copy(50, 0, 90, 7)));
    EXPECT_EQ(FirstDifference(target.copy(50, 7, 80, 40), whole), "");
    EXPECT_TRUE(Untouched(target.copy(50, 47, 90, 13)));
    EXPECT_TRUE(Untouched(target.copy(130, 0, 10, 60)));
}

// Sheet names are Windows names of the data set when the mosaic lies in it: relative to the
// mosaic's folder, rooted at the data set's base, a drive letter standing for it, without regard
// to case; network names and names leading out of the data set open nothing.
// A sheet larger than its cell stops at the cell's edges: it neither covers the next cell nor
// reaches past the mosaic.
TEST_F(Mosaic, ASheetLargerThanItsCellStaysInIt) {
    const fs::path& d = dir_.Path();
    // The reference sheet (40 x 20) sets the cells; the sheet left of it is 60 x 30.
    Sheet(d / "ref.vsk", 1);
    EXPECT_TRUE(
        VskFixture::WriteFile(d / "big.vsk", VskFixture::Write(SheetSpec(2, 8, 60, 30)).bytes));
    WriteText(d / "m.qmf", "100 100\n100 0 ref.vsk\n0 0 big.vsk\n");
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    QImage target(120, 40, QImage::Format_RGB32);
    target.fill(kUntouched);
    {
        Platform::ImageDeviceContext dc(target);
        const RECT dest{0, 0, 120, 40};
        ASSERT_TRUE(VSK_Draw(*map, &dc, &dest, nullptr, 0, 0));
    }
    EXPECT_EQ(FirstDifference(Cell(target, 0, 0), SheetPicture(d / "big.vsk").copy(0, 0, 40, 20)),
              "");
    EXPECT_EQ(FirstDifference(Cell(target, 1, 0), SheetPicture(d / "ref.vsk")), "");
    EXPECT_TRUE(Untouched(target.copy(80, 0, 40, 40)));
    EXPECT_TRUE(Untouched(target.copy(0, 20, 120, 20)));
}

TEST_F(Mosaic, SheetNamesResolveInTheDataSet) {
    const fs::path base = dir_.Path() / "cd";
    Sheet(base / "b.vsk", 1);
    Sheet(base / "K" / "a.vsk", 2);
    Sheet(base / "a.vsk", 3);
    Sheet(base / "m" / "k" / "a.vsk", 4);
    Sheet(dir_.Path() / "outside.vsk", 5);
    WriteText(base / "m" / "x.qmf", "100 100\n0 0 ..\\B.VSK\n100 0 \\k\\a.vsk\n200 0 E:\\a.vsk\n"
                                    "300 0 k\\a.vsk\n400 0 \\\\server\\share\\a.vsk\n"
                                    "500 0 ..\\..\\outside.vsk\n");
    Platform::SetDataSetBase(base);
    OpenMap map((base / "m" / "x.qmf").string());
    ASSERT_TRUE(map);
    const QImage drawn = DrawWhole(*map);
    EXPECT_EQ(FirstDifference(Cell(drawn, 0, 0), SheetPicture(base / "b.vsk")), "");
    EXPECT_EQ(FirstDifference(Cell(drawn, 1, 0), SheetPicture(base / "K" / "a.vsk")), "");
    EXPECT_EQ(FirstDifference(Cell(drawn, 2, 0), SheetPicture(base / "a.vsk")), "");
    EXPECT_EQ(FirstDifference(Cell(drawn, 3, 0), SheetPicture(base / "m" / "k" / "a.vsk")), "");
    EXPECT_TRUE(Untouched(Cell(drawn, 4, 0)));
    EXPECT_TRUE(Untouched(Cell(drawn, 5, 0)));

    // A mosaic outside the data set keeps its names below its own folder.
    Platform::SetDataSetBase(dir_.Path() / "other");
    OpenMap outside((base / "m" / "x.qmf").string());
    ASSERT_TRUE(outside);
    const QImage own = DrawWhole(*outside);
    EXPECT_TRUE(Untouched(Cell(own, 0, 0)));
    EXPECT_EQ(FirstDifference(Cell(own, 1, 0), SheetPicture(base / "m" / "k" / "a.vsk")), "");
    EXPECT_EQ(FirstDifference(Cell(own, 3, 0), SheetPicture(base / "m" / "k" / "a.vsk")), "");
}

// A 4 x 3 grid drawn whole leaves ten sheets open besides the reference sheet; closing the
// mosaic, and its duplicate, closes every file.
TEST_F(Mosaic, KeepsTenSheetsOpenAndClosesThemAll) {
    const fs::path& d = dir_.Path();
    Grid(d, 12, 4);
    const int before = OpenFiles();
    const VSK_MapHandle map = VSK_Open((d / "m.qmf").string().c_str());
    ASSERT_TRUE(map);
    EXPECT_EQ(OpenFiles(), before + 1);
    const QImage drawn = DrawWhole(map);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(Untouched(Cell(drawn, i % 4, 2 - i / 4))) << i;
    EXPECT_EQ(OpenFiles(), before + 11);

    const VSK_MapHandle copy = VSK_Duplicate(map);
    ASSERT_TRUE(copy);
    VSK_Close(map);
    EXPECT_EQ(FirstDifference(DrawWhole(copy), drawn), "");
    VSK_Close(copy);
    EXPECT_EQ(OpenFiles(), before);
}

// Sheets that leave the open-sheet list keep their decoded tiles and pictures, kept under their
// file: a repaint draws the same, also when a closed sheet's tiles must be read again, and a
// closed sheet's file written anew in the meantime is read anew (an open sheet shows its file as
// it was opened, as any open map does).
TEST_F(Mosaic, SheetsKeepTheirTilesAfterLeavingTheOpenList) {
    const fs::path& d = dir_.Path();
    Grid(d, 12, 4);
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    const Engine::TileCache& tiles = Engine::TileCache::Process();
    const size_t before = tiles.EntryCount();
    const QImage drawn = DrawWhole(*map);
    // Four tiles of each of the twelve sheets, though only eleven are open.
    EXPECT_EQ(tiles.EntryCount(), before + 12 * 4);
    EXPECT_EQ(FirstDifference(DrawWhole(*map), drawn), "");
    EXPECT_EQ(tiles.EntryCount(), before + 12 * 4);

    // s8, drawn first (top left), is the sheet the list closed.
    const uint64_t s8 = Engine::CacheIds::OfFile(d / "s8.vsk");
    Engine::TileCache::Process().Purge(s8);
    Engine::PreparedTileCache::Process().Purge(s8);
    EXPECT_EQ(FirstDifference(DrawWhole(*map), drawn), "");

    // Opening s8 again closed s9, its right neighbour.
    Sheet(d / "s9.vsk", 99);
    const QImage again = DrawWhole(*map);
    EXPECT_EQ(FirstDifference(Cell(again, 1, 0), SheetPicture(d / "s9.vsk")), "");
    EXPECT_NE(FirstDifference(Cell(again, 1, 0), Cell(drawn, 1, 0)), "");
    EXPECT_EQ(FirstDifference(Cell(again, 0, 0), Cell(drawn, 0, 0)), "");
}

// The dimmer, layers and zoom of a mosaic are its reference sheet's; the other sheets take
// them over when they are drawn.
TEST_F(Mosaic, SheetsTakeOverTheDimmer) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1);
    Sheet(d / "b.vsk", 2);
    WriteText(d / "m.qmf", "100 100\n0 0 a.vsk\n100 0 b.vsk\n");
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    DrawWhole(*map);
    EXPECT_TRUE(VSK_SetDimmer(*map, 100));
    EXPECT_EQ(VSK_GetDimmer(*map), 100);
    const QImage drawn = DrawWhole(*map);
    EXPECT_EQ(FirstDifference(Cell(drawn, 0, 0), SheetPicture(d / "a.vsk", 100)), "");
    EXPECT_EQ(FirstDifference(Cell(drawn, 1, 0), SheetPicture(d / "b.vsk", 100)), "");

    const VSK_MapHandle copy = VSK_Duplicate(*map);
    EXPECT_EQ(VSK_GetDimmer(copy), 100);
    EXPECT_TRUE(VSK_SetDimmer(copy, 255));
    EXPECT_EQ(VSK_GetDimmer(*map), 100);
    VSK_Close(copy);
}

// Every repaint shows the colours of the dimmer it is made with, on the open sheets and on those
// drawn from their kept pictures alike, also when the dimmer goes back to one shown before.
TEST_F(Mosaic, EveryRepaintShowsTheDimmerOnEverySheet) {
    const fs::path& d = dir_.Path();
    Grid(d, 12, 4);
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    for (const int dimmer : {255, 100, 255, 40, 100}) {
        VSK_SetDimmer(*map, dimmer); // false when the dimmer is already set
        ASSERT_EQ(VSK_GetDimmer(*map), dimmer);
        const QImage drawn = DrawWhole(*map);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(FirstDifference(Cell(drawn, i % 4, 2 - i / 4),
                                      SheetPicture(d / ("s" + std::to_string(i) + ".vsk"), dimmer)),
                      "")
                << "sheet " << i << ", dimmer " << dimmer;
    }
}

// A sheet never opens as a mosaic, so a mosaic naming itself or another mosaic ends.
TEST_F(Mosaic, SheetsThatAreMosaicsStayEmpty) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1);
    WriteText(d / "self.qmf", "100 100\n0 0 self.qmf\n");
    WriteText(d / "y.qmf", "100 100\n0 0 x.qmf\n100 0 a.vsk\n");
    WriteText(d / "x.qmf", "100 100\n0 0 y.qmf\n100 0 a.vsk\n200 0 x.qmf\n");
    EXPECT_FALSE(OpenMap((d / "self.qmf").string()));
    OpenMap map((d / "x.qmf").string());
    ASSERT_TRUE(map);
    const QImage drawn = DrawWhole(*map);
    EXPECT_TRUE(Untouched(Cell(drawn, 0, 0)));
    EXPECT_EQ(FirstDifference(Cell(drawn, 1, 0), SheetPicture(d / "a.vsk")), "");
    EXPECT_TRUE(Untouched(Cell(drawn, 2, 0)));
}

// Mosaics that describe no usable grid do not open.
TEST_F(Mosaic, UnusableGridsDoNotOpen) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1);
    // 3000 pixels wide: a million of them side by side are wider than an int.
    Sheet(d / "wide.vsk", 2, 8, 3008);
    const std::pair<const char*, std::string> cases[] = {
        {"no sheet size", "a.vsk\n0 0 a.vsk\n"},
        {"width 0", "0 100\n0 0 a.vsk\n"},
        {"negative height", "100 -100\n0 0 a.vsk\n"},
        {"infinite width", "inf 100\n0 0 a.vsk\n"},
        {"width not a number", "nan 100\n0 0 a.vsk\n"},
        {"tiny sheets", "1e-300 1e-300\n0 0 a.vsk\n1 1 a.vsk\n"},
        {"too many cells", "1 1\n0 0 a.vsk\n1000 0 a.vsk\n0 1000 a.vsk\n"},
        {"wider than an int", "1 1\n0 0 wide.vsk\n999999 0 wide.vsk\n"},
        {"no sheet opens", "100 100\n0 0 missing.vsk\n100 0 a.qmf\n"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        WriteText(d / "m.qmf", text);
        EXPECT_FALSE(OpenMap((d / "m.qmf").string())) << name;
    }
    // The largest grid opens.
    WriteText(d / "m.qmf", "1 1\n0 0 a.vsk\n999 999 a.vsk\n");
    EXPECT_TRUE(OpenMap((d / "m.qmf").string()));
}

// A sheet of another kind of pixel cannot answer into a buffer sized for the reference sheet's.
TEST_F(Mosaic, ReadsOnlyPixelsOfTheReferenceKind) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1, 8);
    Sheet(d / "b.vsk", 2, 24);
    WriteText(d / "m.qmf", "100 100\n0 0 a.vsk\n100 0 b.vsk\n");
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    EXPECT_EQ(ReadPixel(*map, 5, 5, false).size(), 1u);
    EXPECT_TRUE(ReadPixel(*map, 45, 5, false).empty());
    const auto image = SheetSpec(2, 24).image;
    EXPECT_EQ(ReadPixel(*map, 45, 5, true), ExpectedBytes(image, 5, 5, true));
}

// Converting into mosaic pixels with flags (fractions, no clamping) takes the same formulas;
// only the way back clamps without the no-clamping flag.
TEST_F(Mosaic, PixelKindsWithFlagsConvert) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1);
    WriteText(d / "m.qmf", "1000 500\n3500000 5500000 a.vsk\n3501000 5500000 a.vsk\n");
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    // Easting 3500512.5 is column 20.5 of 40 pixels per 1000 m, less half a pixel.
    const Coord world{VSK_KIND_GK, 3, 5500250.0, 3500512.5};
    for (DWORD kind : {VSK_KIND_MAPPIXEL, VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS,
                       VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_NOCLAMP,
                       VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP}) {
        Coord pixel{kind, *map, -1, -1};
        EXPECT_EQ(VSK_TransformCoordsEx(&world, &pixel), TALVORA_S_OK) << kind;
        EXPECT_DOUBLE_EQ(pixel.x, 20.0) << kind;
        EXPECT_DOUBLE_EQ(pixel.y, 9.5) << kind;
    }
    const Coord before{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_NOCLAMP, *map, -40.5, 9.5};
    Coord back{VSK_KIND_GK, 3, 0, 0};
    EXPECT_EQ(VSK_TransformCoordsEx(&before, &back), TALVORA_S_OK);
    EXPECT_DOUBLE_EQ(back.y, 3499000.0);
    const Coord clamped{VSK_KIND_MAPPIXEL, *map, -40.5, 9.5};
    EXPECT_EQ(VSK_TransformCoordsEx(&clamped, &back), TALVORA_S_OK);
    EXPECT_DOUBLE_EQ(back.y, 3500012.5);
}

// A mosaic places its pixels at their centres, a map file at their corners. A ground point on
// the mosaic's west or north edge still lies on the mosaic and reads its sheet's edge pixel; one
// on the east or south edge lies beyond it.
TEST_F(Mosaic, GroundOnTheEdgesReadsTheSheetsEdgePixels) {
    const fs::path& d = dir_.Path();
    Sheet(d / "a.vsk", 1);
    Sheet(d / "b.vsk", 2);
    // Two sheets of 40 x 20 pixels of 25 m side by side.
    WriteText(d / "m.qmf", "1000 500\n3500000 5500000 a.vsk\n3501000 5500000 b.vsk\n");
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);
    const struct {
        const char* what;
        double easting, northing;
        uint32_t seed; // of the sheet read, 0 for none
        int x, y;
    } cases[] = {
        {"west edge", 3500000, 5500250, 1, 0, 10},
        {"north edge", 3500012.5, 5500500, 1, 0, 0},
        {"north-west corner", 3500000, 5500500, 1, 0, 0},
        {"inside the south-east corner", 3501999.99, 5500000.01, 2, 39, 19},
        {"east edge", 3502000, 5500250, 0, 0, 0},
        {"south edge", 3500500, 5500000, 0, 0, 0},
        {"west of the west edge", 3499999.99, 5500250, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Coord at{VSK_KIND_GK, 3, c.northing, c.easting};
        BYTE out[4] = {};
        const BOOL read = VSK_GetDataBytes(*map, &at, out, TRUE);
        ASSERT_EQ(read != FALSE, c.seed != 0);
        if (read) {
            EXPECT_EQ(std::vector<uint8_t>(out, out + 4),
                      ExpectedBytes(SheetSpec(c.seed).image, c.x, c.y, true));
        }
    }
}

// TIFF sheets made with GDAL lie where GDAL's virtual mosaic of them puts them, and zoomed reads
// sample them by the map-wide rule.
TEST_F(Mosaic, PlacesTiffSheetsAsGdalDoes) {
    const fs::path& d = dir_.Path();
    // Sheets of 48 x 32 pixels of 25 m: 1200 m x 800 m; tiles of 16 x 16 or strips of 8 rows.
    std::string text = "1200 800\n";
    std::string sheets;
    const int corners[][2] = {
        {3500000, 5500000}, {3501200, 5500000}, {3500000, 5500800}, {3501200, 5500800}};
    for (int i = 0; i < 4; ++i) {
        const auto [x, y] = corners[i];
        const std::string name = "s" + std::to_string(i) + ".tif";
        WritePpm(d / "in.ppm", VskFixture::MakeImage(48, 32, 24, uint32_t(10 + i)));
        const std::string blocks =
            i % 2 ? "-co BLOCKYSIZE=8" : "-co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16";
        ASSERT_TRUE(TestSupport::RunCommand(
            "gdal_translate -q -of GTiff " + blocks + " -a_srs EPSG:31467 -a_ullr " +
            std::to_string(x) + " " + std::to_string(y + 800) + " " + std::to_string(x + 1200) +
            " " + std::to_string(y) + " '" + (d / "in.ppm").string() + "' '" + (d / name).string() +
            "' 2>&1"));
        text += std::to_string(x) + " " + std::to_string(y) + " " + name + "\n";
        sheets += " '" + (d / name).string() + "'";
    }
    WriteText(d / "m.qmf", text);
    ASSERT_TRUE(TestSupport::RunCommand("gdalbuildvrt -q '" + (d / "m.vrt").string() + "'" +
                                        sheets + " 2>&1"));
    OpenMap map((d / "m.qmf").string());
    ASSERT_TRUE(map);

    // Pixel centres across the mosaic, as GDAL reads them.
    std::ostringstream points;
    std::vector<std::pair<double, double>> at;
    for (int row = 1; row < 64; row += 5)
        for (int column = 2; column < 96; column += 7) {
            const double easting = 3500000 + (column + 0.5) * 25;
            const double northing = 5501600 - (row + 0.5) * 25;
            at.emplace_back(easting, northing);
            points << Platform::FormatFixed(easting, 3) << ' ' << Platform::FormatFixed(northing, 3)
                   << '\n';
        }
    WriteText(d / "points.txt", points.str());
    const auto values =
        TestSupport::RunCommand("gdallocationinfo -valonly -geoloc '" + (d / "m.vrt").string() +
                                "' < '" + (d / "points.txt").string() + "'");
    ASSERT_TRUE(values);
    std::istringstream in(*values);
    for (const auto& [easting, northing] : at) {
        int r = -1, g = -1, b = -1;
        in >> r >> g >> b;
        const Coord world{VSK_KIND_GK, 3, northing, easting};
        std::vector<uint8_t> bytes(3);
        ASSERT_TRUE(VSK_GetDataBytes(*map, &world, bytes.data(), FALSE)) << easting << northing;
        EXPECT_EQ(bytes, (std::vector<uint8_t>{uint8_t(b), uint8_t(g), uint8_t(r)}))
            << easting << " " << northing;
    }

    // Zoomed pixel X shows mosaic pixel floor((X + 0.5) / zoom), also once the sheets were
    // drawn at that zoom.
    std::vector<std::vector<uint8_t>> unzoomed(96 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            unzoomed[size_t(y * 96 + x)] = ReadPixel(*map, x, y, false);
    for (double zoom : {0.5, 2.0}) {
        double used = zoom;
        ASSERT_TRUE(VSK_SetZoomFactor(*map, &used));
        ASSERT_EQ(used, zoom);
        DrawWhole(*map);
        int size[2];
        VSK_GetSize(*map, size);
        ASSERT_EQ(size[0], int(96 * zoom));
        for (int y = 0; y < size[1]; y += 3)
            for (int x = 0; x < size[0]; x += 3) {
                const int sx = int(std::floor((x + 0.5) / zoom));
                const int sy = int(std::floor((y + 0.5) / zoom));
                EXPECT_EQ(ReadPixel(*map, x, y, false), unzoomed[size_t(sy * 96 + sx)])
                    << "zoom " << zoom << " at " << x << ", " << y;
            }
    }
}

} // namespace
