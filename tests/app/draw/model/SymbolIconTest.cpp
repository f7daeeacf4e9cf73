// Symbol icons: the name index, the folder set, loading pictures (checked against ImageMagick),
// names from drawing files, the placeholder and display names.

#include "DrawTestData.h"

#include "BmpFiles.h"

#include "draw/model/SymbolIcon.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

using namespace SymbolIcon;
using DrawTestData::Convert;
using DrawTestData::ScratchFolder;

namespace {

// Exercises symbol icons from the name index up to the shown name. The index tests use in-memory
// placeholders from Named, while the loading tests have ImageMagick write files into a scratch
// folder, load them and compare pixel by pixel through Difference. The folder set is shared by the
// whole process: looking up a full path adds an icon to it, so tests that count its entries must
// allow for more than the prepared files.
std::unique_ptr<AbstractSI> Named(const std::string& name) {
    return std::make_unique<PseudoSI>(name);
}

// Where the pictures differ, as a text; empty when they are equal.
std::string Difference(const QImage& picture, const QImage& expected) {
    // Sizes come first, because the loops below read both pictures at the coordinates of the first
    // one.
    if (picture.size() != expected.size())
        return "size";
    // The first differing pixel ends the search, with the actual value before the expected one as
    // decimal ARGB numbers. Red where white is expected at column 3, row 2 gives "3,2: 4294901760
    // 4294967295".
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != expected.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(picture.pixel(x, y)) + " " +
                       std::to_string(expected.pixel(x, y));
    return std::string();
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadAll(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for output truncates, so a shorter text written under the same name leaves no tail of
// the longer one. The temporary stream closes at the end of the statement, which puts the bytes in
// the file before the caller loads it.
void WriteAll(const std::filesystem::path& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

} // namespace

TEST(IndexedSetTest, FindsByNameWithoutRegardToCaseAndKeepsInsertionOrder) {
    Set::IndexedSet set;
    // Out of alphabetical order on purpose: a set that sorted its items would give A.bmp position
    // 0 instead of 1.
    for (const char* name : {"b.bmp", "A.bmp", "c.bmp"})
        set.Insert(Named(name));
    const struct {
        const char* sought;
        size_t index;
    } cases[] = {{"b.bmp", 0}, {"A.bmp", 1}, {"a.BMP", 1}, {"C.Bmp", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sought);
        ASSERT_NE(set.Find(c.sought), nullptr);
        EXPECT_EQ(set.Find(c.sought), set.GetItem(c.index));
        // No item has position 99, so the comparison below fails unless IndexOf writes the result.
        size_t index = 99;
        EXPECT_TRUE(set.IndexOf(set.Find(c.sought), index));
        EXPECT_EQ(index, c.index);
    }
    // The two misses lie at either end of the search: "d.bmp" sorts behind all three names,
    // "0.bmp" before them.
    EXPECT_EQ(set.Find("d.bmp"), nullptr);
    EXPECT_EQ(set.Find("0.bmp"), nullptr);
    // Three items take positions 0 to 2; one past the end gives null.
    EXPECT_EQ(set.GetItem(3), nullptr);
    // IndexOf goes by the object, not by its name: this one is called like item 0 but was never
    // inserted.
    const PseudoSI stranger("b.bmp");
    size_t index = 0;
    EXPECT_FALSE(set.IndexOf(&stranger, index));

    // A name above every other one lies at the end of the index.
    set.Insert(Named("zz.bmp"));
    // Fourth insertion, so position 3, whatever its place in the name order.
    EXPECT_EQ(set.Find("ZZ.BMP"), set.GetItem(3));
    // An equal name goes before the ones there: it is found from then on.
    set.Insert(Named("B.BMP"));
    // The fifth insertion takes position 4, and the older "b.bmp" keeps position 0 although the
    // lookup no longer reaches it.
    EXPECT_EQ(set.Find("b.bmp"), set.GetItem(4));
}

// Only the sign of the result counts, with 0 for names that differ in case alone. Names are
// single-byte text: \xC4 is a capital A umlaut, which a comparison of byte values would put behind
// all ASCII letters and so behind "Bach.bmp".
TEST(IndexedSetTest, OrdersNamesCaseInsensitivelyAndByGermanRules) {
    EXPECT_LT(Set::CompareNames("apfel", "Birne"), 0);
    EXPECT_GT(Set::CompareNames("Zaun", "apfel"), 0);
    EXPECT_EQ(Set::CompareNames("KIRCHE.bmp", "kirche.BMP"), 0);
    // Umlauts sort with their base letters, not after z.
    EXPECT_LT(Set::CompareNames("\xC4hre.bmp", "Bach.bmp"), 0);
}

TEST(FolderSetTest, HoldsTheFolderPicturesInNameOrderAndNothingElse) {
    // Regular picture files in name order; the others are skipped without blocking on the FIFO.
    ASSERT_GE(GetFolderSetCount(), std::size(DrawTestData::kFolderIcons));
    // The expected names are listed in the order the set must have, so position i has to match
    // entry i. The count above is a lower bound only, since the path lookup in GetByNameTest adds
    // to the same set.
    for (size_t i = 0; i < std::size(DrawTestData::kFolderIcons); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(GetByIndex(i), nullptr);
        EXPECT_EQ(GetByIndex(i)->GetName(), DrawTestData::kFolderIcons[i]);
        size_t index = 99;
        EXPECT_TRUE(IndexInFolderSet(GetByIndex(i), index));
        EXPECT_EQ(index, i);
    }
    for (const char* skipped :
         {"011gross.bmp", ".versteckt.bmp", "015text.bmp", "016ordner.bmp", "017fifo.bmp"})
        EXPECT_EQ(FindInFolderSet(skipped), nullptr) << skipped;
    EXPECT_EQ(FindInFolderSet("010kirche.bmp"), GetByIndex(0));
    EXPECT_EQ(GetByIndex(0)->GetPicture().size(), QSize(24, 20));
}

TEST(LoadFromFileTest, ReadsBitmapsAndPngAsImageMagickDoes) {
    // The prefix at the end of each argument text picks the format ImageMagick writes. The
    // 33-pixel rows of the 8-bit picture are padded to 36 bytes in the file, so a reader that
    // forgot the padding would shift each row against the one before.
    const struct {
        const char* name;
        const char* convert;
    } cases[] = {
        {"1bit.bmp", "-size 64x64 xc:white -fill black -draw 'rectangle 4,4 20,30' "
                     "-type bilevel BMP3:"},
        {"4bit.bmp", "-size 40x30 xc:white -fill red -draw 'rectangle 4,4 20,25' -fill blue "
                     "-draw 'circle 30,15 35,20' -colors 16 -type Palette BMP3:"},
        {"8bit.bmp", "-size 33x17 gradient:red-blue -colors 200 -type Palette -compress None "
                     "BMP3:"},
        {"rle8.bmp", "-size 64x64 gradient:red-blue -colors 100 -type Palette -compress RLE "
                     "BMP3:"},
        {"24bit.bmp", "-size 64x63 gradient:yellow-navy -type TrueColor BMP3:"},
        {"32bit.bmp", "-size 31x64 gradient:red-green -alpha set -channel A -evaluate set 50% "
                      "+channel -type TrueColorAlpha BMP:"},
        {"bild.png", "-size 20x12 gradient:white-purple PNG24:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = ScratchFolder() / c.name;
        ASSERT_TRUE(Convert(c.convert, file));
        // The reference is read back from the written file, not from the drawing arguments, so
        // colours lost in reducing the palette are the same on both sides.
        const auto expected = TestSupport::ReadWithImageMagick(file);
        ASSERT_TRUE(expected);
        const auto icon = LoadFromFile(ScratchFolder(), c.name);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetName(), c.name);
        // The pixels without alpha, which ImageMagick leaves out.
        EXPECT_EQ(Difference(icon->GetPicture().convertToFormat(QImage::Format_RGB32), *expected),
                  "");
    }
}

TEST(LoadFromFileTest, ReadsTopDownBitmaps) {
    // ImageMagick writes none: the bitmap is written by hand, rows from the top.
    const int width = 5, height = 3;
    const std::vector<RGBQUAD> palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}};
    // Bitmap rows are padded to four bytes: 5 pixels of 8 bits take 8 bytes, 24 for the three
    // rows. The padding stays zero.
    std::vector<uint8_t> bits(static_cast<size_t>(Platform::DibView::Stride(width, 8) * height));
    // The palette indices run diagonally: row 0 is 0 1 2 0 1, row 2 is 2 0 1 2 0. Top and bottom
    // rows differ, so a picture loaded upside down fails.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[static_cast<size_t>(y * Platform::DibView::Stride(width, 8) + x)] =
                static_cast<uint8_t>((x + y) % 3);
    // The negative height marks the rows as running from the top. The view takes a bare pointer to
    // the pixels, so the vector must outlive it.
    const Platform::DibView dib{width, -height, 8, palette, bits.data()};
    ASSERT_TRUE(TestSupport::WriteBmp(ScratchFolder() / "oben.bmp", dib));
    const auto icon = LoadFromFile(ScratchFolder(), "oben.bmp");
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->GetPicture().size(), QSize(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(icon->GetPicture().pixel(x, y), dib.Pixel(x, y)) << x << "," << y;
}

TEST(LoadFromFileTest, RefusesLargePicturesAndBrokenFiles) {
    // The limit is 64 pixels on each side, tested at the limit and one beyond it in either
    // direction. The GIF is small enough and is refused for its format.
    const struct {
        const char* name;
        const char* convert;
        bool accepted;
    } sizes[] = {
        {"64x64.bmp", "-size 64x64 xc:red BMP3:", true},
        {"65x64.bmp", "-size 65x64 xc:red BMP3:", false},
        {"64x65.bmp", "-size 64x65 xc:red BMP3:", false},
        {"65x64.png", "-size 65x64 xc:red PNG24:", false},
        {"bild.gif", "-size 8x8 xc:red GIF:", false},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Convert(c.convert, ScratchFolder() / c.name));
        EXPECT_EQ(LoadFromFile(ScratchFolder(), c.name) != nullptr, c.accepted);
    }
    // Every file cut short, in the header, the palette or the pixels.
    const struct {
        const char* name;
        const char* convert;
    } whole[] = {
        {"ganz8.bmp", "-size 30x30 gradient:red-blue -colors 50 -type Palette -compress None "
                      "BMP3:"},
        {"ganzrle.bmp", "-size 30x30 gradient:red-blue -colors 50 -type Palette -compress RLE "
                        "BMP3:"},
        {"ganz24.bmp", "-size 30x30 gradient:red-blue -type TrueColor BMP3:"},
        {"ganz.png", "-size 30x30 gradient:red-blue PNG24:"},
    };
    for (const auto& c : whole) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Convert(c.convert, ScratchFolder() / c.name));
        const QByteArray bytes = ReadAll(ScratchFolder() / c.name);
        // A bitmap starts with a 14-byte and a 40-byte header, so 10 ends in the first, 30 in the
        // second and 60 just behind both. The last length drops a single byte: in the 24-bit file,
        // whose rows of 90 bytes are padded to 92, that is mere padding, and the file is refused
        // all the same.
        for (const qsizetype length : {qsizetype(0), qsizetype(10), qsizetype(30), qsizetype(60),
                                       bytes.size() / 2, bytes.size() - 1}) {
            SCOPED_TRACE(length);
            WriteAll(ScratchFolder() / "kurz", bytes.left(length));
            EXPECT_EQ(LoadFromFile(ScratchFolder(), "kurz"), nullptr);
        }
    }
}

