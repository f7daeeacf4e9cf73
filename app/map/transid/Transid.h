#pragma once
// Transid: the program's own geodetic library. Converts coordinate records between reference
// systems named by one 32-bit identifier that packs a height mode, a map projection, an
// ellipsoid and a datum. Plain C++; no user interface and no failure texts, only true or false.

#include "TransidSteps.h"

#include <cstdint>

namespace Transid {

// Fields of a system identifier.
inline constexpr uint32_t HeightModeMask = 0xF;   // 1 = height corrected by the record's correction
inline constexpr uint32_t ProjectionMask = 0xFF0; // 0 = geographic or geocentric
inline constexpr uint32_t EllipsoidMask = 0xFF000; // 0 = geocentric X, Y, Z
inline constexpr uint32_t DatumMask = 0xFF00000;   // 0 ETRS89, 1 ED50, 2 DHDN, 3 to 6
inline constexpr uint32_t HeightCorrected = 1;

inline constexpr uint32_t ProjGaussKrueger = 0x10;
inline constexpr uint32_t ProjUTM = 0x20;
inline constexpr uint32_t ProjGaussLux = 0x30;
inline constexpr uint32_t ProjLambertFR = 0x40;
inline constexpr uint32_t ProjSchweiz = 0x50;
inline constexpr uint32_t ProjLambertBE = 0x60;

inline constexpr uint32_t EllBessel = 0x1000;
inline constexpr uint32_t EllGRS80 = 0x2000;
inline constexpr uint32_t EllInternational = 0x3000;
inline constexpr uint32_t EllKrassowsky = 0x4000;
inline constexpr uint32_t EllClarke1880 = 0x5000;

// The systems the program's converters use.
inline constexpr uint32_t GaussKruegerDHDN = 0x201010;
inline constexpr uint32_t GeographicDHDN = 0x201000;
inline constexpr uint32_t GeographicETRS89 = 0x2000;
inline constexpr uint32_t UtmETRS89 = 0x2020;
inline constexpr uint32_t UtmED50 = 0x103020;
inline constexpr uint32_t GeographicED50 = 0x103000;

// Builds the registry: frees the steps of an earlier build, then enters the five ellipsoids,
// the six projections and the fourteen datum shifts. Call once before any conversion.
void Init();

// Converts `source` into the system named by target.system, using target.zone (0 = derive it)
// and target.heightCorrection. On success writes zone, x, y and height of the target; on
// failure the target is left exactly as it was.
bool Transform(const CoordRecord& source, CoordRecord& target);

// A point of a drawing as geographic WGS84 (ETRS89) longitude and latitude, by its coordinate
// kind: 1 Gauss-Krüger on DHDN in the zone `subType`, `x` the northing and `y` the easting;
// 2 geographic DHDN and 3 geographic ETRS89, `x` the longitude and `y` the latitude. False for
// any other kind, a failed conversion or a result beyond ±180° or ±90°; the outputs then stay
// as they were.
bool DrawingPointToWGS84(uint32_t kind, int32_t subType, double x, double y, double& longitude,
                         double& latitude);

// The ellipsoid (0x1000 to 0x5000) or projection (0x10 to 0x60) registered under exactly these
// identifier bits, or null.
RevCoordChanger* FindChanger(uint32_t bits);

// The shift from the datum of `source` to the datum of `target`, or null. Identifier bits above
// the datum field belong to no field and find no shift.
CoordChanger* FindDatumShift(uint32_t source, uint32_t target);

} // namespace Transid
