// Talvora started on the sample data set (run under Xvfb): "&Gemeindegrenzen" draws the
// boundaries on the overview map, and a drawing of the page "Landschaft|Topografie" shown by its
// picture appears on the map; showing the page makes the object-click function current again
// when it was current as the page was left.

#include "SampleProgram.h"

#include "map/functions/MapFunctionActions.h"
#include "map/functions/MapFunctions.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"
#include "topics/vector/VectorDataSelectFrame.h"

#include <QMenu>

namespace {

// The item of a submenu of the menu bar, by the three captions; null when there is none.
QAction* SubmenuAction(QMenuBar* bar, const QString& menu, const QString& sub,
                       const QString& item) {
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* inner : top->menu()->actions())
                if (inner->text() == sub && inner->menu())
                    for (QAction* action : inner->menu()->actions())
                        if (action->text() == item)
                            return action;
    return nullptr;
}

int MapPixels(QRgb colour) {
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    return TestSupport::CountPixels(control->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                    colour);
}

} // namespace

TEST(VectorStartup, BoundariesAndAShownDrawingAppearOnTheMap) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Interface::GetMapWindow()->ShowMapPage();
    QCoreApplication::processEvents();
    const QRgb fuchsia = qRgb(255, 0, 255);
    const int before = MapPixels(fuchsia);

    QAction* municipal =
        SubmenuAction(program.window->menuMain(), "&Anzeige", "&Grenzen", "&Gemeindegrenzen");
    ASSERT_NE(municipal, nullptr);
    municipal->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return MapPixels(fuchsia) > before + 2000; }, 10000))
        << MapPixels(fuchsia) << " fuchsia pixels";
    UpdateModularActions();
    EXPECT_TRUE(municipal->isChecked());
    EXPECT_FALSE(
        SubmenuAction(program.window->menuMain(), "&Anzeige", "&Grenzen", "&keine")->isChecked());

    // The page of vector drawings: its first showing makes the object-click function current.
    ASSERT_NE(MapFunction::Current(), nullptr);
    ASSERT_TRUE(TestSupport::SelectTab(program.window, QStringLiteral("Landschaft")));
    ASSERT_TRUE(TestSupport::SelectTab(program.window, QStringLiteral("Topografie")));
    TVectorDataSelectFrame* frame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (frame = program.window->findChild<TVectorDataSelectFrame*>()) != nullptr; },
        5000));
    UpdateModularActions();
    EXPECT_TRUE(GetObjectClickAction()->isChecked());
    ASSERT_EQ(frame->Tree->topLevelItemCount(), 4);
    QTreeWidgetItem* brooks = frame->Tree->topLevelItem(1);
    EXPECT_EQ(brooks->text(0), QString::fromUtf8("Bäche"));
    EXPECT_EQ(frame->Tree->topLevelItem(3)->text(0), "Planung");

    // Shown by its picture: loaded, and its blue brooks are drawn.
    const QRgb blue = qRgb(0, 0x60, 0xFF);
    EXPECT_EQ(MapPixels(blue), 0);
    QTest::mouseClick(frame->Tree->viewport(), Qt::LeftButton, {},
                      frame->Tree->PictureRect(brooks).center());
    EXPECT_EQ(TVectorDataSelectFrame::Visibility(brooks), TVectorDataSelectFrame::kVisible);
    ASSERT_NE(frame->NodeData(brooks), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return MapPixels(blue) > 30; }, 10000))
        << MapPixels(blue) << " blue pixels";

    // Left with the object-click function current, the page makes it current again when it
    // comes back; left with another function, it leaves that one.
    const auto objectClickAfterReturn = [&] {
        // The check marks as the event loop refreshes them before the user's next click.
        UpdateModularActions();
        EXPECT_TRUE(TestSupport::SelectTab(program.window, QStringLiteral("Berge")));
        ActivateDefaultMapFunction();
        EXPECT_TRUE(TestSupport::SelectTab(program.window, QStringLiteral("Topografie")));
        UpdateModularActions();
        return GetObjectClickAction()->isChecked();
    };
    EXPECT_TRUE(objectClickAfterReturn());
    ActivateDefaultMapFunction();
    EXPECT_FALSE(objectClickAfterReturn());
    program.module.reset();
}
