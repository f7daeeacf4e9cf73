// The drawing utilities: clipped polylines kept in runs, the pen-up/pen-down drawer, area
// clipping and hatching, hit tests, transparent bitmaps and line splitting.

#include "map/drawutils/AreaDrawer.h"
#include "map/drawutils/HitTests.h"
#include "map/drawutils/LineDrawer.h"
#include "map/drawutils/TextLineSplitter.h"
#include "map/drawutils/TransparentBitmapDrawer.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using DrawUtils2::AreaDrawer;
using DrawUtils2::LineCoords;
using DrawUtils2::LineDrawer;

namespace {

// Fully opaque, because pixel() on a Format_RGB32 image returns an alpha of 0xFF and the
// comparisons take in the whole QRgb.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Device pixels are the coordinates' own values; a coordinate of kind 0 cannot be converted.
class PlainDCT : public DrawCoordTransformer::BaseDCT {
public:
    // The canvas may be null in tests that look just at the points a drawer has collected; tests
    // that read pixels pass the context of their image.
    explicit PlainDCT(Platform::DeviceContext* canvas, bool printing = false)
        : BaseDCT(canvas), printing_(printing) {}
    // A kind of 0 returns false and leaves the target untouched. A NaN is passed on as a success,
    // so the drawer itself has to notice it.
    bool Transform(const Coord& from, Coord& to) override {
        if (from.kind == 0)
            return false;
        to.x = from.x;
        to.y = from.y;
        return true;
    }
    // Chooses between the two hatch forms tested below: ruled lines of a paper size when printing,
    // the brush's own pattern otherwise.
    bool IsPrinting() const override { return printing_; }

private:
    bool printing_;
};

// The kind must differ from 0, or Transform would refuse the point.
Coord P(double x, double y) {
    return Coord{VSK_KIND_MAPPIXEL, 0, x, y};
}
const Coord kUnconvertible{0, 0, 0, 0};

// The runs of the line as lists of points.
std::vector<std::vector<QPoint>> Runs(const LineCoords* coords) {
    std::vector<std::vector<QPoint>> runs;
    // A drawer has no buffer once its points have been taken over, which counts here as having no
    // runs.
    if (!coords)
        return runs;
    int start = 0;
    // Each entry of runEnds is the index just past its run, and the next run starts there. With
    // four points and ends 2 and 4, the runs are points 0 to 1 and 2 to 3. Points after the last
    // end belong to no run and are left out.
    for (int end : coords->runEnds) {
        runs.emplace_back(coords->points.begin() + start, coords->points.begin() + end);
        start = end;
    }
    return runs;
}

using Runs_t = std::vector<std::vector<QPoint>>;

// Qt keeps the resolution in dots per metre, and an inch is 0.0254 m: 600 dpi becomes 23622. The
// printed hatch takes its spacing from this value.
QImage White(int w, int h, int dpi = 96) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// The pixels in which two images of one size differ, as "x,y" texts (at most ten).
std::string Differences(const QImage& a, const QImage& b) {
    std::string out;
    int n = 0;
    // The counter is reached just for pixels that differ, so it counts all of them although the
    // text stops after ten. Both images must have the same size, as the loops follow the first.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ < 10)
                out += std::to_string(x) + "," + std::to_string(y) + " ";
    // Equal images give an empty text, so a test can compare with "" and a failure prints the
    // places.
    return n ? std::to_string(n) + " pixels: " + out : std::string();
}

int CountNot(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != colour;
    return n;
}

} // namespace