TEST(GetByNameTest, FindsFolderIconsThenPathsThenPlaceholders) {
    EXPECT_EQ(GetByName("020BAUM.bmp", false), GetByIndex(1));

    // A full path that names a picture joins the folder set under that path.
    const std::filesystem::path outside = ScratchFolder() / "aussen.bmp";
    ASSERT_TRUE(Convert("-size 12x12 xc:orange BMP3:", outside));
    // The file exists, so the lookup loads it even without `create`; the flag matters only when
    // nothing is found.
    AbstractSI* added = GetByName(outside.string(), false);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<DefaultSI*>(added), nullptr);
    EXPECT_EQ(added->GetName(), outside.string());
    EXPECT_EQ(FindInFolderSet(outside.string()), added);
    EXPECT_EQ(GetByName(outside.string(), true), added);

    // A name no file answers: the same placeholder every time, and only with `create`.
    EXPECT_EQ(GetByName("fehlt.bmp", false), nullptr);
    AbstractSI* placeholder = GetByName("fehlt.bmp", true);
    ASSERT_NE(dynamic_cast<PseudoSI*>(placeholder), nullptr);
    EXPECT_EQ(placeholder->GetName(), "fehlt.bmp");
    // Addresses are compared: placeholders share one picture rather than holding copies.
    EXPECT_EQ(&placeholder->GetPicture(), &GetPseudoPicture());
    EXPECT_EQ(GetByName("fehlt.bmp", true), placeholder);
    // Once made, the placeholder is found without `create` and in any case, yet it stays out of
    // the folder set.
    EXPECT_EQ(GetByName("FEHLT.BMP", false), placeholder);
    EXPECT_EQ(FindInFolderSet("fehlt.bmp"), nullptr);
}

