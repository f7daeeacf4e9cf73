/*
 * Checks the receiving side of the XML event stream: a target that keeps the last attribute value
 * and converts it on request, a state machine built on it, and a recorder that replays events. The
 * value tests set an attribute directly and read it as text, int and double. One state machine
 * test parses documents into RecordingMachine, which turns each callback into a line of text, so
 * that order and content are compared as one vector. Values travel through shared state:
 * OnAttribute gets only the name and fetches the value with GetValueText(), and OnEnd fetches the
 * text with GetPCData().
 */
#include "EventRecorder.h"

#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamPartRecorder.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "formats/xml/Xml_StreamTarget_StateMachine.h"
#include "formats/xml/Xml_StreamWriter.h"

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include <gtest/gtest.h>

namespace {
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
} // namespace

// Each row stores one value and reads it back in three forms. Text is read as far as it forms a
// number, so "12abc" gives 12 and " \t-7.5x" gives -7 and -7.5; without a leading number the
// caller's default comes back. Ints are cut toward zero (2.9 gives 2, -2.9 gives -2) and held at
// the int32 limits, so "-3000000000" gives kIntMin while its double stays -3e9.
TEST(XmlValueHolder, Conversions) {
    struct Case {
        const char* what;
        std::function<void(XML_StreamTarget&)> set;
        const char* text;
        int32_t asInt;   // with the default -99
        double asDouble; // with the default -99.0
    } cases[] = {
        {"no value", [](XML_StreamTarget&) {}, "", -99, -99.0},
        {"text 12abc", [](auto& t) { t.AttributeString("v", "12abc"); }, "12abc", 12, 12.0},
        {"text letters", [](auto& t) { t.AttributeString("v", "abc"); }, "abc", -99, -99.0},
        {"text empty", [](auto& t) { t.AttributeString("v", ""); }, "", -99, -99.0},
        {"text blanks", [](auto& t) { t.AttributeString("v", " \t-7.5x"); }, " \t-7.5x", -7, -7.5},
        {"text plus", [](auto& t) { t.AttributeString("v", "+5"); }, "+5", 5, 5.0},
        {"text huge", [](auto& t) { t.AttributeString("v", "99999999999999999999999"); },
         "99999999999999999999999", kIntMax, 1e23},
        {"text -huge", [](auto& t) { t.AttributeString("v", "-3000000000"); }, "-3000000000",
         kIntMin, -3e9},
        {"int", [](auto& t) { t.AttributeInt("v", -5); }, "-5", -5, -5.0},
        {"double 2.9", [](auto& t) { t.AttributeDouble("v", 2.9); }, "2.900000", 2, 2.9},
        {"double -2.9", [](auto& t) { t.AttributeDouble("v", -2.9); }, "-2.900000", -2, -2.9},
        {"double 1e20", [](auto& t) { t.AttributeDouble("v", 1e20); },
         "100000000000000000000.000000", kIntMax, 1e20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XML_StreamTarget target;
        c.set(target);
        EXPECT_EQ(target.GetValueText(), c.text);
        // No row holds -99 as a real value, so getting it back means that the default was used.
        EXPECT_EQ(target.GetValueInt(-99), c.asInt);
        EXPECT_EQ(target.GetValueDouble(-99.0), c.asDouble);
        // A failed conversion is not remembered: another default is answered the next time.
        if (c.asInt == -99) {
            EXPECT_EQ(target.GetValueInt(7), 7);
        }
    }
    // NaN has no nearest limit as 1e20 has, so the int request falls back to the default.
    XML_StreamTarget target;
    target.AttributeDouble("v", std::nan(""));
    EXPECT_EQ(target.GetValueInt(-99), -99);
}

// Conversions are requested before each new value on purpose: a result kept from "1.5" would make
// the double of the following 3 come out as 1.5. The order of setting and reading is therefore
// part of the test.
TEST(XmlValueHolder, NewValueForgetsTheConversionsOfTheOldOne) {
    XML_StreamTarget target;
    target.AttributeString("a", "1.5");
    EXPECT_EQ(target.GetValueDouble(0), 1.5);
    EXPECT_EQ(target.GetValueInt(0), 1);
    target.AttributeInt("b", 3);
    EXPECT_EQ(target.GetValueText(), "3");
    EXPECT_EQ(target.GetValueDouble(0), 3.0);
    target.AttributeDouble("c", 0.25);
    EXPECT_EQ(target.GetValueText(), "0.250000");
    // 0.25 converts to 0, which is a success, so the default 9 is not used. The text "x" below
    // does fail and gives 9.
    EXPECT_EQ(target.GetValueInt(9), 0);
    target.AttributeString("d", "x");
    EXPECT_EQ(target.GetValueInt(9), 9);
    EXPECT_EQ(target.GetValueDouble(9), 9.0);
}

// In the German locale the C library writes and expects a decimal comma. The target must keep to
// the point both ways, so "49,27" is read only up to the comma and gives 49.
TEST(XmlValueHolder, NumbersIgnoreAGermanLocale) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8")) << "the de_DE.UTF-8 locale is not generated";
    XML_StreamTarget target;
    target.AttributeDouble("v", 49.27);
    EXPECT_EQ(target.GetValueText(), "49.270000");
    target.AttributeString("v", "49.27");
    EXPECT_EQ(target.GetValueDouble(0), 49.27);
    target.AttributeString("v", "49,27");
    EXPECT_EQ(target.GetValueDouble(0), 49.0);
    // The locale belongs to the whole process, so it has to be set back or later tests would run
    // with the comma.
    std::setlocale(LC_ALL, "C");
}

