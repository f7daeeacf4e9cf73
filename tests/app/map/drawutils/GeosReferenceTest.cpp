// Point-in-polygon, the polygon clipper and the line clipper against GEOS, an independent
// geometry engine reached through shapely (tests/app/map/drawutils/geos_reference.py): random
// simple polygons and polylines with whole-pixel vertices, many reaching past the device window.

#include "map/drawutils/AreaDrawer.h"
#include "map/drawutils/HitTests.h"
#include "map/drawutils/LineDrawer.h"

#include "map/coords/DrawCoordTransformer.h"

#include "BmpFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// shapely is installed for the system's interpreter (python3-shapely).
constexpr const char* kPython = "/usr/bin/python3";
// Half the width of the clipping window, which reaches this far from 0 in each direction.
constexpr double kLimit = 30000;

struct Pt {
    double x, y;
};
using Ring = std::vector<Pt>;

// Device pixels are the coordinates' own values.
class PlainDCT : public DrawCoordTransformer::BaseDCT {
public:
    PlainDCT() : BaseDCT(nullptr) {}
    // Never fails, so a line fed through it is broken by the clipping alone.
    bool Transform(const Coord& from, Coord& to) override {
        to.x = from.x;
        to.y = from.y;
        return true;
    }
};

// Keeps the clipper's points as they come.
class Collect : public RectClipper::PointTarget {
public:
    // Stands where a drawer would receive the clipped outline, and keeps the fractions that device
    // pixels would lose.
    void AddPoint(double x, double y) override { points.push_back({x, y}); }
    Ring points;
};

// A star-shaped polygon around a random centre: sorted angles, random radii, vertices on a grid
// of 1, 2 or 6 pixels so that many edges have whole-pixel points between their ends. No vertex
// lies on a boundary line of the window.
Ring RandomPolygon(std::mt19937& rng, double reach) {
    std::uniform_real_distribution<double> centre(-reach, reach);
    std::uniform_real_distribution<double> unit(0, 1);
    const int grids[] = {1, 2, 6};
    const int grid = grids[rng() % 3];
    const double cx = centre(rng), cy = centre(rng);
    // The radius is at least 20 and at most 20 more than the reach; each vertex then lies between
    // a quarter and the whole of it from the centre.
    const double radius = 20 + unit(rng) * reach;
    const int n = 3 + int(rng() % 12);
    std::vector<double> angles(size_t(n), 0);
    for (double& a : angles)
        a = unit(rng) * 2 * M_PI;
    // Taking the vertices in order of angle is what keeps the outline from crossing itself.
    // Snapping to the grid can still spoil that, which is why the reference reports whether a
    // polygon is valid.
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double a : angles) {
        const double r = radius * (0.25 + 0.75 * unit(rng));
        auto snap = [grid](double v) {
            double s = std::round(v / grid) * grid;
            // The limit is a multiple of 1, 2 and 6, so snapping can land on it. With a grid of 6,
            // 29998 snaps to 30000 and is moved on to 30006, still on the grid.
            return std::abs(s) == kLimit ? s + grid : s;
        };
        ring.push_back({snap(cx + r * std::cos(a)), snap(cy + r * std::sin(a))});
    }
    return ring;
}

// Test points for a polygon: its vertices, whole-pixel points on its edges, points on the
// horizontal line through each vertex to either side, and points inside its bounding box.
std::vector<Pt> TestPoints(std::mt19937& rng, const Ring& ring) {
    std::vector<Pt> points;
    double minX = ring[0].x, maxX = minX, minY = ring[0].y, maxY = minY;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Pt a = ring[i];
        const Pt b = ring[(i + 1) % ring.size()];
        points.push_back(a);
        const long dx = long(b.x - a.x), dy = long(b.y - a.y);
        // The divisor is the number of equal whole-pixel steps along the edge. For dx = 12 and dy
        // = 8 it is 4 with steps of (3, 2), and k from 1 to 3 picks a point strictly between the
        // ends.
        const long g = std::gcd(std::abs(dx), std::abs(dy));
        // With 1 there is no whole-pixel point between the ends, and with 0 the two vertices
        // coincide; both would also break the remainder below.
        if (g > 1) {
            const long k = 1 + long(rng() % uint32_t(g - 1));
            points.push_back({a.x + double(k * (dx / g)), a.y + double(k * (dy / g))});
        }
        const double d = 1 + double(rng() % 50);
        points.push_back({a.x - d, a.y});
        points.push_back({a.x + d, a.y});
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
    }
    // The margin of 5 lets some of these points fall outside the bounding box.
    std::uniform_real_distribution<double> x(minX - 5, maxX + 5), y(minY - 5, maxY + 5);
    for (int i = 0; i < 8; ++i)
        points.push_back({std::round(x(rng)), std::round(y(rng))});
    return points;
}

