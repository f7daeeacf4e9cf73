// The profile path: points of every kind, distances measured across zone boundaries against
// PROJ, the walker's states and steps, and the point at a distance.

#include "elevation/model/DHMPath.h"

#include "ElevationTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

using LonLat = std::pair<double, double>;

int NaturalZone(double longitude) {
    return int(std::floor(longitude / 3 + 0.5));
}

std::vector<LonLat> Reversed(std::vector<LonLat> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

// Paths under 20 km across 7.5 and 10.5 degrees east, each both ways.
std::vector<std::vector<LonLat>> CrossingPaths() {
    const std::vector<LonLat> across75{{7.40, 49.95}, {7.45, 49.96}, {7.52, 49.98}, {7.58, 50.00}};
    const std::vector<LonLat> across105{
        {10.38, 48.70}, {10.44, 48.72}, {10.49, 48.71}, {10.53, 48.74}, {10.60, 48.75}};
    return {across75, Reversed(across75), across105, Reversed(across105)};
}

DHM_Path PathOf(const std::vector<LonLat>& points) {
    DHM_Path path;
    for (const auto& [lon, lat] : points)
        EXPECT_TRUE(path.AddPoint({VSK_KIND_BESSEL, 0, lon, lat}));
    return path;
}

struct Output {
    Coord point;
    int state;
    int step;
    double distance;
};

std::vector<Output> Walk(const DHM_Path& path, int totalSteps) {
    DHM_PathWalker walker;
    walker.Start(path, totalSteps, 0);
    std::vector<Output> outputs;
    while (!walker.AtEnd()) {
        outputs.push_back(
            {walker.Output(), walker.State(), walker.CurrentStep(), walker.CurrentDistance()});
        walker.Step();
    }
    return outputs;
}

double Length(const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return std::hypot(a.first - b.first, a.second - b.second);
}

class PathTest : public testing::Test {
protected:
    // PROJ's Gauss-Krueger (easting, northing) of one point in a zone.
    std::pair<double, double> Proj(int zone, const LonLat& p) {
        return ElevationTest::Cs2csGaussKrueger(dir.Path(), zone, {p}).at(0);
    }
    TestSupport::TempDir dir;
};

TEST_F(PathTest, CrossingsAndDistancesAgreeWithProj) {
    for (const auto& points : CrossingPaths()) {
        SCOPED_TRACE(std::to_string(points.front().first) + " to " +
                     std::to_string(points.back().first));
        const DHM_Path path = PathOf(points);
        ASSERT_EQ(path.Points().size(), points.size());

        // Each segment by PROJ: its vertices in their own zones, and where it changes zone
        // the boundary next to the first vertex, at the latitude of the straight line.
        std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> crossings;
        std::vector<double> distances{0};
        double oneZone = 0; // the whole path measured in the first point's zone
        for (size_t i = 1; i < points.size(); ++i) {
            const LonLat& a = points[i - 1];
            const LonLat& b = points[i];
            const int za = NaturalZone(a.first);
            const int zb = NaturalZone(b.first);
            double length = Length(Proj(za, a), Proj(zb, b));
            if (za != zb) {
                const double boundary = 3.0 * za + (zb > za ? 1.5 : -1.5);
                const double t = (boundary - a.first) / (b.first - a.first);
                const LonLat x{boundary, t * b.second + (1 - t) * a.second};
                crossings.push_back({Proj(za, x), Proj(zb, x)});
                length = Length(Proj(za, a), crossings.back().first) +
                         Length(crossings.back().second, Proj(zb, b));
            }
            distances.push_back(distances.back() + length);
            const int z0 = NaturalZone(points[0].first);
            oneZone += Length(Proj(z0, a), Proj(z0, b));
        }
        ASSERT_EQ(crossings.size(), 1u);

        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(path.Points()[i].distance, distances[i], 0.01) << "point " << i;
        // No jump at the boundary: one zone's projection differs by its scale only.
        EXPECT_NEAR(distances.back(), oneZone, 1e-3 * oneZone);

        // The walk shows the crossing in the old zone, then in the new one.
        const auto outputs = Walk(path, 0);
        std::string states;
        for (const Output& o : outputs)
            states += char('0' + o.state);
        const size_t at = states.find('0');
        ASSERT_NE(at, std::string::npos) << states;
        ASSERT_EQ(states[at + 1], '4') << states;
        for (const auto& [output, expected] :
             {std::pair{outputs[at].point, crossings[0].first},
              std::pair{outputs[at + 1].point, crossings[0].second}}) {
            EXPECT_NEAR(output.y, expected.first, 0.001);
            EXPECT_NEAR(output.x, expected.second, 0.001);
            EXPECT_EQ(output.context, DWORD(expected.first / 1e6));
        }
    }
}

TEST_F(PathTest, WalkerStepsBetweenVerticesWithTheIntermediateFlag) {
    const auto points = CrossingPaths()[0];
    DHM_Path path = PathOf(points);
    const auto plain = Walk(path, 60);
    path.SetFlags(kDHMIntermediateSteps);
    const auto outputs = Walk(path, 60);

    // Without the flag: the vertices, and the boundary in both zones before the vertex beyond.
    std::string states;
    for (const Output& o : plain)
        states += char('0' + o.state);
    EXPECT_EQ(states, "330433");

    const double total = path.Points().back().distance;
    size_t vertex = 0;
    const Output* previous = nullptr;
    const Output* placed = nullptr; // the last vertex or point between vertices
    for (const Output& o : outputs) {
        SCOPED_TRACE(std::to_string(o.step) + " state " + std::to_string(o.state));
        // Every output's coordinates belong to the zone it names.
        EXPECT_EQ(o.point.context, DWORD(std::floor(o.point.y * 1e-6)));
        switch (o.state) {
        case 3: {
            // A vertex at the step of its share of the distance.
            const double d = path.Points()[vertex].distance;
            EXPECT_EQ(o.step, int(60 * d / total + 0.5));
            EXPECT_DOUBLE_EQ(o.distance, d);
            ++vertex;
            break;
        }
        case 2:
            ASSERT_TRUE(placed);
            EXPECT_EQ(o.step, placed->step + 2);
            break;
        case 0:
        case 4: {
            // The same crossing as the walk without intermediate steps shows.
            const auto same = std::find_if(plain.begin(), plain.end(),
                                           [&](const Output& p) { return p.state == o.state; });
            ASSERT_NE(same, plain.end());
            EXPECT_EQ(o.point.context, same->point.context);
            EXPECT_DOUBLE_EQ(o.point.x, same->point.x);
            EXPECT_DOUBLE_EQ(o.point.y, same->point.y);
            break;
        }
        default:
            ADD_FAILURE();
        }
        if (previous) {
            EXPECT_GE(o.distance, previous->distance);
            // Consecutive outputs lie at most a few steps apart (the boundary's two zones
            // aside).
            if (previous->state != 0) {
                EXPECT_LT(std::hypot(o.point.x - previous->point.x, o.point.y - previous->point.y),
                          4 * total / 60);
            }
        }
        previous = &o;
        if (o.state == 2 || o.state == 3)
            placed = &o;
    }
    EXPECT_EQ(vertex, points.size());
    EXPECT_GT(outputs.size(), 25u);
}

TEST(Path, AVertexOnItsZonesWesternEdgeStillCrosses) {
    // The middle vertex lies on 10.5 degrees east, the western edge of zone 4.
    const std::vector<LonLat> points{{11.0, 48.7}, {10.5, 48.7}, {10.0, 48.7}};
    for (const auto& way : {points, Reversed(points)}) {
        SCOPED_TRACE(way.front().first);
        DHM_Path path = PathOf(way);
        ASSERT_EQ(path.Points().size(), 3u);
        path.SetFlags(kDHMIntermediateSteps);
        // Every output, taken back to longitude, lies on the way, one after the other.
        double previous = way.front().first;
        const double direction = way.back().first > way.front().first ? 1 : -1;
        for (const Output& o : Walk(path, 100)) {
            Coord geographic{VSK_KIND_BESSEL, 0, 0, 0};
            ASSERT_TRUE(VSK_TransformCoords(&o.point, &geographic));
            SCOPED_TRACE(std::to_string(o.step) + " state " + std::to_string(o.state) + " at " +
                         std::to_string(geographic.x) + " zone " + std::to_string(o.point.context));
            EXPECT_GE(direction * (geographic.x - previous), -1e-6);
            EXPECT_NEAR(geographic.y, 48.7, 0.01);
            previous = geographic.x;
        }
        EXPECT_NEAR(previous, way.back().first, 1e-6);
    }
}

TEST(Path, PointsOutsideTheZonesAreNotAdded) {
    DHM_Path path;
    ASSERT_TRUE(path.AddPoint({VSK_KIND_BESSEL, 0, 9.0, 50.0}));
    // West of 1.5 degrees west the zone would be negative; the engine puts the next degrees
    // into zone 0, which stands for "none".
    for (const double longitude : {-2.0, -1.0}) {
        SCOPED_TRACE(longitude);
        EXPECT_FALSE(path.AddPoint({VSK_KIND_BESSEL, 0, longitude, 50.0}));
    }
    EXPECT_EQ(path.Points().size(), 1u);
}

TEST(Path, PointsOfEveryKind) {
    const Coord gk{VSK_KIND_GK, 3, 5540000, 3450000};
    const Coord wgs84{VSK_KIND_WGS84, 0, 8.1, 49.5};
    const Coord bessel{VSK_KIND_BESSEL, 0, 8.2, 49.6};
    const struct Case {
        Coord point;
        bool added;
    } cases[] = {
        {gk, true},
        {wgs84, true},
        {bessel, true},
        {{VSK_KIND_UTM, 32, 5500000, 450000}, false}, // UTM is a target only
        {{VSK_KIND_MAPPIXEL, 12345, 10, 10}, false},  // no such map
    };
    DHM_Path path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.kind);
        const size_t count = path.Points().size();
        EXPECT_EQ(path.AddPoint(c.point), c.added);
        ASSERT_EQ(path.Points().size(), count + (c.added ? 1 : 0));
        if (!c.added)
            continue;
        Coord expected{VSK_KIND_BESSEL, 0, 0, 0};
        ASSERT_TRUE(VSK_TransformCoords(&c.point, &expected));
        EXPECT_DOUBLE_EQ(path.Points().back().x, expected.x);
        EXPECT_DOUBLE_EQ(path.Points().back().y, expected.y);
    }
    EXPECT_EQ(path.Points()[0].distance, 0.0f);
    EXPECT_GT(path.Points()[2].distance, path.Points()[1].distance);

    path.Clear();
    EXPECT_TRUE(path.Points().empty());
    EXPECT_TRUE(path.AddPoint(bessel));
    EXPECT_EQ(path.Points()[0].distance, 0.0f);

    EXPECT_EQ(path.GetFlags(), 0u);
    EXPECT_EQ(path.GetPenColor(), 0u);
    EXPECT_EQ(path.GetPen().style, Platform::PenStyle::Solid);
    EXPECT_EQ(path.SetPenWidth(3), 1);
    EXPECT_EQ(path.SetPenWidth(2), 3);
    EXPECT_FALSE(path.GetMaskDrawing());
}

