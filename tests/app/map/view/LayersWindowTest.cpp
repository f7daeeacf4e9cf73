// The layer dialog in the started program on the sample data set (run under Xvfb): locked on the
// overview map, open on the main many-layer map, where switching a layer off changes the map.

#include "LayerTreeDump.h"
#include "SampleProgram.h"

#include "frame/Paths.h"
#include "map/sequence/Kartenfolge.h"
#include "map/view/LayerFrame.h"
#include "map/view/ManyLayersInfo.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QAction* FindAction(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = FindAction(action->menu()->actions(), text))
                return inner;
    }
    return nullptr;
}

int WhitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 255, 255);
    return count;
}

} // namespace

TEST(LayersWindow, LockedOnTheOverviewMapAndSwitchingTheMainMapsLayers) {
    // The test program does not lie beside the engine as the program does.
    ManyLayersInfo::OverrideLibraryForTesting(VASKVIEW32_LIBRARY);
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QAction* layers = FindAction(program.window->menuMain()->actions(), "&Folien...");
    ASSERT_NE(layers, nullptr);

    ASSERT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 2);
    UpdateModularActions();
    EXPECT_FALSE(layers->isEnabled());

    // A map outside the sequence has no lock.
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    mapWindow->SetMapPath(Singletons::Paths::Instance().GetMapDir() + "Nav_250.VSK", true);
    ASSERT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 0);
    UpdateModularActions();
    EXPECT_TRUE(layers->isEnabled());

    Modul::Kartenfolge::ExecuteMapSequenceEntry(3);
    UpdateModularActions();
    EXPECT_TRUE(layers->isEnabled());
    QWidget* viewport = mapWindow->GetVaskWindow()->viewport();
    // The part of the control the map covers.
    const QSize map = mapWindow->GetVaskWindow()->MapSize().boundedTo(viewport->size());
    const int mapPixels = map.width() * map.height();
    ASSERT_GT(mapPixels, 10000);
    QImage before;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            before = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return WhitePixels(before) < mapPixels / 4;
        },
        5000));

    program.prompts.dialogActions.push_back([](QDialog& dialog) {
        auto* frame = dialog.findChild<TLayerFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Dump(frame->Root()),
                  "Karte*(Beschriftung* Linien*(Straßen* Höhenlinien*) Gelände*)");
        const auto found = frame->Tree->findItems(QStringLiteral("Gelände"),
                                                  Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(frame->Tree->viewport(), Qt::LeftButton, {},
                          frame->Tree->StateIconRect(found.front()).center());
        QTest::mouseClick(frame->btnOK, Qt::LeftButton);
    });
    layers->trigger();
    EXPECT_EQ(program.prompts.dialogQuestions, 1);
    // Without the terrain, lines and labels stand on white.
    QImage after;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            after = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return WhitePixels(after) > mapPixels / 2;
        },
        5000));
    EXPECT_NE(after, before);

    ManyLayersInfo::OverrideLibraryForTesting(nullptr);
}
