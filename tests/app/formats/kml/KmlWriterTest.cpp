// The KML writer on overlay documents: placemarks, their geometry, style and description,
// folders; a golden file through the saver, which GDAL reads as written; and a failed save,
// which keeps the old file.

#include "BmpFiles.h"
#include "ConvertOverlay.h"
#include "OgrFeatures.h"
#include "QntTestTree.h"

#include "draw/model/Painters.h"
#include "formats/kml/ConverterQNTtoKML.h"
#include "formats/kml/KmlFileTypes.h"
#include "map/transid/Transid.h"

#include <gtest/gtest.h>

namespace {

// Overlay drawings are turned into KML here and checked at three levels. Small document bodies go
// through the converter and are compared as whole files, put together from a fixed head, the
// expected placemarks and a fixed tail. A drawing built in memory is then saved and compared with
// a stored file, and saved again under size limits that must leave the existing file alone.
// Finally GDAL reads the saved file back, which checks positions and the two layers of escaping
// independently of the expected strings written here.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<kml "
                          "xmlns=\"http://earth.google.com/kml/2.0\"><Document>";
const std::string kTail = "</Document></kml>";

// A geometry's start and end, with its coordinate lines between.
std::string Geometry(const char* kind, const std::string& coordinates) {
    // `coordinates` must not be empty: a geometry without a converted point is written with
    // <coordinates/>, which this form cannot give, so that case spells its text out.
    return std::string("<") + kind + "><altitudeMode>clampedToGround</altitudeMode><coordinates>" +
           coordinates + "</coordinates></" + kind + ">";
}

class KmlWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }
    std::string Convert(const std::string& body) {
        return ConvertOverlay<UserDraw::ConverterQNTtoKML>(body, dir.Path() / "out.kml");
    }
    TestSupport::TempDir dir;
};

} // namespace

