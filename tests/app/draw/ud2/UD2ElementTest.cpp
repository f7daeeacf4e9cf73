// The older line and area element: its kinds with the closing and point rules, committing an
// edited copy, the point under the mouse, and painting on an image: clipped segments keep their
// direction, a closed outline fills, points that do not convert break the line, a lone point
// shows as a stroke.

#include "draw/ud2/UD2Element.h"

#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using UD2Element::LineArea;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kFuchsia = 0xFFFF00FF;
constexpr DWORD kUnconvertible = 99;

Coord P(double x, double y) {
    return Coord{VSK_KIND_CLIENTPIXEL, 0, x, y};
}

// Client pixels are the coordinates' own values; points of kind 99 do not convert.
class PlainEvent : public MapEventInfo {
public:
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind == kUnconvertible)
            return false;
        to.x = from.x;
        to.y = from.y;
        return true;
    }
};

std::unique_ptr<LineArea> Line(const std::vector<Coord>& points, bool closed = false) {
    auto line = std::make_unique<LineArea>();
    for (const Coord& p : points)
        EXPECT_TRUE(line->AppendPoint(p));
    if (closed) {
        EXPECT_TRUE(line->SetClosed(true));
    }
    return line;
}

// The element painted on a white 200 x 200 image.
QImage Painted(LineArea& line, const std::function<void(Platform::DeviceContext&)>& setUp = {}) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(kWhite);
    {
        Platform::ImageDeviceContext dc(image);
        if (setUp)
            setUp(dc);
        PlainEvent event;
        event.canvas = &dc;
        line.Paint(event);
    }
    return image;
}

int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// Whether a fuchsia pixel lies within a pixel of the point.
bool NearLine(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == kFuchsia)
                return true;
    return false;
}

} // namespace

TEST(UD2Element, KindsAndTheClosingAndPointRules) {
    LineArea line;
    EXPECT_EQ(line.GetKind(), LineArea::kPoints);
    EXPECT_EQ(line.GetLineStyle()->width, 3);
    EXPECT_EQ(line.GetLineStyle()->colour, 0xFF00FFu);
    EXPECT_EQ(line.GetFillStyle()->style, 7);
    EXPECT_EQ(line.GetFillStyle()->colour, 0x800080u);
    EXPECT_EQ(line.GetFillStyle()->background, -1);

    struct Step {
        const char* what;
        std::function<bool()> run;
        bool result;
        size_t count;
        int kind;
    } steps[] = {
        {"append", [&] { return line.AppendPoint(P(1, 1)); }, true, 1, 1},
        {"insert at the count appends", [&] { return line.InsertPoint(1, P(2, 2)); }, true, 2, 1},
        {"two points cannot close", [&] { return line.SetClosed(true); }, false, 2, 1},
        {"insert beyond the count", [&] { return line.InsertPoint(3, P(9, 9)); }, false, 2, 1},
        {"insert at the front", [&] { return line.InsertPoint(0, P(0, 0)); }, true, 3, 2},
        {"three points close", [&] { return line.SetClosed(true); }, true, 3, 3},
        {"a closed area takes no appended point", [&] { return line.AppendPoint(P(5, 5)); }, false,
         3, 3},
        {"nor one inserted at the count", [&] { return line.InsertPoint(3, P(5, 5)); }, false, 3,
         3},
        {"but one inserted before a point", [&] { return line.InsertPoint(1, P(5, 5)); }, true, 4,
         3},
        {"set a point", [&] { return line.SetPoint(3, P(7, 7)); }, true, 4, 3},
        {"set beyond the count", [&] { return line.SetPoint(4, P(7, 7)); }, false, 4, 3},
        {"delete beyond the count", [&] { return line.DeletePoint(4); }, false, 4, 3},
        {"delete", [&] { return line.DeletePoint(0); }, true, 3, 3},
        {"opening is always accepted", [&] { return line.SetClosed(false); }, true, 3, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.run(), s.result);
        EXPECT_EQ(line.PointCount(), s.count);
        EXPECT_EQ(line.GetKind(), s.kind);
    }
    ASSERT_TRUE(line.GetPoint(2).has_value());
    EXPECT_EQ(line.GetPoint(2)->x, 7);
    EXPECT_FALSE(line.GetPoint(3).has_value());
}