// A random walk of a few long steps, mostly crossing the window's boundaries.
Ring RandomPolyline(std::mt19937& rng) {
    std::uniform_real_distribution<double> start(-45000, 45000), step(-40000, 40000);
    // Gives two to eight points.
    const int n = 2 + int(rng() % 7);
    Ring line{{std::round(start(rng)), std::round(start(rng))}};
    while (int(line.size()) < n)
        line.push_back(
            {std::round(line.back().x + step(rng)), std::round(line.back().y + step(rng))});
    // A point on a limit moves by one pixel, 30000 to 30001 and -30000 to -29999, so the
    // comparison does not hang on which edges the half-open window includes.
    for (Pt& p : line) {
        if (std::abs(p.x) == kLimit)
            p.x += 1;
        if (std::abs(p.y) == kLimit)
            p.y += 1;
    }
    return line;
}

// One line for each record: the tag, the number of points if wanted, then x and y in turn.
void Write(std::ostream& out, char tag, const Ring& points, bool withCount) {
    out << tag;
    if (withCount)
        out << ' ' << points.size();
    for (const Pt& p : points)
        out << ' ' << p.x << ' ' << p.y;
    out << '\n';
}

// Sums the cross products of neighbouring vertices, with the last joined to the first. A square of
// side 10 gives 200, halved to 100. Direction does not matter, stretches run along both ways
// cancel out, and an empty ring has area 0.
double Area(const Ring& ring) {
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Pt& a = ring[i];
        const Pt& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

} // namespace

