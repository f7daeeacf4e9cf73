// The GPX writer on overlay documents: what becomes a waypoint or a track, in the order GPX
// wants, what is left out, how names go out; and its saver, whose failed save keeps the old file.

#include "BmpFiles.h"
#include "EventRecorder.h"
#include "QntTestTree.h"

#include "draw/model/Painters.h"
#include "formats/gpx/ConverterQNTtoGPX.h"
#include "formats/gpx/GpxFileTypes.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "map/transid/Transid.h"
#include "platform/TextFileStream.h"

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// A point of geographic WGS84, which goes out unconverted.
std::string Point(const char* x, const char* y, int type = 3) {
    return "<Point Type=\"" + std::to_string(type) + "\" SubType=\"0\" X=\"" + x + "\" Y=\"" + y +
           "\"/>";
}

class GpxWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    // The overlay document with `body` under its root, written through the converter: the
    // parse's result ("=1", "=0" or "!" and the code) and the file after the "gpx" start tag,
    // with "\r\n" for its line ends.
    std::string Convert(const std::string& body, std::string* head = nullptr) {
        const auto path = dir.Path() / "out.gpx";
        std::filesystem::remove(path);
        const std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                                     "<Quarnet Type=\"Overlay\" Version=\"2.0\">" +
                                     body + "</Quarnet>\n";
        auto* stream =
            new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end()));
        XML_ToStreamParser parser(
            std::make_unique<CharBufferReader::FromTStream>(stream, 32768, true));
        std::string result;
        {
            UserDraw::ConverterQNTtoGPX converter(
                std::make_unique<XML_StreamWriter>(Platform::TextFileStream::OpenReplacing(path)));
            try {
                result = parser.Parse(converter) ? "=1" : "=0";
            } catch (const XML_Exception& e) {
                return "!" + std::string(1, static_cast<char>(e.Code()));
            }
        }
        const std::string file = QntTest::ReadFile(path);
        const size_t start = file.find('>', file.find("<gpx"));
        if (head)
            *head = file.substr(0, start + 1);
        return result + (start == std::string::npos ? file : file.substr(start + 1));
    }

    TestSupport::TempDir dir;
};

} // namespace

TEST_F(GpxWriter, ElementsBecomeWaypointsAndTracks) {
    const std::string p1 = Point("10.5", "50.25");
    const std::string p2 = Point("-10.125", "-50");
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
             p1 + Point("10", "50", 9) + "</Points></Symbol><Symbol Name=\"beyond\"><Points>" +
             Point("190", "50") + "</Points></Symbol><LineArea><Points>" + Point("10", "50", 0) +
             p2 + Point("10", "95") + "</Points></LineArea>",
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
    Convert("<LineArea/>", &head);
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
    auto* stream = new Platform::MemoryStream(std::vector<uint8_t>{'<', 'g', 'p', 'x', '/', '>'});
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::FromTStream>(stream, 64, true));
    const auto path = dir.Path() / "out.gpx";
    {
        UserDraw::ConverterQNTtoGPX converter(
            std::make_unique<XML_StreamWriter>(Platform::TextFileStream::OpenReplacing(path)));
        try {
            parser.Parse(converter);
            ADD_FAILURE() << "no error";
        } catch (const XML_Exception& e) {
            EXPECT_EQ(e.Code(), '?');
        }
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
        for (int i = 0; i < 3000; ++i)
            points.push_back(Coord{3, 0, 10 + i * 1e-4, 50});
        drawing.AddElement(
            std::make_unique<UD4::Painter::Line>(), [](UD4::Attribute::Model&) {}, points);
        QntTest::WriteFile(path, old);
    }

    Modul::UserDraw::FileTypes::SaveGPX saver;
    TestSupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "alt.gpx";
    const std::string old = "the old file";
    QntTest::Drawing drawing;
};
} // namespace

// A save that cannot be written completely (a file-size limit, met in a write or only when the
// file is closed) answers false and leaves the old file as it was; a target destroyed before its
// document ended leaves it too.
TEST_F(GpxSave, AFailedSaveAnswersFalseAndKeepsTheOldFile) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The whole file's size, so that the last limit is met only by the last block.
    ASSERT_TRUE(drawing.Save(dir.Path() / "neu.gpx"));
    const auto full = static_cast<rlim_t>(std::filesystem::file_size(dir.Path() / "neu.gpx"));
    std::filesystem::remove(dir.Path() / "neu.gpx");
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t bytes : {rlim_t{100}, rlim_t{40000}, full - 1}) {
        SCOPED_TRACE(bytes);
        rlimit small = limit;
        small.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = drawing.Save(path);
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(QntTest::ReadFile(path) == old);
    }
    std::signal(SIGXFSZ, oldHandler);
    {
        auto target = saver.OpenTarget(path.string());
        ASSERT_NE(target, nullptr);
        target->BeginDocument();
        target->StartElement("Quarnet");
    }
    EXPECT_TRUE(QntTest::ReadFile(path) == old);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    EXPECT_TRUE(drawing.Save(path));
    EXPECT_GT(QntTest::ReadFile(path).size(), 40000u);
}
