/*
 * Turns longitude and latitude in degrees into easting and northing in metres, and back, for six
 * map projections. Gauss-Krüger, UTM and the Luxembourg grid shift the longitude to their central
 * meridian and share the series in xTM; the Lambert and Swiss grids use closed formulas forward
 * and repeat a correction to find the latitude on the way back. Everything happens in place on the
 * WorkRecord, whose ellipsoid must be set first. A step that returns false may already have
 * changed x, y or zone, so the caller has to treat the record as spoiled.
 */
#include "TransidProjections.h"

#include <cmath>
#include <limits>

namespace Transid {

namespace {

// The inverses that solve for the latitude by repetition stop after this many rounds: they
// converge in a handful, so more means the input was no number or out of all range.
constexpr int MaxIterations = 50;
// Radians: 1e-11 of the earth's radius is less than a tenth of a millimetre on the ground.
constexpr double Converged = 1e-11;

// Feeds each latitude back into `step` until two successive values agree. `result` is written only
// on success. A NaN never compares as less than the limit, so it uses up the rounds and ends in
// false.
template <typename Step> bool Iterate(double start, Step step, double& result) {
    double phi = start;
    for (int i = 0; i < MaxIterations; ++i) {
        const double next = step(phi);
        if (std::fabs(next - phi) < Converged) {
            result = next;
            return true;
        }
        phi = next;
    }
    return false;
}

// floor(value) as a zone number; fails for values no zone can come from (not finite, huge).
bool ZoneFrom(double value, int32_t& zone) {
    const double z = std::floor(value);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // The test must precede the cast, because converting a double outside the int32_t range is
    // undefined behaviour.
    if (!(z >= std::numeric_limits<int32_t>::min() && z <= std::numeric_limits<int32_t>::max()))
        return false;
    zone = static_cast<int32_t>(z);
    return true;
}

// sin 2x, sin 4x, sin 6x and sin 8x from one sine and cosine of 2x.
struct MultipleSines {
    double s2, s4, s6, s8;
    explicit MultipleSines(double twoX) {
        s2 = std::sin(twoX);
        const double c2 = std::cos(twoX);
        s4 = 2.0 * s2 * c2;
        const double c4 = c2 * c2 - s2 * s2;
        // Addition theorem for 4x + 2x; the other terms are double-angle formulas, so only two
        // library calls are needed.
        s6 = s4 * c2 + c4 * s2;
        s8 = 2.0 * s4 * c4;
    }
};

// Third flattening (a - b) / (a + b), the small quantity in whose powers the meridian series below
// are expanded.
double ThirdN(const Ellipsoid& e) {
    return (e.A() - e.B()) / (e.A() + e.B());
}

// Metres of meridian per radian of rectifying latitude. MeridianArc multiplies by it and
// xTM::Revert divides by it, so both must keep using the same function to stay inverse to each
// other.
double ArcScale(const Ellipsoid& e, double n) {
    const double n2 = n * n;
    return (e.A() + e.B()) / 2.0 * (1.0 + n2 / 4.0 + n2 * n2 / 64.0);
}

} // namespace

// Sums a series in sines of multiples of the latitude. All its terms are odd in phi, so the
// equator gives 0 and southern latitudes give negative lengths. The ellipsoid is dereferenced
// unchecked: callers must have tested it.
double xTM::MeridianArc(const WorkRecord& record, double phi) const {
    const Ellipsoid& e = *record.ellipsoid;
    const double n = ThirdN(e);
    const double n2 = n * n, n3 = n2 * n, n4 = n2 * n2, n5 = n4 * n;
    const MultipleSines s(2.0 * phi);
    return ArcScale(e, n) *
           (phi - (1.5 * n - 9.0 / 16.0 * n3 + 3.0 / 32.0 * n5) * s.s2 +
            (15.0 / 16.0 * n2 - 15.0 / 32.0 * n4) * s.s4 -
            (35.0 / 48.0 * n3 - 105.0 / 256.0 * n5) * s.s6 + 315.0 / 512.0 * n4 * s.s8);
}

bool xTM::Apply(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    const Ellipsoid& e = *record.ellipsoid;
    const double phi = record.y / Rho;
    const double c = std::cos(phi);
    const double t = std::tan(phi);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double eta2 = e.Ep2() * c * c;
    // Radius of curvature in the prime vertical, written with the second eccentricity.
    const double n = e.A() * e.A() / (e.B() * std::sqrt(1.0 + eta2));
    // The longitude offset in radians, shortened by the cosine of the latitude; both series run in
    // powers of it. On the central meridian it is 0, which leaves x = 0 and y = the bare meridian
    // arc.
    const double lc = record.x / Rho * c;
    const double lc2 = lc * lc, lc4 = lc2 * lc2, lc6 = lc4 * lc2, lc8 = lc4 * lc4;
    record.x = n * lc *
               (1.0 + lc2 * (1.0 - t2 + eta2) / 6.0 +
                lc4 * (5.0 - 18.0 * t2 + t4 + 14.0 * eta2 - 58.0 * t2 * eta2) / 120.0 +
                lc6 * (61.0 - 479.0 * t2 + 179.0 * t4 - t6) / 5040.0);
    // x has been overwritten by now, which does no harm: lc holds the old value and MeridianArc
    // takes only the ellipsoid from the record.
    record.y = MeridianArc(record, phi) +
               n * t *
                   (lc2 / 2.0 + lc4 * (5.0 - t2 + 9.0 * eta2 + 4.0 * eta2 * eta2) / 24.0 +
                    lc6 * (61.0 - 58.0 * t2 + t4 + 270.0 * eta2 - 330.0 * t2 * eta2) / 720.0 +
                    lc8 * (1385.0 - 3111.0 * t2 + 543.0 * t4 - t6) / 40320.0);
    return true;
}

// The footpoint latitude keeps its sign: southern northings give southern latitudes.
bool xTM::Revert(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    const Ellipsoid& e = *record.ellipsoid;
    const double n = ThirdN(e);
    const double n2 = n * n, n3 = n2 * n, n4 = n2 * n2, n5 = n4 * n;
    // Northing as rectifying latitude. The series that follows turns it into the footpoint
    // latitude, the one whose meridian arc equals the northing; the point's own latitude is then
    // found by correcting for the easting.
    const double psi = record.y / ArcScale(e, n);
    const MultipleSines s(2.0 * psi);
    const double phi1 = psi + (1.5 * n - 27.0 / 32.0 * n3 + 269.0 / 512.0 * n5) * s.s2 +
                        (21.0 / 16.0 * n2 - 55.0 / 32.0 * n4) * s.s4 +
                        (151.0 / 96.0 * n3 - 417.0 / 128.0 * n5) * s.s6 +
                        1097.0 / 512.0 * n4 * s.s8;
    const double c = std::cos(phi1);
    const double t = std::tan(phi1);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double eta2 = e.Ep2() * c * c, eta4 = eta2 * eta2;
    const double nf = e.A() * e.A() / (e.B() * std::sqrt(1.0 + eta2));
    // Easting relative to the radius at the footpoint. With u = 0 the corrections vanish and the
    // footpoint latitude is the result.
    const double u = record.x / nf;
    const double u2 = u * u, u4 = u2 * u2, u6 = u4 * u2, u8 = u4 * u4;
    record.x = Rho * u / c *
               (1.0 - u2 * (1.0 + 2.0 * t2 + eta2) / 6.0 +
                u4 * (5.0 + 28.0 * t2 + 24.0 * t4 + 6.0 * eta2 + 8.0 * t2 * eta2) / 120.0 -
                u6 * (61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6) / 5040.0);
    record.y =
        Rho *
        (phi1 - t * u2 * (1.0 + eta2) / 2.0 +
         t * u4 * (5.0 + 3.0 * t2 + 6.0 * eta2 - 6.0 * t2 * eta2 - 3.0 * eta4 - 9.0 * t2 * eta4) /
             24.0 -
         t * u6 *
             (61.0 + 90.0 * t2 + 45.0 * t4 + 107.0 * eta2 - 162.0 * t2 * eta2 - 45.0 * t4 * eta2) /
             720.0 +
         t * u8 * (1385.0 + 3633.0 * t2 + 4095.0 * t4 + 1575.0 * t6) / 40320.0);
    return true;
}

// ---- Gauss-Krüger ----------------------------------------------------------------------------

bool GaussKrueger::Apply(WorkRecord& record) const {
    // Zone z covers longitudes from 3z - 1.5 up to, but not including, 3z + 1.5: 10° gives
    // floor(3.83) = 3, and 10.5° gives 4. A zone already set is kept, so a point can be projected
    // into a neighbouring zone.
    if (record.zone == 0 && !ZoneFrom(record.x / 3.0 + 0.5, record.zone))
        return false;
    // xTM expects the offset from the central meridian: 10° in zone 3 becomes 1°.
    record.x -= 3.0 * record.zone;
    if (!xTM::Apply(record))
        return false;
    // The zone number leads the easting, and 500,000 keeps points west of the meridian from going
    // below the zone's range: zone 3 has 3,500,000 on its central meridian.
    record.x += record.zone * 1000000.0 + 500000.0;
    return true;
}

// Zone 0 (central meridian 0°, eastings below 1,000,000) is a real zone.
bool GaussKrueger::Revert(WorkRecord& record) const {
    // The millions digit is the zone: 3,571,000 gives 3. A zone set by the caller takes precedence
    // over the prefix.
    if (record.zone == 0 && !ZoneFrom(record.x * 1e-6, record.zone))
        return false;
    record.x -= record.zone * 1000000.0 + 500000.0;
    if (!xTM::Revert(record))
        return false;
    record.x += 3.0 * record.zone;
    return true;
}

// ---- UTM -------------------------------------------------------------------------------------

namespace {
constexpr double UtmScale = 0.9996;
}

bool UTM::Apply(WorkRecord& record) const {
    // 10° gives floor(32.67) = 32, whose central meridian is 6 x 32 - 183 = 9°.
    if (record.zone == 0 && !ZoneFrom(record.x / 6.0 + 31.0, record.zone))
        return false;
    record.x -= 6.0 * record.zone - 183.0;
    if (!xTM::Apply(record))
        return false;
    // The scale applies to the series result alone; zone prefix and false easting are added
    // afterwards, unscaled. Revert has to take them off before it divides.
    record.x = record.x * UtmScale + record.zone * 1000000.0 + 500000.0;
    record.y *= UtmScale;
    return true;
}

// Only zones 1 to 60 exist; an easting without its zone prefix derives no zone.
bool UTM::Revert(WorkRecord& record) const {
    if (record.zone == 0 && !ZoneFrom(record.x * 1e-6, record.zone))
        return false;
    // Checked after the derivation, so it covers a zone given by the caller as well as one read
    // from the easting.
    if (record.zone < 1 || record.zone > 60)
        return false;
    record.x = (record.x - record.zone * 1000000.0 - 500000.0) / UtmScale;
    record.y /= UtmScale;
    if (!xTM::Revert(record))
        return false;
    record.x += 6.0 * record.zone - 183.0;
    return true;
}

// ---- Luxembourg Gauss ------------------------------------------------------------------------

namespace {
constexpr double LuxLongitude = 6.166666666666667;
constexpr double LuxLatitude = 49.83333333333333;
} // namespace

bool GaussLux::Apply(WorkRecord& record) const {
    record.x -= LuxLongitude;
    if (!xTM::Apply(record))
        return false;
    // Moves the northing origin from the equator to the reference latitude. MeridianArc may be
    // called here because xTM::Apply has already failed if there is no ellipsoid.
    record.y -= MeridianArc(record, LuxLatitude / Rho);
    return true;
}

bool GaussLux::Revert(WorkRecord& record) const {
    // Needed here although xTM::Revert tests it too, since MeridianArc dereferences the ellipsoid
    // first.
    if (!record.ellipsoid)
        return false;
    record.y += MeridianArc(record, LuxLatitude / Rho);
    if (!xTM::Revert(record))
        return false;
    record.x += LuxLongitude;
    return true;
}

// ---- French Lambert --------------------------------------------------------------------------

namespace {

// One conformal cone: lambda0 is the central meridian in degrees, n the cone's exponent, c the
// radius factor in metres, and xs, ys the plane coordinates of the cone's apex.
struct LambertZone {
    double lambda0, n, c, xs, ys;
};

// Indexed by zone - 1, so the order of the rows matters. Rows 2 and 5 describe the same cone, with
// northings 2,000,000 higher in row 5.
constexpr LambertZone LambertZones[6] = {
    {2.33722916666667, 0.7604059656, 11603796.98, 600000.0, 5657616.674},
    {2.33722916666667, 0.7289686274, 11745793.39, 600000.0, 6199695.768},
    {2.33722916666667, 0.6959127966, 11947992.52, 600000.0, 6791905.085},
    {2.33722916666667, 0.6712679322, 12136281.99, 234.358, 7239161.542},
    {2.33722916666667, 0.7289686274, 11745793.39, 600000.0, 8199695.768},
    {3.0, 0.725607765, 11754255.426, 700000.0, 12655612.05},
};

bool IsLambertZone(int32_t zone) {
    return zone >= 1 && zone <= 6;
}

} // namespace

// A zone outside 1 to 6 (0 = derive, negative, too high) projects in the extended zone II.
bool LambertFR::Apply(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    // The substitute is stored in the record, so the caller learns which zone the coordinates
    // belong to and can hand it to Revert.
    if (!IsLambertZone(record.zone))
        record.zone = 5;
    const LambertZone& z = LambertZones[record.zone - 1];
    const double e = std::sqrt(record.ellipsoid->E2());
    const double phi = record.y / Rho;
    const double es = e * std::sin(phi);
    // Isometric latitude on the ellipsoid; the cone radius shrinks exponentially with it, so
    // points further north lie nearer the apex.
    const double l =
        std::log(std::tan(Pi / 4.0 + phi / 2.0) * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
    const double r = z.c * std::exp(-z.n * l);
    const double gamma = z.n * (record.x - z.lambda0) / Rho;
    record.x = z.xs + r * std::sin(gamma);
    record.y = z.ys - r * std::cos(gamma);
    return true;
}

// Coordinates name no zone by themselves, so the inverse needs a valid one.
bool LambertFR::Revert(WorkRecord& record) const {
    if (!record.ellipsoid || !IsLambertZone(record.zone))
        return false;
    const LambertZone& z = LambertZones[record.zone - 1];
    const double e = std::sqrt(record.ellipsoid->E2());
    const double dx = record.x - z.xs, dy = z.ys - record.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The one-argument arc tangent is enough while the point lies south of the apex, where dy is
    // positive.
    const double gamma = std::atan(dx / dy);
    // Inverts r = c * exp(-n * l), giving exp(l) directly.
    const double expL = std::exp(-std::log(r / z.c) / z.n);
    double phi;
    // Starts from the latitude a sphere would have; each round then recomputes the eccentricity
    // term with the latest latitude.
    const bool ok = Iterate(
        2.0 * std::atan(expL) - Pi / 2.0,
        [&](double p) {
            const double es = e * std::sin(p);
            return 2.0 * std::atan(std::pow((1.0 + es) / (1.0 - es), e / 2.0) * expL) - Pi / 2.0;
        },
        phi);
    if (!ok)
        return false;
    record.x = Rho * gamma / z.n + z.lambda0;
    record.y = Rho * phi;
    return true;
}

// ---- Belgian Lambert -------------------------------------------------------------------------

namespace {
// The cone's central meridian in degrees, exponent, radius factor and apex, plus a small constant
// rotation of the grid.
constexpr double BeLambda0 = 4.35693972222222;
constexpr double BeAngleCorrection = 0.00813847222222222; // degrees
constexpr double BeN = 0.7716421928;
constexpr double BeK = 11565915.812935;
constexpr double BeX0 = 150000.01256;
constexpr double BeY0 = 5400088.4378;
} // namespace

bool LambertBE::Apply(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    const double e = std::sqrt(record.ellipsoid->E2());
    const double phi = record.y / Rho;
    const double es = e * std::sin(phi);
    // The same kind of cone as in LambertFR, written as a power instead of logarithm and
    // exponential.
    const double r =
        BeK *
        std::pow(std::tan(Pi / 4.0 - phi / 2.0) * std::pow((1.0 + es) / (1.0 - es), e / 2.0), BeN);
    // On the central meridian theta is minus the correction, not 0. Revert therefore adds the
    // correction back before dividing by BeN.
    const double theta = (BeN * (record.x - BeLambda0) - BeAngleCorrection) / Rho;
    record.x = BeX0 + r * std::sin(theta);
    record.y = BeY0 - r * std::cos(theta);
    return true;
}

bool LambertBE::Revert(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    const double e = std::sqrt(record.ellipsoid->E2());
    const double dx = record.x - BeX0, dy = BeY0 - record.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double t = std::pow(r / BeK, 1.0 / BeN);
    const double theta = std::atan(dx / dy);
    double phi;
    // The start value ignores the eccentricity; the record is not touched until the repetition has
    // converged.
    const bool ok = Iterate(
        Pi / 2.0 - 2.0 * std::atan(t),
        [&](double p) {
            const double es = e * std::sin(p);
            return Pi / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
        },
        phi);
    if (!ok)
        return false;
    record.x = (Rho * theta + BeAngleCorrection) / BeN + BeLambda0;
    record.y = Rho * phi;
    return true;
}

// ---- Swiss oblique Mercator ------------------------------------------------------------------

namespace {

constexpr double ChLatitude = 46.9524055555556;
constexpr double ChLongitude = 7.43958333333333;

// The sphere constants follow from the ellipsoid in use.
struct SwissSphere {
    // alpha is the ratio of sphere longitude to ellipsoid longitude, b0 the origin's latitude on
    // the sphere, k the constant that makes the origin map exactly to b0, and r the sphere's
    // radius in metres.
    double e, alpha, b0, k, r;
    explicit SwissSphere(const Ellipsoid& el) {
        const double phi0 = ChLatitude / Rho;
        e = std::sqrt(el.E2());
        const double c0 = std::cos(phi0), s0 = std::sin(phi0);
        alpha = std::sqrt(1.0 + el.Ep2() * c0 * c0 * c0 * c0);
        b0 = std::asin(s0 / alpha);
        k = std::log(std::tan(Pi / 4.0 + b0 / 2.0)) -
            alpha * std::log(std::tan(Pi / 4.0 + phi0 / 2.0)) +
            alpha * e / 2.0 * std::log((1.0 + e * s0) / (1.0 - e * s0));
        // Geometric mean of the two principal radii of curvature at the origin.
        r = el.A() * std::sqrt(1.0 - el.E2()) / (1.0 - el.E2() * s0 * s0);
    }
};

// Changes `zone` as well: anything but 3, including 0, comes back as 95.
void SwissFalseOrigin(int32_t& zone, double& east, double& north) {
    if (zone == 3) {
        east = 600000.0;
        north = 200000.0;
    } else {
        zone = 95;
        east = 2600000.0;
        north = 1200000.0;
    }
}

} // namespace

bool Schweiz::Apply(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    const SwissSphere sp(*record.ellipsoid);
    const double phi = record.y / Rho;
    const double es = sp.e * std::sin(phi);
    // Ellipsoid to sphere: s is the isometric latitude on the sphere, b the latitude belonging to
    // it.
    const double s = sp.alpha * std::log(std::tan(Pi / 4.0 + phi / 2.0)) -
                     sp.alpha * sp.e / 2.0 * std::log((1.0 + es) / (1.0 - es)) + sp.k;
    const double b = 2.0 * std::atan(std::exp(s)) - Pi / 2.0;
    const double l = sp.alpha * (record.x - ChLongitude) / Rho;
    // Turns the sphere so that the origin lies on the equator; with l = 0 and b = b0 both lBar and
    // bBar become 0, and the point lands on the false origin.
    const double lBar =
        std::atan(std::sin(l) / (std::sin(sp.b0) * std::tan(b) + std::cos(sp.b0) * std::cos(l)));
    const double bBar =
        std::asin(std::cos(sp.b0) * std::sin(b) - std::sin(sp.b0) * std::cos(b) * std::cos(l));
    const double y = sp.r * lBar;
    // Mercator on the turned sphere. Here y counts east and x north, the reverse of the record's
    // fields.
    const double x = sp.r / 2.0 * std::log((1.0 + std::sin(bBar)) / (1.0 - std::sin(bBar)));
    double east, north;
    SwissFalseOrigin(record.zone, east, north);
    record.x = y + east;
    record.y = x + north;
    return true;
}

bool Schweiz::Revert(WorkRecord& record) const {
    if (!record.ellipsoid)
        return false;
    const SwissSphere sp(*record.ellipsoid);
    // Works on a copy, so the record's zone is replaced only once the latitude has been found.
    int32_t zone = record.zone;
    double east, north;
    SwissFalseOrigin(zone, east, north);
    const double lBar = (record.x - east) / sp.r;
    // Undoes Apply from the end: Mercator first, then the turn of the sphere, then the step from
    // sphere to ellipsoid.
    const double bBar = 2.0 * std::atan(std::exp((record.y - north) / sp.r)) - Pi / 2.0;
    const double b = std::asin(std::cos(sp.b0) * std::sin(bBar) +
                               std::sin(sp.b0) * std::cos(bBar) * std::cos(lBar));
    const double l = std::atan(
        std::sin(lBar) / (std::cos(sp.b0) * std::cos(lBar) - std::sin(sp.b0) * std::tan(bBar)));
    // Unlike s in Apply, this is the isometric latitude on the ellipsoid, with k and alpha already
    // removed.
    const double s = (std::log(std::tan(Pi / 4.0 + b / 2.0)) - sp.k) / sp.alpha;
    double phi;
    // The sphere's latitude b is close to the one sought and makes a good start.
    const bool ok = Iterate(
        b,
        [&](double p) {
            return 2.0 * std::atan(std::exp(
                             s + sp.e * std::log(std::tan(Pi / 4.0 +
                                                          std::asin(sp.e * std::sin(p)) / 2.0)))) -
                   Pi / 2.0;
        },
        phi);
    if (!ok)
        return false;
    record.zone = zone;
    record.x = Rho * (l / sp.alpha) + ChLongitude;
    record.y = Rho * phi;
    return true;
}

} // namespace Transid
