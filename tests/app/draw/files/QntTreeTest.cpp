/*
 * Sends drawings through the overlay format's writer and reader and compares bytes, tree dumps or
 * the load's answer with fixed expectations. The fixture holds the loader and saver that
 * Drawing::Load and Drawing::Save look up, and a temporary folder for saved files. The tests range
 * from a round trip against stored files, through tables of short documents, to broken input and
 * very deep nesting. Each load goes into a fresh drawing, so one result can't colour the next.
 */
#include "QntTestTree.h"

#include "BmpFiles.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/SymbolIcon.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "formats/xml/QntFileTypes.h"

#include <clocale>

#include <gtest/gtest.h>

using namespace UD4;
using QntTest::Drawing;
using QntTest::ReadFile;

namespace {

// Built from the source folder, so the tests find their files from whatever working directory they
// are started in.
const std::filesystem::path kFixtures =
    std::filesystem::path(TALVORA_SOURCE_DIR) / "tests/app/draw/files/qnt";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";

// The registry's QNT entries while a test runs.
class QntTree : public ::testing::Test {
protected:
    // Drawing::Load and Drawing::Save reach these by file name, so tests that use either belong in
    // this fixture.
    Modul::UserDraw::FileTypes::LoadQNT loader;
    Modul::UserDraw::FileTypes::SaveQNT saver;
    TestSupport::TempDir dir;
};

Coord GK(double x, double y) {
    // Kind 1 with context 3, which a document spells as Type="1" SubType="3".
    return Coord{1, 3, x, y};
}

// Every element kind with the attributes the format carries: folders nested and unnamed, a
// hidden element, sizes in metres and pixels, custom attributes, texts with and without a font
// and background, Windows-1252 names and characters the writer escapes.
void BuildMixed(Drawing& d) {
    QTreeWidgetItem* walk = d.AddFolder("Wanderung Gr\xFCnhorn");
    d.AddElement(
        std::make_unique<Painter::Line>(),
        [](Attribute::Model& m) {
            // The literal is split because a hexadecimal escape takes in every hexadecimal digit
            // after it: in one piece, the "b" would become part of the character code.
            m.name = "Weg \xFC"
                     "ber \"Alm\" & <Steg>";
            m.lineWidth = 5;
            m.lineStyle = 1;
            m.lineColour = 0x0080FF;
            m.customNames = {"L\xE4nge", "Notiz"};
            // The second value has a line break, so the custom attributes cover a single-line and
            // a multi-line value.
            m.customValues = {"12 km", "Zeile 1\r\nZeile 2"};
        },
        {GK(5300000.25, 3500000.5), GK(5300100, 3500200.125)}, true, walk);
    // No name at all, which puts a nameless folder inside a named one.
    QTreeWidgetItem* inner = d.AddFolder(std::nullopt, walk);
    d.AddElement(
        std::make_unique<Painter::Area>(),
        [](Attribute::Model& m) {
            // This element gets no name and is added as not visible, so both states have to
            // survive the file.
            m.fillStyle = 6;
            m.fillColour = 0x00FF00;
        },
        {Coord{3, 0, 10.5, 49.25}, Coord{3, 0, 10.75, 49.25}, Coord{3, 0, 10.625, 49.5}}, false,
        inner);
    d.AddElement(
        std::make_unique<Painter::Circle>(),
        [](Attribute::Model& m) {
            m.name = "Quelle";
            // The size flag is true here and false for the polygon below, and that polygon's 12.5
            // adds a fractional length.
            m.radius = SizeValue{25, true};
        },
        {GK(5301000, 3501000)}, true, walk);
    d.AddElement(std::make_unique<Painter::RegularPolygon>(),
                 [](Attribute::Model& m) {
                     m.sideLength = SizeValue{12.5, false};
                 },
                 {Coord{2, 0, 9.125, 48.5}});
    d.AddElement(std::make_unique<Painter::IconSymbol>(),
                 [](Attribute::Model& m) {
                     m.name = "Gipfel";
                     m.symbolIcon = SymbolIcon::GetByName("Kreuz.bmp", true);
                 },
                 {GK(5302000, 3502000)});
    d.AddElement(std::make_unique<Painter::Text>(),
                 [](Attribute::Model& m) {
                     m.text = "H\xFCtte\r\nam See";
                     // Reference 5 is the sum of t and l and is written as "lt".
                     m.textReference = 5;
                     m.fontName = "Arial";
                     m.fontSize = 12;
                     m.fontColour = 0x0000FF;
                     m.textRotation = 450;
                     m.textBackground = -1;
                 },
                 {GK(5303000, 3503000)});
    // Only the text is set, so the other text attributes keep their defaults on the way through
    // the file.
    d.AddElement(std::make_unique<Painter::Text>(), [](Attribute::Model& m) { m.text = "Rast"; },
                 {GK(5304000, 3504000)});
}

bool ValidAgainstSchema(const std::filesystem::path& file) {
    // xmllint must be installed: a command that fails for whatever reason gives no value and
    // counts as not valid. The quotes keep paths with blanks in one piece, and the redirection
    // puts error messages into the command's output.
    return TestSupport::RunCommand("xmllint --noout --relaxng '" +
                                   (kFixtures / "qnt.rng").string() + "' '" + file.string() +
                                   "' 2>&1")
        .has_value();
}

} // namespace

