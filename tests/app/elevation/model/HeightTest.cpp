// Heights from the slots: the slot found for each zone, the bilinear weighting worked by hand,
// and the nearest sample against GDAL reading the same grid.

#include "ElevationTestSupport.h"

#include <cmath>
#include <random>

namespace {

using ElevationTest::Grid;
using ElevationTest::kCell;

class Heights : public ElevationTest::SlotTest {};

// A small map somewhere in the zone.
Grid SmallGrid(int zone, int value) {
    return {5500000, zone * 1e6 + 500000, 2, 2, [value](int, int) { return value; }};
}

TEST_F(Heights, SlotOfEachZone) {
    const VSK_MapHandle map1 = Open(SmallGrid(1, 100));
    const VSK_MapHandle map2 = Open(SmallGrid(2, 200));
    const VSK_MapHandle map3 = Open(SmallGrid(3, 300));
    const VSK_MapHandle map9 = Open(SmallGrid(9, 900));
    // A place near 7.5 degrees east in the Gauss-Krueger zone it is given in.
    auto at = [](DWORD zone) {
        const Coord geographic{VSK_KIND_BESSEL, 0, zone < 10 ? 3.0 * zone : 7.5, 50};
        Coord point{VSK_KIND_GK, zone < 10 ? zone : 3, 0, 0};
        EXPECT_TRUE(VSK_TransformCoords(&geographic, &point));
        point.context = zone;
        return point;
    };
    struct Slots {
        const char* name;
        std::vector<std::pair<int, VSK_MapHandle>> filled;
    };
    const Slots both{"both files", {{2, map2}, {3, map3}}};
    const Slots one{"one file", {{0, map2}}};
    const Slots none{"none", {}};
    const Slots outer{"slots 1 and 9", {{1, map1}, {9, map9}}};
    const struct Case {
        const Slots& set;
        DWORD zone;
        VSK_MapHandle map; // 0: none
        DWORD zoneOut;
    } cases[] = {
        {both, 1, map2, 2},        {both, 2, map2, 2},   {both, 3, map3, 3},
        {both, 4, map3, 3},        {both, 5, map3, 3},   {both, 0, map2, 2},
        {both, 10, map3, 3},       {both, 60, 0, 0},     {both, 0xFFFFFFFF, 0, 0},
        {one, 0, map2, 0},         {one, 2, map2, 2},    {one, 4, map2, 4},
        {one, 10, map2, 10},       {one, 60, map2, 60},  {one, 0xFFFFFFFF, map2, 0xFFFFFFFF},
        {none, 3, 0, 0},           {outer, 10, map9, 9}, {outer, 60, 0, 0},
        {outer, 0xFFFFFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set.name) + ", zone " + std::to_string(c.zone));
        EmptySlots();
        for (const auto& [slot, map] : c.set.filled)
            SetDHMMapSlot(slot, map);
        const Coord point = at(c.zone);
        Coord out{};
        EXPECT_EQ(FindDHMMapSlot(point, out), c.map);
        if (!c.map) {
            EXPECT_EQ(GetDHMHeight(point), 0);
            EXPECT_EQ(GetDHMPixelHeight(point), 0);
            continue;
        }
        // The point as the engine converts it into the slot's zone.
        Coord expected{VSK_KIND_GK, c.zoneOut, 0, 0};
        ASSERT_TRUE(VSK_TransformCoords(&point, &expected));
        EXPECT_EQ(out.kind, VSK_KIND_GK);
        EXPECT_EQ(out.context, c.zoneOut);
        EXPECT_DOUBLE_EQ(out.x, expected.x);
        EXPECT_DOUBLE_EQ(out.y, expected.y);
    }
    // Indexes beyond the slots are ignored.
    EmptySlots();
    SetDHMMapSlot(10, map3);
    SetDHMMapSlot(-1, map3);
    Coord out{};
    EXPECT_EQ(FindDHMMapSlot(at(3), out), 0u);
}

