/*
 * Turns incoming events into small heap objects that own copies of their strings, kept in arrival
 * order; a replay walks them and lets each make its own call on another target. Attribute values
 * lose their type on the way: they are stored and resent as text, and the receiver converts them
 * back on demand. A replay leaves the recording untouched, so it can be repeated until the
 * recording is cleared.
 */
#include "Xml_StreamPartRecorder.h"

class XML_StreamPartRecorder::StreamPart_StartElement : public StreamPart {
public:
    explicit StreamPart_StartElement(std::string tag) : tag_(std::move(tag)) {}
    void Send(XML_StreamTarget& target) const override { target.StartElement(tag_); }

private:
    std::string tag_;
};

class XML_StreamPartRecorder::StreamPart_ElementAttribute : public StreamPart {
public:
    StreamPart_ElementAttribute(std::string name, std::string value)
        : name_(std::move(name)), value_(std::move(value)) {}
    // AttributeString rather than Attribute, because the receiving target's own holder must be
    // filled before its Attribute runs.
    void Send(XML_StreamTarget& target) const override { target.AttributeString(name_, value_); }

private:
    std::string name_, value_;
};

class XML_StreamPartRecorder::StreamPart_PcData : public StreamPart {
public:
    explicit StreamPart_PcData(std::string text) : text_(std::move(text)) {}
    void Send(XML_StreamTarget& target) const override { target.PCData(text_); }

private:
    std::string text_;
};

class XML_StreamPartRecorder::StreamPart_EndElement : public StreamPart {
public:
    void Send(XML_StreamTarget& target) const override { target.EndElement(); }
};

XML_StreamPartRecorder::XML_StreamPartRecorder() = default;
XML_StreamPartRecorder::~XML_StreamPartRecorder() = default;

void XML_StreamPartRecorder::StartElement(const std::string& tag) {
    parts_.push_back(std::make_unique<StreamPart_StartElement>(tag));
}

// The value is fetched now because the next attribute overwrites the holder. A double 1.5 is kept
// as "1.500000", an integer 12 as "12".
void XML_StreamPartRecorder::Attribute(const std::string& name) {
    parts_.push_back(std::make_unique<StreamPart_ElementAttribute>(name, GetValueText()));
}

void XML_StreamPartRecorder::PCData(const std::string& text) {
    parts_.push_back(std::make_unique<StreamPart_PcData>(text));
}

void XML_StreamPartRecorder::EndElement() {
    parts_.push_back(std::make_unique<StreamPart_EndElement>());
}

// The target must be another object: replaying into this recorder would append to the vector while
// it is being walked.
void XML_StreamPartRecorder::Replay(XML_StreamTarget& target) const {
    for (const auto& part : parts_)
        part->Send(target);
}

void XML_StreamPartRecorder::Clear() {
    parts_.clear();
}
