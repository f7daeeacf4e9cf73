#pragma once
// Sends geographic positions as points of the overlay format, converted to Gauss-Krüger on the
// Bessel ellipsoid (DHDN). The zone of the first point holds for the following ones until it is
// reset, so that a line crossing a zone border stays in one zone.

#include "map/transid/TransidSteps.h"

#include <cstdint>

class XML_StreamTarget;

namespace UserDraw {

class QntTransidPointSender {
public:
    // The source system and zone; the target zone starts at 0 (derived from the first point).
    void Init(uint32_t sourceSystem, int32_t sourceZone);
    // The next point derives its zone again.
    void ResetTargetZone() { target_.zone = 0; }
    int32_t TargetZone() const { return target_.zone; }
    // A "Point" element of type 1 with the zone as SubType, X the northing and Y the easting.
    // Nothing is sent, and the answer is false, when the conversion fails.
    bool Send(XML_StreamTarget& target, double longitude, double latitude);

private:
    Transid::CoordRecord source_;
    Transid::CoordRecord target_;
};

} // namespace UserDraw
