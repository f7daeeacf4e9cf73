// The XNMEA loader: the commands on point and line objects, and the files it refuses.

#include "PointRecorder.h"
#include "Recordings.h"

#include "BmpFiles.h"

#include "formats/nmea/NmeaFileTypes.h"
#include "formats/xml/Xml_Exception.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A sentence line at a whole second of a position given in degrees below 10° east, 49° north.
std::string At(int second, const char* latitudeMinutes, const char* longitudeMinutes) {
    // Adding 10 keeps the seconds at two digits without padding: second 1 gives "120011", and
    // values from 0 to 49 stay within the minute.
    return NmeaTest::Gga("1200" + std::to_string(10 + second),
                         std::string("49") + latitudeMinutes + ",N",
                         std::string("010") + longitudeMinutes + ",E");
}

// Ends each sentence, the last one included, with a line break. The case of a sentence that runs
// straight into the end tag therefore has to build its text by hand.
std::string In(const std::vector<std::string>& lines) {
    std::string text = "<In>\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text + "</In>";
}

// Positions 1 to 5 (minutes 06, 12, 18, 24, 30: 0.1° steps) and their points.
std::string S(int i) {
    // The index is not checked, so i has to lie between 1 and 5.
    static const char* minutes[] = {"06.000", "12.000", "18.000", "24.000", "30.000"};
    // The same minutes serve both axes: S(2) lies at 49°12' N, 10°12' E, which is 49.2 and 10.2
    // degrees. The times rise with i too, from 12:00:11 for S(1) to 12:00:15 for S(5).
    return At(i, minutes[i - 1], minutes[i - 1]);
}
// Has to match the recorder's "%.5f" to the character: one digit and four zeros make five
// decimals, so P(2) is "P(10.20000,49.20000)". This works for i from 1 to 9. The mean of S(1) and
// S(3) is P(2) as well, which the averaging cases rely on.
std::string P(int i) {
    return "P(10." + std::to_string(i) + "0000,49." + std::to_string(i) + "0000)";
}

// Loads the file: the events, then "=1" or "=0" for the result, "!" and the code for an
// XML_Exception.
std::string Load(const std::string& content) {
    // One loader serves all calls, so objects left over from an earlier document would show up in
    // the events of a later one.
    static Modul::UserDraw::FileTypes::LoadXNMEA::Class loader;
    NmeaTest::InitTransid();
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "a.xnmea";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it. Binary mode keeps the line breaks as the case wrote them.
    std::ofstream(path, std::ios::binary) << content;
    // Declared outside the try block so that the events sent before an exception can still be
    // reported.
    NmeaTest::PointRecorder recorder;
    try {
        const bool ok = loader.Load(path.string(), recorder);
        // The loader's own return value, shown apart from the ")" or ")0" that the recorder writes
        // for the end of the document.
        return recorder.out + (ok ? "=1" : "=0");
    } catch (const XML_Exception& e) {
        return recorder.out + "!" + std::to_string(e.Code());
    }
}

// The root element stays open here because the objects are nested in it; kEnd closes it with ">"
// and then expects a successful end and a successful load.
const std::string kBegin = "(<Quarnet Type=Overlay";
const std::string kEnd = ">)=1";

} // namespace

