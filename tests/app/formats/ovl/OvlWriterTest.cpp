// The OVL writer over the drawing tree, as the drawing page saves through the registry: the file
// of a mixed drawing byte for byte, the format's cases, sizes in metres on a map window, failed
// saves, and the files read by Python's configparser with their points against the geodetic
// reference table made with PROJ.

#include "OvlTestFiles.h"

#include "MapWindowStub.h"
#include "VskFixture.h"

#include "draw/model/Painters.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "platform/Numbers.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <fstream>
#include <sstream>

using namespace UD4;
using namespace OvlTest;
using QntTest::Drawing;

namespace {

// The symbol sections of a file's text: everything before "[Overlay]".
std::string SymbolSections(const std::string& text) {
    // Without that line find answers npos and substr gives the whole text, so a file lacking the
    // section fails the comparison. The line feed is part of the search: a drawing's text such as
    // "[Overlay] Symbols=99" goes on after the bracket and does not cut the sections short.
    return text.substr(0, text.find("[Overlay]\n"));
}

} // namespace

// The file of a mixed drawing, byte for byte, whatever the locale.
TEST_F(OvlFiles, MixedDrawingMatchesTheGoldenFile) {
    // The raw bytes, not the text with "\n" for CR LF, so the line ends are compared too.
    const std::string golden = QntTest::ReadFile(kData / "mixed.ovl");
    // An empty golden file would match an empty output.
    ASSERT_FALSE(golden.empty());
    // The German locale has a decimal comma: a number formatted through the C library's locale
    // would come out as "10,500000" and break the comparison.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // setlocale answers null for a locale the system lacks, and the loop would then run twice
        // under the same one.
        ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << "the locale is not generated";
        Drawing d;
        BuildMixed(d);
        const auto path = dir.Path() / "mixed.ovl";
        ASSERT_TRUE(d.Save(path));
        EXPECT_EQ(QntTest::ReadFile(path), golden);
    }
    // The locale belongs to the whole process, so later tests would inherit the German one.
    std::setlocale(LC_ALL, "C");
}

