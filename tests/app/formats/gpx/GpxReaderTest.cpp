// The GPX reader: the overlay events it makes of waypoints, routes and tracks; what it passes
// over; the syntax and encodings of other programs' files; and the files its loader refuses.

#include "BmpFiles.h"
#include "EventRecorder.h"
#include "QntTestTree.h"

#include "formats/gpx/GpxFileTypes.h"
#include "formats/gpx/GpxParserTarget.h"

#include <gtest/gtest.h>

namespace {

// The overlay events the reader sends for a GPX document, at several buffer sizes.
std::string Read(const std::string& document, size_t buffer = 32768) {
    // The document is fed to the parser in pieces of the given size, and the parser target writes
    // its events to the recorder's output. Joined puts "|" between them, so a whole run can be
    // compared as one string.
    return Joined(ParseForeignEvents(document, buffer, [](XML_StreamTarget& output) {
        return std::make_unique<UserDraw::GPX::ParserTarget>(output);
    }));
}

// A point's events, longitude and latitude.
std::string P(const char* longitude, const char* latitude) {
    // The numbers are compared as text and must be given with six decimals: lon="10.25" is
    // expected as 10.250000. The kind is 3/0 for every point, and X is the longitude.
    return std::string("<Point|@Type=3|@SubType=0|@X=") + longitude + "|@Y=" + latitude + "|>";
}

// In these strings "<" with a name opens an element, "@" gives an attribute and ">" closes the
// element. A complete run is framed by the Quarnet root and ends in ")1" and "=1"; the runs in
// WhatIsNotAGpxDocument end in ")0|=0" or break off at "!" and a code.
const std::string kBegin = "(|<Quarnet|@Type=Overlay|";
const std::string kEnd = "|>|)1|=1";

} // namespace