// Shows which sentences reach which object. With a pause after S(1), a resume before S(3) and a
// pause with includeNextLine before S(4), a line object keeps positions 1, 3 and 4 and loses 2 and
// 5.
TEST(XnmeaLoader, Commands) {
    // Both constants use ID 1, so putting one after the other tests a taken id.
    const std::string point1 = "<StartObject ID=\"1\" Type=\"Punkt\"/>";
    const std::string line1 = "<StartObject ID=\"1\" Type=\"Linie\"/>";
    struct Case {
        const char* what;
        // What stands between the root tags. In these cases "Punkt", "p" and "P" start a point
        // object, "Linie", "l", "L" and a missing Type a line object.
        std::string commands;
        // What the recorder notes between kBegin and kEnd. In the ordering case the point objects
        // -2 and 4 come first, then the line objects 3 and 5, although 5 was started first.
        std::string events;
    } cases[] = {
        {"a point object averages its positions into a symbol", point1 + In({S(1), S(3)}),
         "<Symbol<Points" + P(2) + ">>"},
        {"a line object collects them into a line", line1 + In({S(1), S(3)}),
         "<LineArea<Points" + P(1) + P(3) + ">>"},
        {"LineAsArea makes an area (1 without a value), 0 a line again",
         line1 + "<LineAsArea ID=\"1\" Value=\"x\"/>" + In({S(1)}) +
             "<StartObject ID=\"2\" Type=\"l\"/><LineAsArea ID=\"2\"/><LineAsArea ID=\"2\" "
             "Value=\"0\"/><LineAsArea ID=\"1\" Value=\"7\"/>",
         "<LineArea<Points Type=closedArea" + P(1) + ">><LineArea<Points>>"},
        {"while a point object exists, a line object started earlier receives nothing",
         line1 + In({S(1)}) + "<StartObject ID=\"2\" Type=\"p\"/>" + In({S(2)}) +
             "<EndObject ID=\"2\"/>" + In({S(3)}),
         "<Symbol<Points" + P(2) + ">><LineArea<Points" + P(1) + P(3) + ">>"},
        {"EndObject with includeNextLine takes the next line's position first",
         point1 + In({S(1)}) + "<EndObject ID=\"1\" includeNextLine=\"1\"/>" + In({S(3), S(5)}),
         "<Symbol<Points" + P(2) + ">>"},
        {"PauseObject and ResumeObject, a pause with includeNextLine after the next line",
         line1 + In({S(1)}) + "<PauseObject ID=\"1\"/>" + In({S(2)}) + "<ResumeObject ID=\"1\"/>" +
             In({S(3)}) + "<PauseObject ID=\"1\" includeNextLine=\"1\"/>" + In({S(4), S(5)}),
         "<LineArea<Points" + P(1) + P(3) + P(4) + ">>"},
        {"ResumeObject also cancels a pending pause",
         line1 + "<PauseObject ID=\"1\" includeNextLine=\"1\"/><ResumeObject ID=\"1\"/>" +
             In({S(1), S(2)}),
         "<LineArea<Points" + P(1) + P(2) + ">>"},
        {"RestartGeometry forgets the positions",
         line1 + In({S(1)}) + "<RestartGeometry ID=\"1\"/>" + In({S(2)}),
         "<LineArea<Points" + P(2) + ">>"},
        {"Attributes: a pair named \"name\" names the element, the others are custom ones",
         line1 + "<Attributes ID=\"1\"><Attribute Name=\"Farbe\" Value=\"rot\"/><Attribute "
                 "Name=\"name\" Value=\"Weg\"/></Attributes>",
         "<LineArea Name=Weg<CustomAttributes<Attribute Name=Farbe<TextLine'rot>>><Points>>"},
        {"a later Attributes replaces the list",
         point1 + In({S(1)}) +
             "<Attributes ID=\"1\"><Attribute Name=\"a\" Value=\"1\"/></Attributes><Attributes "
             "ID=\"1\"><Attribute Name=\"Name\" Value=\"B\"/></Attributes>",
         "<Symbol Name=B<CustomAttributes><Points" + P(1) + ">>"},
        {"a taken id starts no second object", point1 + line1 + In({S(1), S(3)}),
         "<Symbol<Points" + P(2) + ">>"},
        {"ids that name no object; a point without positions writes nothing",
         point1 + "<EndObject ID=\"7\"/><PauseObject ID=\"x\"/><EndObject/>" +
             "<StartObject ID=\"2\" Type=\"L\"/>",
         "<LineArea<Points>>"},
        {"at the end the point objects, then the line objects, each by ascending id",
         "<StartObject ID=\"5\"/><StartObject ID=\"3\"/>" + In({S(1)}) +
             "<StartObject ID=\"4\" Type=\"P\"/><StartObject ID=\"-2\" Type=\"P\"/>" + In({S(2)}) +
             "<Attributes ID=\"-2\"><Attribute Name=\"Name\" Value=\"m\"/></Attributes>"
             "<Attributes ID=\"5\"><Attribute Name=\"Name\" Value=\"f\"/></Attributes>",
         "<Symbol Name=m<CustomAttributes><Points" + P(2) + ">><Symbol<Points" + P(2) +
             ">><LineArea<Points" + P(1) + ">><LineArea Name=f<CustomAttributes><Points" + P(1) +
             ">>"},
        {"lines without an object, blank lines, trailing blanks and other elements",
         In({S(1)}) + line1 + "<Anderes><In>\n" + S(2) + "\n</In></Anderes>" +
             In({"", "  \t", S(3) + " \t"}),
         "<LineArea<Points" + P(3) + ">>"},
        {"a last sentence before the end tag without a line break",
         line1 + "<In>" + S(1) + "\n" + S(2) + "</In>", "<LineArea<Points" + P(1) + P(2) + ">>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixed kEnd means that a case also fails when the right events are followed by a
        // failed load.
        EXPECT_EQ(Load("<?xml version=\"1.0\"?>\n<Quarnet>" + c.commands + "</Quarnet>\n"),
                  kBegin + c.events + kEnd);
    }
}

// Files that are no XNMEA documents fail the load.
TEST(XnmeaLoader, WhatIsNotAnXnmeaDocument) {
    // The point of failure decides what has been sent by then: nothing without the right root, the
    // opened root when a tag is cut off, and the finished objects when only the root's end tag is
    // missing.
    struct Case {
        const char* what;
        std::string document;
        // The complete text from Load, result included, since these documents share no common
        // beginning or end.
        std::string events;
    } cases[] = {
        {"another root sends nothing", "<quarnet><StartObject ID=\"1\"/></quarnet>", "=0"},
        {"an empty file", "", "=0"},
        {"text without markup", "Hallo\n", "=0"},
        {"a truncated file", "<Quarnet><StartObject ID=\"1", kBegin + "!-1"},
        {"the root still open", "<Quarnet><StartObject ID=\"1\"/>",
         kBegin + "<LineArea<Points>>>)0=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.document), c.events);
    }
}
