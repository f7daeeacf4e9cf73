// The elevation model over the sample data set: Create finds the height maps without regard to
// case and fills the slots, and the heights at grid points are the builder's terrain heights.

#include "MapRenderer.h"
#include "SampleDataSet.h"
#include "Terrain.h"

#include "ElevationTestSupport.h"

#include "frame/Basis.h"
#include "map/transid/Transid.h"
#include "startup/editiondata/EditionData.h"

#include <algorithm>
#include <cmath>

namespace {

namespace fs = std::filesystem;

class SampleDataHeights : public ElevationTest::SlotTest {
protected:
    static void SetUpTestSuite() {
        data = new TestSupport::TempDir;
        SampleData::BuildSampleDataSet(data->Path(), {5, true});
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }

    SampleDataHeights() {
        basis.SetSingleInstanceApp(false);
        basis.SetBaseFolder(data->Path());
    }

    // A Gauss-Krueger point near the edition's start centre, in the zone.
    static Coord StartIn(DWORD zone) {
        const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
        const Coord start{VSK_KIND_GK, 0, edition.StartX, edition.StartY};
        Coord point{VSK_KIND_GK, zone, 0, 0};
        EXPECT_TRUE(VSK_TransformCoords(&start, &point));
        return point;
    }

    // Heights at grid points spread over the zone's map equal the terrain's there, in
    // decimetres.
    static void ExpectTerrainHeights(DWORD zone) {
        SCOPED_TRACE(zone);
        const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
        const SampleData::Terrain terrain(edition.StartY, edition.StartX, edition.Towns);
        Transid::Init();
        Coord inZone{};
        const VSK_MapHandle map = FindDHMMapSlot(StartIn(zone), inZone);
        ASSERT_NE(map, 0u);
        ASSERT_EQ(inZone.context, zone);
        int size[2] = {};
        ASSERT_TRUE(VSK_GetSize(map, size));
        for (int y = 0; y < size[1]; y += size[1] / 5)
            for (int x = 0; x < size[0]; x += size[0] / 5) {
                const Coord pixel{VSK_KIND_MAPPIXEL, map, double(x), double(y)};
                Coord point{VSK_KIND_GK, zone, 0, 0};
                ASSERT_TRUE(VSK_TransformCoords(&pixel, &point));
                ASSERT_EQ(std::fmod(point.x, 40), 0) << "not a grid point";
                // The terrain in its own zone, converted as the builder converts.
                const Transid::CoordRecord from{
                    Transid::GaussKruegerDHDN, 0, point.y, point.x, 0, 0};
                Transid::CoordRecord to{Transid::GaussKruegerDHDN, terrain.Zone(), 0, 0, 0, 0};
                ASSERT_TRUE(int(zone) == terrain.Zone() || Transid::Transform(from, to));
                const double height = int(zone) == terrain.Zone() ? terrain.Height(point.y, point.x)
                                                                  : terrain.Height(to.x, to.y);
                EXPECT_EQ(GetDHMHeight(point), int(std::round(height * 10)))
                    << "pixel " << x << ", " << y;
            }
    }

    static TestSupport::TempDir* data;
    Modul::Basis basis;
};

TestSupport::TempDir* SampleDataHeights::data = nullptr;

TEST_F(SampleDataHeights, BothMapsFillSlotsTwoAndThree) {
    // The data set's names match whatever their case.
    const fs::path folder = data->Path() / "DATEN";
    fs::rename(folder / "dgm3.vsk", folder / "DGM3.VSK");
    Modul::DHM::Create();
    fs::rename(folder / "DGM3.VSK", folder / "dgm3.vsk");

    Coord out{};
    const VSK_MapHandle map2 = FindDHMMapSlot(StartIn(2), out);
    EXPECT_EQ(out.context, 2u);
    const VSK_MapHandle map3 = FindDHMMapSlot(StartIn(3), out);
    EXPECT_EQ(out.context, 3u);
    ASSERT_NE(map2, 0u);
    ASSERT_NE(map3, 0u);
    EXPECT_NE(map2, map3);
    Adopt(map2);
    Adopt(map3);
    // Slot 0 stays empty: zone 5 takes its nearest neighbour.
    EXPECT_EQ(FindDHMMapSlot(StartIn(5), out), map3);
    EXPECT_EQ(out.context, 3u);
    ExpectTerrainHeights(2);
    ExpectTerrainHeights(3);
}

TEST_F(SampleDataHeights, OneMapGoesToSlotZero) {
    const fs::path folder = data->Path() / "DATEN";
    fs::rename(folder / "dgm3.vsk", folder / "dgm3.aside");
    Modul::DHM::Create();
    fs::rename(folder / "dgm3.aside", folder / "dgm3.vsk");

    Coord out{};
    const VSK_MapHandle map = FindDHMMapSlot(StartIn(2), out);
    ASSERT_NE(map, 0u);
    Adopt(map);
    for (const DWORD zone : {3u, 5u}) {
        EXPECT_EQ(FindDHMMapSlot(StartIn(zone), out), map);
        EXPECT_EQ(out.context, zone);
    }
    ExpectTerrainHeights(2);
}

TEST_F(SampleDataHeights, NoMapsNoHeights) {
    basis.SetBaseFolder(data->Path() / "KARTEN");
    Modul::DHM::Create();
    Coord out{};
    EXPECT_EQ(FindDHMMapSlot(StartIn(3), out), 0u);
    EXPECT_EQ(GetDHMHeight(StartIn(3)), 0);
}

} // namespace

// The builder writes what the model reads back: no height as 0, heights as signed decimetres.
TEST(SampleDataHeightSamples, StayWithinTheSignedRangeTheModelReads) {
    const struct {
        double metres;
        int16_t read;
    } cases[] = {{0, 1}, {-20, 1}, {421.26, 4213}, {3276.7, 32767}, {5000, 32767}};
    for (const auto& c : cases)
        EXPECT_EQ(int16_t(SampleData::HeightSample(c.metres)), c.read) << c.metres;
}
