// The landscape's topic pages of Talvora started on the sample data set of edition 5 (run under
// Xvfb): each page lists its objects and marks them on the start map, and with the object-click
// function a click on a mountain selects it in its page.

#include "ObjectClickChecks.h"
#include "SampleProgram.h"

#include "map/window/MapWindowInterface.h"
#include "topics/landscape/TopInfoBerge.h"
#include "topics/landscape/TopInfoLandschaft.h"
#include "topics/topinfo/TopInfoFrame.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

TEST(TopicPagesStartup, EachPageListsAndMarksItsObjectsAndAClickSelectsAMountain) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QWidget* window = program.window;
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);

    const struct {
        const char* folder;
        const char* page;
        TTopInfoFrame* (*frame)();
    } pages[] = {
        {"Landschaft", "Naturschutzgebiete", &Modul::Gebiete::Frame},
        {"Landschaft", "Rittersteine", &Modul::Daten_Rittersteine::Frame},
        {"Talvora", "Rettungspunkte", &Modul::Daten_Rettungspunkte::Frame},
        {"Landschaft", "Berge", &Modul::DBrix_Berge::Frame},
    };
    TTopInfoFrame* frame = nullptr;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        ASSERT_TRUE(TestSupport::SelectTab(window, QString::fromLatin1(p.folder)));
        ASSERT_TRUE(TestSupport::SelectTab(window, QString::fromLatin1(p.page)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = p.frame()) != nullptr; }, 5000));
        EXPECT_GT(frame->lstElements->count(), 1);
        EXPECT_TRUE(program.prompts.messages.empty());
        Interface::GetMapWindow()->ShowMapPage();
        Interface::GetMapWindow()->Invalidate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->Layer().Objects().empty(); }, 10000));
    }

    // The mountains page is the last shown: a click on one of its points selects the mountain.
    ASSERT_EQ(frame, Modul::DBrix_Berge::Frame());
    QString hint;
    ASSERT_NO_FATAL_FAILURE(ClickAnObjectOnTheMap(*program.window, *frame, control, hint));
    program.module.reset();
}
