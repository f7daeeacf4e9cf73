// The "map" links, headless: the reader against the C library's sscanf, and what a clicked link
// does to a recording map window, the timed marker and the browser, which stays on its page.

#include "browser/pages/MapLinks.h"
#include "BmpFiles.h"
#include "RecordingControl.h"
#include "RecordingMapWindow.h"
#include "browser/core/BrowserModule.h"
#include "frame/Basis.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace {

using Modul::MapLinks::MapLink;
using Modul::MapLinks::ReadMapLink;

// The C library's answer in the C locale, whatever the process's locale is.
MapLink Sscanf(const std::string& text) {
    // Made on the first call and kept for all later ones, as each text is compared under each
    // locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale acts on this thread alone and takes precedence over setlocale's process-wide
    // choice. Without it, a German locale would make sscanf expect a decimal comma and stop at the
    // point of "3512345.5".
    const locale_t previous = uselocale(cLocale);
    MapLink link;
    // sscanf stops at the first mismatch and returns how many values it has stored; later fields
    // keep MapLink's defaults. "(3),(1,5),(2)" stores 3 and 1, then meets a comma where ")" is
    // due: count 2.
    link.count = std::sscanf(text.c_str(), "(%d),(%lf),(%lf),(%lf)", &link.entry, &link.easting,
                             &link.northing, &link.zoom);
    // Put back before returning, so that the next ReadMapLink runs under the locale the test has
    // set.
    uselocale(previous);
    // For the empty text sscanf returns EOF, a negative number, which counts here as no values
    // read.
    link.count = std::max(link.count, 0);
    return link;
}

// Plain == would take -0 for 0 and would find NaN unequal to itself, so the sign is compared
// separately and two NaNs count as equal. The texts "(-0)" and "(-NaN)" need this.
bool Same(double a, double b) {
    return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

TEST(MapLinkReader, AgreesWithSscanfInTheCLocaleUnderAnyLocale) {
    const std::string texts[] = {
        "(3),(3512345.5),(5412345.25)",
        "(3),(3512345.5),(5412345.25),(2.5)",
        "(-7),(1e3),(2E-2),(.5)",
        "( 12),(\t1.5),(\n-2.),(+3)",
        "(+1),(5.),(1E+5),(-0)",
        "(2147483647),(1),(2)",
        "(-2147483648),(1),(2)",
        // Exponents without digits, a second point, a point alone, signs twice.
        "(3),(2e),(3)",
        "(3),(2e+),(3)",
        "(3),(1e.5),(3)",
        "(3),(1e5e),(3)",
        "(3),(1e+-5),(3)",
        "(3),(1.5.2),(3)",
        "(3),(.),(3)",
        "(3),(.e5),(3)",
        "(3),(+-1),(3)",
        "(-),(1),(2)",
        // Values that are no numbers, and words that only begin like them.
        "(3),(nan),(1)",
        "(3),(-NaN),(1)",
        "(3),(1),(2),(nan)",
        "(3),(inf),(1)",
        "(3),(INFINITY),(1)",
        "(3),(infin),(1)",
        "(3),(infx),(1)",
        "(3),(nanq),(1)",
        "(3),(nan(1)),(1)",
        "(3),(in),(1)",
        // The literal text around the values.
        "",
        "3,1,2",
        "(3)",
        "(3),(1)",
        "(3) ,(1),(2)",
        "(3),( 1 ),(2)",
        "(x),(1),(2)",
        "(3),(1,5),(2)",
        "(3),(1),(2),(4",
        "(3),(1),(2),(4),(5)",
    };
    // The German locale writes a decimal comma, so a reader that followed the process's locale
    // would differ from sscanf here.
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name)) {
            ADD_FAILURE() << "locale " << name << " is not installed";
            continue;
        }
        for (const std::string& text : texts) {
            const MapLink ours = ReadMapLink(text);
            const MapLink theirs = Sscanf(text);
            EXPECT_EQ(ours.count, theirs.count) << name << " " << text;
            // With different counts the fields were filled to different depths, and the count is
            // already reported.
            if (ours.count != theirs.count)
                continue;
            EXPECT_EQ(ours.entry, theirs.entry) << name << " " << text;
            EXPECT_TRUE(Same(ours.easting, theirs.easting) &&
                        Same(ours.northing, theirs.northing) && Same(ours.zoom, theirs.zoom))
                << name << " " << text << ": " << ours.easting << " " << ours.northing << " "
                << ours.zoom;
        }
    }
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

class MapLinkClick : public ::testing::Test {
protected:
    // Runs once for the suite. The links in the tests rely on the order: entry 1 is KARTE1, entry
    // 2 is KARTE2.
    static void SetUpTestSuite() {
        for (const char* file : {"\\KARTE1.VSK", "\\KARTE2.VSK"}) {
            Modul::Kartenfolge::Info info;
            // Skips the leading backslash: the caption is "KARTE1.VSK", the map file
            // "\KARTE1.VSK".
            info.Caption = file + 1;
            info.MapFile = file;
            Modul::Kartenfolge::AddMapSequenceEntry(info);
        }
    }

