// The GPX writer on overlay documents: what becomes a waypoint or a track, in the order GPX
// wants, what is left out, how names go out; and its saver, whose failed save keeps the old file.

#include "BmpFiles.h"
#include "ConvertOverlay.h"
#include "QntTestTree.h"

#include "draw/model/Painters.h"
#include "formats/gpx/ConverterQNTtoGPX.h"
#include "formats/gpx/GpxFileTypes.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "map/transid/Transid.h"
#include "platform/TextFileStream.h"

#include <gtest/gtest.h>

namespace {

// Two fixtures run overlay drawings through the GPX output and look at the resulting file. The
// first converts a small document body and splits the text at the end of the root's start tag, so
// that a case spells out only what follows it. The second builds a drawing in memory and saves it
// over an existing file, first under size limits that are too small, then without one. Both
// initialise Transid once before their first test and write into a temporary directory held by the
// fixture.
class GpxWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    // The result of the conversion and the file after the "gpx" start tag; `head` gets the
    // file up to it.
    std::string Convert(const std::string& body, std::string* head = nullptr) {
        const std::string out =
            ConvertOverlay<UserDraw::ConverterQNTtoGPX>(body, dir.Path() / "out.gpx");
        // The XML declaration has a '>' of its own, so the search begins at "<gpx". Without a root
        // both searches give npos and the rest comes out empty.
        const size_t start = out.find('>', out.find("<gpx"));
        // Counted from index 2, a length of start - 1 ends on the '>' itself: with the '>' at
        // index 130, the 129 characters from 2 to 130 are taken.
        if (head)
            *head = out.substr(2, start - 1);
        // The two leading characters from ConvertOverlay stay in front, so one comparison checks
        // its "=1" together with the elements.
        return out.substr(0, 2) + (start == std::string::npos ? "" : out.substr(start + 1));
    }

    TestSupport::TempDir dir;
};

} // namespace

TEST_F(GpxWriter, ElementsBecomeWaypointsAndTracks) {
    // OverlayPoint takes the longitude first, while the file gives lat first. The two values
    // differ in each point, so an exchange would show. They are exact in binary, so the six
    // decimals involve no rounding.
    const std::string p1 = OverlayPoint("10.5", "50.25");
    const std::string p2 = OverlayPoint("-10.125", "-50");
    // `gpx` is the expected text after the root's start tag. In the names case the file declares
    // ISO-8859-1, where 0x80 to 0x9F are control codes, so the bytes 0x84, 0x93, 0x96 and 0x80
    // must appear as the Unicode numbers 8222, 8220, 8211 and 8364. 0xFC is the same letter in
    // both encodings and stays a byte. In the case of points that do not convert, "kind 9" has a
    // good point before its bad last one and is still dropped: there is no falling back to an
    // earlier point.
    struct Case {
        const char* what;
        std::string body;
        std::string gpx;
    } cases[] = {
        {"a symbol, a picture and a text are waypoints, at their last point; an unnamed one "
         "gets an empty name",
         "<Symbol Name=\"A\"><SymData Sides=\"0\"/><Points>" + p1 +
             "</Points></Symbol><BitmapIcon><Points>" + p2 + p1 +
             "</Points></BitmapIcon><Text Name=\"T\"><TextLines><TextLine>x</TextLine>"
             "</TextLines><Points>" +
             p1 + "</Points></Text>",
         "<wpt lat=\"50.250000\" lon=\"10.500000\"><name>A</name></wpt>"
         "<wpt lat=\"50.250000\" lon=\"10.500000\"><name></name></wpt>"
         "<wpt lat=\"50.250000\" lon=\"10.500000\"><name>T</name></wpt></gpx>"},
        {"a line is a track of one segment; an unnamed one has no name, one without points an "
         "empty segment",
         "<LineArea Name=\"L\"><LineData Width=\"3\"/><Points>" + p1 + p2 +
             "</Points><CustomAttributes><Attribute Name=\"a\"><TextLine>b</TextLine>"
             "</Attribute></CustomAttributes></LineArea><LineArea><Points Type=\"closedArea\">" +
             p2 + "</Points></LineArea><LineArea Name=\"\"/>",
         "<trk><name>L</name><trkseg><trkpt lat=\"50.250000\" lon=\"10.500000\"/>"
         "<trkpt lat=\"-50.000000\" lon=\"-10.125000\"/></trkseg></trk>"
         "<trk><trkseg><trkpt lat=\"-50.000000\" lon=\"-10.125000\"/></trkseg></trk>"
         "<trk><name></name><trkseg/></trk></gpx>"},
        {"tracks follow the last waypoint",
         "<LineArea Name=\"L\"><Points>" + p1 + "</Points></LineArea><Symbol Name=\"S\"><Points>" +
             p2 + "</Points></Symbol>",
         "<wpt lat=\"-50.000000\" lon=\"-10.125000\"><name>S</name></wpt>"
         "<trk><name>L</name><trkseg><trkpt lat=\"50.250000\" lon=\"10.500000\"/></trkseg>"
         "</trk></gpx>"},
        {"elements in folders at any depth, the folders themselves not",
         "<Folder Name=\"F\"><Folder><Symbol Name=\"S\"><Points>" + p1 +
             "</Points></Symbol></Folder><LineArea Name=\"L\"/></Folder><Folder/>",
         "<wpt lat=\"50.250000\" lon=\"10.500000\"><name>S</name></wpt>"
         "<trk><name>L</name><trkseg/></trk></gpx>"},
        {"a waypoint without a point of its own, or whose last point does not convert, is left "
         "out; so is a track point that does not convert",
         "<Symbol Name=\"none\"/><Symbol Name=\"first\"><Points>" + p1 +
             "</Points></Symbol><Symbol Name=\"empty\"><Points/></Symbol><Symbol "
             "Name=\"kind 9\"><Points>" +
             p1 + OverlayPoint("10", "50", 9) +
             "</Points></Symbol><Symbol Name=\"beyond\"><Points>" + OverlayPoint("190", "50") +
             "</Points></Symbol><LineArea><Points>" + OverlayPoint("10", "50", 0) + p2 +
             OverlayPoint("10", "95") + "</Points></LineArea>",
         "<wpt lat=\"50.250000\" lon=\"10.500000\"><name>first</name></wpt>"
         "<trk><trkseg><trkpt lat=\"-50.000000\" lon=\"-10.125000\"/></trkseg></trk>"
         "</gpx>"},
        {"names keep Windows-1252 letters; the characters at 0x80 to 0x9F go out as references",
         "<Symbol Name=\"M\xFCller &lt;&amp;&gt; &quot;x&quot;\"><Points>" + p1 +
             "</Points></Symbol><LineArea Name=\"\x84"
             "Gr\xFC"
             "ner Weg\x93 \x96 5 \x80\"/>",
         "<wpt lat=\"50.250000\" lon=\"10.500000\"><name>M\xFCller &lt;&amp;&gt; "
         "&quot;x&quot;</name></wpt><trk><name>&#8222;Gr\xFCner Weg&#8220; &#8211; 5 "
         "&#8364;</name><trkseg/></trk></gpx>"},
        {"an empty drawing is the root alone", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.body), "=1" + c.gpx);
    }
    std::string head;
    // A body with an element is needed here: an empty drawing's root closes itself with "/>", and
    // the check for the namespace followed by "\">" would not match.
    Convert("<LineArea/>", &head);
    // rfind from position 0 can match only at the start, so this is a prefix test. It stops after
    // "Quarnet - " and leaves the rest of the creator text open; the second check takes up again
    // at the quote that ends it.
    EXPECT_EQ(head.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<gpx version=\"1.0\" "
                         "creator=\"Quarnet - ",
                         0),
              0u)
        << head;
    EXPECT_NE(head.find("\" xmlns=\"http://www.topografix.com/GPX/1/0\">"), std::string::npos)
        << head;
}