TEST(GetByNameTest, OpensOnlySmallRegularFilesUnderFullPaths) {
    // Each name would give an icon (or block) if it were opened as it stands.
    const std::filesystem::path scratch = ScratchFolder();
    const std::filesystem::path fifo = scratch / "fifo.bmp";
    // mkfifo fails if the name is taken, so the scratch folder must not hold this file yet.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(scratch / "ordner.bmp");
    // A valid 16 x 16 bitmap followed by 100 MB (sparse) of nothing.
    const std::filesystem::path huge = scratch / "riesig.bmp";
    ASSERT_TRUE(Convert("-size 16x16 xc:green BMP3:", huge));
    // Growing the file keeps the valid bitmap at its start, so only the file size can be the
    // reason for refusing it.
    std::filesystem::resize_file(huge, 100'000'000);
    // A picture in the current folder, named without a folder.
    ASSERT_TRUE(Convert("-size 16x16 xc:green BMP3:", scratch / "hier.bmp"));
    // The current folder belongs to the whole process and is put back at the end. Up to there only
    // EXPECT checks are used, as a failing ASSERT would return before that.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch);

    // The FIFO last: opened as it stands, it would block until a writer comes.
    const std::string names[] = {"/dev/zero",   (scratch / "ordner.bmp").string(),
                                 huge.string(), "hier.bmp",
                                 "./hier.bmp",  fifo.string()};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        AbstractSI* icon = GetByName(name, true);
        // Reading /dev/zero to its end never finishes, and reading 100 MB takes time; the limit
        // catches a lookup that starts on either.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_NE(dynamic_cast<PseudoSI*>(icon), nullptr);
        EXPECT_EQ(icon->GetName(), name);
        EXPECT_EQ(FindInFolderSet(name), nullptr);
    }
    std::filesystem::current_path(previous);
}