TEST(GeosReference, PolygonsAndLinesAgreeWithGeos) {
    // The fixed seed repeats the same cases on each run with the same standard library. Polygon,
    // test points and line draw from one generator, so changing the order or number of draws
    // changes all later cases.
    std::mt19937 rng(20261217);
    std::vector<Ring> polygons;
    std::vector<std::vector<Pt>> tests;
    std::vector<Ring> lines;
    for (int i = 0; i < 3000; ++i) {
        // Small ones for the hit test, large ones that reach past the window.
        polygons.push_back(RandomPolygon(rng, i % 2 ? 60 : 45000));
        tests.push_back(TestPoints(rng, polygons.back()));
        lines.push_back(RandomPolyline(rng));
    }
    TestSupport::TempDir dir;
    const auto input = dir.Path() / "cases.txt";
    {
        // The stream is closed at the end of this block, so the file is complete before the
        // command reads it.
        std::ofstream out(input);
        // Seventeen digits carry a double through text unchanged.
        out.precision(17);
        for (size_t i = 0; i < polygons.size(); ++i) {
            Write(out, 'P', polygons[i], true);
            Write(out, 'Q', tests[i], false);
            Write(out, 'L', lines[i], true);
        }
    }
    const auto answers = TestSupport::RunCommand(std::string(kPython) +
                                                 " '" TALVORA_SOURCE_DIR
                                                 "/tests/app/map/drawutils/geos_reference.py' '" +
                                                 input.string() + "'");
    // Without an answer the test fails instead of being skipped.
    ASSERT_TRUE(answers) << "GEOS through shapely (python3-shapely) did not answer";
    std::istringstream in(*answers);

    int validPolygons = 0, pointsTested = 0, usableLines = 0, parts = 0;
    PlainDCT transformer;
    for (size_t i = 0; i < polygons.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Ring& polygon = polygons[i];
        std::string tag;
        int valid = 0;
        double area = 0;
        // The answers are read in the order in which the cases were written: validity and area,
        // one flag for each test point, then the line's parts.
        ASSERT_TRUE(in >> tag >> valid >> area);
        ASSERT_EQ(tag, "P");
        ASSERT_TRUE(in >> tag);
        ASSERT_EQ(tag, "Q");
        // The flags are read even for an invalid polygon; otherwise the stream would be out of
        // step for the line that follows.
        std::vector<int> intersects(tests[i].size());
        for (int& b : intersects)
            ASSERT_TRUE(in >> b);
        if (valid) {
            validPolygons++;
            DrawUtils2::PointInPoly test;
            for (size_t k = 0; k < tests[i].size(); ++k) {
                const Pt p = tests[i][k];
                test.Start(p.x, p.y);
                for (const Pt& v : polygon)
                    test.AddVertex(v.x, v.y);
                // Points on the outline are among those tested, and both sides have to count them
                // as inside.
                ASSERT_EQ(test.IsInside(), intersects[k] == 1) << p.x << "," << p.y;
                pointsTested++;
            }

            Collect collect;
            RectClipper clipper(collect);
            for (const Pt& v : polygon)
                clipper.Entry().AddPoint(v.x, v.y);
            // Ends the outline, so the clipper can deliver what is left before the area is taken.
            clipper.Entry().EndStream();
            // The tolerance is relative: the full window has an area of 3.6e9 and may differ by
            // 3.6. Below an area of 1000 the fixed 1e-6 applies.
            EXPECT_NEAR(Area(collect.points), area, std::max(area * 1e-9, 1e-6));
        }

        int usable = 0, count = 0;
        ASSERT_TRUE(in >> tag >> usable >> count);
        ASSERT_EQ(tag, "L");
        std::vector<std::pair<Pt, Pt>> geos(static_cast<size_t>(count));
        for (auto& [a, b] : geos)
            ASSERT_TRUE(in >> a.x >> a.y >> b.x >> b.y);
        // Skipped just here, after the parts have been read, to keep the stream in step.
        if (!usable)
            continue;
        usableLines++;
        DrawUtils2::LineDrawer drawer;
        drawer.SetTransformer(&transformer);
        for (const Pt& p : lines[i])
            drawer.AddPoint(Coord{VSK_KIND_MAPPIXEL, 0, p.x, p.y});
        drawer.BreakLine();
        std::vector<std::pair<QPoint, QPoint>> runs;
        if (const DrawUtils2::LineCoords* coords = drawer.Coords()) {
            int start = 0;
            for (int end : coords->runEnds) {
                // A run is judged by its first and last point; runEnds holds the index past the
                // last one, hence the - 1.
                runs.emplace_back(coords->points[size_t(start)], coords->points[size_t(end - 1)]);
                start = end;
            }
        }
        ASSERT_EQ(runs.size(), geos.size());
        // Device points are truncated, so an end at 29.9 is stored as 29; one pixel in each
        // direction allows for that.
        auto near = [](QPoint q, Pt p) {
            return std::abs(q.x() - p.x) <= 1 && std::abs(q.y() - p.y) <= 1;
        };
        for (const auto& run : runs) {
            const QPoint first = run.first, last = run.second;
            // The reference may list its parts in another order or direction, so a run is looked
            // for among all of them, both ways round.
            const bool matched = std::any_of(geos.begin(), geos.end(), [&](const auto& part) {
                return (near(first, part.first) && near(last, part.second)) ||
                       (near(first, part.second) && near(last, part.first));
            });
            EXPECT_TRUE(matched) << first.x() << "," << first.y() << " - " << last.x() << ","
                                 << last.y();
        }
        parts += count;
    }
    // Enough of every kind was compared.
    EXPECT_GT(validPolygons, 2700);
    EXPECT_GT(pointsTested, 50000);
    EXPECT_GT(usableLines, 1500);
    EXPECT_GT(parts, 1500);
}
