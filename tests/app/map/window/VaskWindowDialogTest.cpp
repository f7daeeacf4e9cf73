// The map control's dimmer and layer dialogs: a confirmed change repaints the map.

#include "map/window/VaskWindow.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "VskFixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searches all descendants and compares the label exactly, so a dialog without a button labelled
// "OK" gets no click and stays unconfirmed.
void ClickOk(QDialog& dialog) {
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("OK"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

} // namespace

TEST(VaskWindowDialogs, AConfirmedChangeRepaintsTheMap) {
    TestSupport::TempDir dir;
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(64, 48, 8, 7);
    spec.layers = {{0x0F, 1, 15, "Gelände"}, {0xF0, 16, 240, "Gewässer"}};
    const std::string path = (dir.Path() / "karte.vsk").string();
    ASSERT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));

    TVaskWindow window{nullptr};
    window.resize(200, 150);
    window.show();
    AnsweringPromptService prompts;
    EXPECT_TRUE(window.QueryAskLayerActivation());
    EXPECT_FALSE(window.AskDimmer(&window)); // no map, no dialog
    EXPECT_EQ(prompts.dialogQuestions, 0);

    window.SetMapFile(path, 1.0, std::nullopt);
    // Delivers the paints still pending from show() and the new map before the hook is set, so the
    // counter sees only what the dialogs cause.
    QCoreApplication::processEvents();
    int paints = 0;
    window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct&) { ++paints; };

    const auto setDimmerTo = [](int value) {
        // The value is captured by copy because the action runs later, after setDimmerTo has
        // returned.
        return [value](QDialog& dialog) {
            dialog.findChild<QScrollBar*>()->setValue(value);
            ClickOk(dialog);
        };
    };
    // Each action answers one dialog and must be queued before the call that opens it. 255 is the
    // value already set, so even OK counts as no change: false and no paint.
    prompts.dialogActions.push_back(setDimmerTo(255)); // unchanged
    EXPECT_FALSE(window.AskDimmer(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);

    prompts.dialogActions.push_back(setDimmerTo(128));
    EXPECT_TRUE(window.AskDimmer(&window));
    EXPECT_EQ(window.GetDimmerValue(), 128);
    // Repaints arrive through the event loop, and Qt may merge them, hence "more than none"
    // instead of an exact number.
    QCoreApplication::processEvents();
    EXPECT_GT(paints, 0);

    // Without the reset the dimmer's paints would satisfy the check below.
    paints = 0;
    prompts.dialogActions.push_back([](QDialog& dialog) {
        dialog.findChild<QListWidget*>()->item(1)->setSelected(false);
        ClickOk(dialog);
    });
    EXPECT_TRUE(window.AskLayerActivation(&window));
    // Row 0 stays selected and keeps bit 0; deselecting row 1 clears bit 1, which leaves 1.
    EXPECT_EQ(VSK_GetLayerActivation(window.Map()), 1u);
    QCoreApplication::processEvents();
    EXPECT_GT(paints, 0);
}

// The dialogs open centred on the window that asks for them (the map window without one), not
// somewhere on the screen away from the map.
TEST(VaskWindowDialogs, OpenCentredOnTheirOwner) {
    TestSupport::TempDir dir;
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(64, 48, 8, 7);
    const std::string path = (dir.Path() / "karte.vsk").string();
    ASSERT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
    QWidget form;
    form.setGeometry(60, 40, 600, 420);
    TVaskWindow window{&form};
    // Off-centre on purpose: in the form's coordinates its centre is (449, 289) and the form's is
    // (299, 209), 230 apart in Manhattan length, so a dialog centred on the wrong one cannot pass
    // the tolerance of 2.
    window.setGeometry(330, 200, 240, 180);
    form.show();
    window.SetMapFile(path, 1.0, std::nullopt);
    AnsweringPromptService prompts;

    const auto centre = [](const QWidget& w) { return w.mapToGlobal(w.rect().center()); };
    for (QWidget* owner : {static_cast<QWidget*>(&form), static_cast<QWidget*>(nullptr)}) {
        const QPoint expected = centre(owner ? *owner : window);
        for (const bool dimmer : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (owner ? "form" : "none") << (dimmer ? " dimmer" : " layers"));
            QPoint shown;
            prompts.dialogActions.push_back([&](QDialog& dialog) {
                // Read while the dialog is open; a top-level window's geometry is in screen
                // coordinates, like the expected point. Rejecting then makes either call return
                // false.
                shown = dialog.geometry().center();
                dialog.reject();
            });
            EXPECT_FALSE(dimmer ? window.AskDimmer(owner) : window.AskLayerActivation(owner));
            EXPECT_LE((shown - expected).manhattanLength(), 2)
                << shown.x() << "," << shown.y() << " in place of " << expected.x() << ","
                << expected.y();
        }
    }
}
