// Scroll ranges, steps, anchors and the zoom about the centre of an engine map window.

#include "WindowScroll.h"

#include <gtest/gtest.h>

using Engine::ScrollAxis;
using Engine::ScrollCode;

TEST(WindowScroll, LargeRangesAreShownShiftedAndTheThumbScrollsAtTheEnd) {
    const struct {
        int range;
        int shift;
        int maximum;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {32767, 0, 32767}, {32768, 1, 16384}, {99500, 2, 24875}};
    for (const auto& c : cases) {
        ScrollAxis axis;
        axis.SetRange(c.range);
        EXPECT_EQ(axis.shift, c.shift) << c.range;
        EXPECT_EQ(axis.BarMaximum(), c.maximum) << c.range;
    }
    // 100,000 pixels in a 500-pixel window.
    const auto fit = Engine::FitScrollBars({100000, 300}, {500, 400}, true, true, 17, 17);
    EXPECT_EQ(fit.rangeX, 99500);
    EXPECT_EQ(fit.rangeY, 0);
    ScrollAxis x;
    x.SetRange(fit.rangeX);
    EXPECT_FALSE(x.Scroll(ScrollCode::ThumbPosition, 100, 500));
    EXPECT_EQ(x.position, 400);
    EXPECT_EQ(x.applied, 0); // the map moves when the scroll action ends
    EXPECT_TRUE(x.Scroll(ScrollCode::End, 0, 500));
    EXPECT_EQ(x.applied, 400);
    EXPECT_EQ(x.BarPosition(), 100);
}

TEST(WindowScroll, StepsStayWithinTheRange) {
    const struct {
        int start;
        ScrollCode code;
        int thumb;
        int expected;
    } cases[] = {
        {10, ScrollCode::LineBack, 0, 0},       {16, ScrollCode::LineBack, 0, 0},
        {17, ScrollCode::LineBack, 0, 1},       {990, ScrollCode::LineForward, 0, 1000},
        {100, ScrollCode::PageBack, 0, 0},      {500, ScrollCode::PageBack, 0, 200},
        {500, ScrollCode::PageForward, 0, 800}, {900, ScrollCode::PageForward, 0, 1000},
        {500, ScrollCode::ThumbTrack, 7, 500},  {500, ScrollCode::ToStart, 0, 0},
        {500, ScrollCode::ToEnd, 0, 1000},      {0, ScrollCode::ThumbPosition, 2000, 1000},
    };
    for (const auto& c : cases) {
        ScrollAxis axis;
        axis.SetRange(1000);
        axis.MoveTo(c.start);
        axis.Scroll(c.code, c.thumb, 400); // a page is 300 pixels
        EXPECT_EQ(axis.position, c.expected) << c.start << " code " << int(c.code);
    }
    ScrollAxis axis;
    axis.SetRange(1000);
    for (int i = 0; i < 3; ++i)
        axis.Scroll(ScrollCode::LineForward, 0, 400);
    EXPECT_EQ(axis.position, 48);
    // A smaller range pulls the position and the origin back.
    axis.MoveTo(900);
    axis.SetRange(600);
    EXPECT_EQ(axis.position, 600);
    EXPECT_EQ(axis.applied, 600);
}

TEST(WindowScroll, ABarThatTakesRoomCanMakeTheOtherNeeded) {
    const struct {
        QSize map;
        bool horizontal, vertical;
        int rangeX, rangeY;
        QSize client;
    } cases[] = {
        {{300, 200}, true, true, 0, 0, {400, 300}},
        {{500, 200}, true, true, 100, 0, {400, 280}},
        // The horizontal bar makes the map too high; the vertical bar widens the x range.
        {{500, 290}, true, true, 120, 10, {380, 280}},
        {{500, 290}, false, true, 100, 0, {400, 300}},
        {{390, 320}, true, true, 10, 40, {380, 280}},
    };
    for (const auto& c : cases) {
        const auto fit = Engine::FitScrollBars(c.map, {400, 300}, c.horizontal, c.vertical, 20, 20);
        EXPECT_EQ(fit.rangeX, c.rangeX) << c.map.width() << "x" << c.map.height();
        EXPECT_EQ(fit.rangeY, c.rangeY) << c.map.width() << "x" << c.map.height();
        EXPECT_EQ(fit.client, c.client) << c.map.width() << "x" << c.map.height();
    }
}

TEST(WindowScroll, AnchorsAndTheZoomAboutTheCentre) {
    const QSize client{401, 301};
    const struct {
        int anchor;
        QPoint offset;
    } cases[] = {
        {0x0, {0, 0}},     {0x4, {200, 0}},   {0x8, {401, 0}},   {0x1, {0, 150}},   {0x2, {0, 301}},
        {0x5, {200, 150}}, {0xA, {401, 301}}, {0x6, {200, 301}}, {0x9, {401, 150}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::AnchorOffset(c.anchor, client), c.offset) << c.anchor;

    // Centre pixel 500 at zoom 1 is 1000 at zoom 2: origin 800.
    EXPECT_EQ(Engine::OriginAfterZoom(500, 401, 1.0, 2.0, 5000), 800);
    EXPECT_EQ(Engine::OriginAfterZoom(500, 401, 2.0, 1.0, 5000), 50);    // 250 - 200
    EXPECT_EQ(Engine::OriginAfterZoom(300, 401, 2.0, 1.0, 5000), 0);     // negative
    EXPECT_EQ(Engine::OriginAfterZoom(3200, 401, 1.0, 4.0, 5000), 5000); // beyond the range
}
