// The element painters: kinds and attributes, hit tests of every kind (the line and area tests
// also against GEOS), the pixels they paint at screen and printer resolutions, editing marks,
// rubber bands that leave the picture as it was, and the element targets.

#include "BmpFiles.h"

#include "MapWindowStub.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/SymbolIcon.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

using namespace UD4;

namespace {

// Carries the alpha byte 0xFF, because QImage::pixel returns opaque values for this format; a
// plain 0xFFFFFF would match no pixel.
constexpr QRgb kWhite = 0xFFFFFFFF;
// These hold red in the low byte, the reverse of QRgb. Use them for model fields, and convert them
// with Rgb before comparing them with pixels.
constexpr COLORREF kRed = TALVORA_RGB(255, 0, 0);
constexpr COLORREF kBlue = TALVORA_RGB(0, 0, 255);
constexpr COLORREF kGreen = TALVORA_RGB(0, 255, 0);

// A map event whose map pixels are device pixels times `scale`, and whose device pixels are
// `metresPerPixel` metres on the ground; coordinates of kind 0 do not convert.
class FakeEvent : public MapEventInfo {
public:
    // Without a context the event is like a mouse event, which carries no canvas. Passing false
    // for `screen` makes it a printer's event.
    explicit FakeEvent(Platform::DeviceContext* dc = nullptr, double scale = 1, bool screen = true)
        : scale_(scale), screen_(screen) {
        canvas = dc;
    }
    // The caller sets to.kind beforehand to say what it wants, and only x and y are filled in. Map
    // pixel (100, 75) becomes (50, 37.5) metres at 0.5 m per pixel, or device pixel (625, 468.75)
    // at a scale of 6.25. The ground size leaves the scale out.
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind == 0)
            return false;
        if (to.kind == VSK_KIND_GK) {
            to.x = from.x * metresPerPixel;
            to.y = from.y * metresPerPixel;
            return true;
        }
        to.x = from.x * scale_;
        to.y = from.y * scale_;
        return true;
    }
    bool IsScreen() const override { return screen_; }
    // Returns the event itself, so that the mouse position can be set inside the call that uses
    // the event.
    FakeEvent& At(int x, int y) {
        position = Coord{VSK_KIND_CLIENTPIXEL, 0, double(x), double(y)};
        return *this;
    }

    double metresPerPixel = 0.5;

private:
    double scale_;
    bool screen_;
};

Coord P(double x, double y) {
    return Coord{VSK_KIND_MAPPIXEL, 0, x, y};
}

// A white picture of the given resolution with a canvas on it.
struct Canvas {
    // The resolution has to be in the picture before the context is made, since the tests derive
    // pen widths and font heights from it. The picture is not enlarged for a higher resolution;
    // tests that need that pass a larger size.
    explicit Canvas(int dpi = 96, QSize size = QSize(200, 150))
        : image(size, QImage::Format_RGB32) {
        image.fill(kWhite);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        dc = std::make_unique<Platform::ImageDeviceContext>(image);
    }
    // Ends the drawing so the picture can be read.
    const QImage& Done() {
        // The context is null from here on, so anything measured with it, such as ScaleToCanvas,
        // has to be computed before. The reference returned belongs to this canvas and is valid
        // only as long as it.
        dc.reset();
        return image;
    }
    QImage image;
    std::unique_ptr<Platform::ImageDeviceContext> dc;
};

// The element owns its painter, so a painter pointer taken from it is valid only while the element
// lives. Points are appended as given, including ones that do not convert.
template <class P> std::unique_ptr<ElementInfo> Make(std::vector<Coord> points = {}) {
    auto element = std::make_unique<ElementInfo>(std::make_unique<P>());
    for (const Coord& c : points)
        element->GetPointList()->Append(c);
    return element;
}

QRgb Rgb(COLORREF c) {
    return Platform::ToQColor(c).rgb();
}

int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The bounding box of the pixels that are not white.
QRect Ink(const QImage& image) {
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. If nothing
    // was painted the box stays null, which the callers test with isEmpty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A picture of random pixels, so that every inverted pixel shows.
QImage Noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same noise in each run, so that a failure can be repeated.
    std::mt19937 rng(5);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    return image;
}

// Reads both pictures at the coordinates of the first, so they must have the same size. A null box
// means that they are identical.
QRect Differing(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// An 8 x 8 icon: magenta (its bottom-left colour, so transparent) with a blue 4 x 4 middle.
const SymbolIcon::AbstractSI& TestIcon() {
    // Static because models keep only a pointer to their icon: it has to outlive the elements that
    // use it. The corner pixels stay magenta, and the blue middle covers columns and rows 2 to 5,
    // that is 16 pixels.
    static const SymbolIcon::DefaultSI icon("Test", [] {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 255));
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        return picture;
    }());
    return icon;
}

} // namespace

