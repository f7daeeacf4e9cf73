// Zones, failures, heights and the registry of Transid. Accuracy against PROJ is in
// TransidReferenceTest.cpp.

#include "map/transid/Transid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Transid::CoordRecord;

// A key packs the datum number from bit 20 up, then the ellipsoid in the 0x1000 digit and the
// projection in the 0x10 digit: 0x601050 is datum 6, ellipsoid 0x1000, projection 0x50. With the
// projection digit cleared it names the geographic system on the same datum, which is why the
// cases below pair Swiss with 0x601000 and the French Lambert with 0x5000.
constexpr uint32_t Swiss = 0x601050;         // Swiss oblique, Bessel, datum 6
constexpr uint32_t Lux = 0x3030;             // Luxembourg Gauss, International, ETRS89
constexpr uint32_t LambertFRClarke = 0x5040; // French Lambert, Clarke 1880, ETRS89
constexpr uint32_t LambertBEIntl = 0x3060;   // Belgian Lambert, International, ETRS89

class TransidTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one registry, and a test that calls Init
    // again must leave it usable for those after it.
    static void SetUpTestSuite() { Transid::Init(); }
};

// x holds the longitude and y the latitude, both in degrees; the zone and the height correction
// are 0.
CoordRecord Geographic(uint32_t system, double lon, double lat, double height = 0.0) {
    return {system, 0, lon, lat, height, 0.0};
}

TEST_F(TransidTest, GaussKruegerAtTheCentralMeridianAndInTheNeighbourZone) {
    const CoordRecord source = Geographic(Transid::GeographicDHDN, 9.0, 50.0);
    // Zone 0 in the target asks the conversion to derive the zone; the members left out are zero.
    CoordRecord derived{Transid::GaussKruegerDHDN, 0};
    ASSERT_TRUE(Transid::Transform(source, derived));
    EXPECT_EQ(derived.zone, 3);
    // Compared exactly: on the central meridian the offset is zero, so the easting is just 3 *
    // 1,000,000 + 500,000.
    EXPECT_EQ(derived.x, 3500000.0);

    // Six degrees off the central meridian of zone 2; PROJ's tmerc gives 2,715,044.0496.
    CoordRecord zone2{Transid::GaussKruegerDHDN, 2};
    // A zone given in the target is kept instead of derived, so the same point now lies 215,044 m
    // east of zone 2's 2,500,000.
    ASSERT_TRUE(Transid::Transform(source, zone2));
    EXPECT_EQ(zone2.zone, 2);
    EXPECT_NEAR(zone2.x, 2715044.05, 0.01);

    CoordRecord back{Transid::GeographicDHDN, 0};
    // The source zone is 0 here, so the inverse has to take zone 3 from the leading digit of the
    // easting to arrive at 9 degrees.
    const CoordRecord gk{Transid::GaussKruegerDHDN, 0, 3500000.0, derived.y, 0.0, 0.0};
    ASSERT_TRUE(Transid::Transform(gk, back));
    EXPECT_EQ(back.x, 9.0);
    EXPECT_NEAR(back.y, 50.0, 1e-9);
}

