#include "ConverterQNTtoGPX.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamWriter.h"
#include "map/transid/Transid.h"

namespace UserDraw {

namespace {
constexpr const char* kNamespace = "http://www.topografix.com/GPX/1/0";
}

ConverterQNTtoGPX::ConverterQNTtoGPX(std::unique_ptr<XML_StreamWriter> writer)
    : writer_(std::move(writer)) {
    writer_->SetCharacterReferences(true);
}

ConverterQNTtoGPX::~ConverterQNTtoGPX() = default;

bool ConverterQNTtoGPX::EndDocument(bool ok) {
    if (!XML_StreamTarget_StateMachine::EndDocument(ok))
        return false;
    return writer_->EndDocument(true);
}

int32_t ConverterQNTtoGPX::OnStart(int32_t parentState, const std::string& tag) {
    const int32_t id = QntTagId(tag);
    switch (parentState) {
    case 0:
        if (id != kQntQuarnet)
            throw XML_Exception('?');
        writer_->StartElement("gpx");
        writer_->AttributeString("version", "1.0");
        writer_->AttributeString("creator", std::string("Quarnet - ") + TALVORA_MAKER_URL);
        writer_->AttributeString("xmlns", kNamespace);
        return kQntQuarnet;
    case kQntQuarnet:
    case kQntFolder:
        name_.clear();
        located_ = false;
        switch (id) {
        case kQntSymbol:
        case kQntBitmapIcon:
        case kQntText:
            track_ = false;
            return kQntSymbol;
        case kQntLineArea:
            track_ = true;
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
        type_ = 0;
        subType_ = 0;
        x_ = 0;
        y_ = 0;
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
            tracks_.back().named = true;
            tracks_.back().name = GetValueText();
        } else {
            name_ = GetValueText();
        }
    } else if (state == kQntPoint) {
        if (name == QntAttributeName(kQntAttrType))
            type_ = static_cast<uint32_t>(GetValueInt(0));
        else if (name == QntAttributeName(kQntAttrSubType))
            subType_ = GetValueInt(0);
        else if (name == QntAttributeName(kQntAttrX))
            x_ = GetValueDouble(0);
        else if (name == QntAttributeName(kQntAttrY))
            y_ = GetValueDouble(0);
    }
}

void ConverterQNTtoGPX::OnEnd(int32_t state, int32_t /*parentState*/) {
    switch (state) {
    case kQntPoint: {
        double longitude = 0;
        double latitude = 0;
        const bool converted =
            Transid::DrawingPointToWGS84(type_, subType_, x_, y_, longitude, latitude);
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
        writer_->StartElement("wpt");
        WriteLatLon(latitude_, longitude_);
        writer_->StartElement("name");
        writer_->PCData(name_);
        writer_->EndElement();
        writer_->EndElement();
        break;
    case kQntQuarnet:
        WriteTracks();
        writer_->EndElement();
        break;
    default:
        break;
    }
}

void ConverterQNTtoGPX::WriteLatLon(double latitude, double longitude) {
    writer_->AttributeDouble("lat", latitude);
    writer_->AttributeDouble("lon", longitude);
}

void ConverterQNTtoGPX::WriteTracks() {
    for (const Track& track : tracks_) {
        writer_->StartElement("trk");
        if (track.named) {
            writer_->StartElement("name");
            writer_->PCData(track.name);
            writer_->EndElement();
        }
        writer_->StartElement("trkseg");
        for (const auto& [latitude, longitude] : track.points) {
            writer_->StartElement("trkpt");
            WriteLatLon(latitude, longitude);
            writer_->EndElement();
        }
        writer_->EndElement();
        writer_->EndElement();
    }
    tracks_.clear();
}

} // namespace UserDraw