// The painters are listed in the order of their kinds, 1 to 6, so the position gives the expected
// kind, name and attribute list. Create must return the same kind without an owner.
TEST(Painters, KindsNamesAndAttributes) {
    const std::unique_ptr<Painter::Base> painters[] = {
        std::make_unique<Painter::Area>(),           std::make_unique<Painter::Circle>(),
        std::make_unique<Painter::IconSymbol>(),     std::make_unique<Painter::Line>(),
        std::make_unique<Painter::RegularPolygon>(), std::make_unique<Painter::Text>()};
    // Windows-1252: "Fläche".
    const char* const areaName = "Fl\xE4"
                                 "che";
    // The string for areaName above is split after its escape because a hexadecimal escape takes
    // in all hex digits that follow, and the "c" of "che" is one.
    const char* names[] = {areaName, "Kreis", "Bildsymbol", "Linie", "Quadrat", "Text"};
    // Per painter, in the order above: the built-in ids -3 .. -16 it offers.
    const std::vector<int> offered[] = {
        {-5, -6, -7, -8, -9}, {-4, -5, -6, -7, -8, -9}, {-11},
        {-5, -6, -7},         {-3, -5, -6, -7, -8, -9}, {-5, -6, -7, -12, -13, -14, -15, -16},
    };
    for (int i = 0; i < 6; ++i) {
        const Painter::Base& painter = *painters[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(painter.GetKind(), i + 1);
        EXPECT_EQ(painter.GetName(), names[i]);
        const auto copy = painter.Create();
        EXPECT_EQ(copy->GetKind(), i + 1);
        EXPECT_EQ(copy->Element(), nullptr);
        // These ids are accepted by all six painters, and so are the custom ids, which are
        // positive. The limits are checked further down: 0 and -19 belong to none of them.
        for (int id : {-1, -2, -17, -18, 1, 7})
            EXPECT_TRUE(painter.SupportsAttribute(id)) << id;
        for (int id = -16; id <= -3; ++id) {
            const bool expected =
                std::find(offered[i].begin(), offered[i].end(), id) != offered[i].end();
            EXPECT_EQ(painter.SupportsAttribute(id), expected) << id;
        }
        EXPECT_FALSE(painter.SupportsAttribute(0));
        EXPECT_FALSE(painter.SupportsAttribute(-19));
    }

    // An area counts as closed from its third point on, whereas a line never closes, even with
    // three points. The third point is added to the same element, so the painter has to follow its
    // list and not remember the answer.
    auto area = Make<Painter::Area>({P(0, 0), P(10, 0)});
    EXPECT_FALSE(area->GetPainter()->IsClosed()) << "two points";
    area->GetPointList()->Append(P(10, 10));
    EXPECT_TRUE(area->GetPainter()->IsClosed()) << "three points";
    EXPECT_FALSE(Make<Painter::Line>({P(0, 0), P(1, 0), P(1, 1)})->GetPainter()->IsClosed());
}

// Class 3 is a hit near a point, 2 on a segment, 1 inside an area and 0 a miss. A segment has the
// index of its end point, so the first one is 1 and the closing one of a square is 4. The
// tolerance, inclusive, is 3 pixels for lines and 5 for areas.
TEST(Painters, HitTestsOfLinesAndAreas) {
    struct Case {
        const char* what;
        bool area;
        std::vector<Coord> points;
        QPoint mouse;
        bool hit;
        int hitClass;
        int index;
    };
    // Its corners are 100 pixels apart, so the middle is far from the outline and can only be hit
    // as inside. (2, 50) is 2 pixels from the closing side, and (-3, -3) is 4.2 pixels from corner
    // 0, so both count as hits on the outline.
    const std::vector<Coord> square{P(0, 0), P(100, 0), P(100, 100), P(0, 100)};
    // Points go before segments: the mouse at (50, 1) is 1 pixel from the first segment but 3 from
    // point 2, and point 2 wins. A point that does not convert is left out without renumbering, so
    // the segment running past it has index 2.
    const Case cases[] = {
        {"line: near point 2 beats segment 0-1",
         false,
         {P(0, 0), P(100, 0), P(50, 4)},
         {50, 1},
         true,
         3,
         2},
        {"line: on a segment", false, {P(0, 0), P(100, 0)}, {30, 3}, true, 2, 1},
        {"line: just beyond the tolerance", false, {P(0, 0), P(100, 0)}, {30, 4}, false, 0, -1},
        {"line: near a point", false, {P(0, 0), P(100, 0)}, {102, 2}, true, 3, 1},
        {"line: a point that does not convert is skipped",
         false,
         {P(0, 0), Coord{0, 0, 50, 50}, P(100, 0)},
         {50, 2},
         true,
         2,
         2},
        {"area: inside, away from the outline", true, square, {50, 50}, true, 1, -1},
        {"area: the closing segment has index = count", true, square, {2, 50}, true, 2, 4},
        {"area: near point 0", true, square, {-3, -3}, true, 3, 0},
        {"area: within 5 pixels of a segment", true, square, {50, -5}, true, 2, 1},
        {"area: 6 pixels outside", true, square, {50, -6}, false, 0, -1},
        {"area: empty", true, {}, {0, 0}, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto element = c.area ? Make<Painter::Area>(c.points) : Make<Painter::Line>(c.points);
        FakeEvent event;
        event.At(c.mouse.x(), c.mouse.y());
        HitInfo hit;
        EXPECT_EQ(element->GetPainter()->HitTest(event, hit), c.hit);
        EXPECT_EQ(hit.hitClass, c.hitClass);
        EXPECT_EQ(hit.index, c.index);
    }
}

// A symbol is hit when the mouse lies in its rectangle and is closer than a starting limit; the
// nearest point wins. The comparison is strict, so a distance equal to the limit is a miss. Unlike
// lines and areas, these painters leave the class at 3 after a miss, so callers have to go by the
// return value or the index.
TEST(Painters, HitTestsOfPointSymbols) {
    struct Case {
        const char* what;
        QPoint mouse;
        bool hit;
        int index;
        double squared;
    };
    // The context is optional because only the text needs a canvas here, to measure its letters.
    auto run = [](ElementInfo& element, std::initializer_list<Case> cases,
                  Platform::DeviceContext* dc = nullptr) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            FakeEvent event(dc);
            event.At(c.mouse.x(), c.mouse.y());
            HitInfo hit;
            EXPECT_EQ(element.GetPainter()->HitTest(event, hit), c.hit);
            EXPECT_EQ(hit.hitClass, 3) << "class 3 after a hit and after a miss";
            EXPECT_EQ(hit.index, c.index);
            if (c.hit) {
                EXPECT_EQ(hit.squaredDistance, c.squared);
            }
        }
    };

    // The default radius is 10, so the squared distance must stay below 100: (5, 0) gives 25 and
    // (0, 10) gives exactly 100, a miss. (26, 0) is 4 from the second point and gives 16.
    auto circle = Make<Painter::Circle>({P(0, 0), P(30, 0)});
    run(*circle, {{"circle: nearest is point 0", {5, 0}, true, 0, 25},
                  {"circle: nearest is point 1", {26, 0}, true, 1, 16},
                  {"circle: a miss returns false", {15, 0}, false, -1, 0},
                  {"circle: on the radius is outside", {0, 10}, false, -1, 0}});

    // Squared distances beyond 32 bits: a radius of 60000 pixels.
    auto big = Make<Painter::Circle>({P(0, 0)});
    // The squares are 3.6e9 for the radius and 2.5e9 for the mouse, and both overflow a signed
    // 32-bit integer. The distances have to be computed in a wider type.
    big->GetOrCreateModel().radius = SizeValue{60000, false};
    run(*big, {{"large circle", {50000, 0}, true, 0, 2.5e9}});

    // With the default side of 10 the mouse may be up to 5 pixels off in x and y, and the squared
    // distance must be below 10 * 10 / 2 = 50. So (5, 4) with 41 is a hit, and the corner (5, 5)
    // with 50 is not.
    auto square = Make<Painter::RegularPolygon>({P(0, 0)});
    run(*square, {{"square: 5 px right of its point", {5, 0}, true, 0, 25},
                  {"square: 6 px right is outside", {6, 0}, false, -1, 0},
                  {"square: the corner is not closer than the start", {5, 5}, false, -1, 0},
                  {"square: near the corner", {5, 4}, true, 0, 41}});

    // The placeholder picture: 32 x 32 without a canvas.
    auto icon = Make<Painter::IconSymbol>({P(0, 0)});
    // Without an icon the 32 x 32 placeholder counts: half the width is 16 and the limit is 32 *
    // 32 / 2 = 512. (16, 15) gives 256 + 225 = 481, a hit; the corner gives 512, a miss.
    icon->GetOrCreateModel().symbolIcon = nullptr;
    run(*icon, {{"icon: half the width", {16, 0}, true, 0, 256},
                {"icon: beyond half the width", {17, 0}, false, -1, 0},
                {"icon: near the corner", {16, 15}, true, 0, 481},
                {"icon: the corner", {16, 16}, false, -1, 0}});

    // A text's rectangle is centred on its point whatever the reference point.
    Canvas canvas;
    auto text = Make<Painter::Text>({P(0, 0)});
    text->GetOrCreateModel().textReference = 4 * 1 + 1;
    text->GetOrCreateModel().text = "Beschriftung";
    auto& painter = static_cast<Painter::Text&>(*text->GetPainter());
    DrawCoordTransformer::MapEventDCT measure(FakeEvent{canvas.dc.get()});
    // Prepare measures the text, so it has to come before Width and Height are read. The hit tests
    // below pass the same canvas and therefore meet the same sizes.
    painter.Prepare(measure);
    const int halfHeight = painter.Height() / 2;
    const double start = double(painter.Width()) * painter.Height() / 2;
    // Makes the last case meaningful. Only when the text is more than twice as wide as high is the
    // limit reached inside the rectangle: at 80 x 16 the limit is 640, so the mouse at x = 26 is
    // too far although half the width is 40.
    ASSERT_GT(painter.Width(), 2 * painter.Height());
    run(*text,
        {{"text: half the height above",
          {0, -halfHeight},
          true,
          0,
          double(halfHeight) * halfHeight},
         {"text: half the height below", {0, halfHeight}, true, 0, double(halfHeight) * halfHeight},
         {"text: beyond half the height", {0, halfHeight + 1}, false, -1, 0},
         // Within the rectangle but not closer than width x height / 2.
         {"text: far along the line", {int(std::ceil(std::sqrt(start))), 0}, false, -1, 0}},
        canvas.dc.get());
}