// The window runs from -30000, included, to 30000, excluded, on both axes. A line that leaves it
// still ends on the limit itself, so 30000 can appear as the end of a run, while a line lying
// wholly along 30000 gives nothing.
TEST(LineDrawer, ClipsToTheHalfOpenDeviceWindow) {
    // The corner case has its ends beyond two different sides, so neither side alone rules the
    // line out: at x = -30000 it is at y = 31000, still outside. The truncation case goes towards
    // zero, so -1.9 becomes -1 and not -2.
    const struct {
        const char* what;
        std::vector<Coord> line;
        Runs_t runs;
    } cases[] = {
        {"leaves and comes back: two runs, nothing between exit and re-entry",
         {P(0, 0), P(40000, 0), P(40000, 10), P(0, 10)},
         {{{0, 0}, {30000, 0}}, {{30000, 10}, {0, 10}}}},
        {"across the whole window", {P(-40000, 0), P(40000, 0)}, {{{-30000, 0}, {30000, 0}}}},
        {"along the excluded maximum", {P(0, 30000), P(10, 30000)}, {}},
        {"along the included minimum",
         {P(0, -30000), P(10, -30000)},
         {{{0, -30000}, {10, -30000}}}},
        {"past a corner, outside", {P(-35000, 26000), P(-26000, 35000)}, {}},
        {"in from one side, out through another",
         {P(-40000, 0), P(0, 0), P(0, 40000)},
         {{{-30000, 0}, {0, 0}, {0, 30000}}}},
        {"a point that cannot be converted breaks the line",
         {P(0, 0), P(10, 0), kUnconvertible, P(20, 0), P(30, 0)},
         {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}},
        {"a point that is not a number breaks the line",
         {P(0, 0), P(10, 0), P(kNaN, 5), P(20, 0), P(30, 0)},
         {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}},
        {"device values are truncated", {P(1.9, -1.9), P(5.5, 7.99)}, {{{1, -1}, {5, 7}}}},
    };
    PlainDCT transformer(nullptr);
    LineDrawer drawer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the transformer empties the point buffer, so one drawer can serve all the cases
        // without carrying points over.
        drawer.SetTransformer(&transformer);
        for (const Coord& p : c.line)
            drawer.AddPoint(p);
        // Closes the run still in progress; its points have to be covered by runEnds before the
        // runs are read.
        drawer.BreakLine();
        EXPECT_EQ(Runs(drawer.Coords()), c.runs);
    }
}

// The chunk sizes add up to 4003, two more than the points, because each of the two joints is
// drawn twice.
TEST(LineDrawer, DrawsRunsJoinedAcrossThePolylineLimit) {
    // 4001 points 3 pixels apart: drawn in chunks of 2000, 2000 and 3 points that share their
    // joints, so the row is painted without a gap.
    QImage image = White(12010, 4);
    {
        // The context lives in its own block so that painting has ended before the pixels are
        // read.
        Platform::ImageDeviceContext dc(image);
        PlainDCT transformer(&dc);
        LineDrawer drawer;
        drawer.SetTransformer(&transformer);
        for (int i = 0; i < 4001; ++i)
            drawer.AddPoint(P(3 * i, 1));
        drawer.Draw(false);
    }
    // The vertices are 3 pixels apart, so the pixels between them are painted by segments alone.
    // The first chunk ends with point 1999 at x = 5997; if the next one began at point 2000, x =
    // 5998 and 5999 would stay white.
    for (int x = 0; x <= 12000; ++x)
        ASSERT_NE(image.pixel(x, 1), kWhite) << x;
}

TEST(LineDrawer, SinglePointsOnlyWhenAskedForAndPointsStay) {
    QImage image = White(20, 20);
    Platform::ImageDeviceContext dc(image);
    PlainDCT transformer(&dc);
    LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    drawer.AddPoint(P(5, 5));
    drawer.Draw(false);
    // A run of one point has no segment, and with false it leaves no mark.
    EXPECT_EQ(CountNot(image, kWhite), 0);
    drawer.Draw(true); // the points survived the first call
    EXPECT_NE(image.pixel(5, 5), kWhite);
    EXPECT_EQ(CountNot(image, kWhite), 1);

    // Taken over, the points belong to the caller; the drawer starts a new buffer.
    std::unique_ptr<LineCoords> taken = drawer.TakeCoords();
    // Coords() is null from here until the next AddPoint makes a new buffer, so callers have to
    // check it.
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->points, std::vector<QPoint>{QPoint(5, 5)});
    EXPECT_EQ(drawer.Coords(), nullptr);
    drawer.AddPoint(P(7, 8));
    ASSERT_TRUE(drawer.Coords());
    EXPECT_EQ(drawer.Coords()->points, std::vector<QPoint>{QPoint(7, 8)});
    // Unlike TakeCoords, this keeps the buffer and just empties it: Coords() can still be
    // dereferenced afterwards.
    drawer.SetTransformer(&transformer);
    EXPECT_TRUE(drawer.Coords()->points.empty());
}