// Another root is refused, and the file is not made.
TEST_F(GpxWriter, OnlyAnOverlayIsWritten) {
    const auto path = dir.Path() / "out.gpx";
    auto* stream = new Platform::MemoryStream(std::vector<uint8_t>{'<', 'g', 'p', 'x', '/', '>'});
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::FromTStream>(stream, 64, true));
    {
        // The inner block destroys the converter, which was given the writer and its stream,
        // before the path is examined. A file put in place only on destruction would therefore be
        // noticed too.
        UserDraw::ConverterQNTtoGPX converter(
            std::make_unique<XML_StreamWriter>(Platform::TextFileStream::OpenReplacing(path)));
        EXPECT_THROW(parser.Parse(converter), XML_Exception);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

namespace {
// A drawing saved through the GPX saver over an old file.
class GpxSave : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }
    void SetUp() override {
        std::vector<Coord> points;
        // Longitudes run from 10 to 10.2999. A track point such as <trkpt lat="50.000000"
        // lon="10.000000"/> takes 40 bytes, so the 3000 points alone make about 120000 bytes, well
        // beyond the 40000 used as a limit below.
        for (int i = 0; i < 3000; ++i)
            points.push_back(Coord{3, 0, 10 + i * 1e-4, 50});
        drawing.AddElement(
            std::make_unique<UD4::Painter::Line>(), [](UD4::Attribute::Model&) {}, points);
        QntTest::WriteFile(path, old);
    }

    Modul::UserDraw::FileTypes::SaveGPX saver;
    TestSupport::TempDir dir;
    // Initialised from `dir`, so it has to be declared after it.
    const std::filesystem::path path = dir.Path() / "alt.gpx";
    const std::string old = "the old file";
    QntTest::Drawing drawing;
};
} // namespace

// A save that cannot be written completely (a file-size limit, met in a write or only when the
// file is closed) answers false and leaves the old file as it was; a target destroyed before its
// document ended leaves it too.
TEST_F(GpxSave, AFailedSaveAnswersFalseAndKeepsTheOldFile) {
    // The whole file's size, so that the last limit is met only by the last block.
    ASSERT_TRUE(drawing.Save(dir.Path() / "neu.gpx"));
    const uint64_t full = std::filesystem::file_size(dir.Path() / "neu.gpx");
    // Removed again because the files in the directory are counted further down.
    std::filesystem::remove(dir.Path() / "neu.gpx");
    // 100 bytes end inside the root's start tag, 40000 among the track points, and full - 1 lacks
    // just the final byte.
    for (const uint64_t bytes : {uint64_t{100}, uint64_t{40000}, full - 1}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(drawing.SaveWithSizeLimit(path, bytes));
        // Compared as a bool, so a failure does not print a whole track.
        EXPECT_TRUE(QntTest::ReadFile(path) == old);
    }
    {
        // The document is begun and an element opened, but neither is ended before the block
        // destroys the target.
        auto target = saver.OpenTarget(path.string());
        ASSERT_NE(target, nullptr);
        target->BeginDocument();
        target->StartElement("Quarnet");
    }
    EXPECT_TRUE(QntTest::ReadFile(path) == old);
    // One regular file may remain, the old one. A partial file left beside it by a failed save or
    // the abandoned target would raise the count.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    // The same drawing and path succeed without a limit, so the earlier refusals came from the
    // limits and left nothing that blocks a later save.
    EXPECT_TRUE(drawing.Save(path));
    EXPECT_GT(QntTest::ReadFile(path).size(), 40000u);
}
