#pragma once
// Records the lines of a loaded overlay: the points of every LineArea, in order, as the OVL
// loader sends them (geographic WGS84: X the longitude, Y the latitude).

#include "formats/xml/Xml_StreamTarget.h"

#include "engine/vaskview32.h"

#include <string>
#include <vector>

namespace ExportTest {

class PieceRecorder : public XML_StreamTarget {
public:
    void StartElement(const std::string& tag) override {
        inPoint_ = tag == "Point";
        if (tag == "LineArea")
            pieces.emplace_back();
    }
    void Attribute(const std::string& name) override {
        if (inPoint_ && name == "X")
            pieces.back().push_back(Coord{VSK_KIND_WGS84, 0, GetValueDouble(0), 0});
        else if (inPoint_ && name == "Y")
            pieces.back().back().y = GetValueDouble(0);
    }
    void EndElement() override { inPoint_ = false; }

    std::vector<std::vector<Coord>> pieces;

private:
    bool inPoint_ = false;
};

} // namespace ExportTest