TEST(LineDrawer, HitTestsFollowTheRuns) {
    // A null line is accepted and is hit nowhere.
    EXPECT_FALSE(DrawUtils2::IsPointOnPolyline(nullptr, 0, 0, 5));
    PlainDCT transformer(nullptr);
    LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    // The middle point splits the line into one run from x = 0 to 10 and another from x = 100 to
    // 110.
    for (const Coord& p : {P(0, 0), P(10, 0), kUnconvertible, P(100, 0), P(110, 0)})
        drawer.AddPoint(p);
    drawer.BreakLine();
    const LineCoords* coords = drawer.Coords();
    // The last argument is the tolerance in pixels and is inclusive: a distance of 2 is a hit, 3
    // is not. It also reaches past the ends, so x = 112 still hits the vertex at 110.
    EXPECT_TRUE(DrawUtils2::IsPointOnPolyline(coords, 5, 2, 2));
    EXPECT_FALSE(DrawUtils2::IsPointOnPolyline(coords, 5, 3, 2));
    EXPECT_TRUE(DrawUtils2::IsPointOnPolyline(coords, 112, 0, 2));
    EXPECT_FALSE(DrawUtils2::IsPointOnPolyline(coords, 50, 0, 2)); // no segment joins the runs
}

TEST(PointOnLine, VerticesAndSegments) {
    // The arguments are the tested point and the tolerance. Points are fed one by one, and the
    // result of AddPoint concerns just the new vertex and the segment leading to it; VertexHit
    // tells whether it was the vertex.
    DrawUtils2::PointOnLine vertex(3, 0, 3);
    EXPECT_TRUE(vertex.AddPoint(0, 0));
    EXPECT_TRUE(vertex.VertexHit());
    // The endless line through (0, 0) and (-10, 10) passes about 2.1 from (3, 0), within the
    // tolerance of 3, but its nearest point lies before the segment's start, so there is no hit.
    // The earlier vertex hit is not carried over either.
    EXPECT_FALSE(vertex.AddPoint(-10, 10));
    EXPECT_FALSE(vertex.VertexHit());

    // Both vertices are 1 away, more than the tolerance of 0.3, so the hit comes from the segment
    // that passes through the point.
    DrawUtils2::PointOnLine segment(0, 0, 0.3);
    EXPECT_FALSE(segment.AddPoint(-1, 0));
    EXPECT_TRUE(segment.AddPoint(1, 0));
    EXPECT_FALSE(segment.VertexHit());
    EXPECT_FALSE(segment.AddPoint(1, 5)); // beyond the end of the segment's span

    // Under one device pixel long, a segment is hit only at its ends.
    DrawUtils2::PointOnLine shortSegment(0, 0, 0.3);
    // The segment is 0.9 long and runs through the tested point, yet each end is 0.45 away, which
    // exceeds 0.3, so neither call reports a hit.
    EXPECT_FALSE(shortSegment.AddPoint(-0.45, 0));
    EXPECT_FALSE(shortSegment.AddPoint(0.45, 0));
}