// Lines and areas against GEOS (tests/app/draw/model/painter_reference.py): distance to the line
// within the tolerance decides a segment or point hit; for areas within 5 pixels of the ring, or
// else inside the polygon.
TEST(Painters, LineAndAreaHitTestsAgreeWithGeos) {
    // A fixed seed, so that the case number reported for a failure names the same shape in the
    // next run.
    std::mt19937 rng(1217);
    struct Shape {
        std::vector<QPoint> points;
        QPoint mouse;
    };
    std::vector<Shape> shapes;
    std::uniform_int_distribution<int> coord(0, 60), count(1, 8);
    for (int i = 0; i < 6000; ++i) {
        Shape s;
        // Odd cases are rings for the area test, even ones random lines of 1 to 8 points. Sorting
        // the angles makes a ring go round the middle (30, 30) once, with 4 to 11 corners at
        // distances of 5 to 30.
        if (i % 2) {
            // Star-shaped around the middle, so that most areas are simple polygons.
            std::vector<double> angles(size_t(3 + count(rng)));
            for (double& a : angles)
                a = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
            std::sort(angles.begin(), angles.end());
            for (double a : angles) {
                const double r = std::uniform_real_distribution<double>(5, 30)(rng);
                s.points.emplace_back(int(std::lround(30 + r * std::cos(a))),
                                      int(std::lround(30 + r * std::sin(a))));
            }
        } else {
            for (int k = 0, n = count(rng); k < n; ++k)
                s.points.emplace_back(coord(rng), coord(rng));
        }
        // For the rings the mouse stays within 15 to 45, near the middle, so that enough cases end
        // up inside; for the lines it roams over the whole field.
        std::uniform_int_distribution<int> mouse(i % 2 ? 15 : 0, i % 2 ? 45 : 60);
        s.mouse = QPoint(mouse(rng), mouse(rng));
        shapes.push_back(s);
    }
    TestSupport::TempDir dir;
    const auto input = dir.Path() / "cases.txt";
    {
        // The stream lives in a block of its own: its end closes the file and writes out the
        // buffer, which must happen before the script reads it. Each line holds the mouse position
        // followed by the points.
        std::ofstream out(input);
        for (const Shape& s : shapes) {
            out << s.mouse.x() << ' ' << s.mouse.y();
            for (QPoint p : s.points)
                out << ' ' << p.x() << ' ' << p.y();
            out << '\n';
        }
    }
    const auto answers = TestSupport::RunCommand("/usr/bin/python3 '" TALVORA_SOURCE_DIR
                                                 "/tests/app/draw/model/painter_reference.py' '" +
                                                 input.string() + "'");
    ASSERT_TRUE(answers) << "GEOS through shapely (python3-shapely) did not answer";
    std::istringstream in(*answers);
    int compared[2] = {0, 0}, hits[2] = {0, 0}, insides = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        double lineDistance = 0, ringDistance = 0;
        int valid = 0, intersects = 0;
        // The script has to answer with four numbers per shape, in the order in which the shapes
        // were written. The test stops at the first missing answer, because the following ones
        // could no longer be matched to their shapes.
        ASSERT_TRUE(in >> lineDistance >> ringDistance >> valid >> intersects);
        SCOPED_TRACE("case " + std::to_string(i));
        std::vector<Coord> points;
        for (QPoint p : s.points)
            points.push_back(P(p.x(), p.y()));
        FakeEvent event;
        event.At(s.mouse.x(), s.mouse.y());

        // Distances at the tolerance itself are left out, because there the last bit of a
        // floating-point result decides.
        if (std::abs(lineDistance - 3) > 1e-9) {
            HitInfo hit;
            const bool lineHit = Make<Painter::Line>(points)->GetPainter()->HitTest(event, hit);
            EXPECT_EQ(lineHit, lineDistance <= 3);
            EXPECT_EQ(hit.hitClass >= 2, lineDistance <= 3);
            compared[0]++;
            hits[0] += lineHit;
        }
        // Rings that cross themselves are skipped, since what counts as their inside depends on
        // the fill rule. The outline goes first: the class is 1 only if the mouse is inside and
        // more than 5 pixels away from the ring.
        if (valid && std::abs(ringDistance - 5) > 1e-9) {
            HitInfo hit;
            const bool areaHit = Make<Painter::Area>(points)->GetPainter()->HitTest(event, hit);
            const bool near = ringDistance <= 5;
            EXPECT_EQ(areaHit, near || intersects);
            EXPECT_EQ(hit.hitClass >= 2, near);
            EXPECT_EQ(hit.hitClass == 1, !near && intersects);
            compared[1]++;
            hits[1] += areaHit;
            insides += hit.hitClass == 1;
        }
    }
    // Lower bounds against an empty success: if the generator or the filters changed so that
    // hardly any shape was compared or hit, the loop above would pass without having shown
    // anything.
    EXPECT_GT(compared[0], 5500);
    EXPECT_GT(compared[1], 2500);
    EXPECT_GT(hits[0], 300);
    EXPECT_GT(insides, 200);
}

