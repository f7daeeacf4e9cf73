// Map functions on a real map page: the activation protocol with its refusals and the actions'
// check marks, the default function, the click-or-rectangle input, zooming, centring and object
// clicks through mouse events, the zoom actions and the modules that create the functions.

#include "map/functions/MapFunctions.h"
#include "map/functions/ClickableLayer.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"

#include "MapPageTest.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A map function that records what happens to it and can refuse to start or to stop.
struct Probe : MapFunction {
    // The log is held by reference and shared by several probes, so the string must be declared
    // before them and outlive them.
    explicit Probe(std::string name, std::string& log) : name(std::move(name)), log(log) {}
    bool CanActivate(MapFunction* previous) override {
        // A false flag refuses without asking the base class. With the flag set, the base decides,
        // and that is how a refusing delegate blocks a probe that is itself willing.
        return start && MapFunction::CanActivate(previous);
    }
    bool Deactivate(MapFunction* next) override {
        // A refusal returns before the log entry and before the base class acts, so a refused
        // switch leaves no trace in the log.
        if (!stop)
            return false;
        log += name + "-";
        return MapFunction::Deactivate(next);
    }
    void Activated(MapFunction* previous) override {
        log += name + "+";
        MapFunction::Activated(previous);
    }
    std::string name;
    std::string& log;
    bool start = true;
    bool stop = true;
};

// Compares the axes one by one and ignores kind and context, so both places must be in the same
// system.
void ExpectSamePlace(const Coord& a, const Coord& b, double metres) {
    EXPECT_NEAR(a.x, b.x, metres);
    EXPECT_NEAR(a.y, b.y, metres);
}

} // namespace

// Two functions exist while the first is both default and current. Destroying it must clear both
// roles at once, because the process-wide pointers would otherwise refer to a dead object.
TEST(MapFunctionProcess, DefaultIsForgottenWhenDestroyed) {
    // Every test destroys the functions it made, so none is left from before.
    ASSERT_EQ(MapFunction::Default(), nullptr);
    ASSERT_EQ(MapFunction::Current(), nullptr);
    std::string log;
    auto first = std::make_unique<Probe>("A", log);
    auto second = std::make_unique<Probe>("B", log);
    EXPECT_EQ(MapFunction::Default(), first.get());
    ASSERT_TRUE(MapFunction::Activate(first.get()));
    first.reset();
    EXPECT_EQ(MapFunction::Current(), nullptr);
    // The second probe is still alive here, yet it does not inherit the default role.
    EXPECT_EQ(MapFunction::Default(), nullptr);
    ActivateDefaultMapFunction(); // nothing to activate, nothing dead used
    EXPECT_EQ(MapFunction::Current(), nullptr);

    second.reset();
    auto third = std::make_unique<Probe>("C", log);
    EXPECT_EQ(MapFunction::Default(), third.get()) << "the next one constructed takes its place";
}