TEST(PointInPoly, OutlineIsInsideAndVerticesOnTheRayCountOnce) {
    using Poly = std::vector<QPointF>;
    const Poly square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Poly diamond{{0, 5}, {5, 0}, {10, 5}, {5, 10}};
    const Poly triangle{{-5, 0}, {5, 10}, {-10, 10}};
    // The polygons are given without repeating their first vertex. The left edge of the square is
    // therefore never fed as such: IsInside has to add the edge from (0, 10) back to (0, 0) for
    // the point (0, 5) to count as inside.
    const struct {
        const char* what;
        Poly polygon;
        QPointF p;
        bool inside;
    } cases[] = {
        {"centre", square, {5, 5}, true},
        {"right of it", square, {15, 5}, false},
        {"on the right edge", square, {10, 5}, true},
        {"on the left edge", square, {0, 5}, true},
        {"on the bottom edge", square, {5, 10}, true},
        {"a vertex", square, {0, 0}, true},
        {"the last vertex", square, {0, 10}, true},
        {"left of it on a vertex's line", square, {-5, 0}, false},
        {"diamond, vertices on the ray either side", diamond, {3, 5}, true},
        {"diamond, left of both vertices", diamond, {-3, 5}, false},
        {"diamond, on a slanted edge", diamond, {2, 3}, true},
        {"triangle, its vertex right of the point on the ray", triangle, {0, 0}, false},
        {"triangle, inside", triangle, {-5, 8}, true},
        {"triangle, on the slanted edge", triangle, {0, 5}, true},
    };
    // One object serves all the cases, so Start must clear what the polygon before it left behind.
    DrawUtils2::PointInPoly test;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test.Start(c.p.x(), c.p.y());
        for (const QPointF& v : c.polygon)
            test.AddVertex(v.x(), v.y());
        EXPECT_EQ(test.IsInside(), c.inside);
    }
    // A repeated vertex is ignored; the answer is known as soon as an edge passes the point.
    test.Start(5, 0);
    EXPECT_FALSE(test.AddVertex(0, 0));
    EXPECT_FALSE(test.AddVertex(0, 0));
    // The point (5, 0) lies on the edge from (0, 0) to (10, 0), and the outline counts as inside.
    // A result of true lets a caller stop feeding vertices.
    EXPECT_TRUE(test.AddVertex(10, 0));
}

TEST(AreaDrawer, ASquareBeyondTheWindowOnEverySideFillsIt) {
    // Listed by x and then by y, the order into which the drawer's points are sorted below, so the
    // comparison depends neither on the starting corner nor on the direction.
    const std::vector<QPoint> corners{
        {-30000, -30000}, {-30000, 30000}, {30000, -30000}, {30000, 30000}};
    const std::vector<Coord> square{P(-40000, -40000), P(40000, -40000), P(40000, 40000),
                                    P(-40000, 40000)};
    for (bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "last point fed first" : "plain");
        QImage image = White(30, 30);
        Platform::ImageDeviceContext dc(image);
        // Without a pen, any black pixel comes from the brush, so the final count checks the
        // filling and not an outline.
        dc.SetPen(Platform::Pen{Platform::PenStyle::Null, 1, 0});
        dc.SetBrush(Platform::Brush{Platform::BrushStyle::Solid, 0});
        PlainDCT transformer(&dc);
        AreaDrawer drawer(&transformer);
        // The outline is then already closed when the last corner arrives a second time; the
        // result must be the same square.
        if (closedFirst)
            drawer.AddPoint(square.back());
        for (const Coord& p : square)
            drawer.AddPoint(p);
        drawer.Draw();
        // Clipping may give a corner more than once in succession. Such repeats do not change the
        // shape, so they are collapsed before comparing, and so is a last point equal to the
        // first.
        std::vector<QPoint> distinct;
        for (const QPoint& p : drawer.Points())
            if (distinct.empty() || distinct.back() != p)
                distinct.push_back(p);
        if (distinct.size() > 1 && distinct.back() == distinct.front())
            distinct.pop_back();
        // The four corners, in the order the outline passes them.
        std::vector<QPoint> sorted = distinct;
        std::sort(sorted.begin(), sorted.end(), [](QPoint a, QPoint b) {
            return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
        });
        EXPECT_EQ(sorted, corners);
        // The image covers device pixels 0 to 29, deep inside the square, so not one pixel may
        // stay white.
        EXPECT_EQ(CountNot(image, 0xFF000000), 0);
    }
}

