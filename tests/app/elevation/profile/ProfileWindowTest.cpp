// The height profile in Talvora started on the sample data set (run under Xvfb): the function
// "&Höhenprofil" shows the profile of a line clicked on the map, with heights from the sample
// elevation maps, and follows added, moved and deleted points.

#include "SampleProgram.h"

#include "elevation/profile/DHMDialog.h"
#include "elevation/profile/DHMProfileFunction.h"
#include "map/functions/MapFunctionActions.h"
#include "map/measure/DeletePopup.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"
#include "startup/editiondata/EditionData.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The profile's pixels in the pen's colour inside the plot.
int LinePixels(TDHMDialog& dialog) {
    QCoreApplication::processEvents();
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const RECT& p = dialog.DrawnData().chart;
    int n = 0;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left + 1; x < p.right; ++x)
            n += image.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

} // namespace

TEST(ProfileWindow, TheProfileFollowsALineClickedOnTheMap) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TMapFunctionAction* action = nullptr;
    for (auto* candidate : program.module->Basis().findChildren<TMapFunctionAction*>())
        if (dynamic_cast<DHMProfileFunction*>(candidate->Function()))
            action = candidate;
    ASSERT_NE(action, nullptr);
    auto* function = static_cast<DHMProfileFunction*>(action->Function());
    MapFunction* before = MapFunction::Current();

    action->trigger();
    ASSERT_EQ(MapFunction::Current(), function);
    TDHMDialog* dialog = function->Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), "Höhenprofil");
    dialog->Path().SetPenColor(0x0000FF);
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);

    // Around the edition's start centre, where the sample elevation maps have heights, with
    // the map zoomed in as far as it goes.
    const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
    const Coord start{VSK_KIND_GK, 0, edition.StartX, edition.StartY};
    Interface::GetMapWindow()->SetZoomFactor(8, start);
    QCoreApplication::processEvents();
    const auto pixelOf = [&](double north, double east) {
        Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
        EXPECT_TRUE(Interface::GetMapWindow()->TransformCoords(
            Coord{VSK_KIND_GK, 0, start.x + north, start.y + east}, pixel));
        return QPoint(int(pixel.x), int(pixel.y));
    };
    const QPoint points[] = {pixelOf(-1500, -1500), pixelOf(300, 0), pixelOf(1500, 1500)};
    for (const QPoint& p : points)
        ASSERT_TRUE(control->rect().adjusted(5, 5, -5, -5).contains(p)) << p.x() << "," << p.y();
    ASSERT_GT(points[1].x() - points[0].x(), 20);
    for (const QPoint& p : points)
        QTest::mouseClick(control, Qt::LeftButton, {}, p, 300);
    ASSERT_EQ(dialog->Path().Points().size(), 3u);
    EXPECT_GT(LinePixels(*dialog), 50) << "the sample data set has heights there";
    const DHM_Point second = dialog->Path().Points()[1];

    // Moved: the point follows.
    QTest::mousePress(control, Qt::LeftButton, {}, points[1], 300);
    QTest::mouseMove(control, points[1] + QPoint(-12, 0));
    QTest::mouseRelease(control, Qt::LeftButton, {}, points[1] + QPoint(-12, 0));
    ASSERT_EQ(dialog->Path().Points().size(), 3u);
    EXPECT_LT(dialog->Path().Points()[1].x, second.x) << "moved west";

    // Deleted: the profile is the rest.
    QTest::mouseClick(control, Qt::RightButton, {}, points[2], 300);
    TUD2_DeletePopup& popup = TUD2_DeletePopup::Shared();
    ASSERT_TRUE(popup.Menu->isVisible());
    ASSERT_TRUE(popup.RemovePoint->isVisible());
    popup.Menu->hide();
    popup.RemovePoint->trigger();
    EXPECT_EQ(dialog->Path().Points().size(), 2u);
    EXPECT_GT(LinePixels(*dialog), 20);

    dialog->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(MapFunction::Current(), MapFunction::Default());
    EXPECT_EQ(MapFunction::Current(), before);
    program.module.reset();
}