// The writer's output for a mixed drawing, byte for byte, whatever the locale; reading it back
// and writing again gives the same bytes.
TEST_F(QntTree, MixedDrawingMatchesTheGoldenFileAndRoundTrips) {
    const std::string golden = ReadFile(kFixtures / "mixed.qnt");
    // A missing fixture reads as an empty string; stopping here reports that, and not a difference
    // in the writer's output.
    ASSERT_FALSE(golden.empty());
    // German uses a decimal comma, so a writer or reader that followed the locale would change the
    // coordinates and fail the comparison.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << "the locale is not generated";
        Drawing d;
        BuildMixed(d);
        const auto first = dir.Path() / "first.qnt";
        ASSERT_TRUE(d.Save(first));
        EXPECT_EQ(ReadFile(first), golden);
        EXPECT_TRUE(ValidAgainstSchema(first));

        // Comparing the dumps checks what the reader understood, and the second save checks that
        // nothing was added or changed. Equal bytes alone would not show a value that both sides
        // ignore.
        Drawing again;
        ASSERT_EQ(again.Load(first), "=1");
        EXPECT_EQ(again.Dump(), d.Dump());
        const auto second = dir.Path() / "second.qnt";
        ASSERT_TRUE(again.Save(second));
        EXPECT_EQ(ReadFile(second), golden);
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, "C");
}

// A hand-written file with what only the reader meets: pretty printing, a processing
// instruction, skipped and unknown tags, defaults, limits, lengths in metres, closed areas,
// dropped points, multi-line texts and a missing icon.
TEST_F(QntTree, ReaderOnlyPathsGiveTheExpectedTree) {
    Drawing d;
    ASSERT_EQ(d.Load(kFixtures / "reader.qnt"), "=1");
    // The fixture holds the complete dump including the drawing's own line, so a change to the
    // layout of Drawing::Dump means updating reader.dump too.
    EXPECT_EQ(d.Dump(), ReadFile(kFixtures / "reader.dump"));
    EXPECT_EQ(d.MinValue(), 10000u);
    EXPECT_EQ(d.MaxValue(), 0u);
}

namespace {
// The root text goes directly behind the tag name, so a caller that passes attributes has to begin
// with a blank.
std::string Document(const std::string& root, const std::string& body) {
    return kDeclaration + "<Quarnet" + root + ">" + body + "</Quarnet>";
}
const std::string kOverlay = " Type=\"Overlay\"";
// The default line and fill texts of a dump.
const std::string kLine = " -5=3 -6=0 -7=16711935";
// Colours appear in a dump as decimal numbers: 16711935 is 0xFF00FF and 8388736 is 0x800080. An
// area shows the line texts first and the fill texts after them.
const std::string kFill = kLine + " -8=0 -9=8388736";
const std::string kPoint = "<Points><Point Type=\"1\" X=\"5\" Y=\"6\"/></Points>";
const std::string kDumpedPoint = " (1/0 5.000 6.000)";
} // namespace