TEST(GpxReader, WaypointsRoutesAndTracks) {
    struct Case {
        const char* what;
        // Only the content of the root; the loop below wraps it in the gpx element.
        std::string gpx;
        // The folder's start and name precede the first line's points, so the reader has to hold a
        // first segment back until a second one or the track's end shows which it is. In the case
        // of missing coordinates, the first point has no latitude and gets 0; the second takes
        // latitude 3 but keeps longitude 2, as LON is not matched; in the third, "x" gives 0
        // beside longitude 5.
        std::string events;
    } cases[] = {
        {"a waypoint is a symbol", "<wpt lat=\"50.5\" lon=\"10.25\"><name>A</name></wpt>",
         "<Symbol|@Name=A|<Points|" + P("10.250000", "50.500000") + "|>|>"},
        {"a route is a line",
         "<rte><name>R</name><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"3\" lon=\"4\"/></rte>",
         "<LineArea|@Name=R|<Points|" + P("2.000000", "1.000000") + "|" +
             P("4.000000", "3.000000") + "|>|>"},
        {"a track of one segment is a line named after the track",
         "<trk><name>T</name><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"3\" "
         "lon=\"4\"/></trkseg></trk>",
         "<LineArea|@Name=T|<Points|" + P("2.000000", "1.000000") + "|" +
             P("4.000000", "3.000000") + "|>|>"},
        {"a track of three segments is a folder named after the track with three lines",
         "<trk><name>T</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg><trkseg><trkpt "
         "lat=\"3\" lon=\"4\"/></trkseg><trkseg/></trk>",
         "<Folder|@Name=T|<LineArea|<Points|" + P("2.000000", "1.000000") +
             "|>|>|<LineArea|<Points|" + P("4.000000", "3.000000") + "|>|>|<LineArea|>|>"},
        {"a name in the first segment replaces the track's; one in a later segment names its "
         "line",
         "<trk><name>T</name><trkseg><name>S</name></trkseg><trkseg><name>Z</name><trkpt "
         "lat=\"1\" lon=\"2\"/></trkseg></trk>",
         "<Folder|@Name=S|<LineArea|>|<LineArea|@Name=Z|<Points|" + P("2.000000", "1.000000") +
             "|>|>|>"},
        {"an empty segment as the only one gives a line without points",
         "<trk><trkseg></trkseg></trk>", "<LineArea|>"},
        {"tags below the root are found in any case",
         "<TRK><Name>T</Name><TrkSeg><TRKPT lat=\"1\" lon=\"2\"/></TrkSeg></TRK>",
         "<LineArea|@Name=T|<Points|" + P("2.000000", "1.000000") + "|>|>"},
        {"a missing latitude or longitude repeats the last one, 0 at first; other text gives 0",
         "<trk><trkseg><trkpt lon=\"2\"/><trkpt lat=\"3\" LON=\"9\"/><trkpt lat=\"x\" "
         "lon=\"5\"/></trkseg></trk>",
         "<LineArea|<Points|" + P("2.000000", "0.000000") + "|" + P("2.000000", "3.000000") + "|" +
             P("5.000000", "0.000000") + "|>|>"},
        {"everything else is passed over",
         "<metadata><name>M</name></metadata><name>N</name><wpt lat=\"1\" "
         "lon=\"2\"><ele>5</ele><desc>d</desc><extensions><name>E</name></extensions></wpt>"
         "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><name>P</name></trkpt></trkseg></trk>",
         "<Symbol|<Points|" + P("2.000000", "1.000000") + "|>|>|<LineArea|<Points|" +
             P("2.000000", "1.000000") + "|>|>"},
        {"names from UTF-8, references and CDATA",
         "<wpt lat=\"1\" lon=\"2\"><name>M\xC3\xBCller \xE2\x80\x9E"
         "a&#8220; &amp; "
         "<![CDATA[<b>&amp;]]></name></wpt>",
         "<Symbol|@Name=M\xFCller \x84"
         "a\x93 & <b>&amp;|<Points|" +
             P("2.000000", "1.000000") + "|>|>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No encoding is declared, so the text is UTF-8, while names are expected in Windows-1252:
        // C3 BC becomes FC, and the reference 8220 becomes 93.
        const std::string document =
            "<?xml version=\"1.0\"?><gpx version=\"1.1\">" + c.gpx + "</gpx>";
        // Three bytes at a time split tags, references and multi-byte characters between reads;
        // the events must not depend on where the cuts fall.
        for (const size_t buffer : {32768, 3})
            EXPECT_EQ(Read(document, buffer), kBegin + c.events + kEnd) << "buffer " << buffer;
    }
}

TEST(GpxReader, WhatIsNotAGpxDocument) {
    struct Case {
        const char* what;
        // The whole document, passed on without a wrapper.
        std::string document;
        // Events already sent are not taken back: in the truncated file the Symbol is open before
        // its latitude is complete. Input that ends inside a tag breaks off with a code, whereas
        // input that ends between tags with elements still open finishes with 0. The root's name
        // must match in case, unlike the tags below it.
        std::string events;
    } cases[] = {
        {"another root", "<GPX></GPX>", "(|!63"},
        {"an empty file", "", "(|)0|=0"},
        {"text without markup", "Hallo\n", "(|)0|=0"},
        {"a comment only", "<!-- x -->", "(|)0|=0"},
        {"a truncated file", "<gpx><wpt lat=\"1", "(|<Quarnet|@Type=Overlay|<Symbol|!-1"},
        {"an element still open", "<gpx><wpt>", "(|<Quarnet|@Type=Overlay|<Symbol|)0|=0"},
        {"an internal subset", "<!DOCTYPE gpx [<!ENTITY a \"b\">]><gpx/>", "(|!60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.document), c.events);
    }
}

// Through the loader into a drawing: our own files of older versions and files of other
// programs with a comment, a document type and CDATA load; junk fails without a crash.
TEST(GpxLoader, FilesOfOtherProgramsAndJunk) {
    // Not used by name below, but it must exist while the drawings load, as Load is given only a
    // path.
    Modul::UserDraw::FileTypes::LoadGPX loader;
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "a.gpx";
    {
        // Each block has a drawing of its own, so that its dump shows nothing but the file just
        // written to the shared path.
        QntTest::Drawing drawing;
        QntTest::WriteFile(path,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
                           "<!DOCTYPE gpx SYSTEM \"gpx.dtd\">\r\n<!-- made by hand -->\r\n"
                           "<gpx version=\"1.0\" creator=\"x\">\r\n  <wpt lat=\"47.5\" "
                           "lon=\"11.25\">\r\n    <name>Gipfelkreuz</name>\r\n    "
                           "<desc><![CDATA[<p>Aussicht</p>]]></desc>\r\n  </wpt>\r\n</gpx>\r\n");
        EXPECT_EQ(drawing.Load(path), "=1");
        const std::string dump = drawing.Dump();
        // rfind from position 0 tests for a prefix: the symbol must be the first element, directly
        // below the drawing's title.
        EXPECT_EQ(dump.rfind("zeichnung.qnt (/daten)\n  Gipfelkreuz {Quadrat ", 0), 0u) << dump;
        // The text sought is 22 characters long, so finding it at size - 22 means that it ends the
        // dump and no second element follows. The waypoint's description must not show up as one.
        EXPECT_EQ(dump.find("} (3/0 11.250 47.500)\n"), dump.size() - 22) << dump;
    }
    // Older files of the program: Windows-1252 bytes under the ISO-8859-1 declaration.
    {
        QntTest::Drawing drawing;
        // 84 and 93 are quotation marks in Windows-1252 but control characters in real ISO-8859-1,
        // so the declared encoding must be read as the wider one or the quotes are lost.
        QntTest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<gpx><wpt "
                                 "lat=\"1\" lon=\"2\"><name>\x84M\xFCller\x93</name></wpt></gpx>");
        EXPECT_EQ(drawing.Load(path), "=1");
        // The dump is UTF-8, so each of the three bytes turns into its longer sequence. The " {"
        // at the end makes sure that nothing follows the closing quote in the name.
        EXPECT_NE(drawing.Dump().find("\xE2\x80\x9EM\xC3\xBCller\xE2\x80\x9C {"), std::string::npos)
            << drawing.Dump();
    }
    // Lengths run from 64 to 1280 bytes. The seed fixes the bytes, so a failure can be repeated
    // from the number printed.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<uint8_t> junk = TestSupport::RandomBytes(64 * seed, seed);
        QntTest::WriteFile(path, std::string(junk.begin(), junk.end()));
        QntTest::Drawing drawing;
        // Only success is ruled out; how the load fails depends on the bytes and is left open.
        EXPECT_NE(drawing.Load(path), "=1") << seed;
    }
}