// The format's cases, each a small drawing and the symbol sections it gives.
TEST_F(OvlFiles, WritesTheFormatsCases) {
    // One row of the table: what names the case in a failure, build fills an empty drawing, and
    // sections is the exact text expected before "[Overlay]", with CR LF already turned into "\n".
    struct Case {
        const char* what;
        std::function<void(Drawing&)> build;
        std::string sections;
    } cases[] = {
        {"a circle of radius 10 is 20 wide, in a section of each point, the last first",
         [](Drawing& d) {
             // The radius is doubled into Width and Height, 2 * 10 = 20. The point at 10/50 was
             // given first and comes out as Symbol 2.
             d.AddElement(std::make_unique<Painter::Circle>(),
                          [](Attribute::Model& m) {
                              m.radius = SizeValue{10, false};
                          },
                          {Wgs84(10, 50), Wgs84(11, 51)});
         },
         "[Symbol 1]\nTyp=6\nGroup=1\nCol=8\nArea=2\nZoom=1\nWidth=20\nHeight=20\nSize=103\n"
         "Dir=100\nXKoord=11.000000\nYKoord=51.000000\n"
         "[Symbol 2]\nTyp=6\nGroup=1\nCol=8\nArea=2\nZoom=1\nWidth=20\nHeight=20\nSize=103\n"
         "Dir=100\nXKoord=10.000000\nYKoord=50.000000\n"},
        {"a closed area of four points ends where it began; Col and Area are the fill's",
         [](Drawing& d) {
             // Four corners give Punkte=5, since point 0 is repeated as point 4. The line colour
             // is set to something other than the fill's so that a mix-up of the two would show in
             // Col.
             d.AddElement(std::make_unique<Painter::Area>(),
                          [](Attribute::Model& m) {
                              m.lineColour = 0x0000FF;
                              m.fillColour = 0xFFFF00;
                              m.fillStyle = 4;
                          },
                          {Wgs84(10, 50), Wgs84(10.5, 50), Wgs84(10.5, 50.5), Wgs84(10, 50.5)});
         },
         "[Symbol 1]\nTyp=4\nGroup=1\nCol=9\nArea=6\nZoom=1\nSize=103\nPunkte=5\n"
         "XKoord0=10.000000\nYKoord0=50.000000\nXKoord1=10.500000\nYKoord1=50.000000\n"
         "XKoord2=10.500000\nYKoord2=50.500000\nXKoord3=10.000000\nYKoord3=50.500000\n"
         "XKoord4=10.000000\nYKoord4=50.000000\n"},
        {"a line has Art and no Area; points that do not convert are left out",
         [](Drawing& d) {
             // Of the four points the map pixel and the UTM one drop out. The remaining two are
             // numbered 0 and 1 without gaps, and Punkte counts what is written, not what the line
             // holds. The last point checks that negative degrees keep their sign.
             d.AddElement(std::make_unique<Painter::Line>(),
                          [](Attribute::Model& m) {
                              m.lineStyle = 4;
                              m.lineWidth = 0;
                              m.lineColour = 0;
                          },
                          {Coord{VSK_KIND_MAPPIXEL, 0, 5, 5}, Wgs84(10, 50),
                           Coord{VSK_KIND_UTM, 32, 5540000, 32500000}, Wgs84(-10.25, -50.5)});
         },
         "[Symbol 1]\nTyp=3\nGroup=1\nCol=5\nZoom=1\nSize=100\nArt=4\nPunkte=2\n"
         "XKoord0=10.000000\nYKoord0=50.000000\nXKoord1=-10.250000\nYKoord1=-50.500000\n"},
        {"a bitmap symbol writes nothing; folders number the groups of their objects",
         [](Drawing& d) {
             // Stands first in the tree on purpose: the polygon after it is still Symbol 1, so a
             // skipped object uses up no number.
             d.AddElement(std::make_unique<Painter::IconSymbol>(), [](Attribute::Model&) {},
                          {Wgs84(10, 50)});
             QTreeWidgetItem* a = d.AddFolder("A");
             QTreeWidgetItem* b = d.AddFolder("B", a);
             // An empty folder adds no section of its own.
             d.AddFolder("C", b);
             // Sections follow the tree and not the order of creation by level: B lies inside A
             // ahead of A's own polygon, so the groups come out as 3, 2 and 1, with 1 for objects
             // outside any folder.
             d.AddElement(
                 std::make_unique<Painter::RegularPolygon>(), [](Attribute::Model&) {},
                 {Wgs84(10, 50)}, true, b);
             d.AddElement(
                 std::make_unique<Painter::RegularPolygon>(), [](Attribute::Model&) {},
                 {Wgs84(10, 50)}, true, a);
             d.AddElement(std::make_unique<Painter::RegularPolygon>(), [](Attribute::Model&) {},
                          {Wgs84(10, 50)});
         },
         "[Symbol 1]\nTyp=5\nGroup=3\nCol=8\nArea=2\nZoom=1\nWidth=10\nHeight=10\nSize=103\n"
         "Dir=100\nXKoord=10.000000\nYKoord=50.000000\n"
         "[Symbol 2]\nTyp=5\nGroup=2\nCol=8\nArea=2\nZoom=1\nWidth=10\nHeight=10\nSize=103\n"
         "Dir=100\nXKoord=10.000000\nYKoord=50.000000\n"
         "[Symbol 3]\nTyp=5\nGroup=1\nCol=8\nArea=2\nZoom=1\nWidth=10\nHeight=10\nSize=103\n"
         "Dir=100\nXKoord=10.000000\nYKoord=50.000000\n"},
        {"a text: lines joined by blanks, line breaks and control characters as blanks, the "
         "font size and the rotation in whole degrees",
         [](Drawing& d) {
             d.AddElement(std::make_unique<Painter::Text>(),
                          [](Attribute::Model& m) {
                              // CR LF becomes one blank, while a lone CR, a lone LF, \x1A and \x81
                              // become one each. The tab stays, and the break at the end leaves
                              // nothing behind. The literal is split because "e" and "f" are hex
                              // digits and would otherwise be read as part of the escape before
                              // them.
                              m.text = "a\r\nb\rc\nd\x1A"
                                       "e\x81"
                                       "f\tg=1 % [Symbol 9]\r\n";
                              m.fontName = "Arial";
                              m.fontSize = 9;
                              // Dir is 100 plus the whole degrees: -1.5 degrees is 358.5 on the
                              // circle, rounded to 359, so 459.
                              m.textRotation = -15;
                          },
                          {Wgs84(10, 50)});
             d.AddElement(std::make_unique<Painter::Text>(),
                          [](Attribute::Model& m) {
                              // The empty first line adds no leading blank. The bracketed words
                              // stay behind "Text=" on the same line, so a reader does not take
                              // them for the start of a section.
                              m.text = "\r\n[Overlay]\r\nSymbols=99";
                              // 359.5 degrees rounds up to 360 and is written as 460; it does not
                              // wrap round to 100.
                              m.textRotation = 3595;
                          },
                          {Wgs84(10, 50)});
         },
         "[Symbol 1]\nTyp=2\nGroup=1\nCol=8\nArea=2\nZoom=1\nSize=113\nFont=1\n"
         "Text=a b c d e f\tg=1 % [Symbol 9]\nDir=459\nXKoord=10.000000\nYKoord=50.000000\n"
         "[Symbol 2]\nTyp=2\nGroup=1\nCol=8\nArea=2\nZoom=1\nSize=112\nFont=1\n"
         "Text=[Overlay] Symbols=99\nDir=460\nXKoord=10.000000\nYKoord=50.000000\n"},
        {"objects without points write nothing; a symbol whose point does not convert has no "
         "coordinates",
         [](Drawing& d) {
             // A line and a text without points leave no trace, so the circle after them is Symbol
             // 1.
             d.AddElement(std::make_unique<Painter::Line>(), [](Attribute::Model&) {}, {});
             d.AddElement(std::make_unique<Painter::Text>(), [](Attribute::Model&) {}, {});
             // Unlike a line, which just loses the point, the circle keeps its section and its
             // number; only XKoord and YKoord are missing.
             d.AddElement(std::make_unique<Painter::Circle>(), [](Attribute::Model&) {},
                          {Coord{VSK_KIND_UTM, 32, 5540000, 32500000}});
         },
         "[Symbol 1]\nTyp=6\nGroup=1\nCol=8\nArea=2\nZoom=1\nWidth=20\nHeight=20\nSize=103\n"
         "Dir=100\n"},
    };
    // A fresh drawing for each case keeps the symbol and group numbers starting at 1. Each save
    // replaces the "t.ovl" of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        c.build(d);
        EXPECT_EQ(SymbolSections(Saved(d)), c.sections);
    }
}

