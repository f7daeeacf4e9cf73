#pragma once
// The steps a Transid conversion is made of: ellipsoids (geographic <-> geocentric) and datum
// shifts (geocentric -> geocentric). The projections are in TransidProjections.h.

#include <cstdint>

namespace Transid {

// Degrees per radian, with the value of π the conversions were defined with.
inline constexpr double Pi = 3.14159265358979;
inline constexpr double Rho = 180.0 / Pi;

// x is the longitude or easting, y the latitude or northing (degrees or metres, projected
// systems with their false origin); geocentric systems keep X, Y and Z in x, y and height.
struct CoordRecord {
    uint32_t system = 0;
    int32_t zone = 0; // the projection's zone or variant; 0 = derive it
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    double heightCorrection = 0.0;
};

class Ellipsoid;

// The record a conversion works on; the projections read the ellipsoid in use from it.
struct WorkRecord : CoordRecord {
    const Ellipsoid* ellipsoid = nullptr;
};

// One step of a conversion.
class CoordChanger {
public:
    virtual ~CoordChanger() = default;
    virtual bool Apply(WorkRecord& record) const = 0;
};

// A step that can be undone.
class RevCoordChanger : public CoordChanger {
public:
    virtual bool Revert(WorkRecord& record) const = 0;
};

class Ellipsoid : public RevCoordChanger {
public:
    static Ellipsoid FromAxes(double a, double b);
    static Ellipsoid FromFlattening(double a, double f);
    static Ellipsoid FromEccentricity(double a, double e2);

    // Geocentric X, Y, Z (in x, y, height) to longitude, latitude and ellipsoidal height.
    bool Apply(WorkRecord& record) const override;
    // Longitude, latitude and height to geocentric X, Y, Z.
    bool Revert(WorkRecord& record) const override;

    void ToGeographic(CoordRecord& record) const;
    void ToGeocentric(CoordRecord& record) const;

    double A() const { return a_; }
    double B() const { return b_; }
    double E2() const { return e2_; }   // first eccentricity squared
    double Ep2() const { return ep2_; } // second eccentricity squared

private:
    Ellipsoid(double a, double b, double e2, double ep2) : a_(a), b_(b), e2_(e2), ep2_(ep2) {}
    double a_, b_, e2_, ep2_;
};

// Seven-parameter shift about a reference point (X0, Y0, Z0), linearised rotations in radians;
// the scale multiplies the coordinate differences only.
class RefSysTransform : public CoordChanger {
public:
    struct Parameters {
        double tx, ty, tz;
        double r1, r2, r3;
        double x0, y0, z0;
        double s;
    };
    explicit RefSysTransform(const Parameters& p) : p_(p) {}
    bool Apply(WorkRecord& record) const override;

private:
    Parameters p_;
};

} // namespace Transid