// Here a point that cannot be converted does not break the outline as it breaks a line: its
// neighbours are joined directly, so the area stays one closed polygon.
TEST(AreaDrawer, LeavesOutPointsItCannotConvert) {
    PlainDCT transformer(nullptr);
    AreaDrawer drawer(&transformer);
    for (const Coord& p : {P(0, 0), kUnconvertible, P(10, 0), P(10, 10)})
        drawer.AddPoint(p);
    // Draw comes before the points are read, and it has to cope with a null canvas.
    drawer.Draw();
    EXPECT_EQ(drawer.Points(), (std::vector<QPoint>{{0, 0}, {10, 0}, {10, 10}}));
    drawer.SetTransformer(&transformer);
    EXPECT_TRUE(drawer.Points().empty());
}

namespace {

// Draws the polygons one after another with a horizontal or other hatch brush in red, the pen
// null, through a transformer that prints or not.
QImage Hatched(const std::vector<std::vector<QPoint>>& polygons, Platform::BrushStyle style,
               int dpi, bool printing, Platform::PenStyle pen = Platform::PenStyle::Null) {
    QImage image = White(400, 300, dpi);
    Platform::ImageDeviceContext dc(image);
    // The outline is blue and the hatch red, so the tests can tell them apart by exact colour.
    dc.SetPen(Platform::Pen{pen, 1, TALVORA_RGB(0, 0, 255)});
    dc.SetBrush(Platform::Brush{style, TALVORA_RGB(255, 0, 0)});
    PlainDCT transformer(&dc, printing);
    AreaDrawer drawer(&transformer);
    for (const auto& polygon : polygons) {
        // Starts a new outline on the same image; without it the points of the second polygon
        // would be added to those of the first.
        drawer.SetTransformer(&transformer);
        for (const QPoint& p : polygon)
            drawer.AddPoint(P(p.x(), p.y()));
        drawer.Draw();
    }
    return image;
}

// The rows, top to bottom, in which column x is red.
std::vector<int> RedRows(const QImage& image, int x) {
    std::vector<int> rows;
    // Just pure red counts, so blended or outline pixels are left out.
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == qRgb(255, 0, 0))
            rows.push_back(y);
    return rows;
}

} // namespace