TEST(UD2Element, SwapContentTakesTheOthersKindBeforeTheExchange) {
    // An edited copy that became a closed area is committed into an open line of two points.
    const auto original = Line({P(0, 0), P(1, 1)});
    original->SetName("Weg");
    const auto copy = Line({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, true);
    copy->SetName("Kopie");
    copy->SetVisible(false);
    original->SwapContent(*copy);
    EXPECT_EQ(original->PointCount(), 4u);
    EXPECT_EQ(original->GetKind(), LineArea::kArea);
    EXPECT_EQ(original->GetName(), "Kopie");
    EXPECT_FALSE(original->GetVisible());
    EXPECT_EQ(copy->PointCount(), 2u);

    // And the other way: a closed area takes an open copy's content and opens.
    const auto area = Line({P(0, 0), P(10, 0), P(10, 10)}, true);
    const auto open = Line({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    area->SwapContent(*open);
    EXPECT_EQ(area->GetKind(), LineArea::kLine);
}

TEST(UD2Element, HitPointFindsTheFirstPointWithinThreePixels) {
    const auto line = Line({P(10, 10), P(50, 50), P(51, 51), {kUnconvertible, 0, 90, 90}});
    struct Case {
        double x, y;
        bool hit;
        size_t index;
    } cases[] = {
        {10, 10, true, 0}, {12, 12, true, 0}, {13, 10, false, 0}, {12.9, 10, true, 0},
        {51, 51, true, 1}, {53, 53, true, 2}, {90, 90, false, 0}, {30, 30, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        PlainEvent event;
        event.position = P(c.x, c.y);
        size_t index = 99;
        EXPECT_EQ(line->HitPoint(index, event), c.hit);
        if (c.hit) {
            EXPECT_EQ(index, c.index);
        }
    }
}

TEST(UD2Element, PaintingClipsWithoutBendingTheLine) {
    struct Case {
        const char* what;
        std::vector<Coord> points;
        bool closed;
        // Points that must lie on the painted line, and points that must stay white.
        std::vector<QPoint> on;
        std::vector<QPoint> off;
    } cases[] = {
        // The far end lies beyond any 16-bit pixel: the segment keeps its slope of 1/2.
        {"a segment leaving the window",
         {P(10, 10), P(100010, 50010)},
         false,
         {{50, 30}, {150, 80}, {199, 104}},
         {{150, 150}, {100, 100}}},
        {"a segment crossing the window from far away",
         {P(-80000, -39900), P(80000, 40100)},
         false,
         {{0, 100}, {100, 150}, {190, 195}},
         {{100, 100}}},
        {"a closed outline with a far corner fills",
         {P(20, 20), P(180, 20), P(100000, 100000)},
         true,
         {{100, 20}, {150, 100}, {190, 120}},
         {{20, 100}}},
        {"an unconvertible point breaks a closed outline into lines",
         {P(20, 20), P(180, 20), {kUnconvertible, 0, 0, 0}, P(20, 180)},
         true,
         {{100, 20}},
         {{20, 100}, {100, 100}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto line = Line(c.points);
        line->SetClosed(c.closed);
        const QImage image = Painted(*line, [](Platform::DeviceContext& dc) {
            dc.SetBrush({Platform::BrushStyle::Solid, 0xFF00FF});
        });
        for (const QPoint& p : c.on)
            EXPECT_TRUE(NearLine(image, p.x(), p.y())) << p.x() << "," << p.y();
        for (const QPoint& p : c.off)
            EXPECT_NE(image.pixel(p), kFuchsia) << p.x() << "," << p.y();
    }
}

TEST(UD2Element, ALonePointShowsAsAStrokeAndTheLineStyleIsTheElements) {
    const auto single = Line({P(100, 100)});
    EXPECT_GT(Count(Painted(*single), kFuchsia), 0);
    // The stroke reaches one pixel to the right of the point.
    single->GetLineStyle()->width = 1;
    const QImage thin = Painted(*single);
    EXPECT_EQ(thin.pixel(100, 100), kFuchsia);
    EXPECT_EQ(thin.pixel(101, 100), kFuchsia);
    EXPECT_NE(thin.pixel(102, 100), kFuchsia);
    EXPECT_NE(thin.pixel(99, 100), kFuchsia);

    // The last run after an unconvertible point is a lone point too.
    const auto broken = Line({P(10, 10), P(60, 10), {kUnconvertible, 0, 0, 0}, P(100, 150)});
    broken->GetLineStyle()->width = 1;
    const QImage image = Painted(*broken);
    EXPECT_EQ(image.pixel(100, 150), kFuchsia);
    EXPECT_EQ(image.pixel(35, 10), kFuchsia);
    EXPECT_NE(image.pixel(80, 80), kFuchsia);

    // A null pen draws nothing; the colour is the style's.
    const auto line = Line({P(10, 10), P(190, 190)});
    line->GetLineStyle()->style = 5;
    EXPECT_EQ(Count(Painted(*line), kFuchsia), 0);
    line->GetLineStyle()->style = 0;
    line->GetLineStyle()->colour = 0x0000FF;
    EXPECT_GT(Count(Painted(*line), 0xFFFF0000), 100);
}