namespace {
// Gives each tag a state from a table (unknown tags 0) and writes every call down.
class RecordingMachine : public XML_StreamTarget_StateMachine {
public:
    std::map<std::string, int32_t> states;
    // Grows with each callback and is not cleared here, so a second parse into the same machine
    // would append to the first.
    std::vector<std::string> calls;

protected:
    // Called for skipped tags too, because it is the returned state that decides: 0 drops the
    // element with its attributes, text and children. The parent is 0 for the root element.
    int32_t OnStart(int32_t parent, const std::string& tag) override {
        const auto it = states.find(tag);
        const int32_t state = it == states.end() ? 0 : it->second;
        calls.push_back("start " + std::to_string(parent) + " " + tag + " -> " +
                        std::to_string(state));
        return state;
    }
    void OnAttribute(int32_t state, const std::string& name) override {
        calls.push_back("attr " + std::to_string(state) + " " + name + "=" + GetValueText());
    }
    // GetPCData() holds only the text since the last child ended or, without children, since this
    // element's own start.
    void OnEnd(int32_t state, int32_t parent) override {
        calls.push_back("end " + std::to_string(state) + " " + std::to_string(parent) + " '" +
                        GetPCData() + "'");
    }
};

// Appends the parser's verdict as a last line, so one comparison covers both the callbacks and the
// result. The two parsers differ in how they deliver text: the second hands it over line by line.
std::vector<std::string> ParseInto(RecordingMachine& machine, const std::string& document,
                                   bool perLine = false) {
    auto* stream =
        new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end()));
    auto source = std::make_unique<CharBufferReader::FromTStream>(stream, 32768, true);
    const bool ok = perLine ? XML_ToStreamParser_PCDataPerLine(std::move(source)).Parse(machine)
                            : XML_ToStreamParser(std::move(source)).Parse(machine);
    machine.calls.push_back(ok ? "ok" : "not ok");
    return machine.calls;
}
} // namespace

TEST(XmlStateMachine, StatesSkippingAndCollectedText) {
    RecordingMachine machine;
    // "inner" has a state of its own, so if skipping stopped at "skip" itself, a "start" line for
    // "inner" would show up.
    machine.states = {{"root", 1}, {"item", 2}, {"sub", 3}, {"inner", 4}};
    const std::vector<std::string> expected = {
        "start 0 root -> 1",
        "attr 1 a=1",
        // "skip" has state 0: neither it nor anything inside it reaches the machine.
        "start 1 skip -> 0",
        "start 1 item -> 2",
        "attr 2 n=v",
        "start 2 sub -> 3",
        "end 3 2 ''",
        // The text after the last child, not the one before it.
        "end 2 1 'tail\nend'",
        "end 1 0 ''",
        "ok",
    };
    const std::string document = "<root a=\"1\"><skip b=\"2\"><inner c=\"3\">x</inner></skip>"
                                 "<item n=\"v\">text<sub/>tail\nend</item></root>";
    EXPECT_EQ(ParseInto(machine, document), expected);
    // Text that arrives line by line is collected into one.
    RecordingMachine perLine;
    perLine.states = machine.states;
    EXPECT_EQ(ParseInto(perLine, document, true), expected);
}

// With no element open, an attribute or an end tag throws code '?'. The same machine is used on
// afterwards, so a refused call must leave its state usable.
TEST(XmlStateMachine, MisuseAndEndOfDocument) {
    XML_StreamTarget_StateMachine machine;
    machine.BeginDocument();
    for (const auto& misuse : std::vector<std::function<void()>>{
             [&] { machine.AttributeString("a", "1"); }, [&] { machine.EndElement(); }}) {
        try {
            misuse();
            ADD_FAILURE() << "no error";
        } catch (const XML_Exception& e) {
            EXPECT_EQ(e.Code(), '?');
        }
    }
    machine.StartElement("a");
    EXPECT_FALSE(machine.EndDocument(true));
    machine.EndElement();
    // Success needs both: no element open and a true argument from the caller.
    EXPECT_FALSE(machine.EndDocument(false));
    EXPECT_TRUE(machine.EndDocument(true));
    // A new document starts with no element open, whatever the last one left behind.
    machine.StartElement("left over");
    machine.BeginDocument();
    EXPECT_TRUE(machine.EndDocument(true));
}

// Recorded events go out again unchanged, in order (values as text), as often as asked; Clear
// forgets them.
TEST(XmlStreamPartRecorder, ReplaysWhatItRecorded) {
    XML_StreamPartRecorder recorder;
    EXPECT_TRUE(recorder.Empty());
    recorder.BeginDocument();
    recorder.StartElement("a");
    recorder.AttributeInt("n", -3);
    recorder.AttributeDouble("d", 2.5);
    recorder.AttributeString("s", "x & \xFC");
    XML_StreamWriter::WriteTextElement(recorder, "b", "Text");
    // The empty text is an event like the others and comes back as the lone ' between the two >
    // marks.
    recorder.PCData("");
    recorder.EndElement();
    EXPECT_TRUE(recorder.EndDocument(true));
    EXPECT_FALSE(recorder.Empty());
    // The double is kept as text with six decimals, and WriteTextElement shows as its three
    // separate events <b, 'Text and >.
    const std::string events = "<a|@n=-3|@d=2.500000|@s=x & \xFC|<b|'Text|>|'|>";
    for (int i = 0; i < 2; ++i) {
        EventRecorder target;
        recorder.Replay(target);
        EXPECT_EQ(Joined(target.events), events);
    }
    recorder.Clear();
    EXPECT_TRUE(recorder.Empty());
    EventRecorder target;
    recorder.Replay(target);
    EXPECT_TRUE(target.events.empty());
}