// Unlike the waypoints of GPX, a placemark is kept when it has no usable position: a symbol
// without points becomes <Placemark/>, and one whose point does not convert gets a Point with
// empty coordinates.
TEST_F(KmlWriter, PlacemarksFoldersStylesAndDescriptions) {
    const std::string p1 = OverlayPoint("10", "50");
    const std::string p2 = OverlayPoint("11.5", "50.25");
    const std::string p3 = OverlayPoint("-12", "-50");
    // A coordinate line is longitude, latitude and a height of 0, ended by CR LF, also after the
    // last point. The order is that of OverlayPoint's arguments.
    const std::string c1 = "10.000000,50.000000,0\r\n";
    const std::string c2 = "11.500000,50.250000,0\r\n";
    const std::string c3 = "-12.000000,-50.000000,0\r\n";
    // `kml` is the content of the Document element. KML colours are alpha, blue, green, red, so
    // #FF8000 becomes FF 00 80 FF. Description text is escaped twice, once for HTML and once for
    // XML: an attribute named <i> is &lt;i&gt; in the HTML and &amp;lt;i&amp;gt; in the file.
    // Between b and M stand two breaks, one closing the value of several lines and one separating
    // the attributes.
    struct Case {
        const char* what;
        std::string body;
        std::string kml;
    } cases[] = {
        {"a closed area of three points repeats its first, one of two does not",
         "<LineArea Name=\"A\"><Points Type=\"closedArea\">" + p1 + p2 + p3 +
             "</Points></LineArea><LineArea><Points Type=\"closedArea\">" + p1 + p2 +
             "</Points></LineArea>",
         "<Placemark><name>A</name>" + Geometry("LineString", c1 + c2 + c3 + c1) +
             "</Placemark><Placemark>" + Geometry("LineString", c1 + c2) + "</Placemark>"},
        {"a line's width and colour follow its geometry; no style without line data, none for a "
         "symbol",
         "<LineArea Name=\"L\"><LineData Width=\"3\" Style=\"0\" Color=\"#FF8000\"/><Points>" + p1 +
             p2 + "</Points></LineArea><LineArea><Points>" + p1 +
             "</Points></LineArea><Symbol Name=\"S\"><LineData Width=\"3\" "
             "Color=\"#FF8000\"/><Points>" +
             p1 + "</Points></Symbol>",
         "<Placemark><name>L</name>" + Geometry("LineString", c1 + c2) +
             "<Style><LineStyle><width>3</width><color>FF0080FF</color></LineStyle></Style>"
             "</Placemark><Placemark>" +
             Geometry("LineString", c1) + "</Placemark><Placemark><name>S</name>" +
             Geometry("Point", c1) + "</Placemark>"},
        {"nested folders are shown open",
         "<Folder Name=\"F\"><Folder><Text Name=\"T\"><Points>" + p3 +
             "</Points></Text></Folder></Folder>",
         "<Folder><open>1</open><name>F</name><Folder><open>1</open><Placemark><name>T</name>" +
             Geometry("Point", c3) + "</Placemark></Folder></Folder>"},
        {"custom attributes are an HTML description after the geometry, a value of several lines "
         "framed by line breaks",
         "<BitmapIcon Name=\"B\"><Points>" + p1 +
             "</Points><CustomAttributes><Attribute Name=\"N\"><TextLine>a</TextLine><TextLine>b"
             "</TextLine></Attribute><Attribute Name=\"M\"><TextLine>c</TextLine></Attribute>"
             "</CustomAttributes></BitmapIcon><Symbol><CustomAttributes/></Symbol>",
         "<Placemark><name>B</name>" + Geometry("Point", c1) +
             "<description>&lt;b&gt;N:&lt;/b&gt; &lt;br /&gt;a&lt;br /&gt;b&lt;br /&gt;&lt;br "
             "/&gt;&lt;b&gt;M:&lt;/b&gt; c</description></Placemark><Placemark/>"},
        {"names and values of attributes are text of the HTML, not markup",
         "<Symbol><CustomAttributes><Attribute Name=\"&lt;i&gt;\"><TextLine>&lt;script&gt;&amp;"
         "&quot;</TextLine></Attribute></CustomAttributes></Symbol>",
         "<Placemark><description>&lt;b&gt;&amp;lt;i&amp;gt;:&lt;/b&gt; "
         "&amp;lt;script&amp;gt;&amp;amp;&amp;quot;</description></Placemark>"},
        {"points that do not convert are left out",
         "<Symbol><Points>" + OverlayPoint("10", "50", 9) + "</Points></Symbol><LineArea><Points>" +
             OverlayPoint("10", "50", 0) + p2 + OverlayPoint("10", "91") + "</Points></LineArea>",
         "<Placemark><Point><altitudeMode>clampedToGround</altitudeMode><coordinates/></Point>"
         "</Placemark><Placemark>" +
             Geometry("LineString", c2) + "</Placemark>"},
        {"names keep Windows-1252 letters; the characters at 0x80 to 0x9F go out as references",
         "<Folder Name=\"\x84Gr\xFCn\x93 &amp; &lt;\x80\"/>",
         "<Folder><open>1</open><name>&#8222;Gr\xFCn&#8220; &amp; &lt;&#8364;</name></Folder>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.body), "=1" + kHead + c.kml + kTail);
    }
    // Without elements the Document closes itself, so the '>' is cut off the head and "/>" put in
    // its place; kTail with its closing Document tag does not fit here.
    EXPECT_EQ(Convert(""), "=1" + kHead.substr(0, kHead.size() - 1) + "/></kml>");
}

namespace {
// A drawing of every kind of element, saved through the KML saver.
class KmlSave : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }
    // The golden file and the GDAL check both depend on this drawing: a change to a name, a point
    // or the order of the calls has to be carried into both.
    KmlSave() {
        using UD4::Attribute::Model;
        // The literal is split because a hex escape takes in every hex digit that follows: "\xFCd"
        // would be read as one number too large for a char.
        QTreeWidgetItem* folder = drawing.AddFolder(std::string("Wanderungen \x84S\xFC"
                                                                "d\x93"));
        drawing.AddElement(
            std::make_unique<UD4::Painter::Line>(),
            [](Model& m) {
                m.name = "Rundweg";
                m.lineWidth = 3;
                // Red is in the low byte: 0xFF red, 0x80 green, 0x00 blue.
                m.lineColour = 0x0080FF; // #FF8000
                // Names and values belong together by index. The second value has markup
                // characters and a CR LF, so it tests the escaping and the form for several lines
                // at once.
                m.customNames = {"L\xE4nge", "Hinweis"};
                m.customValues = {"12 km", "<script>alert(1)</script>\r\nzweite & letzte Zeile"};
            },
            {Coord{1, 3, 5540000, 3500000}, Coord{1, 3, 5398765.432, 3612345.678}}, true, folder);
        // An unnamed, empty folder inside the first one; it adds no feature to what GDAL lists.
        drawing.AddFolder(std::nullopt, folder);
        // The points mix coordinate kinds 2 and 3, so conversion has to go point by point, not by
        // the kind of the first.
        drawing.AddElement(std::make_unique<UD4::Painter::Area>(), [](Model& m) { m.name = "See"; },
                           {Coord{2, 0, 9.0, 50.0}, Coord{2, 0, 11.5, 48.1}, Coord{3, 0, 7, 51}});
        drawing.AddElement(std::make_unique<UD4::Painter::Circle>(),
                           [](Model& m) { m.name = "Gipfel"; }, {Coord{3, 0, 11.5, 48.1}});
        drawing.AddElement(std::make_unique<UD4::Painter::Text>(),
                           [](Model& m) {
                               m.name = "Text \x84Gr\xFC\xDF Gott\x93 \x96 \x80";
                               m.text = "Hallo";
                           },
                           {Coord{3, 0, 11.25, 48.25}});
    }

    Modul::UserDraw::FileTypes::SaveKML saver;
    TestSupport::TempDir dir;
    QntTest::Drawing drawing;
};
} // namespace