TEST_F(Heights, BilinearRowsWorkedByHand) {
    // The cell's corner samples: s00 south-west, s10 south-east, s11 north-east, s01 north-west;
    // the point lies (east, north) metres from the south-west corner.
    const struct Row {
        int s00, s10, s11, s01;
        double east, north;
        int height;
    } rows[] = {
        {1234, 1, 2, 3, 0, 0, 1234},       // on the grid corner: s00 alone
        {0, 100, 200, 300, 10, 20, 240},   // (64*128*100 + 64*128*200 + 192*128*300) / 40960
        {0, 100, 200, 300, 10, 30, 261},   // 13926400 / 53248 = 261.54
        {0, 100, 200, 300, 0, 0, 0},       // only the missing sample weighs
        {100, 200, 300, 400, 5, 35, 353},  // 23142400 / 65536 = 353.1
        {100, 200, 300, 400, 0.1, 0, 100}, // 0.1 m is less than 1/256 of the cell
        {-10, -15, -15, -10, 20, 0, -12},  // -12.5 truncated towards zero
        {0, 0, 0, 0, 20, 20, 0},           // no data at all
        {0, 0, 777, 0, 39.9, 39.9, 777},   // one sample
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.s00) + " " + std::to_string(r.east) + " " +
                     std::to_string(r.north));
        EmptySlots();
        // Two by two pixels: the north-west sample at the top left.
        const int values[2][2] = {{r.s01, r.s11}, {r.s00, r.s10}};
        const Grid grid{5500040, 3500000, 2, 2, [&](int x, int y) { return values[y][x]; }};
        SetDHMMapSlot(3, Open(grid));
        const Coord point{VSK_KIND_GK, 3, 5500000 + r.north, 3500000 + r.east};
        EXPECT_EQ(GetDHMHeight(point), r.height);
    }
}

TEST_F(Heights, PointsSoFarOutThatNoCellHoldsThemHaveNoHeight) {
    SetDHMMapSlot(3, Open(SmallGrid(3, 100)));
    // Far out, the cell's corner loses the point's digits: the point lies outside its cell.
    for (const auto& [north, east] : std::vector<std::pair<double, double>>{
             {1e190, 3500000}, {5500000, 1e190}, {-1e300, -1e300}, {5500000, 1e17}}) {
        SCOPED_TRACE(std::to_string(north) + " " + std::to_string(east));
        EXPECT_EQ(GetDHMHeight({VSK_KIND_GK, 3, north, east}), 0);
    }
}

TEST_F(Heights, NearestSampleAsGdalReadsTheGrid) {
    // A grid of varied heights, as a height map and as an ASCII grid whose cells are centred on
    // the grid points (GDAL takes a cell as an area; the grid point is its centre).
    const Grid grid{5431200, 3512080, 37, 23,
                    [](int x, int y) { return (x * 389 + y * 1013 + x * y * 7) % 4000 - 500; }};
    SetDHMMapSlot(3, Open(grid));
    const auto ascii = Dir() / "grid.asc";
    {
        std::ofstream out(ascii);
        out << "ncols " << grid.width << "\nnrows " << grid.height << "\nxllcenter "
            << Platform::FormatFixed(grid.east, 1) << "\nyllcenter "
            << Platform::FormatFixed(grid.north - (grid.height - 1) * kCell, 1)
            << "\ncellsize 40\n";
        for (int y = 0; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x)
                out << grid.value(x, y) << ' ';
            out << '\n';
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> east(grid.east, grid.east + (grid.width - 1) * kCell);
    std::uniform_real_distribution<double> north(grid.north - (grid.height - 1) * kCell,
                                                 grid.north);
    std::vector<Coord> points;
    const auto input = Dir() / "points.txt";
    {
        std::ofstream out(input);
        for (int i = 0; i < 200; ++i) {
            points.push_back({VSK_KIND_GK, 3, north(rng), east(rng)});
            out << Platform::FormatFixed(points.back().y, 4) << ' '
                << Platform::FormatFixed(points.back().x, 4) << '\n';
        }
    }
    const auto text = TestSupport::RunCommand("gdallocationinfo -geoloc -valonly '" +
                                              ascii.string() + "' < '" + input.string() + "'");
    ASSERT_TRUE(text) << "gdallocationinfo failed";
    const auto values = ElevationTest::NumberLines(*text);
    ASSERT_EQ(values.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(std::to_string(points[i].y) + " " + std::to_string(points[i].x));
        ASSERT_EQ(values[i].size(), 1u);
        EXPECT_EQ(GetDHMPixelHeight(points[i]), int(values[i][0]));
    }
}

} // namespace