// The format's cases and the values a file may hold that the program must not take: each loads
// to the tree shown below the drawing's line.
TEST_F(QntTree, ReadsTheFormatsCases) {
    // Each case pairs a document with the load's answer and the expected dump. Values out of range
    // are treated in two ways: a line width is moved to the nearest limit, so 128 becomes 127 and
    // -4 becomes 0, whereas a bad length is replaced by the default, so 1000001m gives 10 px while
    // 1000000m is kept.
    struct Case {
        const char* what;
        std::string root;
        std::string body;
        std::string result;
        // The expected lines start with two blanks because they are one level below the drawing;
        // an empty string means that nothing was added.
        std::string tree;
    } cases[] = {
        {"an empty drawing", kOverlay, "", "=1", ""},
        {"a root without Type and without content", "", "", "=1", ""},
        {"a root without Type refuses content", "", "<Folder/>", "!?", ""},
        {"a root with another Type refuses content", " Type=\"overlay\"", "<Symbol/>", "!?", ""},
        {"another root", "", "", "!?", ""},
        {"metres only where Unit says so", kOverlay,
         "<Symbol><SymData Sides=\"0\" Length=\"25\" Unit=\"m\"/></Symbol>"
         "<Symbol><SymData Sides=\"0\" Length=\"25\"/></Symbol>",
         "=1", "  Kreis {Kreis -4=25 m" + kFill + "}\n  Kreis {Kreis -4=25 px" + kFill + "}\n"},
        {"Sides 4 makes a square of the length, no SymData one of 10 pixels", kOverlay,
         "<Symbol><SymData Sides=\"4\" Length=\"8\"/></Symbol><Symbol/>", "=1",
         "  Quadrat {Quadrat -3=8 px" + kFill + "}\n  Quadrat {Quadrat -3=10 px" + kFill + "}\n"},
        {"ClosedArea makes an area, no Type a line", kOverlay,
         "<LineArea><Points Type=\"ClosedArea\"/></LineArea><LineArea><Points/></LineArea>", "=1",
         "  Fläche {Fläche" + kFill + "}\n  Linie {Linie" + kLine + "}\n"},
        {"points of kind 0 or at 0 are dropped, a point without Type is kind 1", kOverlay,
         "<LineArea><Points><Point Type=\"0\" X=\"5\" Y=\"6\"/><Point Type=\"1\" X=\"0\" Y=\"6\"/>"
         "<Point X=\"5\" Y=\"6\"/><Point Type=\"x\" X=\"5\" Y=\"6\"/></Points></LineArea>",
         "=1", "  Linie {Linie" + kLine + "}" + kDumpedPoint + "\n"},
        {"colours: red, and digits that are not hexadecimal", kOverlay,
         "<LineArea><LineData Color=\"#FF0000\"/><FillData Color=\"#F0F0FX\"/>"
         "<Points Type=\"closedArea\"/></LineArea>",
         "=1", "  Fläche {Fläche -5=3 -6=0 -7=255 -8=0 -9=8388736}\n"},
        {"reference points; TextLines without lines empty the text", kOverlay,
         "<Text><TextLines TextPos=\"tl\"/></Text><Text><TextLines TextPos=\"rb\"/></Text><Text/>",
         "=1",
         "  Text {Text" + kLine +
             " -12= -13=5 -14= -15=16777215 -16=0}\n"
             "  Text {Text" +
             kLine +
             " -12= -13=10 -14= -15=16777215 -16=0}\n"
             "  Text {Text" +
             kLine + " -12=Beschriftung -13=0 -14= -15=16777215 -16=0}\n"},
        {"skipped settings and the scale limit's content", kOverlay,
         "<DefaultSettings><Folder/></DefaultSettings><DefaultColors><Symbol/></DefaultColors>"
         "<LimitMapScale MinValue=\"10000\"><Folder Name=\"A\"/></LimitMapScale>",
         "=1", "  A\n"},
        {"program coordinate kinds name objects of a run and are dropped", kOverlay,
         "<LineArea><Points><Point Type=\"36864\" SubType=\"7\" X=\"5\" Y=\"6\"/>"
         "<Point Type=\"53249\" SubType=\"1\" X=\"5\" Y=\"6\"/>"
         "<Point Type=\"32768\" X=\"5\" Y=\"6\"/><Point Type=\"-1\" X=\"5\" Y=\"6\"/>"
         "<Point Type=\"3\" SubType=\"0\" X=\"5\" Y=\"6\"/></Points></LineArea>",
         "=1", "  Linie {Linie" + kLine + "} (3/0 5.000 6.000)\n"},
        {"coordinates that are not finite are no numbers", kOverlay,
         "<LineArea><Points><Point X=\"nan\" Y=\"6\"/><Point X=\"5\" Y=\"inf\"/>"
         "<Point X=\"-inf\" Y=\"6\"/><Point X=\"5\" Y=\"6\"/></Points></LineArea>",
         "=1", "  Linie {Linie" + kLine + "}" + kDumpedPoint + "\n"},
        {"lengths beyond a size text's limits leave 10 pixels", kOverlay,
         "<Symbol><SymData Sides=\"0\" Length=\"nan\"/></Symbol>"
         "<Symbol><SymData Sides=\"0\" Length=\"infm\"/></Symbol>"
         "<Symbol><SymData Sides=\"0\" Length=\"1000001m\"/></Symbol>"
         "<Symbol><SymData Sides=\"0\" Length=\"-1\"/></Symbol>"
         "<Symbol><SymData Sides=\"0\" Length=\"1000000m\"/></Symbol>",
         "=1",
         "  Kreis {Kreis -4=10 px" + kFill + "}\n  Kreis {Kreis -4=10 px" + kFill +
             "}\n  Kreis {Kreis -4=10 px" + kFill + "}\n  Kreis {Kreis -4=10 px" + kFill +
             "}\n  Kreis {Kreis -4=1000000 m" + kFill + "}\n"},
        {"line widths within 0 to 127", kOverlay,
         "<LineArea><LineData Width=\"128\"/></LineArea><LineArea><LineData Width=\"-4\"/>"
         "</LineArea><LineArea><LineData Width=\"x\"/></LineArea>",
         "=1",
         "  Linie {Linie -5=127 -6=0 -7=16711935}\n  Linie {Linie -5=0 -6=0 -7=16711935}\n"
         "  Linie {Linie -5=0 -6=0 -7=16711935}\n"},
        {"elements before malformed input stay", kOverlay, "<Folder Name=\"A\"></Symbol>", "!M",
         "  A\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        // This case is recognised by its label, since Document always writes a Quarnet root. If
        // the label changed in just one place, the case would load an empty Quarnet drawing and
        // get "=1".
        const std::string document = std::string(c.what) == "another root"
                                         ? kDeclaration + "<Overlay Type=\"Overlay\"/>"
                                         : Document(c.root, c.body);
        EXPECT_EQ(d.LoadDocument(document), c.result);
        const std::string dump = d.Dump();
        // Cuts off the first line, which belongs to the drawing node. The tree is checked after
        // failed loads as well, which shows that folder A stays although the wrong end tag raises
        // "!M".
        EXPECT_EQ(dump.substr(dump.find('\n') + 1), c.tree);
    }
}

// What the format itself loses on the way through a file, and nothing else: a last line break,
// a first empty line, decimals after the sixth, the scale limits.
TEST_F(QntTree, WriteAndReadLoseOnlyTheFormatsLosses) {
    // The text put in and the text expected back. Only the outer breaks are lost: "a\r\n" returns
    // as "a" and "\r\nA\r\nB" as "A\r\nB", while the empty line inside "a\r\n\r\nb" and a lone CR
    // or LF survive.
    struct Case {
        std::string text;
        std::string back;
    } cases[] = {
        {"a\r\nb\r\nc", "a\r\nb\r\nc"}, {"a\r\n", "a"},
        {"\r\nA\r\nB", "A\r\nB"},       {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"x\r\r\ny\n", "x\r\r\ny\n"},   {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Drawing d;
        d.AddElement(std::make_unique<Painter::Text>(),
                     [&](Attribute::Model& m) {
                         m.text = c.text;
                         m.customNames = {"Notiz"};
                         // The same text is used as a custom value, so both places that hold
                         // multi-line text must show the same losses.
                         m.customValues = {c.text};
                     },
                     {Coord{3, 0, 10.123456789, 49.5}});
        // A limit other than 0 is needed to show the loss: the drawing read back reports 0, which
        // an unset limit would give in either case.
        dynamic_cast<TreeAttrView::FileOnDisk*>(TreeNodes::GetElement(d.Node())->GetTreeAttrView())
            ->MinValue = 10000;
        const auto path = dir.Path() / "t.qnt";
        ASSERT_TRUE(d.Save(path));
        EXPECT_TRUE(ValidAgainstSchema(path));
        Drawing back;
        ASSERT_EQ(back.Load(path), "=1");
        // Ends the test before child(0) is used if the element didn't come back.
        ASSERT_EQ(back.Node()->childCount(), 1);
        const ElementInfo* element = TreeNodes::GetElement(back.Node()->child(0));
        EXPECT_EQ(element->GetModel().text, c.back);
        EXPECT_EQ(element->GetModel().customValues, std::vector<std::string>{c.back});
        // Six decimals are written, so 10.123456789 is rounded to 10.123457. The comparison is
        // exact because the reader must arrive at the same double as the literal.
        EXPECT_EQ(element->GetPointList()->Get(0).x, 10.123457);
        EXPECT_EQ(back.MinValue(), 0u);
    }
}

// Control characters in names, texts and values would end a text-mode read (Ctrl-Z) or make the
// file ill-formed: they are written as blanks, and the drawing loads again.
TEST_F(QntTree, ControlCharactersAreWrittenAsBlanks) {
    Drawing d;
    d.AddElement(std::make_unique<Painter::Text>(),
                 [](Attribute::Model& m) {
                     // Mixes the characters to be replaced with two that must stay, 0x7F in the
                     // name and the tab in the text.
                     m.name = "Ende\x1A"
                              "Mitte\x01\x7F";
                     m.text = "Tab\there\x1B";
                     m.customNames = {"N\x1F"};
                     m.customValues = {"v\x02"};
                 },
                 {Coord{3, 0, 10, 49}});
    const auto path = dir.Path() / "c.qnt";
    ASSERT_TRUE(d.Save(path));
    EXPECT_TRUE(ValidAgainstSchema(path));
    Drawing back;
    ASSERT_EQ(back.Load(path), "=1");
    ASSERT_EQ(back.Node()->childCount(), 1);
    const Attribute::Model& model = TreeNodes::GetElement(back.Node()->child(0))->GetModel();
    // Each control character becomes one blank, so the length is unchanged: 0x1A and 0x01 are
    // replaced, 0x7F is kept.
    EXPECT_EQ(model.name, "Ende Mitte \x7F");
    EXPECT_EQ(model.text, "Tab\there ");
    EXPECT_EQ(model.customNames, std::vector<std::string>{"N "});
    // Names and values of custom attributes go through the same replacement, so "v\x02" comes back
    // as "v" and a blank.
    EXPECT_EQ(model.customValues, std::vector<std::string>{"v "});
}

// Broken files fail the load, by their result or the malformed-input error, and never crash.
TEST_F(QntTree, MalformedFilesFailTheLoad) {
    // The answer depends on where the input breaks off: inside a tag the reader throws, "!-1", but
    // between tags with a folder still open it returns false, "=0". The picture case passes its
    // length of 26 because the bytes contain zeros, at which a plain C string would end.
    struct Case {
        const char* what;
        std::string document;
        const char* result;
    } cases[] = {
        {"cut inside a tag", kDeclaration + "<Quarnet Type=\"Overlay\"><Folder Na", "!-1"},
        {"an element left open", kDeclaration + "<Quarnet Type=\"Overlay\"><Folder>", "=0"},
        {"a comment", kDeclaration + "<Quarnet Type=\"Overlay\"><!-- x --></Quarnet>", "!<"},
        {"single quotes", kDeclaration + "<Quarnet Type='Overlay'/>", "!\""},
        {"a character reference", kDeclaration + "<Quarnet Type=\"&#79;verlay\"/>", "!&"},
        {"a wrong end tag", kDeclaration + "<Quarnet Type=\"Overlay\"></Folder>", "!M"},
        {"an end tag at top level", kDeclaration + "</Quarnet>", "!S"},
        {"another root", kDeclaration + "<gpx/>", "!?"},
        {"a root without Type and content", kDeclaration + "<Quarnet><Text/></Quarnet>", "!?"},
        {"a Ctrl-Z ends the text", kDeclaration + "<Quarnet Type=\"Overlay\">\x1A</Quarnet>", "=0"},
        // Files that hold no element at all are no drawing.
        {"an empty file", "", "=0"},
        {"the declaration alone", kDeclaration, "=0"},
        {"plain text", "Einkaufsliste\r\nBrot\r\n", "=0"},
        {"a picture renamed", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR<Quarnet/>", 26), "=0"},
        {"a Ctrl-Z before the root", "\x1A<Quarnet Type=\"Overlay\"/>", "=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        EXPECT_EQ(d.LoadDocument(c.document), c.result);
    }
    Drawing d;
    // A file that doesn't exist gives the same answer as one without elements, and no exception.
    EXPECT_EQ(d.Load(dir.Path() / "missing.qnt"), "=0");
}

// A legal file of 60,000 nested folders (1 MB) with a line at the bottom: it loads, saves, and
// loads again into the same tree; the save leaves nothing beside the file.
TEST_F(QntTree, DeeplyNestedFoldersSaveAndLoadAgain) {
    // Deep enough that code using one call per level, in loading, saving or freeing, would be at
    // risk of running out of stack.
    constexpr int kDepth = 60000;
    std::string document = kDeclaration + "<Quarnet Type=\"Overlay\" Version=\"2.0\">";
    for (int i = 0; i < kDepth; ++i)
        document += "<Folder>";
    document += "<LineArea Name=\"unten\"><Points><Point Type=\"1\" SubType=\"3\" X=\"5300000\" "
                "Y=\"3500000\"/><Point Type=\"1\" SubType=\"3\" X=\"5300100\" "
                "Y=\"3500100\"/></Points></LineArea>";
    // One end tag for each start tag above; with a single one less, the load would answer "=0" as
    // for an element left open.
    for (int i = 0; i < kDepth; ++i)
        document += "</Folder>";
    document += "</Quarnet>";
    // Walks down in a loop because Drawing::Dump calls itself for each level. It returns the
    // number of folders passed and the text of the single element below the last one.
    const auto depthOf = [](const Drawing& d) {
        int depth = 0;
        const QTreeWidgetItem* node = d.Node();
        // Goes on only while there is exactly one child and that child has no painter, so the walk
        // stops above the line and doesn't count it.
        while (node->childCount() == 1 &&
               TreeNodes::GetElement(node->child(0))->GetPainter() == nullptr) {
            node = node->child(0);
            ++depth;
        }
        // An empty text stands for a bottom folder with no child or several, so a lost or doubled
        // line fails the comparison with "unten".
        return std::pair(depth, node->childCount() == 1 ? node->child(0)->text(0).toStdString()
                                                        : std::string());
    };

    Drawing first;
    ASSERT_EQ(first.LoadDocument(document), "=1");
    EXPECT_EQ(depthOf(first), std::pair(kDepth, std::string("unten")));
    const auto path = dir.Path() / "tief.qnt";
    ASSERT_TRUE(first.Save(path));
    // LoadDocument wrote its input into the drawing's own folder, so the saved file must be the
    // sole entry here. The count has to come before the second save, which adds another file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    Drawing second;
    ASSERT_EQ(second.Load(path), "=1");
    EXPECT_EQ(depthOf(second), std::pair(kDepth, std::string("unten")));
    const auto again = dir.Path() / "wieder.qnt";
    ASSERT_TRUE(second.Save(again));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both large files into the test
    // log.
    EXPECT_TRUE(ReadFile(again) == ReadFile(path));
}
