/*
 * Converts coordinates between reference systems by undoing the steps of the source system and
 * then applying those of the target. A system number carries projection, ellipsoid and datum in
 * separate bit fields, and each value selects a step object from one shared registry. Transform
 * unwinds only as far as the two systems differ, and a datum change sits at the innermost point,
 * between undoing one ellipsoid and applying the other. Init has to run first: with an empty
 * registry, nonzero projection and ellipsoid fields are unknown and Transform fails.
 */
#include "Transid.h"

#include "TransidProjections.h"

#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace Transid {

namespace {

// Steps by the value of their identifier field: ellipsoids by bits 12-19, projections by
// bits 4-11; datum shifts by from datum << 8 | to datum.
struct Registry {
    // An 8-bit field can index all 256 slots, so lookups need no range check; slots without a step
    // stay null.
    std::array<std::unique_ptr<Ellipsoid>, 256> ellipsoids;
    std::array<std::unique_ptr<Flattening>, 256> projections;
    // The shift from datum 2 to datum 1 has the key 0x201, and the way back 0x102.
    std::unordered_map<uint32_t, std::unique_ptr<RefSysTransform>> shifts;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

uint32_t EllipsoidIndex(uint32_t system) {
    // Masking before shifting keeps neighbouring fields out: 0x203040 gives ellipsoid 3 here,
    // projection 4 in ProjectionIndex and datum 2 after a shift by 20.
    return (system & EllipsoidMask) >> 12;
}
uint32_t ProjectionIndex(uint32_t system) {
    return (system & ProjectionMask) >> 4;
}

void AddEllipsoid(uint32_t key, Ellipsoid ellipsoid) {
    TheRegistry().ellipsoids[EllipsoidIndex(key)] = std::make_unique<Ellipsoid>(ellipsoid);
}

void AddProjection(uint32_t key, std::unique_ptr<Flattening> projection) {
    TheRegistry().projections[ProjectionIndex(key)] = std::move(projection);
}

// Takes plain datum numbers, not system values with the number in its field as the two functions
// above do. A second entry for the same pair replaces the first.
void AddShift(uint32_t from, uint32_t to, const RefSysTransform::Parameters& p) {
    TheRegistry().shifts[from << 8 | to] = std::make_unique<RefSysTransform>(p);
}

void RegisterAll() {
    AddEllipsoid(EllBessel, Ellipsoid::FromAxes(6377397.15508, 6356078.9629));
    AddEllipsoid(EllGRS80, Ellipsoid::FromEccentricity(6378137.0, 0.0066943800229));
    AddEllipsoid(EllInternational, Ellipsoid::FromFlattening(6378388.0, 1.0 / 297.0));
    AddEllipsoid(EllKrassowsky, Ellipsoid::FromFlattening(6378245.0, 1.0 / 298.3));
    AddEllipsoid(EllClarke1880, Ellipsoid::FromAxes(6378249.2, 6356515.0));

    AddProjection(ProjGaussKrueger, std::make_unique<GaussKrueger>());
    AddProjection(ProjUTM, std::make_unique<UTM>());
    AddProjection(ProjGaussLux, std::make_unique<GaussLux>());
    AddProjection(ProjLambertFR, std::make_unique<LambertFR>());
    AddProjection(ProjSchweiz, std::make_unique<Schweiz>());
    AddProjection(ProjLambertBE, std::make_unique<LambertBE>());

    // tx, ty, tz; r1, r2, r3 (radians); X0, Y0, Z0; s
    AddShift(2, 0,
             {633.518020008383, 22.4125399976903, 449.159700003894, 3.33592638641011e-06,
              4.57064046862437e-07, -9.03144272199394e-06, 4129764.367, 504376.691, 4817718.016,
              1.00001311373605});
    // Each direction is an entry of its own; none is derived from its opposite. The reference
    // point of this one is the forward point moved by the shift, 4129764.367 + 633.518 =
    // 4130397.885, so changing one entry means recomputing its partner.
    AddShift(0, 2,
             {-633.518020002924, -22.4125399931248, -449.159699992922, -3.33585076591329e-06,
              -4.57013928395745e-07, 9.03119706110952e-06, 4130397.885, 504399.103, 4818167.175,
              0.999986886374734});
    AddShift(2, 1,
             {715.822470588855, 117.662823533277, 563.977882353591, -5.93807286081497e-06,
              3.09233924270894e-06, -2.36869935846763e-07, 4132807.321, 523895.121, 4812037.806,
              1.00001196283535});
    AddShift(1, 2,
             {-715.822470583631, -117.662823536198, -563.977882355405, 5.93792207315019e-06,
              -3.0922962374704e-06, 2.36884929797059e-07, 4133523.143, 524012.784, 4812601.784,
              0.999988037270929});
    AddShift(1, 0,
             {-83.6813384752849, -95.1741230720265, -116.646476929391, 1.84655212759157e-05,
              2.70075757360925e-05, -1.8447459002899e-05, 4129120.238, 503260.237, 4819567.487,
              0.999999342547257});
    AddShift(0, 1,
             {83.6813384596992, 95.1741230687104, 116.646476909566, -1.8465599190659e-05,
              -2.70075971613916e-05, 1.8447373407837e-05, 4129036.556, 503165.063, 4819450.841,
              1.00000065696804});
    AddShift(2, 3,
             {661.077337150024, 72.2780418429561, 543.82915983537, 6.62422153945318e-06,
              3.92445583201452e-05, -2.41944220145557e-05, 0, 0, 0, 1.00000865190555});
    AddShift(3, 2,
             {-661.05600790227, -72.3026086949205, -543.852565660656, -6.62412151280089e-06,
              -3.9243458630091e-05, 2.41945195282938e-05, 0, 0, 0, 0.999991347265883});
    AddShift(2, 4,
             {574.281480513243, 71.0527016142502, 44.1991570783466, -2.36303731213454e-06,
              1.75455515887764e-05, -3.99523228081655e-06, 0, 0, 0, 1.00003186452985});
    AddShift(4, 2,
             {-574.263484111961, -71.0533971198712, -44.2088818455654, 2.3629030779309e-06,
              -1.75443589164757e-05, 3.99506495263531e-06, 0, 0, 0, 0.999968136420441});
    AddShift(5, 0,
             {-99.059, 53.322, -112.486, 2.03136932384895e-06, -4.02395355320914e-06,
              9.13873788891474e-06, 0, 0, 0, 0.999999});
    AddShift(0, 5,
             {99.059, -53.322, 112.486, -2.03136932384895e-06, 4.02395355320914e-06,
              -9.13873788891474e-06, 0, 0, 0, 1.000001});
    // A plain translation: no rotation and scale 1, so the way back just changes the signs.
    AddShift(0, 6, {-674.374, -15.056, -405.346, 0, 0, 0, 0, 0, 0, 1.0});
    AddShift(6, 0, {674.374, 15.056, 405.346, 0, 0, 0, 0, 0, 0, 1.0});
}

const Ellipsoid* EllipsoidOf(uint32_t system) {
    return TheRegistry().ellipsoids[EllipsoidIndex(system)].get();
}

const Flattening* ProjectionOf(uint32_t system) {
    return TheRegistry().projections[ProjectionIndex(system)].get();
}

// A system's fields name only registered steps (a zero field needs none).
bool IsKnown(uint32_t system) {
    // The datum field is not tested here. An unknown datum shows up later as a missing shift, and
    // only if the two systems differ in it.
    return ((system & EllipsoidMask) == 0 || EllipsoidOf(system)) &&
           ((system & ProjectionMask) == 0 || ProjectionOf(system));
}

// The zone as far as the system's projection cares about it.
int32_t EffectiveZone(uint32_t system, int32_t zone) {
    // A zone the projection ignores becomes 0, so records that differ in nothing else count as
    // equal and are not converted.
    const Flattening* projection = ProjectionOf(system);
    return projection && projection->ZoneFlag() != 0 ? zone : 0;
}

// The height mode is left out on purpose: systems that differ only in it need no coordinate steps,
// just the height corrections.
constexpr uint32_t SystemBits = ProjectionMask | EllipsoidMask | DatumMask;
constexpr uint32_t DatumAndEllipsoid = EllipsoidMask | DatumMask;

} // namespace

// May be called again to rebuild the registry, but pointers handed out earlier by FindChanger or
// FindDatumShift are then dangling.
void Init() {
    Registry& registry = TheRegistry();
    for (auto& e : registry.ellipsoids)
        e.reset();
    for (auto& p : registry.projections)
        p.reset();
    registry.shifts.clear();
    RegisterAll();
}

// Accepts bits from exactly one field. Zero, or ellipsoid and projection bits together, give null.
// The registry keeps ownership of the result.
RevCoordChanger* FindChanger(uint32_t bits) {
    if (bits != 0 && (bits & ~EllipsoidMask) == 0)
        return TheRegistry().ellipsoids[EllipsoidIndex(bits)].get();
    if (bits != 0 && (bits & ~ProjectionMask) == 0)
        return TheRegistry().projections[ProjectionIndex(bits)].get();
    return nullptr;
}

CoordChanger* FindDatumShift(uint32_t source, uint32_t target) {
    const uint32_t from = source >> 20, to = target >> 20;
    // Larger numbers would run into the other half of the key: from 0 to 0x102 would find the
    // shift from 1 to 2.
    if (from > 0xFF || to > 0xFF)
        return nullptr;
    const auto& shifts = TheRegistry().shifts;
    const auto it = shifts.find(from << 8 | to);
    return it == shifts.end() ? nullptr : it->second.get();
}

// Works on a copy throughout; the target is written only once every step has succeeded.
bool Transform(const CoordRecord& source, CoordRecord& target) {
    if (!IsKnown(source.system) || !IsKnown(target.system))
        return false;
    WorkRecord work;
    static_cast<CoordRecord&>(work) = source;
    work.zone = EffectiveZone(source.system, source.zone);
    const int32_t targetZone = EffectiveZone(target.system, target.zone);

    // The correction is added on the way in and the target's is subtracted on the way out: 100
    // with a correction of 45 becomes 145, and a target correction of 40 leaves 105. It comes
    // before the steps so that they work on the uncorrected height.
    if ((source.system & HeightModeMask) == HeightCorrected)
        work.height += source.heightCorrection;

    // Equal systems and zones skip every step, so x and y come through without rounding.
    if ((source.system & SystemBits) != (target.system & SystemBits) || work.zone != targetZone) {
        work.ellipsoid = EllipsoidOf(source.system);
        if (const Flattening* projection = ProjectionOf(work.system)) {
            if (!projection->Revert(work))
                return false;
            // Each undone step clears its field, so the comparisons below see only what is still
            // left to undo.
            work.system &= ~ProjectionMask;
        }
        // A mere change of zone or projection on the same datum and ellipsoid skips this block and
        // only undoes one projection and applies the other.
        if ((work.system & DatumAndEllipsoid) != (target.system & DatumAndEllipsoid)) {
            if (work.ellipsoid) {
                if (!work.ellipsoid->Revert(work))
                    return false;
                work.system &= ~EllipsoidMask;
            }
            if ((work.system & DatumMask) != (target.system & DatumMask)) {
                // Only a direct entry will do; no route through a third datum is looked for. Datum
                // 1 to datum 3 fails, although both have shifts to datum 2.
                const CoordChanger* shift = FindDatumShift(work.system, target.system);
                if (!shift || !shift->Apply(work))
                    return false;
            }
            const Ellipsoid* ellipsoid = EllipsoidOf(target.system);
            if (ellipsoid && !ellipsoid->Apply(work))
                return false;
        }
        // Set even when the block above was skipped, because the target projection has to work
        // with the target's ellipsoid and zone.
        work.ellipsoid = EllipsoidOf(target.system);
        work.zone = targetZone;
        if (const Flattening* projection = ProjectionOf(target.system)) {
            if (!projection->Apply(work))
                return false;
        }
    }

    if ((target.system & HeightModeMask) == HeightCorrected)
        work.height -= target.heightCorrection;

    // The target's system and height correction remain as the caller set them.
    target.zone = work.zone;
    target.x = work.x;
    target.y = work.y;
    target.height = work.height;
    return true;
}

bool DrawingPointToWGS84(uint32_t kind, int32_t subType, double x, double y, double& longitude,
                         double& latitude) {
    CoordRecord source;
    switch (kind) {
    case 1:
        // The axes are swapped for this kind: the drawing's y becomes the record's x. The subtype
        // serves as the zone; the two geographic kinds keep their order and use zone 0.
        source = {GaussKruegerDHDN, subType, y, x, 0, 0};
        break;
    case 2:
        source = {GeographicDHDN, 0, x, y, 0, 0};
        break;
    case 3:
        source = {GeographicETRS89, 0, x, y, 0, 0};
        break;
    default:
        return false;
    }
    // ETRS89 serves as WGS84 here; the two differ by no more than about a metre.
    CoordRecord target{GeographicETRS89, 0, 0, 0, 0, 0};
    // Written as degrees, the result must be a place on the earth (NaN fails both tests).
    if (!Transform(source, target) || !(std::fabs(target.x) <= 180) || !(std::fabs(target.y) <= 90))
        return false;
    // The outputs are written only on success; on every false return they keep their old values.
    longitude = target.x;
    latitude = target.y;
    return true;
}

} // namespace Transid