TEST(MapFunctionProcess, ActivationThroughTheActions) {
    Modul::MapWindow module(nullptr);
    Interface::SetMapWindow(&module);
    std::string log;
    // The first constructed is the default function.
    std::vector<std::unique_ptr<TMapFunctionAction>> actions;
    std::vector<Probe*> probes;
    for (const char* name : {"A", "B", "C"}) {
        auto probe = std::make_unique<Probe>(name, log);
        probes.push_back(probe.get());
        actions.push_back(std::make_unique<TMapFunctionAction>(name, std::move(probe)));
    }
    // Constructed after A, B and C, so it does not become the default function.
    Probe refusingDelegate("D", log);
    refusingDelegate.start = false;

    // The steps build on one another: a step starts with the current function and the flags that
    // the ones before left behind, so their order can't be changed freely.
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* log;
        int current; // index, -1 none
    } steps[] = {
        {"ensure", [&] { module.EnsureMapFunction(); }, "A+", 0},
        {"ensure again", [&] { module.EnsureMapFunction(); }, "", 0},
        {"switch", [&] { actions[1]->trigger(); }, "A-B+", 1},
        {"the current again", [&] { actions[1]->trigger(); }, "", 1},
        {"refuses to start",
         [&] {
             // C is asked before B is stopped. Were B stopped first, the log would hold "B-"
             // instead of staying empty.
             probes[2]->start = false;
             actions[2]->trigger();
         },
         "", 1},
        {"refuses to stop",
         [&] {
             probes[1]->stop = false;
             actions[0]->trigger();
         },
         "", 1},
        {"delegate refuses",
         [&] {
             // B may stop again, which leaves the delegate as the sole reason for the refusal: A's
             // own start flag is still true.
             probes[1]->stop = true;
             probes[0]->SetDelegate(&refusingDelegate);
             actions[0]->trigger();
         },
         "", 1},
        {"none", [&] { MapFunction::Activate(nullptr); }, "B-", -1},
        {"ensure after none",
         [&] {
             // Without this A would still refuse. It also drops the pointer to a local that dies
             // before the probes.
             probes[0]->SetDelegate(nullptr);
             module.EnsureMapFunction();
         },
         "A+", 0},
        {"default after finished work",
         [&] {
             // Undoes the refusal from the earlier step. C then replaces A, and the default call
             // brings A back, which gives "A-C+" followed by "C-A+".
             probes[2]->start = true;
             actions[2]->trigger();
             ActivateDefaultMapFunction();
         },
         "A-C+C-A+", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        log.clear();
        step.run();
        // Qt can toggle a checkable action when it is triggered, even if the function then
        // refuses, so the marks are brought in line with the current function before they are
        // compared.
        UpdateModularActions();
        EXPECT_EQ(log, step.log);
        EXPECT_EQ(MapFunction::Current(), step.current < 0 ? nullptr : probes[step.current]);
        // The check marks show the current function and nothing else.
        for (size_t i = 0; i < actions.size(); ++i)
            EXPECT_EQ(actions[i]->isChecked(), int(i) == step.current) << i;
    }
    // Leaving A here writes "A-" into a log that is still alive, and lets the next test start
    // without a current function.
    MapFunction::Activate(nullptr);
}