// After the sections: their number and the map position at the last point converted, or at
// zero when the last object begun had none.
TEST_F(OvlFiles, TheOverlayAndMapPositionSections) {
    // The complete file of a drawing without objects. Its "[MapLage]" part serves again below for
    // the position at zero.
    const std::string empty = "[Overlay]\nSymbols=0\n[MapLage]\nMapName=Bundesrepublik 1:1 "
                              "Mio\nDimmFc=100\nZoomFc=100\nCenterLat=0.00000000\nCenterLong="
                              "0.00000000\nRefOn=0\nRefLat=0.00000000\nRefLong=0.00000000\n";
    Drawing d;
    EXPECT_EQ(Saved(d), empty);
    // The second point is the one that must turn up as the map position, latitude before
    // longitude. It has nine decimals to show that the position is written with eight,
    // 45.987654321 as 45.98765432, where the symbols' coordinates have six.
    d.AddElement(std::make_unique<Painter::Line>(), [](Attribute::Model&) {},
                 {Wgs84(10.123456789, 50.5), Wgs84(-1.5, 45.987654321)});
    const std::string text = Saved(d);
    EXPECT_EQ(text.substr(text.find("[Overlay]")),
              "[Overlay]\nSymbols=1\n[MapLage]\nMapName=Bundesrepublik 1:1 Mio\nDimmFc=100\n"
              "ZoomFc=100\nCenterLat=45.98765432\nCenterLong=-1.50000000\nRefOn=0\n"
              "RefLat=45.98765432\nRefLong=-1.50000000\n");
    // The line without points adds no section but still resets the position, so the first line's
    // last point is no longer used.
    d.AddElement(std::make_unique<Painter::Line>(), [](Attribute::Model&) {}, {});
    // The offset comes from the earlier text. It fits the new file because the symbol sections
    // before it have not changed.
    EXPECT_EQ(Saved(d).substr(text.find("[Overlay]")),
              "[Overlay]\nSymbols=1\n" + empty.substr(empty.find("[MapLage]")));
}

// Another root ends the save with the exception; the old file stays.
TEST_F(OvlFiles, OnlyTheOverlayRootIsWritten) {
    const auto path = dir.Path() / "alt.ovl";
    // Known content, so that any write to the target's path would show.
    QntTest::WriteFile(path, "old");
    auto target = saver.OpenTarget(path.string());
    ASSERT_NE(target, nullptr);
    target->BeginDocument();
    // The exception has to come from the root's start. If StartElement returns, ADD_FAILURE
    // reports it; an exception of another type is not caught here and fails the test.
    try {
        target->StartElement("gpx");
        ADD_FAILURE() << "no exception";
    } catch (const XML_Exception& e) {
        EXPECT_EQ(e.Code(), '?');
    }
    // The target is destroyed before the file is read, so a file written or replaced while it
    // closes would be noticed as well.
    target.reset();
    EXPECT_EQ(QntTest::ReadFile(path), "old");
}