TEST(AreaFiller, PrintedHatchHasAPaperSizeAndStaysInRegister) {
    using Platform::BrushStyle;
    const std::vector<QPoint> whole{{10, 10}, {390, 10}, {390, 290}, {10, 290}};
    // Laid out like the horizontal lines, the vertical line around 192 covers columns 189 to 194,
    // so the seam at x = 194 cuts through it and shows whether both parts continue one line.
    const std::vector<QPoint> left{{10, 10}, {194, 10}, {194, 290}, {10, 290}};
    const std::vector<QPoint> right{{194, 10}, {390, 10}, {390, 290}, {194, 290}};
    // A triangle and the rest of the rectangle, meeting on a slanted edge.
    const std::vector<QPoint> lower{{10, 10}, {390, 290}, {10, 290}};
    const std::vector<QPoint> upper{{10, 10}, {390, 10}, {390, 290}};

    // At 600 dpi: lines 48 pixels apart and 6 wide, on the multiples of 48.
    const QImage horizontal = Hatched({whole}, BrushStyle::Horizontal, 600, true);
    std::vector<int> expected;
    // A line covers the rows from centre - 3 to centre + 2: the first is 45 to 50. The last,
    // around 288, is cut off by the polygon after row 289. The rows follow from the multiples of
    // 48 and not from the polygon's top at 10.
    for (int centre = 48; centre < 290; centre += 48)
        for (int y = centre - 3; y < centre + 3; ++y)
            if (y >= 10 && y < 290)
                expected.push_back(y);
    EXPECT_EQ(RedRows(horizontal, 100), expected);

    for (BrushStyle style :
         {BrushStyle::Horizontal, BrushStyle::Vertical, BrushStyle::ForwardDiagonal,
          BrushStyle::BackwardDiagonal, BrushStyle::Cross, BrushStyle::DiagonalCross}) {
        SCOPED_TRACE(int(style));
        const QImage one = Hatched({whole}, style, 600, true);
        // Two blank images would also be equal, so the comparisons below mean something just when
        // hatching was drawn.
        EXPECT_GT(CountNot(one, kWhite), 0);
        // Hatching in two pieces must give exactly the pixels of the whole, with no gap, doubled
        // line or shift at the seam. That holds as long as the lines are placed from a fixed
        // origin instead of from each polygon.
        EXPECT_EQ(Differences(Hatched({left, right}, style, 600, true), one), "");
        EXPECT_EQ(Differences(Hatched({lower, upper}, style, 600, true), one), "");
    }

    // Under 13 dpi there is no room for lines; the outline is still drawn.
    const QImage coarse = Hatched({whole}, BrushStyle::Cross, 12, true, Platform::PenStyle::Solid);
    EXPECT_EQ(RedRows(coarse, 100), std::vector<int>{});
    EXPECT_EQ(coarse.pixel(100, 10), qRgb(0, 0, 255));
    EXPECT_EQ(coarse.pixel(10, 100), qRgb(0, 0, 255));

    // On the screen the brush's own pattern fills the polygon.
    const QImage screen = Hatched({whole}, BrushStyle::Horizontal, 600, false);
    const std::vector<int> rows = RedRows(screen, 100);
    // Needed before the next line, which reads the first two rows.
    ASSERT_GE(rows.size(), 2u);
    // The pattern repeats every 8 device pixels even at 600 dpi, where the printed lines are 48
    // apart.
    EXPECT_EQ(rows[1] - rows[0], 8);
}