// The zone a conversion writes into the target, and the zone prefix of the easting.
TEST_F(TransidTest, ZoneOfTheTarget) {
    struct Case {
        const char* name;
        uint32_t source, target;
        double lon, lat;
        // givenZone is in the target before the call, expectedZone must be there afterwards.
        int32_t givenZone, expectedZone;
    };
    // Gauss-Krueger takes the nearest multiple of 3 degrees: 10.3 / 3 = 3.43 gives 3, and 0.6 / 3
    // = 0.2 gives 0, a real zone there. UTM counts 6-degree strips from 180 W: 10.5 gives 32,
    // while 12.0 lies on a boundary and belongs to the eastern strip, 33. French zones out of
    // range become 5, Swiss ones other than 3 become 95, and systems without zones write 0.
    const Case cases[] = {
        {"GK derived", Transid::GeographicDHDN, Transid::GaussKruegerDHDN, 10.3, 53.5, 0, 3},
        {"GK about Greenwich", Transid::GeographicDHDN, Transid::GaussKruegerDHDN, 0.6, 51.4, 0, 0},
        {"UTM 10.5 E", Transid::GeographicETRS89, Transid::UtmETRS89, 10.5, 50.0, 0, 32},
        {"UTM 12 E", Transid::GeographicETRS89, Transid::UtmETRS89, 12.0, 50.0, 0, 33},
        {"UTM west", Transid::GeographicED50, Transid::UtmED50, -3.7, 40.4, 0, 30},
        {"UTM given", Transid::GeographicETRS89, Transid::UtmETRS89, 12.0, 50.0, 32, 32},
        {"Lux ignores zones", 0x3000, Lux, 6.1, 49.6, 5, 0},
        {"FR derive", 0x5000, LambertFRClarke, 2.35, 48.85, 0, 5},
        {"FR negative", 0x5000, LambertFRClarke, 2.35, 48.85, -1, 5},
        {"FR too high", 0x5000, LambertFRClarke, 2.35, 48.85, 9, 5},
        {"Swiss 3", 0x601000, Swiss, 7.44, 46.95, 3, 3},
        {"Swiss 7", 0x601000, Swiss, 7.44, 46.95, 7, 95},
        {"Swiss 0", 0x601000, Swiss, 7.44, 46.95, 0, 95},
        {"geographic", Transid::GeographicDHDN, Transid::GeographicETRS89, 9.0, 50.0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordRecord target{c.target, c.givenZone};
        ASSERT_TRUE(Transid::Transform(Geographic(c.source, c.lon, c.lat), target));
        EXPECT_EQ(target.zone, c.expectedZone);
        const uint32_t projection = c.target & Transid::ProjectionMask;
        // Only these two carry the zone in the millions of the easting, as 32 in 32,607,000; a
        // zone 0 easting stays below one million.
        if (projection == Transid::ProjGaussKrueger || projection == Transid::ProjUTM) {
            EXPECT_EQ(std::floor(target.x * 1e-6), c.expectedZone);
        }
    }
}

TEST_F(TransidTest, SwissOtherZonesUseTheNewFalseOrigin) {
    // Zone 7 stands for any number other than 3. Both targets share the projection, so the results
    // may differ only by the false origin, 2,000,000 m east and 1,000,000 m north.
    CoordRecord lv03{Swiss, 3}, lv95{Swiss, 7};
    const CoordRecord bern = Geographic(0x601000, 7.44, 46.95);
    ASSERT_TRUE(Transid::Transform(bern, lv03));
    ASSERT_TRUE(Transid::Transform(bern, lv95));
    EXPECT_NEAR(lv95.x - lv03.x, 2000000.0, 1e-6);
    EXPECT_NEAR(lv95.y - lv03.y, 1000000.0, 1e-6);
}

TEST_F(TransidTest, FrenchLambertOutsideTheZonesProjectsInZone5) {
    const CoordRecord paris = Geographic(0x5000, 2.35, 48.85);
    // The zone number is out of range, not the point. Exact equality is expected below because -3
    // must lead to the very same zone 5 computation.
    CoordRecord zone5{LambertFRClarke, 5}, negative{LambertFRClarke, -3};
    ASSERT_TRUE(Transid::Transform(paris, zone5));
    ASSERT_TRUE(Transid::Transform(paris, negative));
    EXPECT_EQ(negative.x, zone5.x);
    EXPECT_EQ(negative.y, zone5.y);
}

// Projection inverses keep the sign of the latitude, with and without a datum change.
TEST_F(TransidTest, SouthernLatitudesStaySouthern) {
    const CoordRecord capeTown = Geographic(Transid::GeographicETRS89, 18.42, -33.92, 10.0);
    // UTM stays on the source's datum, Gauss-Krueger needs a datum change as well.
    for (const uint32_t system : {Transid::UtmETRS89, Transid::GaussKruegerDHDN}) {
        SCOPED_TRACE(system);
        CoordRecord projected{system, 0};
        ASSERT_TRUE(Transid::Transform(capeTown, projected));
        // No false northing is added south of the equator; the negative sign is what tells the
        // inverse the hemisphere.
        EXPECT_LT(projected.y, 0.0);
        CoordRecord back{Transid::GeographicETRS89, 0};
        // The derived zone, 34 for UTM, travels back inside the record; a UTM inverse with zone 0
        // fails.
        ASSERT_TRUE(Transid::Transform(projected, back));
        EXPECT_NEAR(back.x, 18.42, 1e-7);
        EXPECT_NEAR(back.y, -33.92, 1e-7);
    }
}

// After a datum change the longitude comes from the quadrant of the geocentric point.
TEST_F(TransidTest, LongitudesBeyondNinetyDegreesSurviveADatumChange) {
    // The values cover both quadrants beyond 90 degrees, with 45 as the plain case. An arctangent
    // of y / x alone would turn 120 into -60.
    for (const double lon : {120.0, -120.0, 179.5, -95.0, 45.0}) {
        SCOPED_TRACE(lon);
        CoordRecord dhdn{Transid::GeographicDHDN, 0};
        ASSERT_TRUE(Transid::Transform(Geographic(Transid::GeographicETRS89, lon, 30.0), dhdn));
        // The limit is coarse because the datum shift itself moves the longitude; the way back
        // must undo it to 1e-6.
        EXPECT_NEAR(dhdn.x, lon, 0.01);
        CoordRecord back{Transid::GeographicETRS89, 0};
        ASSERT_TRUE(Transid::Transform(dhdn, back));
        EXPECT_NEAR(back.x, lon, 1e-6);
        EXPECT_NEAR(back.y, 30.0, 1e-6);
    }
}

TEST_F(TransidTest, SameSystemAndZoneCopiesWithBothHeightCorrections) {
    const uint32_t gkCorrected = Transid::GaussKruegerDHDN | Transid::HeightCorrected;
    const CoordRecord source{gkCorrected, 3, 3512345.5, 5540000.25, 100.0, 48.0};
    // The target's heightCorrection is an input that the call reads and keeps. The new height is
    // 100 + 48 - 47 = 101.
    CoordRecord target{gkCorrected, 3, 0.0, 0.0, 0.0, 47.0};
    ASSERT_TRUE(Transid::Transform(source, target));
    EXPECT_EQ(target.x, source.x);
    EXPECT_EQ(target.y, source.y);
    EXPECT_EQ(target.height, 101.0);
    EXPECT_EQ(target.heightCorrection, 47.0);

    // Without the height mode the corrections are ignored.
    CoordRecord plain{Transid::GaussKruegerDHDN, 3, 0.0, 0.0, 0.0, 47.0};
    // Coordinates of 1 and 2 will do, since equal systems and zones are copied without projecting.
    ASSERT_TRUE(Transid::Transform({Transid::GaussKruegerDHDN, 3, 1.0, 2.0, 100.0, 48.0}, plain));
    EXPECT_EQ(plain.height, 100.0);
}

// Compares bit patterns, because == would call a NaN different from itself and 0.0 equal to -0.0.
// Going member by member keeps padding bytes out of it.
bool SameBytes(const CoordRecord& a, const CoordRecord& b) {
    return a.system == b.system && a.zone == b.zone && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
           std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.height, &b.height, sizeof a.height) == 0 &&
           std::memcmp(&a.heightCorrection, &b.heightCorrection, sizeof a.heightCorrection) == 0;
}

