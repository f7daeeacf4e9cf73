// Measuring in Talvora started on the sample data set (run under Xvfb): three clicks with
// "Entfernung/Fläche &messen" show the lengths in the dialog, "&Fläche schließen" the area, and
// closing the dialog makes the previous map function current again.

#include "SampleProgram.h"

#include "forms/FrameDialog.h"
#include "map/functions/MapFunctionActions.h"
#include "map/measure/MeasureFrame.h"
#include "map/measure/MeasureFunction.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The Gauss-Krueger point under a client pixel of the main map, in the zone given.
Coord GroundAt(QPoint pixel, DWORD zone) {
    // Kind and zone are set beforehand: they ask for the target system, and the conversion then
    // fills in the point.
    Coord ground{VSK_KIND_GK, zone, 0, 0};
    EXPECT_TRUE(Interface::GetMapWindow()->TransformCoords(
        Coord{VSK_KIND_CLIENTPIXEL, 0, double(pixel.x()), double(pixel.y())}, ground));
    return ground;
}

// Plane distance, which holds only when both points lie in the same zone; the test therefore
// converts its three clicks into one zone.
double Distance(const Coord& a, const Coord& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

QString Metres(double value, const char* unit = " m") {
    return Platform::FromAnsi(Platform::FormatGerman(value, 0)) + QString::fromUtf8(unit);
}

} // namespace

TEST(MeasureWindow, ThreeClicksMeasureAndClosingHandsTheMapBack) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TMapFunctionAction* action = nullptr;
    // Finds the action by the type of its function, so a changed menu text shows up as a failed
    // comparison below and not as a missing action.
    for (auto* candidate : program.module->Basis().findChildren<TMapFunctionAction*>())
        if (dynamic_cast<MeasureFunction*>(candidate->Function()))
            action = candidate;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->MenuPath, "&Funktion|Entfernung/Fläche &messen");
    auto* measure = dynamic_cast<MeasureFunction*>(action->Function());
    ASSERT_NE(measure, nullptr);
    // Remembered before the action is triggered. It has to differ from `measure`, or the check
    // after closing would prove nothing.
    MapFunction* before = MapFunction::Current();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before, measure);

    Interface::GetMapWindow()->ShowMapPage();
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);
    action->trigger();
    ASSERT_EQ(MapFunction::Current(), measure);
    TFrameDialog* dialog = measure->Dialog();
    ASSERT_NE(dialog, nullptr);
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    TMeasureFrame* frame = measure->Frame();

    // Inside the small start map at the top left of the map page.
    const QPoint clicks[] = {{20, 150}, {150, 150}, {150, 30}};
    for (const QPoint& p : clicks)
        QTest::mouseClick(control, Qt::LeftButton, {}, p, 300);
    ASSERT_EQ(measure->Measure().Points().size(), 3u);
    const DWORD zone = measure->Measure().Points().front().context;
    const Coord a = GroundAt(clicks[0], zone), b = GroundAt(clicks[1], zone),
                c = GroundAt(clicks[2], zone);
    const double ab = Distance(a, b), bc = Distance(b, c);
    EXPECT_NEAR(measure->Measure().LastSegment(), bc, 0.01);
    EXPECT_NEAR(measure->Measure().TotalLength(), ab + bc, 0.01);
    // Keeps the length checks from passing on points that collapsed into one, where both lengths
    // would be 0.
    EXPECT_GT(ab, 100);
    EXPECT_EQ(frame->txtLastDist->text(), Metres(measure->Measure().LastSegment()));
    EXPECT_EQ(frame->txtSumDist->text(), Metres(measure->Measure().TotalLength()));
    EXPECT_FALSE(frame->txtArea->isVisible());

    QTest::mouseClick(frame->pshCloseArea, Qt::LeftButton);
    // Trapezoid sum over the three sides, halved; its sign depends on the turning direction, hence
    // the absolute value. For a = (0, 0), b = (0, 4), c = (3, 4) the terms are 0, 0 and -12, which
    // gives 6, the same as 3 * 4 / 2.
    const double area = std::abs((b.y - a.y) * (a.x + b.x) + (c.y - b.y) * (b.x + c.x) +
                                 (a.y - c.y) * (c.x + a.x)) /
                        2;
    EXPECT_NEAR(std::abs(measure->Measure().Area()), area, 1);
    EXPECT_TRUE(frame->txtArea->isVisible());
    EXPECT_EQ(frame->txtArea->text(), Metres(std::abs(measure->Measure().Area()), " m²"));
    // Closing the area adds the side from c back to a, and that is now the last segment instead of
    // bc.
    EXPECT_EQ(frame->txtLastDist->text(), Metres(Distance(c, a)));
    EXPECT_FALSE(frame->pshCloseArea->isVisible());

    dialog->close();
    // Lets work queued by the closing run before the current function is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(MapFunction::Current(), before);
    EXPECT_FALSE(dialog->isVisible());
    program.module.reset();
}
