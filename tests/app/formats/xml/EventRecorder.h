#pragma once
// A stream target that writes every event down as one short line, so that event sequences of
// different readers can be compared: "(" begin, "<tag" start, "@name=value" attribute, "'text"
// character data, ">" end, ")1" or ")0" end of document. ParseEvents adds the parse's outcome:
// "=1" or "=0" for its result, "!" and the code for an XML_Exception.

#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "formats/xml/Xml_ToStreamParser.h"

#include "platform/Stream.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EventRecorder : public XML_StreamTarget {
public:
    // With `joinText`, character data that follows character data is added to the same line.
    explicit EventRecorder(bool joinText = false) : joinText_(joinText) {}

    void BeginDocument() override { events.push_back("("); }
    void StartElement(const std::string& tag) override { events.push_back("<" + tag); }
    void Attribute(const std::string& name) override {
        events.push_back("@" + name + "=" + GetValueText());
    }
    void PCData(const std::string& text) override {
        if (joinText_ && !events.empty() && events.back()[0] == '\'')
            events.back() += text;
        else
            events.push_back("'" + text);
    }
    void EndElement() override { events.push_back(">"); }
    bool EndDocument(bool ok) override {
        events.push_back(ok ? ")1" : ")0");
        return ok;
    }

    std::vector<std::string> events;

private:
    bool joinText_;
};

template <typename Parser = XML_ToStreamParser>
std::vector<std::string> ParseEvents(const std::string& document, size_t bufferSize = 32768,
                                     bool joinText = false) {
    auto* stream =
        new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end()));
    Parser parser(std::make_unique<CharBufferReader::FromTStream>(stream, bufferSize, true));
    EventRecorder recorder(joinText);
    try {
        recorder.events.push_back(parser.Parse(recorder) ? "=1" : "=0");
    } catch (const XML_Exception& e) {
        recorder.events.push_back("!" + std::to_string(e.Code()));
    }
    return recorder.events;
}

// As ParseEvents, read as the readers of other programs' files read: decoded into Windows-1252 by
// the declaration and with their syntax. With `through`, the parser's events go into the target
// it makes over the recorder (a format reader), and the recorder gets what that sends on.
inline std::vector<std::string> ParseForeignEvents(
    const std::string& document, size_t bufferSize = 32768,
    const std::function<std::unique_ptr<XML_StreamTarget>(XML_StreamTarget&)>& through = {}) {
    auto* stream =
        new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end()));
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::Decoding>(
        std::make_unique<CharBufferReader::FromTStream>(stream, bufferSize, true)));
    parser.SetForeignSyntax(true);
    EventRecorder recorder;
    const std::unique_ptr<XML_StreamTarget> reader = through ? through(recorder) : nullptr;
    try {
        recorder.events.push_back(parser.Parse(reader ? *reader : recorder) ? "=1" : "=0");
    } catch (const XML_Exception& e) {
        recorder.events.push_back("!" + std::to_string(e.Code()));
    }
    return recorder.events;
}

// The events as one line, separated by "|".
inline std::string Joined(const std::vector<std::string>& events) {
    std::string out;
    for (const std::string& e : events)
        out += (out.empty() ? "" : "|") + e;
    return out;
}