// Every failure answers false and leaves the whole target as it was, zone included.
TEST_F(TransidTest, FailuresLeaveTheTargetUntouched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CoordRecord source;
        uint32_t target;
        int32_t targetZone;
    };
    // The inverses are stricter than the forward direction: UTM rejects 0 and 61, just outside its
    // zones 1 to 60, and the French Lambert rejects the numbers that forward conversion replaces
    // by 5. The NaN cases must be caught too, instead of passing NaN on as a result.
    const Case cases[] = {
        {"ellipsoid not registered", Geographic(0x206000, 9.0, 50.0), Transid::GeographicDHDN, 0},
        {"projection not registered", Geographic(Transid::GeographicDHDN, 9.0, 50.0), 0x201070, 3},
        {"no shift ED50 to datum 5", Geographic(Transid::GeographicED50, 9.0, 50.0), 0x503000, 7},
        {"datum beyond the field", Geographic(0x10201000, 9.0, 50.0), Transid::GeographicETRS89, 4},
        {"projection without ellipsoid", Geographic(Transid::GeographicDHDN, 9.0, 50.0), 0x200010,
         3},
        {"UTM inverse zone 0", {Transid::UtmETRS89, 0, 500000.0, 5540000.0, 0, 0}, 0x2000, 2},
        {"UTM inverse zone 61", {Transid::UtmETRS89, 61, 61500000.0, 5540000.0, 0, 0}, 0x2000, 0},
        {"FR inverse zone 0", {LambertFRClarke, 0, 600000.0, 2427953.0, 0, 0}, 0x5000, 0},
        {"FR inverse zone -1", {LambertFRClarke, -1, 600000.0, 2427953.0, 0, 0}, 0x5000, 0},
        {"FR inverse zone 7", {LambertFRClarke, 7, 600000.0, 2427953.0, 0, 0}, 0x5000, 0},
        {"FR inverse no number", {LambertFRClarke, 5, nan, 2427953.0, 0, 0}, 0x5000, 0},
        {"BE inverse no number", {LambertBEIntl, 0, 150000.0, nan, 0, 0}, 0x3000, 0},
        {"CH inverse no number", {Swiss, 3, nan, 200000.0, 0, 0}, 0x601000, 0},
        {"GK zone from no number", Geographic(Transid::GeographicDHDN, nan, 50.0),
         Transid::GaussKruegerDHDN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Distinct values in every member make a partial write show up.
        CoordRecord target{c.target, c.targetZone, 1.5, 2.5, 3.5, 4.5};
        const CoordRecord before = target;
        EXPECT_FALSE(Transid::Transform(c.source, target));
        EXPECT_TRUE(SameBytes(target, before));
    }
}

