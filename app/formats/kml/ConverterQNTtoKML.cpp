/*
 * Turns overlay events into KML while they arrive. OnStart accepts a tag only under a fitting
 * parent and opens the KML element, OnAttribute writes names and records the line style, and OnEnd
 * converts points, builds the description and closes elements. The geometry goes out when the
 * points list ends, the style when the placemark ends. The members hold the state of one element
 * at a time: they are reset when their element starts or emptied once they are written.
 */
#include "ConverterQNTtoKML.h"

#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "map/transid/Transid.h"
#include "platform/Numbers.h"

#include <cstdio>

namespace UserDraw {

namespace {
constexpr const char* kNamespace = "http://earth.google.com/kml/2.0";
constexpr const char* kBreak = "<br />";

// Text of the drawing as text of the description's HTML: a viewer shows it and runs none of it.
std::string HtmlText(const std::string& text) {
    // Going through the input character by character keeps the result from being escaped twice:
    // the ampersand of an entity put in for "<" is never looked at again.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// KML's colour: alpha, blue, green, red.
std::string KmlColour(uint32_t colour) {
    // Eight hex digits and the terminating zero. The drawing's colour has red in its lowest byte,
    // so 0x112233 becomes "FF112233": opaque, blue 11, green 22, red 33. The top byte of the input
    // is dropped.
    char text[9];
    std::snprintf(text, sizeof text, "FF%02X%02X%02X", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                  colour & 0xFF);
    return text;
}
} // namespace

int32_t ConverterQNTtoKML::OnStart(int32_t parentState, const std::string& tag) {
    const int32_t id = QntTagId(tag);
    switch (parentState) {
    case 0:
        if (id != kQntQuarnet)
            throw XML_Exception('?');
        // The root opens two KML elements, so its end has to close two.
        Writer().StartElement("kml");
        Writer().AttributeString("xmlns", kNamespace);
        Writer().StartElement("Document");
        return kQntQuarnet;
    case kQntQuarnet:
    case kQntFolder:
        switch (id) {
        case kQntFolder:
            Writer().StartElement("Folder");
            XML_StreamWriter::WriteTextElement(Writer(), "open", "1");
            return kQntFolder;
        // All three kinds share the symbol's state from here on and become a placemark with a
        // point.
        case kQntSymbol:
        case kQntBitmapIcon:
        case kQntText:
            Writer().StartElement("Placemark");
            line_ = false;
            return kQntSymbol;
        case kQntLineArea:
            Writer().StartElement("Placemark");
            line_ = true;
            return kQntLineArea;
        default:
            return 0;
        }
    case kQntSymbol:
    case kQntLineArea:
        // Line data is taken only below a line or area, so other elements never put anything into
        // style_.
        if (id == kQntLineData && parentState == kQntLineArea)
            return kQntLineData;
        if (id == kQntPoints) {
            // Reset before the list's attributes arrive, so that an earlier area does not close
            // this line.
            closed_ = false;
            return kQntPoints;
        }
        if (id == kQntCustomAttributes) {
            description_.clear();
            return kQntCustomAttributes;
        }
        return 0;
    case kQntPoints:
        if (id != kQntPoint)
            return 0;
        // Values missing from this point must not be taken over from the one before it.
        point_ = {};
        return kQntPoint;
    case kQntCustomAttributes:
        if (id != kQntAttribute)
            return 0;
        attributeName_.clear();
        attributeValue_.clear();
        severalLines_ = false;
        return kQntAttribute;
    case kQntAttribute:
        return id == kQntTextLine ? kQntTextLine : 0;
    default:
        return 0;
    }
}

void ConverterQNTtoKML::OnAttribute(int32_t state, const std::string& name) {
    switch (state) {
    case kQntFolder:
    case kQntSymbol:
    case kQntLineArea:
        if (name == QntAttributeName(kQntAttrName))
            XML_StreamWriter::WriteTextElement(Writer(), "name", GetValueText());
        break;
    case kQntLineData:
        if (name == QntAttributeName(kQntAttrWidth)) {
            XML_StreamWriter::WriteTextElement(style_, "width", GetValueText());
        } else if (name == QntAttributeName(kQntAttrColor)) {
            uint32_t colour = 0;
            // A colour that cannot be parsed is left out of the style; a width is still recorded.
            if (ParseQntColor(GetValueText(), colour))
                XML_StreamWriter::WriteTextElement(style_, "color", KmlColour(colour));
        }
        break;
    case kQntPoints:
        if (name == QntAttributeName(kQntAttrType) && GetValueText() == "closedArea")
            closed_ = true;
        break;
    case kQntPoint:
        point_.Take(name, *this);
        break;
    case kQntAttribute:
        if (name == QntAttributeName(kQntAttrName))
            attributeName_ = GetValueText();
        break;
    default:
        break;
    }
}

void ConverterQNTtoKML::OnEnd(int32_t state, int32_t /*parentState*/) {
    switch (state) {
    case kQntPoint: {
        double longitude = 0;
        double latitude = 0;
        if (Transid::DrawingPointToWGS84(point_.type, point_.subType, point_.x, point_.y, longitude,
                                         latitude))
            points_.emplace_back(longitude, latitude);
        break;
    }
    case kQntPoints:
        WriteGeometry();
        break;
    case kQntTextLine:
        // The break goes between lines: a value of one line gets none and stays behind its label,
        // while two lines get one and set severalLines_.
        if (!attributeValue_.empty()) {
            attributeValue_ += kBreak;
            severalLines_ = true;
        }
        attributeValue_ += HtmlText(GetPCData());
        break;
    case kQntAttribute:
        if (!description_.empty())
            description_ += kBreak;
        description_ += "<b>" + HtmlText(attributeName_) + ":</b> ";
        // A value of several lines starts below its label and is followed by a break of its own.
        // With two lines that makes three breaks, and a following attribute adds a fourth, which
        // leaves an empty line between them.
        if (severalLines_)
            description_ += kBreak;
        description_ += attributeValue_;
        if (severalLines_)
            description_ += kBreak;
        break;
    case kQntCustomAttributes:
        // Without any attribute there is no description element at all.
        if (!description_.empty())
            XML_StreamWriter::WriteTextElement(Writer(), "description", description_);
        break;
    case kQntSymbol:
    case kQntLineArea:
        WritePlacemarkEnd();
        break;
    case kQntFolder:
        Writer().EndElement();
        break;
    case kQntQuarnet:
        Writer().EndElement();
        Writer().EndElement();
        break;
    default:
        break;
    }
}

void ConverterQNTtoKML::WriteGeometry() {
    Writer().StartElement(line_ ? "LineString" : "Point");
    XML_StreamWriter::WriteTextElement(Writer(), "altitudeMode", "clampedToGround");
    Writer().StartElement("coordinates");
    // The count is taken after conversion, so points left out do not count. A, B, C becomes A, B,
    // C, A, while two points stay an open line. Adding a vector's own first element is allowed
    // even when the vector has to grow.
    if (closed_ && points_.size() >= 3)
        points_.push_back(points_.front());
    for (const auto& [longitude, latitude] : points_)
        Writer().PCData(Platform::FormatFixed(longitude) + "," + Platform::FormatFixed(latitude) +
                        ",0\n");
    Writer().EndElement();
    Writer().EndElement();
    // The next points list relies on starting empty, as nothing else clears it.
    points_.clear();
}

void ConverterQNTtoKML::WritePlacemarkEnd() {
    // Only a line with a width or a readable colour gets a style. The recording is cleared after
    // the replay, or the next placemark would repeat it.
    if (!style_.Empty()) {
        Writer().StartElement("Style");
        Writer().StartElement("LineStyle");
        style_.Replay(Writer());
        Writer().EndElement();
        Writer().EndElement();
        style_.Clear();
    }
    Writer().EndElement();
}

} // namespace UserDraw
