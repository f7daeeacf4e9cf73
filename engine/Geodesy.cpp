/*
 * Converts positions with closed series, without iteration or shared state: geographic Bessel to
 * Gauss-Krueger and back, WGS84 to Bessel, and geographic to UTM. Degrees go in and out, and
 * dividing by kRho gives the radians the sines need. The forward Gauss-Krueger projection takes
 * its zone from the caller, who can derive it with GaussKruegerZone, and writes it into the
 * millions of the easting, where the inverse reads it back. UtmForward picks its own zone and
 * returns it beside the coordinates.
 */
#include "Geodesy.h"

#include <cmath>
#include <limits>

namespace Engine::Geodesy {

namespace {

// Bessel: polar radius of curvature c and semi-minor axis b; the datum shift uses a and f.
constexpr double kBesselC = 6398786.848146674;
constexpr double kBesselB = 6356078.962897785;
// Since c is a * a / b, c / b - 1 equals (a * a - b * b) / (b * b), the form written out for
// kIntlE2.
constexpr double kBesselE2 = kBesselC / kBesselB - 1; // second eccentricity squared
constexpr double kBesselA = 6377397.15507605;
constexpr double kBesselF = 0.0033427731815788056;

// WGS84 as the datum shift needs it.
constexpr double kWgsA = 6378137;
constexpr double kWgsF = 0.0033528109296271807;
constexpr double kWgsFirstE2 = 0.0066943805181245335;

// International (Hayford).
constexpr double kIntlA = 6378388;
constexpr double kIntlB = 6356911.946;
constexpr double kIntlC = kIntlA * kIntlA / kIntlB;
constexpr double kIntlE2 = (kIntlA * kIntlA - kIntlB * kIntlB) / (kIntlB * kIntlB);

// Meridian arc of Bessel, as a factor of c: the first term in radians.
constexpr double kArc0 = 0.9949921245171505779;

// Meridian arc of the International ellipsoid: A0 per degree, the others for the sines.
struct IntlArc {
    double a0, a2, a4, a6;
};
constexpr IntlArc MakeIntlArc() {
    const double e2 = kIntlE2, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
    return {(1 - 3.0 / 4 * e2 + 45.0 / 64 * e4 - 175.0 / 256 * e6 + 11025.0 / 16384 * e8) * kIntlC /
                kRho,
            (-3.0 / 8 * e2 + 15.0 / 32 * e4 - 525.0 / 1024 * e6 + 2205.0 / 4096 * e8) * kIntlC,
            (15.0 / 256 * e4 - 105.0 / 1024 * e6 + 2205.0 / 16384 * e8) * kIntlC,
            (-35.0 / 3072 * e6 + 315.0 / 12288 * e8) * kIntlC};
}
constexpr IntlArc kIntlArc = MakeIntlArc();

// floor(value) as a zone number; nothing when it is not finite or beyond an int.
std::optional<int> ZoneFrom(double value) {
    const double z = std::floor(value);
    // The comparison is negated so that NaN, which fails both tests, is refused as well. Casting
    // such a value or one beyond the range of int would be undefined.
    if (!(z >= std::numeric_limits<int>::min() && z <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(z);
}

} // namespace

std::optional<int> GaussKruegerZone(double longitude) {
    // Zones are 3 degrees wide and centred on multiples of 3. Longitude 10.4 gives floor(3.97) =
    // 3, while the boundary 10.5 gives exactly 4 and so belongs to the eastern zone.
    return ZoneFrom(longitude / 3 + 0.5);
}

Projected GaussKruegerForward(const Geographic& p, int zone) {
    const double phi = p.latitude / kRho;
    const double cosPhi = std::cos(phi);
    const double t = std::tan(phi), t2 = t * t;
    const double eta2 = kBesselE2 * cosPhi * cosPhi;
    const double n = kBesselC / std::sqrt(1 + eta2);
    // The distance from the central meridian 3 * zone, in radians and shortened by the cosine of
    // the latitude. The series below run in powers of it, so they lose accuracy the further a
    // given zone lies from the point.
    const double l = cosPhi * (p.longitude - 3.0 * zone) / kRho, l2 = l * l;
    // Length of the meridian from the equator to phi; on the central meridian it is the whole
    // northing.
    const double arc =
        kBesselC * (kArc0 * phi - 0.0024986984037757265 * std::sin(2 * phi) +
                    2.6145530539559065e-6 * std::sin(4 * phi) -
                    3.4039821664289906e-9 * std::sin(6 * phi) + 4.8134e-12 * std::sin(8 * phi));
    const double northing = arc + n * t * l2 *
                                      (0.5 + l2 * (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) / 24 +
                                       l2 * l2 * (61 - 58 * t2 + t2 * t2) / 720);
    // On the central meridian l is 0, so longitude 12 in zone 4 gives 4500000. The added 500000
    // keeps points west of the meridian within the zone's own million.
    const double easting = n * l *
                               (1 + l2 * (1 - t2 + eta2) / 6 +
                                l2 * l2 * (5 - 18 * t2 + t2 * t2 + eta2 * (14 - 58 * t2)) / 120) +
                           zone * 1e6 + 500000;
    return {northing, easting};
}

Geographic GaussKruegerInverse(const Projected& p) {
    // An easting of 4432100 gives zone 4 and, below, an offset of 432100 - 500000 = -67900, west
    // of the meridian. This holds while the offset stays within half a million either way.
    const double zone = std::floor(p.easting * 1e-6);
    const double sigma = p.northing / (kBesselC * kArc0);
    // The latitude on the central meridian whose arc equals the northing. The sine terms reverse
    // the arc series of the forward projection, and the offset u then corrects this latitude.
    const double phiF = sigma + 0.002511273241337695 * std::sin(2 * sigma) +
                        3.678786508500167e-6 * std::sin(4 * sigma) +
                        7.380447627817473e-9 * std::sin(6 * sigma);
    const double cosF = std::cos(phiF);
    const double t = std::tan(phiF), t2 = t * t;
    const double eta2 = kBesselE2 * cosF * cosF;
    const double v2 = 1 + eta2;
    const double n = kBesselC / std::sqrt(v2);
    const double u = (p.easting - zone * 1e6 - 500000) / n, u2 = u * u;
    // The u^6 term is subtracted, as in the standard series.
    const double latitude = kRho * (phiF + t * (u2 * u2 *
                                                    ((5 + 3 * t2 + 6 * eta2 * (1 - t2)) / 24 -
                                                     u2 * (61 + 90 * t2 + 45 * t2 * t2) / 720) -
                                                v2 * u2 / 2));
    const double longitude =
        kRho * u *
            (1 - u2 * (1 + 2 * t2 + eta2) / 6 + u2 * u2 * (5 + 28 * t2 + 24 * t2 * t2) / 120) /
            cosF +
        3 * zone;
    return {longitude, latitude};
}

Geographic BesselFromWgs84(const Geographic& p) {
    // Rotations (k1, k2, k3 in radians), scale, and the translation 582, 105, 414 m of the
    // Bessel datum, folded into a Molodensky-style first-order shift.
    constexpr double k1 = 5.042062283539174e-6;
    constexpr double k2 = 1.696847883883376e-6;
    constexpr double k3 = -1.4932261378173708e-5;
    const double lambda = p.longitude / kRho, phi = p.latitude / kRho;
    const double sinL = std::sin(lambda), cosL = std::cos(lambda);
    const double sinP = std::sin(phi), cosP = std::cos(phi);
    // The division by cosP turns an eastward shift into a longitude difference, which grows
    // towards the poles as the meridians converge.
    const double longitude =
        p.longitude +
        kRho * (((k2 * sinL + k1 * cosL) * sinP + (582 * sinL - 105 * cosL) / kWgsA) / cosP - k3);
    // The last term accounts for the different flattening and size of the two ellipsoids; its
    // factor sinP * cosP makes it vanish at the equator and the poles.
    const double latitude =
        p.latitude +
        kRho * (k2 * cosL - k1 * sinL + 8.3e-6 * kWgsFirstE2 * sinP * cosP +
                (-414 * cosP + (105 * sinL + 582 * cosL) * sinP) / kWgsA +
                (2 * (kBesselF - kWgsF) + (kBesselA - kWgsA) * kWgsFirstE2 / kWgsA) * sinP * cosP);
    return {longitude, latitude};
}

std::optional<UtmPoint> UtmForward(const Geographic& p) {
    // Bands are 6 degrees wide and counted from Greenwich: 13.4 gives band 2, meridian 15 and zone
    // 33; -0.5 gives band -1, meridian -3 and zone 30.
    const std::optional<int> band = ZoneFrom(p.longitude / 6);
    // Keeps the sum band + 31 at the end from overflowing an int.
    if (!band || *band > std::numeric_limits<int>::max() - 31)
        return std::nullopt;
    const double meridian = *band * 6.0 + 3;
    const double phi = p.latitude / kRho;
    const double cosPhi = std::cos(phi);
    const double t = std::tan(phi), t2 = t * t;
    const double eta2 = kIntlE2 * cosPhi * cosPhi;
    const double n = kIntlC / std::sqrt(1 + eta2);
    const double l = std::abs(cosPhi) * (p.longitude - meridian) / kRho, l2 = l * l;
    const double arc = kIntlArc.a0 * p.latitude + kIntlArc.a2 * std::sin(2 * phi) +
                       kIntlArc.a4 * std::sin(4 * phi) + kIntlArc.a6 * std::sin(6 * phi);
    // No constant is added here, so the northing is negative south of the equator.
    const double northing =
        0.9996 *
        (arc +
         n * t * l2 / 2 * (1 + l2 / 12 * (5 - t2 + 9 * eta2 + l2 * (61 - 58 * t2 + t2 * t2) / 30)));
    // Unlike the Gauss-Krueger easting this one carries no zone: every central meridian has
    // 500000.
    const double easting =
        0.9996 * n * l *
            (1 +
             l2 / 6 * (1 - t2 + eta2 + l2 / 20 * (5 - 18 * t2 + t2 * t2 + eta2 * (14 - 58 * t2)))) +
        500000;
    return UtmPoint{northing, easting, *band + 31};
}

} // namespace Engine::Geodesy
