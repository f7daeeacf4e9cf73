#pragma once
// Writes a drawing's overlay events as a GPX 1.0 file: symbols, pictures and texts become
// waypoints at their last point, lines and areas tracks of one segment; folders are not written,
// their elements are. Points are converted to geographic WGS84; a point that does not convert is
// left out, and so is a waypoint whose last point does not. Waypoints go out as they come, tracks
// are held back and follow the last waypoint, as GPX orders them.

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_ConvertingWriter.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UserDraw {

class ConverterQNTtoGPX : public XML_ConvertingWriter {
public:
    using XML_ConvertingWriter::XML_ConvertingWriter;

protected:
    int32_t OnStart(int32_t parentState, const std::string& tag) override;
    void OnAttribute(int32_t state, const std::string& name) override;
    void OnEnd(int32_t state, int32_t parentState) override;

private:
    struct Track {
        bool named = false;
        std::string name;
        // Latitude and longitude.
        std::vector<std::pair<double, double>> points;
    };

    void WriteLatLon(double latitude, double longitude);
    void WriteTracks();

    // The current element: a track, or a waypoint with its name and its last point.
    bool track_ = false;
    std::string name_;
    bool located_ = false;
    double latitude_ = 0;
    double longitude_ = 0;
    // The current point as the drawing holds it.
    QntPoint point_;
    std::vector<Track> tracks_;
};

} // namespace UserDraw
