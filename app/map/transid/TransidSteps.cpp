/*
 * Converts between longitude, latitude and height and geocentric X, Y, Z on a given ellipsoid, and
 * moves geocentric coordinates from one datum to another. A datum change therefore runs through
 * Revert of the source ellipsoid, the shift, and Apply of the target ellipsoid. The steps
 * overwrite the record in place, with Z held in its height, and report success for whatever input
 * they get.
 */
#include "TransidSteps.h"

#include <cmath>

namespace Transid {

Ellipsoid Ellipsoid::FromAxes(double a, double b) {
    return Ellipsoid(a, b, (a * a - b * b) / (a * a), (a * a - b * b) / (b * b));
}

// `f` is the flattening itself, not its reciprocal: 0.0033528 gives e2 of about 0.006694.
Ellipsoid Ellipsoid::FromFlattening(double a, double f) {
    const double e2 = f * (2.0 - f);
    return Ellipsoid(a, a * (1.0 - f), e2, e2 / ((1.0 - f) * (1.0 - f)));
}

Ellipsoid Ellipsoid::FromEccentricity(double a, double e2) {
    return Ellipsoid(a, a * std::sqrt(1.0 - e2), e2, e2 / (1.0 - e2));
}

bool Ellipsoid::Apply(WorkRecord& record) const {
    ToGeographic(record);
    return true;
}

bool Ellipsoid::Revert(WorkRecord& record) const {
    ToGeocentric(record);
    return true;
}

void Ellipsoid::ToGeocentric(CoordRecord& record) const {
    const double lambda = record.x / Rho;
    const double phi = record.y / Rho;
    const double cosPhi = std::cos(phi);
    const double n = a_ * a_ / (b_ * std::sqrt(1.0 + ep2_ * cosPhi * cosPhi));
    // Height is saved because the field is about to receive Z.
    const double h = record.height;
    record.x = (n + h) * cosPhi * std::cos(lambda);
    record.y = (n + h) * cosPhi * std::sin(lambda);
    record.height = (n * (1.0 - e2_) + h) * std::sin(phi);
}

// Bowring's closed form. The longitude takes the two-argument arc tangent: after a datum
// change a point may lie in any quadrant.
void Ellipsoid::ToGeographic(CoordRecord& record) const {
    const double x = record.x, y = record.y, z = record.height;
    const double p = std::sqrt(x * x + y * y);
    // θ = atan(Z a / (p b)), taken through its sine and cosine.
    const double za = z * a_, pb = p * b_;
    const double r = std::sqrt(za * za + pb * pb);
    // r is 0 only at the earth's centre; fixed values for angle 0 avoid dividing 0 by 0.
    const double sinTheta = r > 0.0 ? za / r : 0.0;
    const double cosTheta = r > 0.0 ? pb / r : 1.0;
    const double num = z + ep2_ * b_ * sinTheta * sinTheta * sinTheta;
    const double den = p - e2_ * a_ * cosTheta * cosTheta * cosTheta;
    const double phi = std::atan(num / den);
    const double cosPhi = std::cos(phi);
    record.x = Rho * std::atan2(y, x);
    record.y = Rho * phi;
    record.height = p / cosPhi - a_ * a_ / (b_ * std::sqrt(1.0 + ep2_ * cosPhi * cosPhi));
}

bool RefSysTransform::Apply(WorkRecord& record) const {
    // All differences are taken before the first field is overwritten. The scale s is a plain
    // factor near 1, and the reference point itself moves by the translation alone.
    const double dx = record.x - p_.x0;
    const double dy = record.y - p_.y0;
    const double dz = record.height - p_.z0;
    record.x = p_.tx + p_.x0 + p_.s * dx - p_.r3 * dy + p_.r2 * dz;
    record.y = p_.ty + p_.y0 + p_.r3 * dx + p_.s * dy - p_.r1 * dz;
    record.height = p_.tz + p_.z0 - p_.r2 * dx + p_.r1 * dy + p_.s * dz;
    return true;
}

} // namespace Transid