TEST_F(TransidTest, FindChangerKnowsExactlyTheRegisteredKeys) {
    // Ellipsoids and projections are looked up in the same way, each by its own digit alone.
    for (const uint32_t key :
         {0x1000u, 0x2000u, 0x3000u, 0x4000u, 0x5000u, 0x10u, 0x20u, 0x30u, 0x40u, 0x50u, 0x60u})
        EXPECT_NE(Transid::FindChanger(key), nullptr) << std::hex << key;
    // 0x1010 and 0x201000 combine registered parts with others, so a caller must mask out one part
    // before looking it up.
    for (const uint32_t key : {0x0u, 0x6000u, 0x70u, 0x1010u, 0x201000u, 0x200000u, 0x1u})
        EXPECT_EQ(Transid::FindChanger(key), nullptr) << std::hex << key;
}

TEST_F(TransidTest, FindDatumShiftByDatumPair) {
    // Each pair is listed in both directions; datums 5 and 6 are linked to 0 only.
    const int pairs[][2] = {{2, 0}, {0, 2}, {2, 1}, {1, 2}, {1, 0}, {0, 1}, {2, 3},
                            {3, 2}, {2, 4}, {4, 2}, {5, 0}, {0, 5}, {0, 6}, {6, 0}};
    for (const auto& p : pairs)
        EXPECT_NE(Transid::FindDatumShift(p[0] << 20 | 0x1010, p[1] << 20 | 0x2000), nullptr)
            << p[0] << " to " << p[1];
    EXPECT_EQ(Transid::FindDatumShift(0x100000, 0x500000), nullptr);
    // Datums 3 and 4 both have shifts to and from 2, but the lookup does not chain them.
    EXPECT_EQ(Transid::FindDatumShift(0x300000, 0x400000), nullptr);
    // Equal datums have no entry either, so a null answer need not mean that a conversion is
    // impossible.
    EXPECT_EQ(Transid::FindDatumShift(0x200000, 0x200000), nullptr);
    // Bits above the datum field are no datum: they find nothing instead of another pair.
    EXPECT_EQ(Transid::FindDatumShift(0x10200000, 0x000000), nullptr);
    // Cut to one digit, 0x20000000 would read as datum 0 and wrongly find the shift from 2 to 0.
    EXPECT_EQ(Transid::FindDatumShift(0x200000, 0x20000000), nullptr);
}

TEST_F(TransidTest, InitAgainRebuildsTheRegistry) {
    // This is the second call after SetUpTestSuite; the exact easting below needs the ellipsoid
    // and the projection to be found again.
    Transid::Init();
    CoordRecord target{Transid::GaussKruegerDHDN, 0};
    ASSERT_TRUE(Transid::Transform(Geographic(Transid::GeographicDHDN, 9.0, 50.0), target));
    EXPECT_EQ(target.x, 3500000.0);
}

} // namespace
