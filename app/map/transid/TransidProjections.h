#pragma once
// The map projections of Transid. Apply projects longitude and latitude (degrees, on the
// ellipsoid in use) to easting and northing; Revert goes back. Both read and may set the
// record's zone and fail when no ellipsoid is in use.

#include "TransidSteps.h"

namespace Transid {

class Flattening : public RevCoordChanger {
public:
    // 1 when a record's zone means something to this projection, else 0.
    explicit Flattening(int zoneFlag) : zoneFlag_(zoneFlag) {}
    int ZoneFlag() const { return zoneFlag_; }

private:
    int zoneFlag_;
};

// Transverse Mercator series about a central meridian, scale 1: Apply takes the longitude offset
// from the central meridian and the latitude, Revert the easting without false easting and the
// northing.
class xTM : public Flattening {
public:
    using Flattening::Flattening;
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
    // Length of the meridian from the equator to latitude `phi` (radians) in metres.
    double MeridianArc(const WorkRecord& record, double phi) const;
};

// 3-degree zones, central meridian 3 x zone, easting zone x 1,000,000 + 500,000.
class GaussKrueger : public xTM {
public:
    GaussKrueger() : xTM(1) {}
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
};

// 6-degree zones, central meridian 6 x zone - 183, scale 0.9996, easting zone x 1,000,000 +
// 500,000, no false northing.
class UTM : public xTM {
public:
    UTM() : xTM(1) {}
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
};

// Luxembourg Gauss: transverse Mercator about 6°10' E with northings counted from 49°50' N,
// scale 1, no false origin.
class GaussLux : public xTM {
public:
    GaussLux() : xTM(0) {}
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
};

// French Lambert zones 1 to 6 (Lambert I to IV, II extended, 93).
class LambertFR : public Flattening {
public:
    LambertFR() : Flattening(1) {}
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
};

// Belgian Lambert 72.
class LambertBE : public Flattening {
public:
    LambertBE() : Flattening(1) {}
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
};

// Swiss oblique Mercator; zone 3 has the false origin 600,000 / 200,000, every other zone
// becomes 95 with 2,600,000 / 1,200,000.
class Schweiz : public Flattening {
public:
    Schweiz() : Flattening(1) {}
    bool Apply(WorkRecord& record) const override;
    bool Revert(WorkRecord& record) const override;
};

} // namespace Transid