namespace {
// Gauss-Krueger zone 3 at 10 m a pixel, shown in a map window scrolled away from the map's edges.
class OvlOnAMap : public OvlFiles {
protected:
    // Builds the map file and shows it. The base class holds the temporary directory, so it exists
    // before the window opens the file and is removed only after the window is gone.
    OvlOnAMap() {
        constexpr int kWidth = 400, kHeight = 300;
        constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 7);
        spec.georefType = 1;
        // Left, right, top and bottom in metres: 400 * 10 = 4000 m from 3499000 to 3503000, and
        // 300 * 10 = 3000 m down from 5550000 to 5547000.
        spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
        const std::string path = (dir.Path() / "karte.vsk").string();
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
        // Half the map's width and height, which leaves room to scroll in every direction.
        window.resize(200, 150);
        window.show();
        window.SetMapFile(path, 0, std::nullopt);
        // Lets the pending show and resize events run before the window is centred.
        QCoreApplication::processEvents();
        // The middle of the 400 x 300 image, easting 3501000 and northing 5548500.
        window.SetCenterPos(Coord{VSK_KIND_MAPPIXEL, 0, 200, 150});
    }

    TVaskWindow window{nullptr};
};
} // namespace

// Symbol sizes in metres become pixels of the main map window; without one they stay.
TEST_F(OvlOnAMap, SizesInMetresBecomePixelsOfTheMapWindow) {
    Drawing d;
    d.AddElement(std::make_unique<Painter::Circle>(),
                 [](Attribute::Model& m) {
                     m.radius = SizeValue{26, true};
                 },
                 {Wgs84(10, 50)});
    d.AddElement(std::make_unique<Painter::RegularPolygon>(),
                 [](Attribute::Model& m) {
                     m.sideLength = SizeValue{104, true};
                 },
                 {Wgs84(10, 50)});
    // Collects the "Width=" entries in file order, each followed by a blank, so that one string
    // compares the circle and the polygon together.
    const auto sizes = [](const std::string& text) {
        std::string found;
        for (size_t at = text.find("Width="); at != std::string::npos;
             at = text.find("Width=", at + 1))
            found += text.substr(at, text.find('\n', at) - at) + " ";
        return found;
    };
    // No map window yet: the metres are written as they are, the circle's radius doubled to 52.
    EXPECT_EQ(sizes(Saved(d)), "Width=52 Width=104 ");
    {
        // The window counts as the main map window only inside this block. At 10 m a pixel 52 m
        // are 5.2 pixels and 104 m are 10.4, both cut to whole pixels.
        MapWindowStub stub(window);
        EXPECT_EQ(sizes(Saved(d)), "Width=5 Width=10 ");
        // Twice the zoom is 5 m a pixel: 10.4 becomes 10 and 20.8 becomes 20, which shows that the
        // fraction is dropped and not rounded.
        window.SetZoomFactor(2.0, std::nullopt);
        EXPECT_EQ(sizes(Saved(d)), "Width=10 Width=20 ");
    }
    // The stub is gone, so this is the file without a map window. Symbols sized in pixels carry
    // Zoom=1 in the cases above; a size in metres gives Zoom=2.
    EXPECT_TRUE(Saved(d).find("Zoom=2\n") != std::string::npos);
}

