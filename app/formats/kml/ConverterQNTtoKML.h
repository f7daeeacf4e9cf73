#pragma once
// Writes a drawing's overlay events as a KML 2.0 document: folders become folders (shown open),
// every element a placemark with its name, its custom attributes as an HTML description, its
// points converted to geographic WGS84 as a line string (lines and areas, an area closed by its
// first point) or a point, and for lines the width and colour as a line style. The style's values
// arrive before the points but belong after them: they are recorded and replayed at the
// placemark's end. Points that do not convert are left out.

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_ConvertingWriter.h"
#include "formats/xml/Xml_StreamPartRecorder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UserDraw {

class ConverterQNTtoKML : public XML_ConvertingWriter {
public:
    using XML_ConvertingWriter::XML_ConvertingWriter;

protected:
    int32_t OnStart(int32_t parentState, const std::string& tag) override;
    void OnAttribute(int32_t state, const std::string& name) override;
    void OnEnd(int32_t state, int32_t parentState) override;

private:
    void WriteGeometry();
    void WritePlacemarkEnd();

    XML_StreamPartRecorder style_;
    // The current custom attribute, its value already escaped for the description's HTML.
    std::string attributeName_;
    std::string attributeValue_;
    bool severalLines_ = false;
    std::string description_;
    bool line_ = false;
    bool closed_ = false;
    // The current point as the drawing holds it, and the converted points: longitude, latitude.
    QntPoint point_;
    std::vector<std::pair<double, double>> points_;
};

} // namespace UserDraw