TEST(PlaceholderTest, IsAWhiteSquareWithAFrameAndAQuestionMark) {
    const QImage& picture = GetPseudoPicture();
    ASSERT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(picture.pixel(8, 8), qRgb(255, 255, 255));
    // The middle of each side, one pixel in from the edge of the 32-pixel square.
    for (const QPoint frame : {QPoint(1, 16), QPoint(30, 16), QPoint(16, 1), QPoint(16, 30)})
        EXPECT_EQ(picture.pixel(frame), qRgb(0, 0, 0)) << frame.x() << "," << frame.y();
    int dark = 0;
    // Counts dark pixels in the middle 16 by 16 block, adding 1 for each true comparison. The
    // frame lies outside the block and cannot add to the count.
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 5); // the question mark
}

TEST(DisplayNameTest, StripsLeadingDigitsAndExtensionExceptFromPaths) {
    // Leading digits go first, then everything from the last dot: "7a.b.bmp" becomes "a.b.bmp" and
    // then "a.b". A plain name without a dot shows nothing at all, and a name with a folder
    // separator is shown unchanged.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"012Kirche.bmp", "Kirche"},
        {"Kirche.bmp", "Kirche"},
        {"7a.b.bmp", "a.b"},
        {"123", ""},
        {"Kirche", ""},
        {"12.bmp", ""},
        {"C:\\x\\y.bmp", "C:\\x\\y.bmp"},
        {"/home/x/012y.bmp", "/home/x/012y.bmp"},
    };
    for (const auto& c : cases) {
        const PseudoSI icon(c.name);
        EXPECT_EQ(GetDisplayName(&icon), c.shown) << c.name;
    }
    EXPECT_EQ(GetDisplayName(nullptr), "");
}