// A save that cannot be written completely (a file-size limit, met in a write or only when the
// file is closed) answers false and leaves the old file as it was.
TEST_F(OvlFiles, AFailedSaveKeepsTheOldFile) {
    Drawing d;
    std::vector<Coord> points;
    // 2000 points make a file of over 80 kB, far beyond the smaller limit and large enough that a
    // write meets it well before the end.
    for (int i = 0; i < 2000; ++i)
        points.push_back(Wgs84(10 + i / 10000.0, 50));
    d.AddElement(
        std::make_unique<Painter::Line>(), [](Attribute::Model&) {}, points);
    const auto path = dir.Path() / "alt.ovl";
    // The first save must succeed: it shows that the drawing can be written and gives the full
    // size from which the second limit is taken.
    ASSERT_TRUE(d.Save(path));
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(path));
    const std::string old = "the old overlay";
    QntTest::WriteFile(path, old);

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the save can report, so this has to come before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // 100 bytes stop the save early; ten bytes short of the full size lets nearly everything
    // through, so that only the last output fails.
    for (const rlim_t bytes : {rlim_t{100}, size - 10}) {
        SCOPED_TRACE(bytes);
        // A copy with the hard limit unchanged: only the soft one is lowered, which a process may
        // raise again without special rights.
        rlimit small = limit;
        small.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = d.Save(path);
        // Restored before the checks, so that the output of a failing check does not run into the
        // limit itself.
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_FALSE(saved);
        EXPECT_EQ(QntTest::ReadFile(path), old);
        // The directory holds just "alt.ovl": a partly written file under another name must not
        // stay behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // Signal handlers are shared by the whole process, so the former one is put back for the tests
    // that follow.
    std::signal(SIGXFSZ, oldHandler);
}

namespace {

// The reference table's conversions into geographic WGS84 of the systems the writer takes.
struct Reference {
    // In the source system, with the coordinates in the order Coord takes for its kind.
    Coord point;
    double longitude, latitude;
};

// Rows that do not parse, such as headings, are passed over, and so are rows with another target
// system. A missing table gives an empty list, which the caller's minimum of five catches.
std::vector<Reference> ReferencePoints() {
    std::ifstream file(TALVORA_SOURCE_DIR "/tests/app/map/transid/data/transid-reference.txt");
    std::vector<Reference> rows;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string source, target;
        double zone, x, y, height, targetZone, longitude, latitude;
        if (!(in >> source >> zone >> x >> y >> height >> target >> targetZone >> longitude >>
              latitude) ||
            target != "0x2000")
            continue;
        // The table has x before y, but a Gauss-Krueger Coord takes the northing first, so the two
        // are swapped here. Geographic Bessel points keep longitude before latitude.
        if (source == "0x201010")
            rows.push_back(
                {Coord{VSK_KIND_GK, static_cast<DWORD>(zone), y, x}, longitude, latitude});
        else if (source == "0x201000")
            rows.push_back({Coord{VSK_KIND_BESSEL, 0, x, y}, longitude, latitude});
    }
    return rows;
}

// Runs the configparser check on the files: one line per file as ovl_configparser.py writes it.
std::vector<std::string> ConfigParserLines(const std::vector<std::filesystem::path>& files) {
    // Single quotes keep paths with blanks in one piece for the shell.
    std::string command =
        "/usr/bin/python3 '" TALVORA_SOURCE_DIR "/tests/app/formats/ovl/ovl_configparser.py'";
    for (const auto& file : files)
        command += " '" + file.string() + "'";
    // Error output is joined to the answer, so a Python traceback appears among the lines and
    // shows up in the failed comparison.
    const std::optional<std::string> answer = TestSupport::RunCommand(command + " 2>&1");
    EXPECT_TRUE(answer) << "python3 did not answer";
    std::vector<std::string> lines;
    std::istringstream in(answer.value_or(""));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Two lower-case digits a byte, 0xFC as "fc". The cast matters where char is signed: a byte from
// 0x80 up would be negative and index outside the digits.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

} // namespace