// The same map is painted at both resolutions, with the picture and the coordinates enlarged by
// dpi / 96, which gives 1250 x 937 at 600 dpi. The pen widths are to grow as ScaleToCanvas says: 3
// becomes 18 and 1 becomes 6.
TEST(Painters, LinesAndAreasPaintScaledWidths) {
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        const double scale = dpi / 96.0;
        Canvas canvas(dpi, QSize(int(200 * scale), int(150 * scale)));
        auto line = Make<Painter::Line>({P(10, 20), P(190, 20)});
        line->GetOrCreateModel().lineColour = kRed;
        line->GetOrCreateModel().lineWidth = 3;
        auto area = Make<Painter::Area>({P(20, 50), P(180, 50), P(180, 140), P(20, 140)});
        area->GetOrCreateModel().lineColour = kBlue;
        area->GetOrCreateModel().lineWidth = 1;
        area->GetOrCreateModel().fillColour = kGreen;
        FakeEvent event(canvas.dc.get(), scale);
        line->GetPainter()->Paint(event);
        area->GetPainter()->Paint(event);
        // Both widths are taken before Done, which drops the context they are computed from.
        const int width = ScaleToCanvas(*canvas.dc, 3);
        const int outline = ScaleToCanvas(*canvas.dc, 1);
        const QImage& image = canvas.Done();
        int across = 0;
        // Counts the red pixels in the middle column of the top third, where only the line runs.
        // The tolerance of one pixel leaves room for how the pen is placed around the line's
        // centre.
        for (int y = 0; y < image.height() / 3; ++y)
            across += image.pixel(image.width() / 2, y) == Rgb(kRed);
        EXPECT_NEAR(across, width, 1);
        EXPECT_EQ(image.pixel(int(100 * scale), int(95 * scale)), Rgb(kGreen)) << "filled";
        int edge = 0;
        // The window from 10 to 40 encloses the area's left side at x = 20 and ends well before
        // its right side, so only one edge is counted.
        for (int x = int(10 * scale); x < int(40 * scale); ++x)
            edge += image.pixel(x, int(95 * scale)) == Rgb(kBlue);
        EXPECT_NEAR(edge, outline, 1);
    }
    // The device's scale makes the printer's lines wider.
    Canvas printer(600);
    EXPECT_GT(ScaleToCanvas(*printer.dc, 3), 3 * 5);
}

