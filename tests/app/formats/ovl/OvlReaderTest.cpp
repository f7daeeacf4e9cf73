// The OVL reader into the drawing tree, as the drawing page loads through the registry: the
// format's cases, files it must refuse without sending anything, counts in a file that must not
// drive the work, and a drawing written and read again.

#include "OvlTestFiles.h"

#include "EventRecorder.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeNodes.h"

#include <algorithm>

using namespace UD4;
using namespace OvlTest;
using QntTest::Drawing;

namespace {

// The dump of the drawing's content, without the drawing's own line.
std::string Content(const Drawing& d) {
    const std::string dump = d.Dump();
    return dump.substr(dump.find('\n') + 1);
}

} // namespace

// Each file loads to the tree shown below it.
TEST_F(OvlFiles, ReadsTheFormatsCases) {
    struct Case {
        const char* what;
        std::string file;
        std::string tree;
    } cases[] = {
        {"a circle 20 wide is a circle of radius 20, named Rechteck",
         "[Symbol 1]\nTyp=6\nCol=1\nArea=2\nWidth=20\nSize=103\nXKoord=10.5\nYKoord=50.25\n"
         "[Overlay]\nSymbols=1\n",
         "  Rechteck {Kreis -4=20 px -5=3 -6=0 -7=255 -8=0 -9=255} (3/0 10.500 50.250)\n"},
        {"Symbols=3 with the sections 1 and 3 only gives two objects; squares are Typ 5 and 7",
         "[Overlay]\r\nSymbols=3\r\n[Symbol 3]\r\nTyp=7\r\nCol=2\r\nWidth=8\r\nXKoord=11\r\n"
         "YKoord=51\r\n[Symbol 1]\r\nTyp=5\r\nCol=3\r\nArea=5\r\nWidth=12\r\nSize=101\r\n"
         "XKoord=10\r\nYKoord=50\r\n",
         "  Rechteck {Quadrat -3=12 px -5=1 -6=0 -7=16711680 -8=2 -9=16711680} (3/0 10.000 "
         "50.000)\n  Rechteck {Quadrat -3=8 px -5=0 -6=0 -7=65280 -8=1 -9=65280} (3/0 11.000 "
         "51.000)\n"},
        {"Col=7: line style 5 and no colour; Col=0: line style 5 and white",
         "[Overlay]\nSymbols=2\n[Symbol 1]\nTyp=3\nCol=7\nArt=2\nSize=105\nPunkte=1\n"
         "XKoord0=10\nYKoord0=50\n[Symbol 2]\nTyp=3\nCol=0\nArt=2\nPunkte=1\nXKoord0=10\n"
         "YKoord0=50\n",
         "  Linie {Linie -5=5 -6=5 -7=16711935} (3/0 10.000 50.000)\n"
         "  Linie {Linie -5=0 -6=5 -7=16777215} (3/0 10.000 50.000)\n"},
        {"lines: Art to the line style; areas closed, filled by Area; points without a number "
         "are left out",
         "[Overlay]\nSymbols=2\n[Symbol 1]\nTyp=3\nCol=8\nArt=4\nSize=110\nPunkte=3\n"
         "XKoord0=10\nYKoord0=50\nXKoord1=x\nYKoord1=50\nXKoord2=10.5\nYKoord2=50.5\n"
         "[Symbol 2]\nTyp=4\nCol=9\nArea=9\nSize=100\nPunkte=3\nXKoord0=10\nYKoord0=50\n"
         "XKoord1=11\nYKoord1=50\nXKoord2=11\nYKoord2=51\n",
         "  Linie {Linie -5=10 -6=3 -7=16711935} (3/0 10.000 50.000) (3/0 10.500 50.500)\n"
         "  Fl\xC3\xA4"
         "che {Fl\xC3\xA4"
         "che -5=0 -6=0 -7=16776960 -8=7 -9=16776960} (3/0 10.000 50.000) (3/0 11.000 50.000) "
         "(3/0 11.000 51.000)\n"},
        {"a text: the whole line, no line width, white fill by Area",
         "[Overlay]\nSymbols=1\n[Symbol 1]\nTyp=2\nCol=3\nArea=3\nSize=118\nFont=1\n"
         "Text= Zeile = 5 % [x]\nDir=145\nXKoord=10\nYKoord=50\n",
         "  Text {Text -5=0 -6=0 -7=16711680 -12= Zeile = 5 % [x] -13=0 -14= -15=16777215 -16=0} "
         "(3/0 10.000 50.000)\n"},
        {"a bitmap symbol names its picture",
         "[Overlay]\nSymbols=1\n[Symbol 1]\nTyp=1\nPath=C:\\Bilder\\Turm.bmp\nXKoord=10\n"
         "YKoord=50\n",
         "  Bitmap-Symbol {Bildsymbol -11=C:\\Bilder\\Turm.bmp} (3/0 10.000 50.000)\n"},
        {"only sections named exactly Symbol n with a known Typ; Size beyond 32 bits counts as "
         "missing",
         "[Overlay]\nSymbols=9\n[Symbol 01]\nTyp=6\n[Symbol +2]\nTyp=6\n[symbol 3]\nTyp=6\n"
         "[Symbol 4 ]\nTyp=6\n[Symbol 5]\nTyp=8\n[Symbol 6]\nCol=1\n[Symbol 10]\nTyp=6\n"
         "[Symbol 7]\nTyp=6\nCol=1\nSize=99999999999\nWidth=4\nXKoord=10\nYKoord=50\n",
         "  Rechteck {Kreis -4=4 px -5=0 -6=0 -7=255 -8=1 -9=255} (3/0 10.000 50.000)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.Path() / "case.ovl";
        QntTest::WriteFile(path, c.file);
        Drawing d;
        EXPECT_EQ(d.Load(path), "=1");
        EXPECT_EQ(Content(d), c.tree);
    }
}

// A file that does not open or has no positive Symbols count fails the load with nothing sent.
TEST_F(OvlFiles, FilesWithoutSymbolsSendNothing) {
    const char* files[] = {
        "",
        "[Symbol 1]\nTyp=6\nXKoord=10\nYKoord=50\n",
        "[Overlay]\nSymbols=0\n[Symbol 1]\nTyp=6\n",
        "[Overlay]\nSymbols=-1\n[Symbol 1]\nTyp=6\n",
        "[Overlay]\nSymbols=x\n",
        "[Overlay]\nSymbols=4294967297\n[Symbol 1]\nTyp=6\n",
        "[overlay]\nSymbols=1\n[Symbol 1]\nTyp=6\n",
        "[Overlay]\nsymbols=1\n[Symbol 1]\nTyp=6\n",
    };
    const auto path = dir.Path() / "leer.ovl";
    for (const char* file : files) {
        SCOPED_TRACE(file);
        QntTest::WriteFile(path, file);
        EventRecorder events;
        EXPECT_FALSE(loader.Load(path.string(), events));
        EXPECT_TRUE(events.events.empty());
    }
    EventRecorder events;
    EXPECT_FALSE(loader.Load((dir.Path() / "fehlt.ovl").string(), events));
    EXPECT_TRUE(events.events.empty());
}

// Counts from the file drive no work beyond what the file holds: two billion symbols in a file
// of 30 bytes give an empty overlay, and a section that claims two billion points sends as many
// points as it has keys for.
TEST_F(OvlFiles, CountsFromTheFileAreCutToItsContent) {
    const auto path = dir.Path() / "gross.ovl";
    QntTest::WriteFile(path, "[Overlay]\r\nSymbols=2000000000\n");
    ASSERT_EQ(std::filesystem::file_size(path), 30u);
    EventRecorder empty;
    EXPECT_TRUE(loader.Load(path.string(), empty));
    EXPECT_EQ(Joined(empty.events), "(|<Quarnet|@Type=Overlay|>|)1");

    QntTest::WriteFile(path, "[Overlay]\nSymbols=2000000000\n[Symbol 2000000000]\nTyp=3\n"
                             "Punkte=2000000000\nXKoord0=10\nYKoord0=50\nXKoord1=11\n");
    EventRecorder line;
    EXPECT_TRUE(loader.Load(path.string(), line));
    EXPECT_EQ(std::count(line.events.begin(), line.events.end(), "<Point"), 2);
    const auto points = std::find(line.events.begin(), line.events.end(), "<Points");
    EXPECT_EQ(Joined({points, line.events.end()}),
              "<Points|<Point|@Type=3|@SubType=0|@X=10|@Y=50|>|<Point|@Type=3|@SubType=0|@X=11|"
              "@Y=|>|>|>|>|)1");
}

// A drawing written and read again: the objects of the format with what it keeps of them (no
// names, folders or bitmap symbols; circles at twice their radius; points as WGS84 degrees).
TEST_F(OvlFiles, WriteAndReadGiveTheDrawingWithinTheFormatsLosses) {
    Drawing d;
    BuildMixed(d);
    const auto path = dir.Path() / "mixed.ovl";
    ASSERT_TRUE(d.Save(path));
    Drawing back;
    ASSERT_EQ(back.Load(path), "=1");
    EXPECT_EQ(Content(back), QntTest::ReadFile(kData / "mixed.dump"));
}

// Lines are read whole: a text of 1,000 characters comes back as written.
TEST_F(OvlFiles, LongTextsReadBackWhole) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char>('a' + i % 26);
    Drawing d;
    d.AddElement(std::make_unique<Painter::Text>(), [&text](Attribute::Model& m) { m.text = text; },
                 {Wgs84(10, 50)});
    const auto path = dir.Path() / "lang.ovl";
    ASSERT_TRUE(d.Save(path));
    Drawing back;
    ASSERT_EQ(back.Load(path), "=1");
    ASSERT_EQ(back.Node()->childCount(), 1);
    EXPECT_EQ(TreeNodes::GetElement(back.Node()->child(0))->GetModel().text, text);
}
