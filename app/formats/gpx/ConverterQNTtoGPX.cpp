/*
 * Turns a stream of Quarnet XML events into GPX. OnStart maps each tag to a state, OnAttribute
 * gathers names and coordinates under that state, and OnEnd converts and writes. Waypoints are
 * written as soon as their element ends, while tracks are collected until the root ends, because
 * GPX 1.0 expects waypoints before tracks. Folders are walked through but leave no trace in the
 * output.
 */
#include "ConverterQNTtoGPX.h"

#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "map/transid/Transid.h"

namespace UserDraw {

namespace {
constexpr const char* kNamespace = "http://www.topografix.com/GPX/1/0";
}

int32_t ConverterQNTtoGPX::OnStart(int32_t parentState, const std::string& tag) {
    const int32_t id = QntTagId(tag);
    switch (parentState) {
    case 0:
        // In state 0 only the Quarnet element is accepted; another tag stops the conversion before
        // anything is written.
        if (id != kQntQuarnet)
            throw XML_Exception('?');
        Writer().StartElement("gpx");
        Writer().AttributeString("version", "1.0");
        Writer().AttributeString("creator", std::string("Quarnet - ") + TALVORA_MAKER_URL);
        Writer().AttributeString("xmlns", kNamespace);
        return kQntQuarnet;
    case kQntQuarnet:
    case kQntFolder:
        // Cleared for every item, so that one without a name or points does not inherit those of
        // the item before it.
        name_.clear();
        located_ = false;
        switch (id) {
        case kQntSymbol:
        case kQntBitmapIcon:
        case kQntText:
            // Symbols, icons and texts share one state, as each becomes a waypoint. track_ tells
            // the attribute and point handlers where their values belong.
            track_ = false;
            return kQntSymbol;
        case kQntLineArea:
            track_ = true;
            // Added at the start of the element, so tracks_.back() is the current track for its
            // name and points.
            tracks_.emplace_back();
            return kQntLineArea;
        case kQntFolder:
            return kQntFolder;
        default:
            return 0;
        }
    case kQntSymbol:
    case kQntLineArea:
        return id == kQntPoints ? kQntPoints : 0;
    case kQntPoints:
        if (id != kQntPoint)
            return 0;
        point_ = {};
        return kQntPoint;
    default:
        return 0;
    }
}

void ConverterQNTtoGPX::OnAttribute(int32_t state, const std::string& name) {
    if (state == kQntSymbol || state == kQntLineArea) {
        if (name != QntAttributeName(kQntAttrName))
            return;
        if (track_) {
            // Kept apart from the text, so a name given as empty still gets its element while a
            // missing one gets none.
            tracks_.back().named = true;
            tracks_.back().name = GetValueText();
        } else {
            name_ = GetValueText();
        }
    } else if (state == kQntPoint) {
        point_.Take(name, *this);
    }
}

void ConverterQNTtoGPX::OnEnd(int32_t state, int32_t /*parentState*/) {
    switch (state) {
    case kQntPoint: {
        double longitude = 0;
        double latitude = 0;
        const bool converted = Transid::DrawingPointToWGS84(point_.type, point_.subType, point_.x,
                                                            point_.y, longitude, latitude);
        // A track just loses a point that cannot be converted. For a waypoint each point replaces
        // the last, so a failed final point discards the position even if an earlier one was good.
        if (track_) {
            if (converted)
                tracks_.back().points.emplace_back(latitude, longitude);
        } else {
            // A waypoint lies at its last point.
            located_ = converted;
            latitude_ = latitude;
            longitude_ = longitude;
        }
        break;
    }
    case kQntSymbol:
        // GPX requires a position: a waypoint without one is left out.
        if (!located_)
            break;
        Writer().StartElement("wpt");
        // Attributes have to follow the start tag directly, before the name element is opened.
        WriteLatLon(latitude_, longitude_);
        Writer().StartElement("name");
        Writer().PCData(name_);
        Writer().EndElement();
        Writer().EndElement();
        break;
    case kQntQuarnet:
        // The gpx element is still open here, so the tracks land inside it, after the waypoints.
        WriteTracks();
        Writer().EndElement();
        break;
    default:
        break;
    }
}

void ConverterQNTtoGPX::WriteLatLon(double latitude, double longitude) {
    Writer().AttributeDouble("lat", latitude);
    Writer().AttributeDouble("lon", longitude);
}

void ConverterQNTtoGPX::WriteTracks() {
    for (const Track& track : tracks_) {
        Writer().StartElement("trk");
        if (track.named) {
            Writer().StartElement("name");
            Writer().PCData(track.name);
            Writer().EndElement();
        }
        // Each track gets one segment, even when none of its points could be converted.
        Writer().StartElement("trkseg");
        for (const auto& [latitude, longitude] : track.points) {
            Writer().StartElement("trkpt");
            WriteLatLon(latitude, longitude);
            Writer().EndElement();
        }
        Writer().EndElement();
        Writer().EndElement();
    }
    // Emptied so that a further document would not repeat these tracks.
    tracks_.clear();
}

} // namespace UserDraw
