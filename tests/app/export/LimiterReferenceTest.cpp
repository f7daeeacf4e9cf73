// The limiter against GEOS, an independent geometry engine reached through shapely
// (tests/app/export/limiter_reference.py): random polylines of random widths around a map, many
// crossing its edges, some far beyond them. The points written must be exactly the ends of the
// segments that meet the map's box widened by half the width, and a first point inside it.

#include "export/LineCoordLimiter.h"

#include "ExportFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// shapely is installed for the system's interpreter (python3-shapely).
constexpr const char* kPython = "/usr/bin/python3";
using ExportTest::kHeight;
using ExportTest::kWidth;

struct Polyline {
    int width;
    std::vector<Coord> points;
};

// The map's written points as the limiter's ranges give them.
std::vector<unsigned long> Written(ExportPDA::LineCoordLimiter& limiter, const Polyline& line) {
    limiter.NewLine(line.width);
    for (const Coord& p : line.points)
        limiter.AddPoint(p);
    limiter.FinishLine();
    std::vector<unsigned long> indexes;
    unsigned long from = 0, to = 0;
    while (limiter.NextRange(from, to))
        for (unsigned long i = from; i <= to; ++i)
            indexes.push_back(i);
    return indexes;
}

// The cut map, open.
class LimiterReference : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ExportTest::WriteCutMap(mapPath));
        map = VSK_Open(mapPath.string().c_str());
        ASSERT_NE(map, 0u);
    }
    void TearDown() override { VSK_Close(map); }

    TestSupport::TempDir dir;
    const std::filesystem::path mapPath = dir.Path() / "karte.vsk";
    VSK_MapHandle map = 0;
};

} // namespace

TEST_F(LimiterReference, WrittenPointsAgreeWithGeos) {

    // Vertices near the map and far beyond it; pixels of the map with fractions, unclamped.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> nearX(-80, kWidth + 80), nearY(-80, kHeight + 80);
    std::uniform_real_distribution<double> farX(-3 * kWidth, 4 * kWidth),
        farY(-3 * kHeight, 4 * kHeight);
    std::vector<Polyline> lines;
    for (int i = 0; i < 3000; ++i) {
        Polyline line{int(rng() % 12), {}};
        const int count = 1 + int(rng() % 10);
        for (int k = 0; k < count; ++k) {
            const bool near = rng() % 3 != 0;
            line.points.push_back(
                Coord{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map,
                      near ? nearX(rng) : farX(rng), near ? nearY(rng) : farY(rng)});
        }
        lines.push_back(std::move(line));
    }
    const auto input = dir.Path() / "lines.txt";
    {
        std::ofstream out(input);
        out.precision(17);
        out << "B 0 0 " << kWidth << ' ' << kHeight << '\n';
        for (const Polyline& line : lines) {
            out << "L " << line.width << ' ' << line.points.size();
            for (const Coord& p : line.points)
                out << ' ' << p.x << ' ' << p.y;
            out << '\n';
        }
    }
    const auto answers = TestSupport::RunCommand(
        std::string(kPython) + " '" TALVORA_SOURCE_DIR "/tests/app/export/limiter_reference.py' '" +
        input.string() + "'");
    ASSERT_TRUE(answers) << "GEOS through shapely (python3-shapely) did not answer";
    std::istringstream in(*answers);

    ExportPDA::LineCoordLimiter limiter(map);
    int compared = 0, crossing = 0, nothing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int usable = 0;
        size_t count = 0;
        ASSERT_TRUE(in >> usable >> count);
        std::vector<unsigned long> expected(count);
        for (unsigned long& index : expected)
            ASSERT_TRUE(in >> index);
        if (!usable)
            continue;
        ASSERT_EQ(Written(limiter, lines[i]), expected) << "line " << i;
        compared++;
        nothing += expected.empty();
        crossing += !expected.empty() && expected.size() < lines[i].points.size();
    }
    // Enough of every kind: off the map, crossing its edge, wholly on it.
    EXPECT_GT(compared, 2900);
    EXPECT_GT(nothing, 200);
    EXPECT_GT(crossing, 500);
}

TEST_F(LimiterReference, APointThatDoesNotConvertBreaksTheLine) {
    // Point 1 names no map and converts to nothing; point 2, off the map, starts the line anew,
    // and the segment from it to point 3 comes onto the map.
    Polyline line{3,
                  {ExportTest::Ground(10, 10), Coord{VSK_KIND_MAPPIXEL, 0, 20, 20},
                   ExportTest::Ground(-100, 50), ExportTest::Ground(30, 30)}};
    ExportPDA::LineCoordLimiter limiter(map);
    EXPECT_EQ(Written(limiter, line), (std::vector<unsigned long>{0, 2, 3}));
    // A width of 5 widens the box by 3 pixels: a point 2.5 pixels beyond the left edge is on it.
    line = Polyline{5, {ExportTest::Ground(-2.5, 10)}};
    EXPECT_EQ(Written(limiter, line), (std::vector<unsigned long>{0}));
    line.width = 3;
    EXPECT_EQ(Written(limiter, line), (std::vector<unsigned long>{}));
}
