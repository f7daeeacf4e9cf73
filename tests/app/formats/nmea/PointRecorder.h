#pragma once
// A stream target that writes the overlay events of the NMEA readers down in short: "(" begin,
// "<tag" start, " name=value" attribute, "'text" character data, ">" end, ")" or ")0" end of
// document, and each point as "P(longitude,latitude)" in WGS84 (converted back, five decimals),
// its Gauss-Krüger values kept in `points`.

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "map/transid/Transid.h"

#include <cstdio>
#include <string>
#include <vector>

namespace NmeaTest {

inline void InitTransid() {
    static const bool done = (Transid::Init(), true);
    static_cast<void>(done);
}

class PointRecorder : public XML_StreamTarget {
public:
    void BeginDocument() override { out += "("; }
    void StartElement(const std::string& tag) override {
        inPoint_ = tag == "Point";
        if (inPoint_)
            point_ = QntPoint();
        else
            out += "<" + tag;
    }
    void Attribute(const std::string& name) override {
        if (inPoint_)
            point_.Take(name, *this);
        else
            out += " " + name + "=" + GetValueText();
    }
    void PCData(const std::string& text) override { out += "'" + text; }
    void EndElement() override {
        if (!inPoint_) {
            out += ">";
            return;
        }
        inPoint_ = false;
        points.push_back(point_);
        double longitude = 0, latitude = 0;
        Transid::DrawingPointToWGS84(point_.type, point_.subType, point_.x, point_.y, longitude,
                                     latitude);
        char text[64];
        std::snprintf(text, sizeof text, "P(%.5f,%.5f)", longitude, latitude);
        out += text;
    }
    bool EndDocument(bool ok) override {
        out += ok ? ")" : ")0";
        return ok;
    }

    std::string out;
    std::vector<QntPoint> points;

private:
    bool inPoint_ = false;
    QntPoint point_;
};

} // namespace NmeaTest
