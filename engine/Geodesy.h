#pragma once
// The engine's own geodesy: Gauss-Krueger on the Bessel ellipsoid in 3-degree zones (forward and
// inverse), the abridged shift from geographic WGS84 to geographic Bessel, and UTM on the
// International ellipsoid (forward only). Angles are in degrees.

#include <optional>

namespace Engine::Geodesy {

struct Geographic {
    double longitude = 0;
    double latitude = 0;
};

struct Projected {
    double northing = 0;
    double easting = 0; // Gauss-Krueger: with zone x 1,000,000 + 500,000
};

struct UtmPoint {
    double northing = 0;
    double easting = 0; // without zone prefix, 500,000 on the central meridian
    int zone = 0;
};

// Degrees per radian.
inline constexpr double kRho = 57.29577951308232;

// The 3-degree zone whose central meridian is nearest to the longitude; nothing for a longitude
// that is not finite or whose zone number lies beyond an int.
std::optional<int> GaussKruegerZone(double longitude);
Projected GaussKruegerForward(const Geographic& bessel, int zone);
// The zone comes from the easting: floor(easting / 1,000,000).
Geographic GaussKruegerInverse(const Projected& gk);
Geographic BesselFromWgs84(const Geographic& wgs84);
// Nothing for a longitude that names no zone (as above).
std::optional<UtmPoint> UtmForward(const Geographic& bessel);

} // namespace Engine::Geodesy
