#pragma once
// Reads the element events of a GPX file (1.0 or 1.1) and sends the overlay events of the same
// drawing into an output target: a waypoint becomes a symbol, a route a line; a track of one
// segment becomes a line named after the track, a track of several segments a folder named after
// it with one unnamed line per segment. Points are geographic WGS84 (kind 3, x the longitude).
// Everything else in the file is passed over.

#include "formats/xml/Xml_StreamTarget_StateMachine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UserDraw::GPX {

class ParserTarget : public XML_StreamTarget_StateMachine {
public:
    // The output target stays the caller's.
    explicit ParserTarget(XML_StreamTarget& output);
    ~ParserTarget() override;

    void BeginDocument() override;
    // The output's answer to EndDocument, which is told the load failed when no "gpx" root came.
    bool EndDocument(bool ok) override;

protected:
    int32_t OnStart(int32_t parentState, const std::string& tag) override;
    void OnAttribute(int32_t state, const std::string& name) override;
    void OnEnd(int32_t state, int32_t parentState) override;

private:
    // The first segment of a track, held until it is known whether others follow.
    struct TrackSegment {
        std::string name;
        // Latitude and longitude.
        std::vector<std::pair<double, double>> points;
    };
    enum Mode : uint8_t { kNothingOpen = 0, kElementOpen = 1, kPointsOpen = 2 };

    void StartSegment();
    void WritePoint(double latitude, double longitude);
    void CloseElement();
    // Sends the held segment as a line, inside a folder named after the track when `asFolder`.
    void FlushSegment(bool asFolder);

    XML_StreamTarget& output_;
    bool rootSeen_ = false;
    double latitude_ = 0;
    double longitude_ = 0;
    uint8_t mode_ = kNothingOpen;
    std::unique_ptr<TrackSegment> segment_;
    uint8_t segments_ = 0;
};

} // namespace UserDraw::GPX
