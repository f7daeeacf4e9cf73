/*
 * Converts positions and writes each as one element, keeping both coordinate records between
 * calls. Init must run before the first Send, and it also clears the target zone.
 */
#include "QntTransidPointSender.h"

#include "formats/xml/Xml_StreamTarget.h"
#include "map/transid/Transid.h"

namespace UserDraw {

void QntTransidPointSender::Init(uint32_t sourceSystem, int32_t sourceZone) {
    source_ = Transid::CoordRecord{};
    source_.system = sourceSystem;
    source_.zone = sourceZone;
    target_ = Transid::CoordRecord{};
    target_.system = Transid::GaussKruegerDHDN;
}

bool QntTransidPointSender::Send(XML_StreamTarget& target, double longitude, double latitude) {
    source_.x = longitude;
    source_.y = latitude;
    if (!Transid::Transform(source_, target_))
        return false;
    target.StartElement("Point");
    target.AttributeInt("Type", 1);
    target.AttributeInt("SubType", target_.zone);
    // The record's axes are swapped for the format: y holds the northing, x the easting.
    target.AttributeDouble("X", target_.y);
    target.AttributeDouble("Y", target_.x);
    target.EndElement();
    return true;
}

} // namespace UserDraw