TEST(Path, PointAtDistance) {
    // Segments of 0.5 m, 100 m and about 224 m.
    DHM_Path path;
    for (const auto& [north, east] : std::vector<std::pair<double, double>>{
             {5540000, 3450000}, {5540000, 3450000.5}, {5540000, 3450100.5}, {5540200, 3450200}})
        ASSERT_TRUE(path.AddPoint({VSK_KIND_GK, 3, north, east}));
    const auto& p = path.Points();
    ASSERT_NEAR(p[1].distance, 0.5, 0.01);
    ASSERT_NEAR(p[2].distance, 100.5, 0.01);

    const auto midpoint = [&](size_t a, size_t b) {
        return DHM_Point{(p[a].x + p[b].x) / 2, (p[a].y + p[b].y) / 2, 0};
    };
    const struct Case {
        double distance;
        DHM_Point expected;
    } cases[] = {
        {-5, p[0]},                                                    // below the start
        {0, p[0]},                                                     //
        {0.25, p[0]},                                                  // inside a segment under 1 m
        {p[1].distance, p[0]},                                         // its end: the point before
        {p[2].distance, p[2]},                                         // end of a longer segment
        {(double(p[2].distance) + p[3].distance) / 2, midpoint(2, 3)}, //
        {p[3].distance, p[3]},                                         //
        {1e9, p[3]},                                                   // beyond the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Coord out{};
        ASSERT_TRUE(path.PointAtDistance(c.distance, out));
        EXPECT_EQ(out.kind, VSK_KIND_BESSEL);
        EXPECT_NEAR(out.x, c.expected.x, 1e-12);
        EXPECT_NEAR(out.y, c.expected.y, 1e-12);
    }

    // An empty path has no point to give.
    const DHM_Path empty;
    Coord out{VSK_KIND_GK, 7, 1, 2};
    EXPECT_FALSE(empty.PointAtDistance(0, out));
    EXPECT_EQ(out.kind, VSK_KIND_GK);
    EXPECT_EQ(out.context, 7u);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 2);
}

} // namespace