TEST(TransparentBitmapDrawer, BothModesDrawTheSamePixels) {
    // Transparent (the bottom-left colour) around and between runs of one and of several
    // colours.
    const QRgb t = qRgb(0, 255, 0), a = qRgb(200, 0, 0), b = qRgb(0, 0, 200), c = qRgb(9, 9, 9);
    const std::vector<std::vector<QRgb>> rows{
        {a, a, t, b, b},
        {t, a, b, c, t},
        {c, t, t, t, a},
        {t, b, b, a, t},
    };
    QImage bitmap(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap.setPixel(x, y, rows[size_t(y)][size_t(x)]);
    DrawUtils::TransparentBitmapDrawer probe(bitmap);
    // Five pixels of 3 bytes take 15, padded to the next multiple of 4. The 32-bit rows of the
    // source image would take 20.
    EXPECT_EQ(probe.Stride(), 16);
    EXPECT_EQ(probe.TransparentColor(), t);

    // The sizes cover the original scale, whole multiples that are equal or different in the two
    // directions, an uneven stretch and a reduction in which source pixels are lost.
    for (const QRect dest : {QRect(3, 2, 5, 4), QRect(1, 1, 10, 8), QRect(0, 3, 15, 8),
                             QRect(2, 2, 20, 12), QRect(1, 2, 13, 11), QRect(0, 0, 3, 3)}) {
        SCOPED_TRACE(std::to_string(dest.width()) + "x" + std::to_string(dest.height()));
        QImage copied = White(30, 20);
        QImage filled = White(30, 20);
        {
            Platform::ImageDeviceContext dc(copied);
            DrawUtils::TransparentBitmapDrawer(bitmap).Draw(dc, dest);
        }
        {
            Platform::ImageDeviceContext dc(filled);
            DrawUtils::TransparentBitmapDrawer drawer(bitmap);
            // Without this call the drawer uses its default mode; both must agree to the pixel.
            drawer.ForceFillMode();
            drawer.Draw(dc, dest);
        }
        EXPECT_EQ(Differences(copied, filled), "");
        // Every destination pixel shows its source pixel, the transparent ones the background.
        // Source pixel k covers destination pixels k * D / n up to (k + 1) * D / n.
        auto source = [](int d, int size, int n) {
            int k = 0;
            // The products are divided as integers. Five columns stretched to 13 start at 0, 2, 5,
            // 7 and 10, so column 6 shows source 2. Reduced to 3, the destination shows sources 1,
            // 3 and 4; a source whose range is empty is passed over.
            while ((k + 1) * size / n <= d)
                k++;
            return size_t(k);
        };
        for (int y = 0; y < dest.height(); ++y) {
            for (int x = 0; x < dest.width(); ++x) {
                const QRgb expected = rows[source(y, dest.height(), 4)][source(x, dest.width(), 5)];
                ASSERT_EQ(copied.pixel(dest.left() + x, dest.top() + y),
                          expected == t ? kWhite : expected)
                    << x << "," << y;
            }
        }
        // Both counts are equal when nothing was painted outside the destination rectangle.
        EXPECT_EQ(CountNot(copied, kWhite), CountNot(copied.copy(dest), kWhite));
    }
}

TEST(TextLineSplitter, SplitsAtCarriageReturnLineFeed) {
    // The pair ends a line instead of separating two: "a\r\n" has one line and an empty text none,
    // while an empty line before a pair is kept. A lone \r or \n is ordinary text.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},       {"a\r\n", {"a"}},         {"", {}},
        {"\r\n\r\nx", {"", "", "x"}}, {"a\nb\rc", {"a\nb\rc"}},
    };
    for (const auto& c : cases) {
        TextLineSplitter splitter(c.text);
        std::vector<std::string> lines;
        // HasMore is asked before each NextLine, since an empty text has no line to give.
        while (splitter.HasMore())
            lines.push_back(splitter.NextLine());
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

namespace {

// A map event on an image whose device pixels are the coordinates' own values.
class PlainEvent : public MapEventInfo {
public:
    explicit PlainEvent(Platform::DeviceContext* dc) { canvas = dc; }
    // The target is written even when the result is false, so the drawer has to go by the result
    // and not by the values.
    bool TransformCoords(const Coord& from, Coord& to) const override {
        to.x = from.x;
        to.y = from.y;
        return from.kind != 0;
    }
};

} // namespace

TEST(SharedLineDrawer, PenUpAtFailuresAndFarPoints) {
    QImage image = White(40, 40);
    Platform::ImageDeviceContext dc(image);
    dc.SetPen(Platform::Pen{Platform::PenStyle::Solid, 1, 0});
    const PlainEvent event(&dc);
    // The drawer is one shared object, so its pen state outlasts a caller; this is why a new line
    // begins with SetEvent or Reset.
    DrawUtils::LineDrawer& drawer = DrawUtils::GetLineDrawer();
    EXPECT_EQ(&drawer, &DrawUtils::GetLineDrawer());
    drawer.SetEvent(event);
    // A line from (2, 2) to (20, 2); the pen lifts at a point it cannot convert and at one
    // 30000 pixels out, so nothing joins (20, 2) to (20, 30) or (30, 30) to (30, 10).
    for (const Coord& p :
         {P(2, 2), P(20, 2), kUnconvertible, P(20, 30), P(30, 30), P(30000, 0), P(30, 10)})
        drawer.AddPoint(p);
    drawer.Finish(true); // one point since the pen went down: a dot
    EXPECT_NE(image.pixel(10, 2), kWhite);
    EXPECT_EQ(image.pixel(20, 15), kWhite);
    EXPECT_NE(image.pixel(25, 30), kWhite);
    EXPECT_EQ(image.pixel(30, 20), kWhite);
    EXPECT_NE(image.pixel(30, 10), kWhite);

    // Lifts the pen again, so (5, 20) is not joined to (30, 10) and counts as a single point,
    // which Finish(false) leaves undrawn.
    drawer.Reset();
    drawer.AddPoint(P(5, 20));
    drawer.Finish(false);
    EXPECT_EQ(image.pixel(5, 20), kWhite);
}