TEST_F(KmlSave, TheGoldenFile) {
    const auto path = dir.Path() / "tour.kml";
    ASSERT_TRUE(drawing.Save(path));
    const std::string golden =
        std::string(TALVORA_SOURCE_DIR) + "/tests/app/formats/kml/data/tour.kml";
    // Compared as a bool, with a ready diff command as the message instead of two full files.
    EXPECT_TRUE(QntTest::ReadFile(path) == QntTest::ReadFile(golden))
        << "diff '" << path.string() << "' '" << golden << "'";
    // xmllint prints nothing for a well-formed file. The check is whether the optional holds a
    // value, so empty output still passes.
    EXPECT_TRUE(TestSupport::RunCommand("xmllint --noout '" + path.string() + "' 2>&1"));
}

// A save that cannot be written completely (a file-size limit, met in a write or only when the
// file is closed) answers false and leaves the old file as it was.
TEST_F(KmlSave, AFailedSaveAnswersFalseAndKeepsTheOldFile) {
    const auto path = dir.Path() / "alt.kml";
    QntTest::WriteFile(path, "the old file");
    // This complete save gives the size for the limits and stays in place for the comparison at
    // the end.
    ASSERT_TRUE(drawing.Save(dir.Path() / "neu.kml"));
    const uint64_t full = std::filesystem::file_size(dir.Path() / "neu.kml");
    // full - 1 lets through everything but the last byte, so an error that shows up only at the
    // very end must still turn the answer to false.
    for (const uint64_t bytes : {uint64_t{100}, full - 1}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(drawing.SaveWithSizeLimit(path, bytes));
        EXPECT_EQ(QntTest::ReadFile(path), "the old file");
    }
    EXPECT_TRUE(drawing.Save(path));
    // Two saves of the same drawing must give the same bytes, so nothing in the file may depend on
    // its name or on the failed attempts before.
    EXPECT_EQ(QntTest::ReadFile(path), QntTest::ReadFile(dir.Path() / "neu.kml"));
}

// GDAL's own KML reader (not the one over libkml) reads names, descriptions and positions as
// written: the description's markup as markup, the attribute's text as text.
TEST_F(KmlSave, GdalReadsWhatWasWritten) {
    const auto path = dir.Path() / "tour.kml";
    ASSERT_TRUE(drawing.Save(path));
    // Skipping LIBKML leaves the file to the plain KML driver; -al lists the features of all
    // layers and -ro opens the file read-only.
    const std::optional<std::string> output = TestSupport::RunCommand(
        "ogrinfo --config GDAL_SKIP LIBKML -ro -al '" + path.string() + "'");
    ASSERT_TRUE(output);
    using OgrFeatures::Reference;
    // Named because it is expected twice: the area has three points, and its outline returns to
    // the first as a fourth.
    const OgrFeatures::Position b1 = Reference("0x201000", "9.0", "50.0");
    const std::vector<OgrFeatures::Feature> features = OgrFeatures::Read(*output);
    // Points of kinds 1 and 2 are expected where Reference puts them, those of kind 3 at the
    // numbers given, such as {7, 51}. The kind 1 points were entered with the northing first,
    // while Reference takes the easting first. Names are compared in UTF-8, so the byte 0x84 comes
    // back as „.
    OgrFeatures::Expect(
        features,
        {{.name = "Rundweg",
          .points = {Reference("0x201010", "3500000", "5540000"),
                     Reference("0x201010", "3612345.678", "5398765.432")}},
         {.name = "See", .points = {b1, Reference("0x201000", "11.5", "48.1"), {7, 51}, b1}},
         {.name = "Gipfel", .points = {{11.5, 48.1}}},
         {.name = "Text „Grüß Gott“ – €", .points = {{11.25, 48.25}}}});
    // Has to stop the test on a mismatch, since the features are indexed below.
    ASSERT_EQ(features.size(), 4u);
    EXPECT_EQ(features[0].layer, "Wanderungen „Süd“");
    // Reading the XML removes one layer of escaping: <b> and <br /> are markup again, while the
    // script text still has its HTML escapes. The break at the end closes the value of two lines;
    // the single-line "12 km" has just the separator after it.
    EXPECT_EQ(features[0].description,
              "<b>Länge:</b> 12 km<br /><b>Hinweis:</b> <br />&lt;script&gt;alert(1)&lt;/"
              "script&gt;<br />zweite &amp; letzte Zeile<br />");
    EXPECT_EQ(features[1].description, "");
}
