// The walk along a fixture line of 31 points 10 m apart (pixels (0, 150) to (300, 150) of the
// trail tests' images): markers and walked part as a map paint draws them, the ends and their
// changes, the speed per tick, the stop after the end, and the walker's fraction.

#include "TrailFixture.h"

#include "MapWindowStub.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/LineDrawer.h"
#include "platform/Stream.h"
#include "topics/trailpages/AniDynaPainter.h"

#include <gtest/gtest.h>

namespace {

using namespace TrailTest;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kFuchsia = qRgb(255, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// Whether the colour shows within 6 pixels of the point (a marker's square).
bool Near(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

class Walk : public testing::Test {
protected:
    Walk() {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 30; ++i)
            points.push_back(Ground(10 * i, 150));
        Platform::MemoryStream stream(QdbWriter::TrailGeometry(points));
        const Wanderweg::LineData data(stream, 0x0000FF);
        line.Assign(&data);
        window.resize(400, 300);
        walk.Reset();
    }

    // What a map paint of the selected trail draws of the walk, on a white image.
    QImage Painted() {
        QImage image = Canvas();
        ImageEvent event(image);
        DrawCoordTransformer::MapEventDCT transformer(event);
        DrawUtils2::LineDrawer drawer;
        drawer.SetTransformer(&transformer);
        walk.SetRestart();
        walk.DrawOnMapPaint(drawer, event.canvas, event);
        return image;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            walk.Tick();
    }

    // A bare map control stands for the main map window; it converts no trail point.
    TVaskWindow window{nullptr};
    MapWindowStub stub{window};
    Wanderweg::SelectedLineData line;
    Wanderweg::AniDynaPainter walk{line, [] {}};
};

TEST_F(Walk, ABackwardWalkHasItsRedStartAboveItsGreenEnd) {
    walk.SetStart(25);
    walk.SetEnd(5);
    EXPECT_EQ(walk.From(), 25u);
    EXPECT_EQ(walk.To(), 5u);
    walk.SetSpeed(25);
    walk.SetRunning(true);
    Ticks(4); // from 250 m down to 150 m
    EXPECT_DOUBLE_EQ(walk.Position(), 150);
    EXPECT_EQ(walk.Drawn(), 15u);

    const QImage image = Painted();
    EXPECT_TRUE(Near(image, 250, 150, kRed));
    EXPECT_FALSE(Near(image, 250, 150, kGreen));
    EXPECT_TRUE(Near(image, 50, 150, kGreen));
    EXPECT_FALSE(Near(image, 50, 150, kRed));
    EXPECT_EQ(image.pixel(200, 150), kFuchsia);
    EXPECT_EQ(image.pixel(160, 150), kFuchsia);
    EXPECT_EQ(image.pixel(120, 150), kWhite);
    EXPECT_EQ(image.pixel(280, 150), kWhite);
}

TEST_F(Walk, AnEndOnTheOtherSideOfTheStartRestartsTheWalk) {
    walk.SetStart(10);
    walk.SetEnd(20);
    walk.SetSpeed(25);
    walk.SetRunning(true);
    Ticks(3);
    ASSERT_DOUBLE_EQ(walk.Position(), 175);
    walk.SetEnd(5);
    EXPECT_EQ(walk.From(), 10u);
    EXPECT_DOUBLE_EQ(walk.Position(), 100);
    EXPECT_FALSE(walk.IsRunning());
    EXPECT_TRUE(walk.NeedsRestart());
    // The same side keeps the walk going.
    walk.SetRunning(true);
    Ticks(1);
    walk.SetEnd(2);
    EXPECT_TRUE(walk.IsRunning());
    EXPECT_DOUBLE_EQ(walk.Position(), 75);
}

// The walk at 200 m of 300 m gets an end at 100 m; whether a map paint comes between (the layer
// shows the trail) or not (the layer is off), it ends at the new end and stops one tick later.
TEST_F(Walk, AnEndBelowTheWalkedPartClampsTheWalk) {
    for (const bool layerShown : {false, true}) {
        SCOPED_TRACE(layerShown ? "layer shown" : "layer off");
        walk.Reset();
        walk.SetEnd(30);
        walk.SetSpeed(25);
        walk.SetRunning(true);
        Ticks(8);
        ASSERT_EQ(walk.Drawn(), 20u);
        walk.SetEnd(10);
        if (layerShown) {
            EXPECT_EQ(Painted().pixel(150, 150), kWhite);
        }
        EXPECT_EQ(walk.Drawn(), 10u);
        EXPECT_DOUBLE_EQ(walk.Position(), 100);
        Ticks(1);
        EXPECT_FALSE(walk.IsRunning());
        EXPECT_DOUBLE_EQ(walk.Position(), 100);
        EXPECT_EQ(Painted().pixel(150, 150), kWhite);
    }
}

TEST_F(Walk, EachTickMovesByTheSpeed) {
    for (const double speed : {1.0, 5.0, 25.0}) {
        SCOPED_TRACE(speed);
        walk.Reset();
        walk.SetSpeed(speed);
        walk.SetRunning(true);
        Ticks(3);
        EXPECT_DOUBLE_EQ(walk.Position(), 3 * speed);
        EXPECT_EQ(walk.Drawn(), unsigned(3 * speed / 10));
    }
}

TEST_F(Walk, TheWalkStopsOneTickAfterReachingTheEnd) {
    walk.SetEnd(3);
    walk.SetSpeed(25);
    walk.SetRunning(true);
    Ticks(2); // 50 m is beyond the end at 30 m
    EXPECT_EQ(walk.Drawn(), 3u);
    EXPECT_DOUBLE_EQ(walk.Position(), 30);
    EXPECT_TRUE(walk.IsRunning());
    Ticks(1);
    EXPECT_FALSE(walk.IsRunning());
}

TEST_F(Walk, TheFractionIsThePlaceWithinTheSection) {
    walk.SetStart(5);
    walk.SetEnd(25);
    EXPECT_DOUBLE_EQ(walk.GetFraction(), 0);
    walk.SetFraction(0.3);
    EXPECT_NEAR(walk.Position(), 110, 1e-9);
    EXPECT_NEAR(walk.GetFraction(), 0.3, 1e-12);
    // The jump draws the walked part anew up to the walker.
    const QImage image = Painted();
    EXPECT_EQ(image.pixel(100, 150), kFuchsia);
    EXPECT_EQ(image.pixel(130, 150), kWhite);

    // Backwards, and a section of no length.
    walk.SetEnd(0);
    walk.SetFraction(0.5);
    EXPECT_DOUBLE_EQ(walk.Position(), 25);
    EXPECT_DOUBLE_EQ(walk.GetFraction(), 0.5);
    walk.SetEnd(5);
    EXPECT_DOUBLE_EQ(walk.GetFraction(), 0);
}

TEST_F(Walk, WhileHiddenOnlyTheMarkersShow) {
    walk.SetSpeed(25);
    walk.SetRunning(true);
    Ticks(4);
    walk.SetHidden(true);
    const QImage image = Painted();
    EXPECT_TRUE(Near(image, 0, 150, kRed));
    EXPECT_TRUE(Near(image, 300, 150, kGreen));
    EXPECT_EQ(image.pixel(50, 150), kWhite);
}

} // namespace