// Edit mode 0 moves the point at the index, mode 1 inserts before it, and an index of -1 means no
// edit. Moving leaves out both segments at the point, inserting only the one being split. The
// pixels checked are the middles of the square's sides; (50, 50) shows that areas are not filled
// here, even without an edit.
TEST(Painters, PaintExceptLeavesOutTheEditedPoint) {
    const std::vector<Coord> square{P(20, 20), P(80, 20), P(80, 80), P(20, 80)};
    struct Case {
        const char* what;
        bool area;
        PointEdit edit;
        std::vector<QPoint> drawn, left;
    };
    const Case cases[] = {
        {"area, moving point 1: no fill, no segments at point 1",
         true,
         {0, 1, {}},
         {{50, 80}, {20, 50}},
         {{50, 50}, {50, 20}, {80, 50}}},
        {"area, inserting before point 0: the ring without the closing segment",
         true,
         {1, 0, {}},
         {{50, 20}, {80, 50}, {50, 80}},
         {{20, 50}, {50, 50}}},
        {"area without an edit: the whole outline",
         true,
         {0, -1, {}},
         {{50, 20}, {80, 50}, {50, 80}, {20, 50}},
         {{50, 50}}},
        {"line, moving point 2", false, {0, 2, {}}, {{50, 20}}, {{80, 50}, {50, 80}}},
        {"line, inserting before point 2", false, {1, 2, {}}, {{50, 20}, {50, 80}}, {{80, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        auto element = c.area ? Make<Painter::Area>(square) : Make<Painter::Line>(square);
        element->GetOrCreateModel().lineColour = kRed;
        FakeEvent event(canvas.dc.get());
        element->GetPainter()->PaintExcept(event, c.edit);
        const QImage& image = canvas.Done();
        for (QPoint p : c.drawn)
            EXPECT_EQ(image.pixel(p), Rgb(kRed)) << p.x() << "," << p.y();
        for (QPoint p : c.left)
            EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y();
    }
}

// A mark is a black square of 9 x 9 pixels, 4 to each side of the point. On lines, the first and
// last points get a coloured centre of 5 x 5 on top, red and green, hence the 25 red pixels. With
// a single point green takes the place of red.
TEST(Painters, EditingMarks) {
    struct Case {
        const char* what;
        std::vector<Coord> points;
        PointEdit edit;
        std::vector<std::pair<QPoint, QRgb>> expected;
        int redPixels;
    };
    const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 255, 0), red = qRgb(255, 0, 0);
    const Case cases[] = {
        {"three points: red first, black middle, green last",
         {P(20, 20), P(60, 20), P(100, 20)},
         {},
         {{{20, 20}, red},
          {{24, 20}, black},
          {{25, 20}, kWhite},
          {{60, 20}, black},
          {{56, 16}, black},
          {{100, 20}, green},
          {{102, 22}, green},
          {{103, 20}, black}},
         25},
        {"one point: black and green, no red",
         {P(20, 20)},
         {},
         {{{20, 20}, green}, {{23, 20}, black}},
         0},
        {"the moved point is not marked",
         {P(20, 20), P(60, 20), P(100, 20)},
         {0, 1, {}},
         {{{60, 20}, kWhite}, {{100, 20}, green}},
         25},
        {"the moved last point has no green mark",
         {P(20, 20), P(60, 20)},
         {0, 1, {}},
         {{{60, 20}, kWhite}, {{20, 20}, red}},
         25},
        {"marks far outside are skipped",
         {P(20, 20), P(32000, 20), P(100, 20)},
         {},
         {{{100, 20}, green}},
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        auto element = Make<Painter::Line>(c.points);
        FakeEvent event(canvas.dc.get());
        element->GetPainter()->PaintMarks(event, c.edit);
        const QImage& image = canvas.Done();
        for (const auto& [at, colour] : c.expected)
            EXPECT_EQ(image.pixel(at), colour) << at.x() << "," << at.y();
        // The exact count also catches a second red mark somewhere else, which the single pixels
        // above would miss.
        EXPECT_EQ(Count(image, red), c.redPixels);
    }
    // A point symbol has only the black squares.
    Canvas canvas;
    auto circle = Make<Painter::Circle>({P(20, 20), P(60, 20)});
    FakeEvent event(canvas.dc.get());
    circle->GetPainter()->PaintMarks(event, {});
    // Two full squares of 81 pixels: the count would be lower if a coloured centre had been
    // painted over one of them.
    EXPECT_EQ(Count(canvas.Done(), qRgb(0, 0, 0)), 2 * 81);
}

// The two sizes are treated differently: the radius is cut to whole pixels, while the side keeps
// its fraction. At a device scale of 6.25 the default radius of 10 gives 62, and a side of 20
// gives 125.
TEST(Painters, CirclesAndSquaresScaleWithTheDevice) {
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        const double scale = dpi / 96.0;
        Canvas canvas(dpi, QSize(int(200 * scale), int(100 * scale)));
        FakeEvent event(canvas.dc.get(), scale);
        const double device = event.DeviceScale();
        auto circle = Make<Painter::Circle>({P(50, 50)});
        circle->GetOrCreateModel().fillColour = kGreen;
        auto square = Make<Painter::RegularPolygon>({P(150, 50)});
        square->GetOrCreateModel().fillColour = kBlue;
        square->GetOrCreateModel().sideLength = SizeValue{20, false};
        circle->GetPainter()->Paint(event);
        square->GetPainter()->Paint(event);
        auto& c = static_cast<Painter::Circle&>(*circle->GetPainter());
        auto& s = static_cast<Painter::RegularPolygon&>(*square->GetPainter());
        EXPECT_EQ(c.Radius(), int(10 * device));
        EXPECT_EQ(s.SideLength(), 20 * device);
        // The pen keeps its default width of 3. It is read before Done, because the context is
        // gone afterwards.
        const int pen = ScaleToCanvas(*canvas.dc, 3);
        const QImage& image = canvas.Done();
        const int cx = int(50 * scale), cy = int(50 * scale), sx = int(150 * scale);
        // Sampled a whole pen width inside and outside the radius, so that the outline itself,
        // centred on the radius, touches neither pixel.
        EXPECT_EQ(image.pixel(cx + c.Radius() - pen, cy), Rgb(kGreen));
        EXPECT_EQ(image.pixel(cx + c.Radius() + pen, cy), kWhite);
        // Cuts out 40 map pixels on either side of the square, so that the circle, which ends at
        // about x = 60, is not part of the measured box.
        const QRect box = Ink(image.copy(sx - 40 * int(scale), 0, 80 * int(scale), image.height()));
        // The outline's pen is centred on the square's edges.
        EXPECT_NEAR(box.width(), 20 * device + pen - 1, 1);
        EXPECT_EQ(image.pixel(sx, cy), Rgb(kBlue));
    }
    // A radius in metres: 50 m at 0.5 m per device pixel.
    Canvas canvas;
    FakeEvent event(canvas.dc.get());
    auto circle = Make<Painter::Circle>({P(100, 75)});
    circle->GetOrCreateModel().radius = SizeValue{50, true};
    circle->GetPainter()->Paint(event);
    // 50 m / 0.5 m per pixel = 100 pixels. Prepared sizes like this one can be read only after a
    // Paint or Prepare.
    EXPECT_EQ(static_cast<Painter::Circle&>(*circle->GetPainter()).Radius(), 100);
}

// A line is stored as start and length within the text. In "Ab\r\nCde" the second line starts at
// 4, because CR LF takes up two characters. Empty lines at the end are dropped, while one in the
// middle stays with length 0 and still has a height. A CR without LF does not break the line.
TEST(Painters, TextLinesAreMeasuredWithTheDeviceFont) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, int>> lines; // start, length
    };
    const Case cases[] = {
        {"CR LF and trailing empty lines", "Ab\r\nCde\n\n\r\n", {{0, 2}, {4, 3}}},
        {"an empty line inside stays", "Ab\n\nC", {{0, 2}, {3, 0}, {4, 1}}},
        {"a CR alone is part of the line", "Ab\rC", {{0, 4}}},
        {"no text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        auto element = Make<Painter::Text>({P(0, 0)});
        element->GetOrCreateModel().text = c.text;
        auto& text = static_cast<Painter::Text&>(*element->GetPainter());
        DrawCoordTransformer::MapEventDCT transformer(FakeEvent{canvas.dc.get()});
        text.Prepare(transformer);
        ASSERT_EQ(text.Lines().size(), c.lines.size());
        int top = 0, width = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const auto& line = text.Lines()[i];
            EXPECT_EQ(line.start, c.lines[i].first);
            EXPECT_EQ(line.length, c.lines[i].second);
            // Lines are stacked without gaps: each one starts where the heights so far add up to.
            // The block is as high as their sum and as wide as its widest line, and with no lines
            // both are 0.
            EXPECT_EQ(line.top, top);
            EXPECT_GT(line.height, 5);
            top += line.height;
            width = std::max(width, line.width);
        }
        EXPECT_EQ(text.Height(), top);
        EXPECT_EQ(text.Width(), width);
    }
}