TEST_F(MapPageTest, ClickOrRectangleInput) {
    struct Recorder : PointRectFunction {
        void OnClick(bool doubleClick) override {
            if (doubleClick)
                log += "double ";
            // The base class turns a click into a call of OnPoint, so without this line no point
            // would reach the log.
            PointRectFunction::OnClick(doubleClick);
        }
        void OnPoint() override {
            log += "point " + std::to_string(Start().x()) + "," + std::to_string(Start().y());
        }
        void OnRect() override {
            log += "rect " + std::to_string(Start().x()) + "," + std::to_string(Start().y()) + " " +
                   std::to_string(End().x()) + "," + std::to_string(End().y());
        }
        bool AcceptRect() override { return accept; }
        std::string log;
        bool accept = true;
    };
    // A side of 2 pixels still counts as a click, reported at the press: 40,30 to 42,40 is 2 by 10
    // and gives "point 40,30". With 3 by 3, from 40,30 to 43,33, it becomes a rectangle. A drag
    // that was larger and ends at 1 by 1 gives neither.
    struct Case {
        const char* what;
        QPoint from;
        std::vector<QPoint> via;
        QPoint to;
        bool accept;
        const char* log;
    } cases[] = {
        {"click", {40, 30}, {}, {40, 30}, true, "point 40,30"},
        {"2 by 10 is a click", {40, 30}, {{41, 35}}, {42, 40}, true, "point 40,30"},
        {"rectangle", {40, 30}, {{45, 35}}, {50, 40}, true, "rect 40,30 50,40"},
        {"dragged backwards", {50, 40}, {{45, 35}}, {40, 30}, true, "rect 50,40 40,30"},
        {"3 by 3 is big enough", {40, 30}, {}, {43, 33}, true, "rect 40,30 43,33"},
        {"grown and shrunk back", {40, 30}, {{60, 50}}, {41, 31}, true, ""},
        {"rectangle not taken", {40, 30}, {{60, 50}}, {70, 60}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder function;
        ASSERT_TRUE(MapFunction::Activate(&function));
        function.accept = c.accept;
        Drag(c.from, c.via, c.to);
        EXPECT_EQ(function.log, c.log);
        EXPECT_FALSE(function.InputRunning());
        MapFunction::Activate(nullptr);
    }

    // The frame is inverted onto the map while dragged and gone after the release.
    Recorder function;
    ASSERT_TRUE(MapFunction::Activate(&function));
    // A deep copy, so that painting into the backing image cannot change the picture compared with
    // later.
    const QImage before = window->Backing().copy();
    Press({40, 30});
    Move({60, 50});
    // The frame runs from 40,30 to 60,50, so 50,30 lies on its top edge and 50,40 inside it.
    EXPECT_NE(window->Backing().pixel(50, 30), before.pixel(50, 30));
    EXPECT_EQ(window->Backing().pixel(50, 40), before.pixel(50, 40)) << "only the frame";
    Move({70, 60});
    // 60,50 was the corner of the old frame and lies inside the new one, so it must have its first
    // colour back.
    EXPECT_EQ(window->Backing().pixel(60, 50), before.pixel(60, 50)) << "the old frame erased";
    Release({70, 60});
    EXPECT_EQ(window->Backing(), before);
    EXPECT_EQ(function.log, "rect 40,30 70,60");

    // The second press of a double-click is a click of its own.
    function.log.clear();
    QTest::mouseClick(Control(), Qt::LeftButton, {}, {20, 20});
    QTest::mouseDClick(Control(), Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(function.log, "point 20,20double point 20,20");

    // Outside a map smaller than the window, a press gives no result.
    function.log.clear();
    module.SetMap(smallPath, 1.0, std::nullopt, true);
    const QPoint outside(kSmallWidth + 20, 20);
    // Guards the case: x is 180 + 20 = 200 and must still be on the control, or the empty log
    // would prove nothing.
    ASSERT_LT(outside.x(), Client().width());
    Drag(outside, {}, outside);
    EXPECT_EQ(function.log, "");
    MapFunction::Activate(nullptr);
}

TEST_F(MapPageTest, ZoomFunction) {
    ZoomFunction zoom;
    ASSERT_TRUE(MapFunction::Activate(&zoom));
    EXPECT_EQ(Control()->cursor().shape(), Qt::BitmapCursor);
    const QSize client = Client();

    // A click zooms out and centres on the clicked point.
    const QPoint click(client.width() / 2 + 30, client.height() / 2 - 20);
    // Taken before the click, since the same pixel shows another place once the map has moved.
    const Coord clicked = WorldAt(click.x(), click.y());
    Drag(click, {}, click);
    EXPECT_DOUBLE_EQ(module.GetZoomFactor(), 0.5);
    // At zoom 0.5 a pixel covers 20 m, so the tolerance is one pixel.
    ExpectSamePlace(Centre(), clicked, 2 * kMetres);

    // At the smallest zoom a click stays there.
    module.SetZoomFactor(0.125, std::nullopt);
    // At 0.125 the map is 2048 * 0.125 = 256 pixels wide, so the click at 50,50 still hits it.
    ASSERT_GT(window->MapSize().width(), 50);
    Drag({50, 50}, {}, {50, 50});
    EXPECT_DOUBLE_EQ(module.GetZoomFactor(), 0.125);

    // A rectangle fills the window in its longer direction, dragged either way.
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
        // The smaller ratio of client to rectangle wins: a quarter of the width and an eighth of
        // the height allow 4 and 8, so the zoom becomes 4.
        double zoom;
    } cases[] = {
        {"forwards", {20, 20}, {20 + client.width() / 4, 20 + client.height() / 8}, 4.0},
        {"backwards", {20 + client.width() / 4, 20 + client.height() / 8}, {20, 20}, 4.0},
        {"taller than wide", {10, 10}, {20, 10 + client.height() / 2}, 2.0},
        // (QTest reads the point 0,0 as the widget's middle.)
        {"the whole window", {1, 1}, {client.width() - 1, client.height() - 1}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts at 1.0, so the expected factor is just the ratio of the sizes.
        module.SetZoomFactor(1.0, std::nullopt);
        const Coord middle = WorldAt((c.from.x() + c.to.x()) / 2.0, (c.from.y() + c.to.y()) / 2.0);
        Drag(c.from, {{(c.from.x() + c.to.x()) / 2, (c.from.y() + c.to.y()) / 2}}, c.to);
        // Integer division and the 2 pixels left out of the whole window shift the result
        // slightly, hence 2 percent.
        EXPECT_NEAR(module.GetZoomFactor(), c.zoom, c.zoom * 0.02);
        ExpectSamePlace(Centre(), middle, kMetres);
    }
}

TEST_F(MapPageTest, CenterFunction) {
    CenterFunction centre;
    ASSERT_TRUE(MapFunction::Activate(&centre));
    EXPECT_EQ(Control()->cursor().shape(), Qt::BitmapCursor);
    const QPoint at(Client().width() / 2 - 50, Client().height() / 2 + 30);
    const Coord clicked = WorldAt(at.x(), at.y());
    QTest::mouseClick(Control(), Qt::LeftButton, {}, at);
    ExpectSamePlace(Centre(), clicked, kMetres);

    // Other buttons do nothing.
    const Coord before = Centre();
    QTest::mouseClick(Control(), Qt::MiddleButton, {}, {10, 10});
    // A pixel is 10 m wide, so a shift by even one pixel would exceed this tolerance.
    ExpectSamePlace(Centre(), before, 0.001);

    // Without a map there is nothing to centre on.
    module.SetMapPath("", true);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, at);
    EXPECT_EQ(MapFunction::Current(), &centre);
}

TEST_F(MapPageTest, ObjectClicksGoToTheLastRegisteredLayerThatAnswers) {
    // A layer with objects in one rectangle; it records the clicks it takes.
    struct Layer : ClickableLayerWithHint {
        Layer(const char* name, QRect area, std::string& clicks)
            : name(name), area(area), clicks(clicks) {}
        bool GetHint(int x, int y, QString& hint) override {
            hint = name;
            // The hint is filled in on a miss too, so the caller has to go by the return value.
            return area.contains(x, y);
        }
        bool Click(int x, int y) override {
            if (!IsHit(x, y))
                return false;
            clicks += name.toStdString();
            return true;
        }
        QString name;
        QRect area;
        std::string& clicks;
    };
    std::string clicks;
    Layer first("erste", QRect(10, 10, 100, 100), clicks);
    Layer second("zweite", QRect(60, 60, 100, 100), clicks);
    MapEventListener plain; // not clickable: passed over
    // The order matters: the areas overlap from 60 to 109, and a click at 80,80 must go to the
    // second layer, which was added later.
    module.Listeners().Add(&first);
    module.Listeners().Add(&second);
    module.Listeners().Add(&plain);

    ObjectClickFunction function;
    ASSERT_TRUE(MapFunction::Activate(&function));
    struct Case {
        QPoint at;
        const char* hint; // none: no object
        const char* taker;
    } cases[] = {
        {{20, 20}, "erste", "erste"},
        {{80, 80}, "zweite", "zweite"},
        {{150, 150}, "zweite", "zweite"},
        {{5, 200}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x());
        Move(c.at);
        if (c.hint) {
            EXPECT_EQ(Control()->toolTip(), c.hint);
            EXPECT_EQ(Control()->cursor().shape(), Qt::PointingHandCursor);
        } else {
            EXPECT_EQ(Control()->toolTip(), "");
            EXPECT_EQ(Control()->cursor().shape(), Qt::ArrowCursor);
        }
        clicks.clear();
        QTest::mouseClick(Control(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(clicks, c.taker);
        clicks.clear();
        QTest::mouseClick(Control(), Qt::MiddleButton, {}, c.at);
        EXPECT_EQ(clicks, c.taker) << "the middle button clicks too";
        clicks.clear();
        QTest::mouseClick(Control(), Qt::RightButton, {}, c.at);
        EXPECT_EQ(clicks, "");
    }

    // Leaving the function clears the hint.
    Move({20, 20});
    ASSERT_FALSE(Control()->toolTip().isEmpty());
    ASSERT_TRUE(MapFunction::Activate(nullptr));
    EXPECT_EQ(Control()->toolTip(), "");
    // The layers are locals while the module belongs to the fixture and outlives them, so they are
    // taken out of its list here.
    module.Listeners().Remove(&first);
    module.Listeners().Remove(&second);
    module.Listeners().Remove(&plain);
}

TEST_F(MapPageTest, ZoomActions) {
    // A relative factor divides the zoom: 1.0 / 0.5 = 2.0. At 8.0 that would be 16.0, above the
    // limit, so the action is disabled; a limit of 0.0 sets no bound and lets 10.0 become 20.0. An
    // absolute factor is itself the new zoom.
    struct Case {
        double factor;
        bool relative;
        double maxZoom;
        double zoom;
        bool enabled;
        double after; // the zoom after executing
    } cases[] = {
        {0.5, true, 8.0, 1.0, true, 2.0},      {0.5, true, 8.0, 8.0, false, 8.0},
        {0.5, true, 0.0, 10.0, true, 20.0},    {2.0, true, 8.0, 1.0, true, 0.5},
        {2.0, true, 8.0, 0.125, false, 0.125}, {1.0, false, 8.0, 8.0, true, 1.0},
        {1.0, false, 8.0, 0.125, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.factor) + " at " + std::to_string(c.zoom));
        module.MaxZoom = c.maxZoom;
        module.SetZoomFactor(c.zoom, std::nullopt);
        ModularZoomAction action(c.factor, c.relative);
        action.Update();
        EXPECT_EQ(action.isEnabled(), c.enabled);
        // Called directly and not through trigger, so the disabled rows show that Execute itself
        // leaves the zoom alone.
        action.Execute();
        EXPECT_DOUBLE_EQ(window->RequestedZoom(), c.after);
    }
}

TEST_F(MapPageTest, AskActionNeedsTheMapWindow) {
    int runs = 0;
    bool allow = false;
    // Adds 1 if the callback receives the fixture's own window, otherwise 0.
    ModularAskAction ask([&](TVaskWindow& w, TMainWindow*) { runs += &w == window; },
                         [&](TVaskWindow&, TMainWindow*) { return allow; });
    ask.Update();
    EXPECT_FALSE(ask.isEnabled());
    allow = true;
    ask.Update();
    EXPECT_TRUE(ask.isEnabled());
    ask.trigger();
    EXPECT_EQ(runs, 1);

    // Without an enable callback the state is left alone.
    ModularAskAction plain([](TVaskWindow&, TMainWindow*) {});
    // A QAction starts enabled, so it is disabled by hand to make an untouched state recognisable.
    plain.setEnabled(false);
    plain.Update();
    EXPECT_FALSE(plain.isEnabled());

    Interface::SetMapWindow(nullptr);
    ask.Update();
    EXPECT_FALSE(ask.isEnabled());
    // Qt ignores a trigger of a disabled action, so the count stays at 1.
    ask.trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MapFunctionModules, CreateRegistersActionsAndFunctions) {
    Modul::Basis basis;
    Modul::MapWindow module(nullptr);
    Interface::SetMapWindow(&module);
    // The order of these calls fixes the default function and the order of the menu and tool bar
    // entries.
    Modul::Function_Center::Create();
    Modul::Function_Zoom::Create();
    Modul::Function_ObjectClick::Create();

    // The menu: captions and groups as the modules registered them.
    QStringList menu;
    for (QAction* item : basis.MainWindow()->menuMain()->actions()) {
        if (item->isSeparator()) {
            menu << "-";
            continue;
        }
        QStringList children;
        if (item->menu())
            for (QAction* child : item->menu()->actions())
                children << (child->isSeparator() ? "-" : child->text());
        menu << item->text() + "{" + children.join(' ') + "}";
    }
    EXPECT_EQ(menu.join(' ').toStdString(),
              "&Funktion{&Zentrieren Z&oomen &Objekt identifizieren -} &Anzeige{&Zoomen -} -");

    // The tool bar: hints by category, each category closed by a separator.
    QStringList toolbar;
    for (QAction* item : basis.MainWindow()->tbToolbar()->actions()) {
        auto* button =
            qobject_cast<QToolButton*>(basis.MainWindow()->tbToolbar()->widgetForAction(item));
        // A separator's widget is no QToolButton, so the cast yields null and it is written as a
        // bar.
        toolbar << (button ? button->defaultAction()->toolTip() : "|");
    }
    EXPECT_EQ(toolbar.join(',').toStdString(),
              "Zentrieren,Ausschnitt vergrößern,Objekt identifizieren,|,Hineinzoomen,"
              "Herauszoomen,Zoom auf 1:1,|");

    // The centre function was constructed first: it is the default.
    module.EnsureMapFunction();
    EXPECT_NE(dynamic_cast<CenterFunction*>(MapFunction::Current()), nullptr);
    ASSERT_NE(GetObjectClickAction(), nullptr);
    ExecuteObjectClickAction();
    EXPECT_EQ(MapFunction::Current(), GetObjectClickAction()->Function());
    UpdateModularActions();
    EXPECT_TRUE(GetObjectClickAction()->isChecked());

    // Without a caption a function action stays out of the menu.
    TMapFunctionAction hidden("", nullptr);
    EXPECT_TRUE(hidden.MenuPath.isEmpty());
    MapFunction::Activate(nullptr);
}
