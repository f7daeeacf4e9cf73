#pragma once
// Records the events it receives, in order, so that they can be sent on later: a writer whose
// format wants some elements after others that arrive before them records those and replays
// them where they belong.

#include "Xml_StreamTarget.h"

#include <memory>
#include <string>
#include <vector>

class XML_StreamPartRecorder : public XML_StreamTarget {
public:
    // One recorded event.
    class StreamPart {
    public:
        virtual void Send(XML_StreamTarget& target) const = 0;
        virtual ~StreamPart() = default;
    };
    class StreamPart_StartElement;
    class StreamPart_ElementAttribute;
    class StreamPart_PcData;
    class StreamPart_EndElement;

    XML_StreamPartRecorder();
    ~XML_StreamPartRecorder() override;

    // BeginDocument and EndDocument are not recorded.
    void StartElement(const std::string& tag) override;
    // The value as text.
    void Attribute(const std::string& name) override;
    void PCData(const std::string& text) override;
    void EndElement() override;

    // Sends every recorded event, in order, to the target.
    void Replay(XML_StreamTarget& target) const;
    // Forgets every recorded event.
    void Clear();
    bool Empty() const { return parts_.empty(); }

private:
    std::vector<std::unique_ptr<StreamPart>> parts_;
};