// The measured lines follow the text and the font from one preparation to the next.
TEST(Painters, TextIsMeasuredAgainWhenItChanges) {
    Canvas canvas, printer(600);
    auto element = Make<Painter::Text>({P(0, 0)});
    Attribute::Model& model = element->GetOrCreateModel();
    auto& text = static_cast<Painter::Text&>(*element->GetPainter());
    DrawCoordTransformer::MapEventDCT screen(FakeEvent{canvas.dc.get()});
    DrawCoordTransformer::MapEventDCT paper(FakeEvent{printer.dc.get()});
    model.text = "Ab";
    text.Prepare(screen);
    const int width = text.Width(), height = text.Height();
    model.text = "Ab\nCd";
    text.Prepare(screen);
    EXPECT_EQ(text.Lines().size(), 2u);
    EXPECT_EQ(text.Height(), 2 * height);
    model.text = "Ab";
    model.fontName = "Arial";
    model.fontSize = 20;
    text.Prepare(screen);
    EXPECT_GT(text.Height(), height) << "a larger font";
    // Without a font name the default font applies and the size of 20 left in the model is
    // ignored. That is why the last two checks can expect the original width and height.
    model.fontName.clear();
    text.Prepare(paper);
    // The resolution grows by 600 / 96 = 6.25; the factor of 5 leaves room for the rounding of
    // letter widths on the screen.
    EXPECT_GT(text.Width(), 5 * width) << "the printer's resolution";
    text.Prepare(screen);
    EXPECT_EQ(text.Width(), width);
    EXPECT_EQ(text.Height(), height);
}

// The reference number has two parts, one times 4 plus the other. The value 1 puts the left or top
// edge at the point, 2 the right or bottom edge, and both 0 and 3 centre the block. Line style 5
// draws no line, and with it the background disappears as well.
TEST(Painters, TextBlockAnchorsFrameAndBackground) {
    struct Case {
        const char* what;
        int reference;
        int rotation;
        int lineStyle;
        // The block's top-left corner relative to the point, in widths and heights.
        double fx, fy;
        bool frame;
    };
    const Case cases[] = {
        {"left top", 4 * 1 + 1, 0, 0, 0, 0, true},
        {"right bottom", 4 * 2 + 2, 0, 0, -1, -1, true},
        {"centre", 0, 0, 0, -0.5, -0.5, true},
        {"centre, 3 as well", 4 * 3 + 3, 0, 0, -0.5, -0.5, true},
        {"no frame and no background with line style 5", 4 * 1 + 1, 0, 5, 0, 0, false},
    };
    for (int dpi : {96, 600}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi));
            const double scale = dpi / 96.0;
            Canvas canvas(dpi, QSize(int(300 * scale), int(200 * scale)));
            auto element = Make<Painter::Text>({P(150, 100)});
            Attribute::Model& model = element->GetOrCreateModel();
            model.text = "Hallo\r\nWelt";
            model.textReference = c.reference;
            model.textRotation = c.rotation;
            model.lineStyle = uint8_t(c.lineStyle);
            model.lineColour = kRed;
            model.lineWidth = 1;
            model.textBackground = int32_t(kGreen);
            FakeEvent event(canvas.dc.get(), scale);
            element->GetPainter()->Paint(event);
            auto& text = static_cast<Painter::Text&>(*element->GetPainter());
            const int w = text.Width(), h = text.Height();
            // For a centred block the half is a whole-number division, so a width of 7 gives an
            // offset of -3 and not -3.5.
            EXPECT_EQ(text.XOffset(), c.fx == -0.5 ? -(w / 2) : int(c.fx * w));
            EXPECT_EQ(text.YOffset(), c.fy == -0.5 ? -(h / 2) : int(c.fy * h));
            const QImage& image = canvas.Done();
            const int left = int(150 * scale) + text.XOffset();
            const int top = int(100 * scale) + text.YOffset();
            // The letters lie within the block.
            const QRect letters = Ink(image.copy(left, top, w, h));
            EXPECT_FALSE(letters.isEmpty());
            if (c.frame && dpi != 96) {
                // The frame's pen is wider on the printer; the margin is not.
                EXPECT_EQ(image.pixel(left - 2, top + h / 2), Rgb(kRed));
                EXPECT_GT(Count(image, Rgb(kGreen)), 0);
            } else if (c.frame) {
                // At 96 dpi the frame lies 2 pixels outside the block, with one pixel of
                // background between. The right edge is at left + w + 1, hence the -1 in its
                // check, and the frame makes the painted box 4 pixels larger than the block in
                // both directions.
                const int m = 2; // line width + 1
                EXPECT_EQ(image.pixel(left - m, top + h / 2), Rgb(kRed));
                EXPECT_EQ(image.pixel(left + w + m - 1, top + h / 2), Rgb(kRed));
                EXPECT_EQ(image.pixel(left - m - 1, top + h / 2), kWhite);
                EXPECT_EQ(image.pixel(left - 1, top - 1), Rgb(kGreen)) << "background";
                EXPECT_EQ(Ink(image), QRect(left - m, top - m, w + 2 * m, h + 2 * m));
            } else {
                EXPECT_EQ(Count(image, Rgb(kRed)), 0);
                EXPECT_EQ(Count(image, Rgb(kGreen)), 0);
                // With neither frame nor background only the letters are left, so the ink shows
                // directly whether they stay within the measured block.
                EXPECT_TRUE(QRect(left, top, w, h).contains(Ink(image)));
            }
        }
    }
}

