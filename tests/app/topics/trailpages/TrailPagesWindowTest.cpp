// The trail pages of Talvora started on the sample data set (run under Xvfb): a trail chosen in
// the hiking page shows on the map with its markers, the walk runs on the map and the profile's
// marker follows it; a click on a cycling trail on the map selects it in the cycling page.

#include "ObjectClickChecks.h"
#include "SampleProgram.h"

#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/Text.h"
#include "topics/trailpages/TrailModules.h"
#include "topics/trailpages/WegAni2Frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage MapPicture() {
    return Interface::GetMapWindow()->GetVaskWindow()->Backing().convertToFormat(
        QImage::Format_RGB32);
}

TWegAni2Frame* ShowPage(QWidget* window, const char* page, TWegAni2Frame* (*frame)()) {
    EXPECT_TRUE(TestSupport::SelectTab(window, QStringLiteral("Freizeit")));
    EXPECT_TRUE(TestSupport::SelectTab(window, QString::fromUtf8(page)));
    TWegAni2Frame* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (found = frame()) != nullptr; }, 5000));
    return found;
}

} // namespace

TEST(TrailPagesWindow, ATrailWalksOnTheMapAndACyclingTrailIsClickedThere) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);

    TWegAni2Frame* hiking = ShowPage(program.window, "Wanderwege", &Modul::Wanderweg::GetFrame);
    ASSERT_NE(hiking, nullptr);
    QListWidget* list = hiking->TopicFrame().lstElements;
    const QList<QListWidgetItem*> items = list->findItems("Flussuferweg", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    list->scrollToItem(items[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items[0]).center());
    ASSERT_EQ(hiking->SelectedTrailName(), "Flussuferweg");
    EXPECT_EQ(hiking->lstVon->count(), 4);
    ASSERT_GT(hiking->Selected().GetPointCount(), 100u);

    // The trail in its colour with the red start and the green end, around the start point,
    // on the start map zoomed in.
    Interface::GetMapWindow()->ShowMapPage();
    Coord start;
    ASSERT_TRUE(hiking->Selected().GetPoint(0, start));
    Interface::GetMapWindow()->SetZoomFactor(8, start);
    const QRgb trail = qRgb(0, 90, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestSupport::CountPixels(MapPicture(), trail) > 100; },
                                10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TestSupport::CountPixels(MapPicture(), qRgb(255, 0, 0)) > 20; }, 5000));

    // The walk at full speed, with the profile open.
    TestSupport::SelectTab(program.window, QStringLiteral("Wanderwege"));
    QTest::mouseClick(hiking->chkShowDHM, Qt::LeftButton);
    Wanderweg::DHMDialog* profile = hiking->ProfileDialog();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(profile));
    hiking->trSpeed->setValue(100);
    QTest::mouseClick(hiking->chkAnimate, Qt::LeftButton);
    ASSERT_TRUE(hiking->Painter().IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hiking->Painter().Position() > 2000; }, 20000));
    EXPECT_GT(TestSupport::CountPixels(MapPicture(), qRgb(255, 0, 255)), 100);
    // The profile's red marker follows the walker along the chart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return profile->Marker() != QPoint(); }, 5000));
    const int walked = profile->Marker().x();
    EXPECT_TRUE(QTest::qWaitFor([&] { return profile->Marker().x() > walked; }, 10000));
    QTest::mouseClick(hiking->chkAnimate, Qt::LeftButton);
    EXPECT_FALSE(hiking->Painter().IsRunning());
    EXPECT_NEAR(profile->Position(), hiking->Painter().GetFraction(), 1e-9);
    EXPECT_GT(profile->Position(), 0);
    // Drawn where the walked fraction lies along the chart: after the walk stopped and after a
    // jump, which puts the walker and the profile's place at the fraction.
    const auto chartX = [&](double fraction) {
        const RECT& chart = profile->DrawnData().chart;
        return chart.left + fraction * (chart.right - chart.left);
    };
    for (const double jump : {-1.0, 0.5}) {
        if (jump >= 0)
            hiking->Jump(jump);
        const double fraction = profile->Position();
        EXPECT_DOUBLE_EQ(hiking->Painter().GetFraction(), fraction);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(profile->Marker().x() - chartX(fraction)) <= 1; }, 5000))
            << fraction << ": " << profile->Marker().x();
        EXPECT_GT(TestSupport::RedPixelsAround(profile, profile->Marker()), 40);
    }
    EXPECT_DOUBLE_EQ(profile->Position(), 0.5);

    // A cycling trail clicked on the map is selected in the cycling page, not the hiking page.
    TWegAni2Frame* cycling =
        ShowPage(program.window, "Radwanderwege", &Modul::Radwanderweg::GetFrame);
    ASSERT_NE(cycling, nullptr);
    cycling->TopicFrame().cmbShow->setCurrentIndex(cycling->TopicFrame().cmbShow->count() - 1);
    cycling->TopicFrame().cmbShow->activated(cycling->TopicFrame().cmbShow->currentIndex());
    Interface::GetMapWindow()->ShowMapPage();
    Interface::GetMapWindow()->Invalidate();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !cycling->TopicFrame().Layer().Objects().empty(); }, 10000));
    QString hint;
    ASSERT_NO_FATAL_FAILURE(
        ClickAnObjectOnTheMap(*program.window, cycling->TopicFrame(), control, hint));
    EXPECT_EQ(Platform::FromAnsi(cycling->SelectedTrailName()), hint);
    EXPECT_GT(cycling->Selected().GetPointCount(), 0u);
    EXPECT_GT(cycling->lstVon->count(), 0);
    EXPECT_EQ(hiking->SelectedTrailName(), "Flussuferweg");
    program.module.reset();
}