// Python's configparser reads every file written (line breaks, "=", "%" and Windows-1252 in
// texts included): one section per counted symbol, each line's points complete, the texts as
// written; and the points lie within 1e-6 degrees of PROJ's.
TEST_F(OvlFiles, ConfigParserReadsTheFilesAndPointsMatchTheReference) {
    // The same points are written twice, once as one long line and once as a polygon each, so both
    // ways of writing coordinates are held against the table.
    const std::vector<Reference> references = ReferencePoints();
    ASSERT_GE(references.size(), 5u);
    Drawing line;
    std::vector<Coord> points;
    for (const Reference& r : references)
        points.push_back(r.point);
    line.AddElement(
        std::make_unique<Painter::Line>(), [](Attribute::Model&) {}, points);
    for (const Reference& r : references)
        line.AddElement(std::make_unique<Painter::RegularPolygon>(), [](Attribute::Model&) {},
                        {r.point});

    // Each text holds something configparser could trip over: "%(x)s" is its interpolation, ";"
    // and "#" start comments, "=" separates key and value, and brackets open a section. The last
    // one holds Windows-1252 bytes, five of them without a character. The literal is split after
    // \xFC because "b" is a hex digit.
    const std::vector<std::string> texts = {"Zeile 1\r\nZeile 2 = 100 % \xFC"
                                            "ber %(x)s",
                                            "[Symbol 1]\r\nTyp=3\rPunkte=9\n; kein Kommentar",
                                            "=\t#x", "\x80\x81\x8D\x8F\x90\x9D\xFF"};
    Drawing text;
    for (const std::string& t : texts)
        text.AddElement(std::make_unique<Painter::Text>(),
                        [&t](Attribute::Model& m) { m.text = t; }, {Wgs84(10, 50)});
    Drawing mixed;
    BuildMixed(mixed);
    const std::vector<std::filesystem::path> files = {
        dir.Path() / "line.ovl", dir.Path() / "text.ovl", dir.Path() / "mixed.ovl"};
    ASSERT_TRUE(line.Save(files[0]));
    ASSERT_TRUE(text.Save(files[1]));
    ASSERT_TRUE(mixed.Save(files[2]));

    const std::vector<std::string> lines = ConfigParserLines(files);
    // One line a file; with fewer or more the indexes below would not fit.
    ASSERT_EQ(lines.size(), files.size());
    // Texts as written, line breaks and the controls among them as blanks, without the blanks
    // at the ends that configparser drops, in Windows-1252.
    std::string textHex;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        std::string shown;
        for (size_t i = 0; i < it->size(); ++i) {
            const unsigned char c = static_cast<unsigned char>((*it)[i]);
            // Only the CR of a pair is skipped; its LF comes next and turns into the one blank.
            if (it->compare(i, 2, "\r\n") == 0)
                continue; // a line break between two text lines, joined by one blank
            shown += c == '\r' || c == '\n' || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 ||
                             c == 0x9D
                         ? ' '
                         : (*it)[i];
        }
        // Every text above has a visible character, so neither search answers npos. Tabs inside,
        // as in "=\t#x", stay.
        const size_t first = shown.find_first_not_of(" \t");
        const size_t last = shown.find_last_not_of(" \t");
        // The blank in front separates the texts; the first one is cut off again in the
        // comparison.
        textHex += " " + Hex(shown.substr(first, last - first + 1));
    }
    // The line is one symbol and each reference point adds a polygon, hence one more than the
    // references. There are no texts, so nothing follows "texts=".
    EXPECT_EQ(lines[0], "symbols=" + std::to_string(references.size() + 1) + " sections=" +
                            std::to_string(references.size() + 1) + " points=ok texts=");
    // Four sections for four texts: the "[Symbol 1]" inside the second has not opened a fifth.
    EXPECT_EQ(lines[1], "symbols=4 sections=4 points=ok texts=" + textHex.substr(1));
    // Line, area, two circles, polygon and the first text give six, the text with two points gives
    // two more, and the bitmap symbol none.
    EXPECT_EQ(lines[2].substr(0, lines[2].find(" texts=")), "symbols=8 sections=8 points=ok");

    // The points of the line and of the symbols, from the file as our reader reads it.
    const std::string saved = Text(files[0]);
    // Longitude and latitude in turn, as XKoord and YKoord follow each other in the file.
    std::vector<double> numbers;
    for (size_t i = 0; i < saved.size();) {
        const size_t key = saved.find("Koord", i);
        if (key == std::string::npos)
            break;
        const size_t equals = saved.find('=', key);
        // A value that does not parse becomes 1e9, far from any degree, and fails the comparison
        // instead of shifting the values after it.
        numbers.push_back(Platform::ParseDouble(saved.substr(equals + 1)).value_or(1e9));
        i = equals;
    }
    // Two numbers a point, once in the line and once in the symbols: five references give 20. A
    // point that failed to convert would make the count fall short, and the indexes below rely on
    // it.
    ASSERT_EQ(numbers.size(), 4 * references.size());
    for (size_t i = 0; i < references.size(); ++i) {
        SCOPED_TRACE(i);
        // Six decimals may already be off by half of this tolerance through rounding.
        EXPECT_NEAR(numbers[2 * i], references[i].longitude, 1e-6);
        EXPECT_NEAR(numbers[2 * i + 1], references[i].latitude, 1e-6);
        // The symbols' sections follow the line's, in the order of the tree.
        const size_t symbol = 2 * references.size() + 2 * i;
        // With five references the symbols begin at number 10, and the second one's pair is 12 and
        // 13.
        EXPECT_NEAR(numbers[symbol], references[i].longitude, 1e-6);
        EXPECT_NEAR(numbers[symbol + 1], references[i].latitude, 1e-6);
    }
}