// A rotation of 900 is a quarter turn. Lines are not turned as one block: each turns about its own
// start, so both occupy the same strip to the right of x = 100 and the second merely starts lower.
// Rotated text has no frame or background, although the model asks for both colours.
TEST(Painters, RotatedTextTurnsEachLineAboutItsStart) {
    Canvas canvas(96, QSize(300, 300));
    auto element = Make<Painter::Text>({P(100, 150)});
    Attribute::Model& model = element->GetOrCreateModel();
    model.text = "MMMMMMMM\nMMMMMMMM";
    model.textReference = 4 * 1 + 1;
    model.textRotation = 900;
    model.lineColour = kRed;
    model.textBackground = int32_t(kGreen);
    FakeEvent event(canvas.dc.get());
    element->GetPainter()->Paint(event);
    auto& text = static_cast<Painter::Text&>(*element->GetPainter());
    const auto& lines = text.Lines();
    ASSERT_EQ(lines.size(), 2u);
    const QImage& image = canvas.Done();
    EXPECT_EQ(Count(image, Rgb(kRed)), 0) << "no frame";
    EXPECT_EQ(Count(image, Rgb(kGreen)), 0) << "no background";
    // Turned a quarter counter-clockwise about (100, 150 + top): the line runs upwards from
    // there, its letters to the right.
    for (const auto& line : lines) {
        const int startY = 150 + line.top;
        // The turned rectangle swaps width and height and ends at the line's start, because the
        // text runs upwards from there. It is widened by 2 pixels for letters that reach slightly
        // over their cell.
        const QRect turned(100, startY - line.width, line.height, line.width);
        const QRect ink = Ink(image.copy(turned.adjusted(-2, -2, 2, 2)));
        EXPECT_GT(ink.height(), line.width / 2) << line.top;
    }
    const QRect all = Ink(image);
    EXPECT_GE(all.left(), 99);
    EXPECT_LE(all.bottom(), 150 + lines[1].top + 1);
    EXPECT_LE(all.right(), 100 + lines[0].height + 1);
}

// The same icon is painted once for a screen and once for a printer, both on pictures, so that the
// results can be compared pixel by pixel. Magenta, the colour of the icon's bottom-left pixel,
// must not appear in either.
TEST(Painters, IconsAreTransparentOnScreenAndOnPrinters) {
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        const double scale = dpi / 96.0;
        const QSize size(int(100 * scale), int(60 * scale));
        Canvas screen(dpi, size), printer(dpi, size);
        auto element = Make<Painter::IconSymbol>({P(30, 30), P(70, 30)});
        element->GetOrCreateModel().symbolIcon = &TestIcon();
        FakeEvent screenEvent(screen.dc.get(), scale);
        FakeEvent printerEvent(printer.dc.get(), scale, false);
        element->GetPainter()->Paint(screenEvent);
        element->GetPainter()->Paint(printerEvent);
        auto& icon = static_cast<Painter::IconSymbol&>(*element->GetPainter());
        EXPECT_EQ(icon.Width(), ScaleToCanvas(*screen.dc, 8));
        // Painting for the printer prepares a drawer that is kept for its transformer. Once Paint
        // has returned, nothing may be left.
        EXPECT_EQ(Painter::IconSymbol::KeptDrawerCount(), 0u)
            << "the drawer goes with the event's transformer";
        const QImage& a = screen.Done();
        const QImage& b = printer.Done();
        EXPECT_EQ(a, b) << "the same pixels on the screen and the printer";
        // Only the blue middle shows: half the icon's side, centred on each point.
        const int side = icon.Width() / 2;
        EXPECT_EQ(Count(a, qRgb(0, 0, 255)), 2 * side * side);
        EXPECT_EQ(Count(a, qRgb(255, 0, 255)), 0);
        EXPECT_EQ(a.pixel(int(30 * scale), int(30 * scale)), qRgb(0, 0, 255));
    }
}

// A printer's drawer is kept for as long as its transformer lives, and a second Prepare with the
// same transformer uses it again. Two transformers made from the same event still count
// separately. Screen transformers add nothing.
TEST(Painters, PrinterDrawersAreKeptPerTransformer) {
    Canvas canvas;
    auto element = Make<Painter::IconSymbol>({P(30, 30)});
    element->GetOrCreateModel().symbolIcon = &TestIcon();
    auto& icon = static_cast<Painter::IconSymbol&>(*element->GetPainter());
    const FakeEvent printerEvent(canvas.dc.get(), 1, false);
    const FakeEvent screenEvent(canvas.dc.get());
    {
        DrawCoordTransformer::MapEventDCT first(printerEvent), second(printerEvent);
        icon.Prepare(first);
        icon.Prepare(first);
        EXPECT_EQ(Painter::IconSymbol::KeptDrawerCount(), 1u) << "one per transformer";
        icon.Prepare(second);
        EXPECT_EQ(Painter::IconSymbol::KeptDrawerCount(), 2u);
        DrawCoordTransformer::MapEventDCT screenTransformer(screenEvent);
        icon.Prepare(screenTransformer);
        EXPECT_EQ(Painter::IconSymbol::KeptDrawerCount(), 2u);
    }
    // Checked after the block, because the transformers are destroyed at its end and have to take
    // their drawers with them.
    EXPECT_EQ(Painter::IconSymbol::KeptDrawerCount(), 0u) << "dropped with their transformers";
}

namespace {

// Every kind with an edit whose rubber band shows, and where the band must stay.
struct Band {
    const char* what;
    std::unique_ptr<ElementInfo> element;
    PointEdit edit;
    QRect within;
};

// Mode 0 moves a point and mode 1 inserts one; index 3 equals the number of points, so that line
// is extended at its end. The icon's rectangle follows from the placeholder: centred on (100, 70),
// it starts at 100 - 16 = 84 and 70 - 16 = 54.
std::vector<Band> Bands() {
    std::vector<Band> bands;
    const std::vector<Coord> three{P(20, 20), P(100, 30), P(60, 120)};
    bands.push_back({"line, moving", Make<Painter::Line>(three), {0, 1, P(150, 70)}, {}});
    bands.push_back({"line, appending", Make<Painter::Line>(three), {1, 3, P(150, 70)}, {}});
    bands.push_back({"area, moving", Make<Painter::Area>(three), {0, 0, P(150, 70)}, {}});
    bands.push_back({"area, inserting", Make<Painter::Area>(three), {1, 1, P(150, 70)}, {}});
    bands.push_back({"circle", Make<Painter::Circle>(three), {0, 1, P(150, 70)}, {}});
    bands.push_back({"square", Make<Painter::RegularPolygon>(three), {0, 1, P(150, 70)}, {}});
    bands.push_back(
        {"icon", Make<Painter::IconSymbol>(three), {0, 1, P(100, 70)}, QRect(84, 54, 32, 32)});
    bands.push_back({"text", Make<Painter::Text>(three), {0, 1, P(100, 70)}, {}});
    for (Band& band : bands) {
        Attribute::Model& model = band.element->GetOrCreateModel();
        model.lineWidth = 4;
        model.symbolIcon = nullptr; // the 32 x 32 placeholder
    }
    return bands;
}

// Paints the band and erases it with the same event and edit, and compares the picture with a copy
// taken before. Erasing gets no saved picture, so it depends on being given exactly what the
// painting got.
void CheckBand(Band& band, const MapEventInfo& event, QImage& picture) {
    SCOPED_TRACE(band.what);
    const QImage before = picture.copy();
    band.element->GetPainter()->PaintRubberBand(event, band.edit);
    const QRect changed = Differing(before, picture);
    EXPECT_FALSE(changed.isEmpty()) << "the band shows";
    if (!band.within.isEmpty()) {
        EXPECT_EQ(changed, band.within) << "the frame stays inside the symbol";
        // The band inverts the three colour bytes and leaves the alpha byte. The frame covers x =
        // 84 to 88, so (88, 58) is its innermost pixel and (89, 59) has to be untouched.
        EXPECT_EQ(picture.pixel(88, 58), before.pixel(88, 58) ^ 0x00FFFFFFu);
        EXPECT_EQ(picture.pixel(89, 59), before.pixel(89, 59)) << "5 pixels wide";
    }
    band.element->GetPainter()->EraseRubberBand(event, band.edit);
    EXPECT_TRUE(Differing(before, picture).isEmpty()) << "erased bit for bit";
}

} // namespace