    void SetUp() override {
        Quarnet_Browser::ServerSettings.port = 0;
        // Has to be in place before the browser makes its control; control_ then points to the
        // recording one.
        Quarnet_Browser::NewControl = [this](QWidget* owner) {
            control_ = new RecordingControl(owner);
            return control_;
        };
        basis_.SetBaseFolder(dir_.Path());
        browser_.Page().CreateFrame(&owner_);
        Modul::MapLinks::Create();
        browser_.Navigate("About/index.html", false, false);
        // This one page load is the baseline: Click expects the count still to be 1 afterwards.
        ASSERT_EQ(control_->navigated.size(), 1u);
    }

    // Resets the browser's globals, which outlive the fixture; the NewControl lambda holds this
    // fixture's address and must not be called after it is gone.
    void TearDown() override {
        HideMarker();
        Quarnet_Browser::DestroyServer();
        Quarnet_Browser::Schemes.clear();
        Quarnet_Browser::NewControl = {};
        Quarnet_Browser::ServerSettings = {};
    }

    // The marker's timer, owned by the application object.
    QTimer* MarkerTimer() {
        const auto timers = basis_.findChildren<QTimer*>();
        return timers.isEmpty() ? nullptr : timers.front();
    }

    void HideMarker() {
        // A duration of 0 lets the marker run out, but only once events are processed, hence the
        // wait.
        SetTimedMarkerDuration(0);
        EXPECT_TRUE(QTest::qWaitFor([] {
            return TimedPointDynaPainter::Instance().GetState() == TimedPointDynaPainter::kHidden;
        }));
    }

    // Clicks the link: the control asks before it navigates. The browser stays on its page:
    // the navigation is cancelled and nothing else is loaded.
    void Click(const std::string& text) {
        // True from the handler means the navigation is cancelled.
        EXPECT_TRUE(control_->handlers.beforeNavigate("map:" + text, true)) << text;
        EXPECT_EQ(control_->navigated.size(), 1u) << text;
    }

    // Members are destroyed in reverse order: the map window goes first, then the browser, while
    // its owner widget and the application object still exist.
    TestSupport::TempDir dir_;
    Modul::Basis basis_;
    QWidget owner_;
    Modul::Browser browser_{nullptr};
    RecordingControl* control_ = nullptr;
    RecordingMapWindow map_;
};

TEST_F(MapLinkClick, ShowsTheEntryCentredOnThePointWithTheMarkerForFiveSeconds) {
    struct Case {
        std::string link;
        std::string map; // empty: the current map only zooms and centres
        double zoom;
    };
    // Entries 9 and 0 do not exist, so no map is opened. Without a fourth value the zoom stays at
    // the recording window's 3.5; "(0.5)" replaces it.
    const Case cases[] = {
        {"(2),(3512000.5),(5412000.25)", "\\KARTE2.VSK", 3.5},
        {"(1),(3512000.5),(5412000.25),(0.5)", "\\KARTE1.VSK", 0.5},
        {"(9),(3512000.5),(5412000.25)", "", 3.5},
        {"(0),(3512000.5),(5412000.25),(2)", "", 2},
    };
    for (const Case& c : cases) {
        // Hidden before each click, so that kShown below can only come from this link.
        HideMarker();
        map_.calls.clear();
        Click(c.link);
        ASSERT_EQ(map_.calls.size(), 1u) << c.link;
        const auto& call = map_.calls[0];
        EXPECT_EQ(call.map, c.map) << c.link;
        EXPECT_EQ(call.zoom, c.zoom) << c.link;
        ASSERT_TRUE(call.centre) << c.link;
        EXPECT_EQ(call.centre->kind, 1u);
        // The axes swap: the link gives easting, then northing, while Coord keeps the northing in
        // x and the easting in y.
        EXPECT_EQ(call.centre->x, 5412000.25);
        EXPECT_EQ(call.centre->y, 3512000.5);
        EXPECT_EQ(TimedPointDynaPainter::Instance().GetState(), TimedPointDynaPainter::kShown)
            << c.link;
        QTimer* timer = MarkerTimer();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        // In milliseconds. HideMarker has just set the duration to 0, so the click itself must
        // bring the five seconds.
        EXPECT_EQ(timer->interval(), 5000);
    }
}

// Entry, easting and northing are required and must be finite. A zoom may be left out, but one
// that is NaN rejects the whole link, even with a good point.
TEST_F(MapLinkClick, TwoValuesOrAValueThatIsNoNumberDoNothing) {
    for (const char* link :
         {"(2),(3512000)", "(2),(nan),(5412000)", "(2),(3512000),(-nan)", "(2),(3512000),(inf)",
          "(2),(3512000),(5412000),(nan)", "", "3512000,5412000"}) {
        Click(link);
        EXPECT_TRUE(map_.calls.empty()) << link;
        EXPECT_EQ(map_.invalidated, 0) << link;
        EXPECT_EQ(TimedPointDynaPainter::Instance().GetState(), TimedPointDynaPainter::kHidden)
            << link;
    }
}

} // namespace
