// The area and its quadrangle of world corners: conversion into the world system of the corners'
// map, a corner that cannot be converted, the change and visibility notifications, and the
// selection function's subscriptions and repaints as the strategy and the area change.

#include "map/areaselection/Area.h"
#include "map/areaselection/SelectionFunction.h"
#include "map/areaselection/Strategies.h"

#include "BmpFiles.h"
#include "NullMapWindow.h"
#include "VskFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using AreaSelection::Area;
using AreaSelection::GetSelectionFunction;
using AreaSelection::Strategy::MapPixelStrategy;

namespace {

// Gauss-Krueger zone 3, 10 m per pixel, rows running south.
constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;

// A fixture map of 400 x 300 pixels, open while the object lives.
struct FixtureMap {
    FixtureMap() {
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(400, 300, 8, 5);
        spec.georefType = 1;
        spec.georef = {kLeft, kLeft + 400 * kMetres, kTop, kTop - 300 * kMetres};
        const auto file = dir.Path() / "karte.vsk";
        EXPECT_TRUE(VskFixture::WriteFile(file, VskFixture::Write(spec).bytes));
        handle = VSK_Open(file.string().c_str());
        EXPECT_NE(handle, 0u);
    }
    ~FixtureMap() { VSK_Close(handle); }
    Coord Pixel(double x, double y) const { return Coord{VSK_KIND_MAPPIXEL, handle, x, y}; }

    TestSupport::TempDir dir;
    VSK_MapHandle handle = 0;
};

// Counts the dispatches of an area's two dispatchers.
struct AreaRecorder {
    explicit AreaRecorder(Area& area) : area(area) {
        area.changeDispatcher.Add(NotifyEvent::MethodOf<&AreaRecorder::Changed>(), this);
        area.visibilityDispatcher.Add(NotifyEvent::MethodOf<&AreaRecorder::Shown>(), this);
    }
    ~AreaRecorder() {
        area.changeDispatcher.Remove(NotifyEvent::MethodOf<&AreaRecorder::Changed>(), this);
        area.visibilityDispatcher.Remove(NotifyEvent::MethodOf<&AreaRecorder::Shown>(), this);
    }
    void Changed(void* event) {
        EXPECT_EQ(event, &area);
        log += "c";
    }
    void Shown(void* event) {
        EXPECT_EQ(event, &area);
        log += area.IsVisible() ? "v" : "h";
    }
    Area& area;
    std::string log;
};

// A map window that counts its repaints.
struct RepaintCounter : NullMapWindow {
    void Invalidate() override { ++repaints; }
    int repaints = 0;
};

Quadrangle GkRect(double north, double west, double south, double east) {
    CoordRect r;
    r.Init(Coord{VSK_KIND_GK, 3, south, west});
    r.Extend(Coord{VSK_KIND_GK, 3, north, east});
    return Quadrangle::FromRect(r);
}

// Leaves the shared selection function without strategy and not current.
struct SelectionReset {
    ~SelectionReset() {
        GetSelectionFunction().SetStrategy(nullptr);
        MapFunction::Activate(nullptr);
    }
};

} // namespace

TEST(AreaSelectionQuadrangle, CornersGoIntoTheWorldSystemOfTheirMap) {
    FixtureMap map;
    CoordRect pixels;
    pixels.Init(map.Pixel(10, 20));
    pixels.Extend(map.Pixel(110, 70));
    const Quadrangle q = Quadrangle::FromRect(pixels);
    // Top-left, top-right, bottom-right, bottom-left.
    const double expectedPixels[4][2] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].kind, VSK_KIND_MAPPIXEL);
        EXPECT_EQ(q[i].context, map.handle);
        EXPECT_EQ(q[i].x, expectedPixels[i][0]);
        EXPECT_EQ(q[i].y, expectedPixels[i][1]);
    }

    // Kind 0 takes the map's own system: Gauss-Krueger zone 3 (x the northing).
    Quadrangle world;
    ASSERT_TRUE(world.IsEmpty());
    ASSERT_TRUE(world.Assign(q));
    EXPECT_FALSE(world.IsEmpty());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(world[i].kind, VSK_KIND_GK);
        EXPECT_EQ(world[i].context, 3u);
        EXPECT_NEAR(world[i].y, kLeft + expectedPixels[i][0] * kMetres, kMetres);
        EXPECT_NEAR(world[i].x, kTop - expectedPixels[i][1] * kMetres, kMetres);
    }

    // Back to the map's pixels through the bounds.
    CoordRect bounds;
    bounds.kind = VSK_KIND_MAPPIXEL;
    bounds.context = map.handle;
    ASSERT_TRUE(world.GetBounds(bounds));
    EXPECT_NEAR(bounds.minX, 10, 1e-6);
    EXPECT_NEAR(bounds.maxX, 110, 1e-6);
    EXPECT_NEAR(bounds.minY, 20, 1e-6);
    EXPECT_NEAR(bounds.maxY, 70, 1e-6);

    // A corner of a map that is gone keeps its old value; the others are converted.
    Quadrangle broken = q;
    broken[2].context = map.handle + 1000;
    Quadrangle into;
    into[0] = Coord{VSK_KIND_GK, 3, 0, 0};
    EXPECT_FALSE(into.Assign(broken));
    EXPECT_EQ(into[2].kind, 0u) << "kept";
    EXPECT_EQ(into[1].kind, VSK_KIND_GK);
    EXPECT_NEAR(into[1].y, world[1].y, 0.001);
    EXPECT_FALSE(broken.GetBounds(bounds));
}

