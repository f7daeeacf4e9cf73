#pragma once
// The XNMEA reader: an XML wrapper around NMEA sentence lines whose commands start, pause, resume,
// restart and end numbered objects. Point objects average their positions into one symbol, line
// objects collect them into a line or an area.

#include "formats/xml/Xml_StreamTarget_StateMachine.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NMEA {
class PositionParser;
struct Position;
} // namespace NMEA

namespace UserDraw {
class QntTransidPointSender;
}

namespace Modul::UserDraw::FileTypes::LoadXNMEA {

using AttributeList = std::vector<std::pair<std::string, std::string>>;

// The point sender every object writes through; initialised by the XNMEA file type.
::UserDraw::QntTransidPointSender& SharedPointSender();

class BaseElement {
public:
    virtual void RestartGeometry() = 0;
    virtual void SetLineAsArea(bool /*area*/) {}
    virtual void Write(XML_StreamTarget& target) = 0;
    virtual ~BaseElement() = default;
    virtual void AddPosition(const NMEA::Position& position) = 0;

    bool paused = false;
    AttributeList attributes;

protected:
    // The element's start tag, its name and custom attributes, and the start of its points.
    void WriteHead(XML_StreamTarget& target, const std::string& tag) const;
};

// The mean of its positions, written as a symbol; nothing without a position.
class PointElement : public BaseElement {
public:
    void RestartGeometry() override;
    void Write(XML_StreamTarget& target) override;
    void AddPosition(const NMEA::Position& position) override;

private:
    double longitudes_ = 0;
    double latitudes_ = 0;
    int count_ = 0;
};

// Its positions in order, written as a line or a closed area.
class LineElement : public BaseElement {
public:
    void RestartGeometry() override;
    void SetLineAsArea(bool area) override { area_ = area; }
    void Write(XML_StreamTarget& target) override;
    void AddPosition(const NMEA::Position& position) override;

private:
    std::vector<std::pair<double, double>> points_;
    bool area_ = false;
};

// Carries out the commands on the objects and writes the overlay document into the target.
class Loader {
public:
    // Begins the document and its root.
    explicit Loader(XML_StreamTarget& target);
    ~Loader();

    // Creates a point object (`point`) or a line object unless the id is taken.
    void StartObject(int id, bool point);
    void RestartGeometry(int id);
    void PauseObject(int id, bool afterNextLine);
    void ResumeObject(int id);
    void EndObject(int id, bool afterNextLine);
    void SetAttributes(int id, AttributeList attributes);
    void SetLineAsArea(int id, bool area);
    // One sentence line: its position goes to the running point objects, or when there are none
    // to the running line objects; then pending pauses and ends are carried out.
    void FeedSentence(const std::string& text);
    // Writes the remaining objects, points first, each in ascending id; ends the root and the
    // document with `ok`. The target's answer.
    bool EndDocument(bool ok);

private:
    BaseElement* Find(int id);
    void WriteAndDelete(int id);

    XML_StreamTarget& target_;
    std::map<int, std::unique_ptr<BaseElement>> points_;
    std::map<int, std::unique_ptr<BaseElement>> lines_;
    std::set<int> pendingPauses_;
    std::set<int> pendingEnds_;
    std::unique_ptr<NMEA::PositionParser> parser_;
    std::string line_;
};

// The XML events of an XNMEA file (one text event per line) into a Loader over the target. A root
// other than "Quarnet", or none, sends nothing and fails the document.
class StreamConverter : public XML_StreamTarget_StateMachine {
public:
    explicit StreamConverter(XML_StreamTarget& target);
    ~StreamConverter() override;

    void StartElement(const std::string& tag) override;
    void PCData(const std::string& text) override;
    void EndElement() override;
    bool EndDocument(bool ok) override;

protected:
    int32_t OnStart(int32_t parentState, const std::string& tag) override;
    void OnAttribute(int32_t state, const std::string& name) override;
    void OnEnd(int32_t state, int32_t parentState) override;

private:
    void Clear();

    XML_StreamTarget& target_;
    std::unique_ptr<Loader> loader_;
    // Open elements, and the depth of the open "In" (0 when none is open).
    int depth_ = 0;
    int inDepth_ = 0;
    std::optional<int> id_;
    std::string type_;
    int includeNextLine_ = 0;
    // "LineAsArea"'s value.
    int areaValue_ = 1;
    // The name and value of the "Attribute" being read, and the pairs read so far.
    std::string name_;
    std::string value_;
    AttributeList pairs_;
};

} // namespace Modul::UserDraw::FileTypes::LoadXNMEA
