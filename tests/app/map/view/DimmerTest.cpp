// The dimmer actions: the new value of each, their enabled states, and the dialog action that
// runs the engine's dimmer dialog.

#include "map/view/Dimmer.h"
#include "map/window/VaskWindow.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "MapWindowStub.h"
#include "NullMapWindow.h"
#include "VskFixture.h"
#include "frame/Basis.h"

#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the times the map page is shown.
class CountingMapWindow : public MapWindowStub {
public:
    using MapWindowStub::MapWindowStub;
    // Counts, then passes on the stub's result, so an action gets the same control as with the
    // plain stub.
    TVaskWindow* ShowMapPage() override {
        ++shown;
        return MapWindowStub::ShowMapPage();
    }
    int shown = 0;
};

class Dimmer : public ::testing::Test {
protected:
    // Loads a small map into the window. EXPECT_TRUE is used because ASSERT_TRUE returns from the
    // function, which a constructor does not allow.
    Dimmer() {
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(64, 48, 8, 7);
        const auto path = dir.Path() / "karte.vsk";
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
        window.SetMapFile(path, 1.0, std::nullopt);
    }

    // The registered action with that caption.
    TModularAction* Action(const QString& caption) {
        // Finds only actions that are children of basis, and answers null if none has the caption,
        // so callers check the result first.
        for (auto* action : basis.findChildren<TModularAction*>())
            if (action->toolTip() == caption)
                return action;
        return nullptr;
    }

    // Declared before the window and so destroyed after it: the directory outlives the window
    // showing its map.
    TestSupport::TempDir dir;
    Modul::Basis basis;
    TVaskWindow window{nullptr};
};

TEST_F(Dimmer, EachActionMakesItsValueAndIsEnabledOnlyWhenItWouldChangeIt) {
    CountingMapWindow mapWindow(window);
    // The new value is value * factor + offset, cut to a whole number and limited to 255: 204 *
    // 0.8 = 163.2 gives 163, 1 * 0.8 gives 0, and 250 * 0.5 + 200 = 325 gives 255.
    const struct {
        double factor;
        int offset;
        int start;
        std::vector<int> values; // after each execution
        bool enabledAtTheEnd;
    } cases[] = {
        {0.8, 0, 255, {204, 163, 130, 104}, true},
        {0.8, 0, 1, {0, 0}, false},
        {0, 255, 0, {255, 255}, false},
        {0, 255, 130, {255}, false},
        {0.5, 200, 100, {250, 255}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.factor << " " << c.offset << " from " << c.start);
        ModularDimmerAction action(c.factor, c.offset);
        window.SetDimmerValue(c.start);
        mapWindow.shown = 0;
        for (int value : c.values) {
            action.trigger();
            EXPECT_EQ(window.GetDimmerValue(), value);
        }
        // Every execution shows the map page, even one that leaves the value as it was.
        EXPECT_EQ(mapWindow.shown, int(c.values.size()));
        // Update waits until the loop is done: it would disable an action that changes nothing,
        // and trigger does nothing on a disabled action.
        action.Update();
        EXPECT_EQ(action.isEnabled(), c.enabledAtTheEnd);
    }
}

TEST_F(Dimmer, WithoutAMapControlNothingIsDimmed) {
    NullMapWindow none;
    ModularDimmerAction action(0.8, 0);
    action.Update();
    EXPECT_FALSE(action.isEnabled());
    action.trigger();
    // 255 is the value the window starts with; a dimming by 0.8 would have made it 204.
    EXPECT_EQ(window.GetDimmerValue(), 255);
}

TEST_F(Dimmer, TheModuleRegistersTheDialogAndTheTwoToolButtons) {
    MapWindowStub mapWindow(window);
    Modul::View_Dimmer::Create();
    TModularAction* ask = Action(QStringLiteral("Abdunkeln (per Dialog)"));
    TModularAction* darker = Action(QStringLiteral("Abdunkeln (um 20%)"));
    TModularAction* full = Action(QStringLiteral("Volle Helligkeit"));
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(darker, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(ask->MenuPath, QStringLiteral("&Anzeige|(CAT_VIEW_MAP)|&Abdunkeln..."));
    for (TModularAction* action : {ask, darker, full}) {
        EXPECT_EQ(action->ToolbarCategory, QStringLiteral("CAT_VIEW"));
        EXPECT_FALSE(action->ToolbarBitmap.isNull());
    }
    EXPECT_TRUE(darker->MenuPath.isEmpty());
    EXPECT_TRUE(full->MenuPath.isEmpty());

    // The dialog action is always enabled and runs the engine's dialog, which the test answers.
    window.SetDimmerValue(255);
    // The states are recomputed on request. At 255 full brightness would change nothing, while
    // darkening would give 204.
    UpdateModularActions();
    EXPECT_TRUE(ask->isEnabled());
    EXPECT_TRUE(darker->isEnabled());
    EXPECT_FALSE(full->isEnabled());
    AnsweringPromptService prompts;
    // The answer is queued before the trigger, because the dialog is answered while trigger is
    // still running.
    prompts.dialogActions.push_back([](QDialog& dialog) {
        dialog.findChild<QScrollBar*>()->setValue(90);
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("OK"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    ask->trigger();
    EXPECT_EQ(prompts.dialogQuestions, 1);
    EXPECT_EQ(window.GetDimmerValue(), 90);
    UpdateModularActions();
    EXPECT_TRUE(ask->isEnabled());
    // At 90 full brightness would change the value again, so the action is back.
    EXPECT_TRUE(full->isEnabled());
    full->trigger();
    EXPECT_EQ(window.GetDimmerValue(), 255);
}

} // namespace