TEST(Painters, RubberBandsEraseBitForBit) {
    // Noise and not white, because on a plain picture a band that restored the wrong colour could
    // go unnoticed.
    QImage picture = Noise(QSize(200, 150));
    Platform::ImageDeviceContext dc(picture);
    // An antialiased canvas: bands draw without antialiasing and leave the canvas as it was.
    dc.Painter().setRenderHint(QPainter::Antialiasing);
    FakeEvent event(&dc);
    for (Band& band : Bands())
        CheckBand(band, event, picture);
    // Bands switch antialiasing off for themselves, since blended edge pixels could not be
    // inverted back. The setting belongs to whoever paints on the canvas, so it must be on again
    // afterwards.
    EXPECT_TRUE(dc.Painter().testRenderHint(QPainter::Antialiasing));
}

// Outside a paint, mouse events carry no canvas: bands go into the map control's backing image,
// and texts are measured on a canvas of the map control.
TEST(Painters, OutsideAPaintTheMapControlIsUsed) {
    TVaskWindow window(nullptr);
    window.resize(200, 150);
    window.show();
    MapWindowStub stub(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Has to come before the noise is written: the backing image gets its size here, and the check
    // that follows makes sure that it covers the whole view.
    window.Canvas(); // sizes the backing image
    ASSERT_EQ(window.Backing().size(), window.viewport()->size());
    window.Backing() = Noise(window.Backing().size());
    // Has no context, which is what sends the painters to the map control's backing image.
    FakeEvent event;
    for (Band& band : Bands())
        CheckBand(band, event, window.Backing());

    auto text = Make<Painter::Text>({P(100, 70)});
    HitInfo hit;
    EXPECT_TRUE(text->GetPainter()->HitTest(event.At(100, 70), hit));
    // The width can only come from the hit test just made, so it shows that a text is measured
    // even when the event brings no canvas.
    EXPECT_GT(static_cast<Painter::Text&>(*text->GetPainter()).Width(), 20);
}

TEST(Painters, EditsAndElementTargets) {
    struct Case {
        PointEdit edit;
        bool applied;
        std::vector<double> xs;
    };
    // Mode 0 replaces and mode 1 inserts; both append when the index equals the count, here 3.
    // Mode 2, an index beyond the count and a negative index are refused and leave the list as it
    // was.
    const Case cases[] = {
        {{0, 1, P(9, 0)}, true, {0, 9, 2}},    {{1, 1, P(9, 0)}, true, {0, 9, 1, 2}},
        {{1, 3, P(9, 0)}, true, {0, 1, 2, 9}}, {{0, 3, P(9, 0)}, true, {0, 1, 2, 9}},
        {{2, 1, P(9, 0)}, false, {0, 1, 2}},   {{0, 4, P(9, 0)}, false, {0, 1, 2}},
        {{1, -1, P(9, 0)}, false, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        PointList list;
        for (double x : {0, 1, 2})
            list.Append(P(x, 0));
        EXPECT_EQ(ApplyPointEdit(c.edit, list), c.applied);
        std::vector<double> xs;
        for (int i = 0; i < list.Count(); ++i)
            xs.push_back(list.Get(i).x);
        EXPECT_EQ(xs, c.xs) << int(c.edit.mode) << " " << c.edit.index;
    }

    auto far = Make<Painter::Circle>({P(100, 100)});
    auto nearA = Make<Painter::Circle>({P(0, 0)});
    auto nearB = Make<Painter::RegularPolygon>({P(0, 0)});
    auto folder = ElementInfo::ElementInfoFromTreeView(nullptr);
    FakeEvent event;
    event.At(1, 1);
    HitInfo hit;
    Utils::HitTestTarget target(event, hit);
    target.Begin();
    // Visit returns whether the walk should go on. A null element ends it, while a folder, which
    // has no painter, is passed over.
    EXPECT_FALSE(target.Visit(nullptr));
    EXPECT_TRUE(target.Visit(folder.get())) << "no painter: nothing to test";
    EXPECT_TRUE(target.Visit(far.get()));
    EXPECT_EQ(target.Found(), nullptr);
    EXPECT_TRUE(target.Visit(nearA.get()));
    // This square would be hit as well, but the first hit ends the search: later elements are
    // turned away and Found stays the same until Begin clears it.
    EXPECT_FALSE(target.Visit(nearB.get())) << "found already";
    EXPECT_EQ(target.Found(), nearA.get());
    target.Begin();
    EXPECT_EQ(target.Found(), nullptr);

    // Gives a result only if exactly one element was visited since Begin. The second visit takes
    // the first result back, so a null result can mean none or several.
    Utils::SingleElementTarget single;
    single.Begin();
    EXPECT_EQ(single.Result(), nullptr);
    single.Visit(far.get());
    EXPECT_EQ(single.Result(), far.get());
    single.Visit(nearA.get());
    EXPECT_EQ(single.Result(), nullptr);
    single.Begin();
    single.Visit(nearB.get());
    EXPECT_EQ(single.Result(), nearB.get());
}