TEST(AreaSelectionArea, NotificationsAndARefusedCorner) {
    FixtureMap map;
    Area area;
    AreaRecorder recorder(area);
    EXPECT_TRUE(area.IsVisible());
    EXPECT_TRUE(area.IsEmpty());
    CoordRect pixels;
    pixels.Init(map.Pixel(10, 20));
    pixels.Extend(map.Pixel(110, 70));
    Quadrangle broken = Quadrangle::FromRect(pixels);
    broken[3].context = map.handle + 1000;

    struct Step {
        const char* what;
        std::function<bool()> run; // what the call answered, true for none
        bool answer;
        const char* log;
        bool visible;
        bool empty;
    } steps[] = {
        {"clear an empty area", [&] { return area.Clear(), true; }, true, "", true, true},
        {"the same visibility", [&] { return area.SetVisible(true), true; }, true, "", true, true},
        {"hide", [&] { return area.SetVisible(false), true; }, true, "h", false, true},
        {"corners make it visible", [&] { return area.SetCorners(Quadrangle::FromRect(pixels)); },
         true, "vc", true, false},
        {"a corner that fails changes nothing", [&] { return area.SetCorners(broken); }, false, "",
         true, false},
        {"corners again",
         [&] { return area.SetCorners(GkRect(5549000, 3499500, 5548000, 3500500)); }, true, "c",
         true, false},
        {"hide again", [&] { return area.SetVisible(false), true; }, true, "h", false, false},
        {"clear", [&] { return area.Clear(), true; }, true, "c", false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Quadrangle before = area.Corners();
        recorder.log.clear();
        EXPECT_EQ(step.run(), step.answer);
        EXPECT_EQ(recorder.log, step.log);
        EXPECT_EQ(area.IsVisible(), step.visible);
        EXPECT_EQ(area.IsEmpty(), step.empty);
        if (!step.answer) {
            EXPECT_EQ(std::memcmp(&before, &area.Corners(), sizeof before), 0) << "unchanged";
        }
    }
}

TEST(AreaSelectionFunction, SubscriptionsAndRepaintsFollowTheStrategysArea) {
    RepaintCounter mapWindow;
    SelectionReset reset;
    AreaSelection::SelectionFunction& function = GetSelectionFunction();
    Area first, second;
    MapPixelStrategy onFirst(&first), alsoOnFirst(&first), onSecond(&second);
    const Quadrangle somewhere = GkRect(5549000, 3499500, 5548000, 3500500);

    struct Step {
        const char* what;
        std::function<void()> run;
        int repaints;
    } steps[] = {
        {"a visible area", [&] { function.SetStrategy(&onFirst); }, 1},
        {"the same strategy", [&] { function.SetStrategy(&onFirst); }, 0},
        {"the same area", [&] { function.SetStrategy(&alsoOnFirst); }, 1},
        {"its area changes while visible", [&] { first.SetCorners(somewhere); }, 1},
        {"it is hidden", [&] { first.SetVisible(false); }, 1},
        {"it changes while hidden", [&] { first.Clear(); }, 0},
        {"the other area is hidden too",
         [&] {
             second.SetVisible(false);
             function.SetStrategy(&onSecond);
         },
         0},
        {"the old area is not heard any more",
         [&] {
             first.SetVisible(true);
             first.SetCorners(somewhere);
         },
         0},
        {"the new one is", [&] { second.SetVisible(true); }, 1},
        {"activation while visible", [&] { MapFunction::Activate(&function); }, 1},
        {"deactivation while visible", [&] { MapFunction::Activate(nullptr); }, 1},
        {"activation while hidden",
         [&] {
             second.SetVisible(false);
             mapWindow.repaints = 0;
             MapFunction::Activate(&function);
             MapFunction::Activate(nullptr);
         },
         0},
        {"back to a visible area from a hidden one", [&] { function.SetStrategy(&onFirst); }, 1},
        {"no strategy: the visible old area is repainted away",
         [&] { function.SetStrategy(nullptr); }, 1},
        {"no area heard", [&] { first.Clear(); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        mapWindow.repaints = 0;
        step.run();
        EXPECT_EQ(mapWindow.repaints, step.repaints);
    }
}
