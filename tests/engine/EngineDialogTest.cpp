// The layer and dimmer dialogs, worked with real key and mouse events through the prompt
// service.

#include "EngineDialogs.h"
#include "EngineTestSupport.h"

#include "AnsweringPromptService.h"
#include "WindowChecks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

// Finds a button by its exact visible text and returns null when the dialog has none with that
// text, so callers must check the result.
QPushButton* Button(QDialog& dialog, const QString& text) {
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Sends a real left click to the button with this text. A missing button is a fatal failure, but
// ASSERT_NE returns from this helper only: the calling dialog action goes on after it.
void Click(QDialog& dialog, const QString& text) {
    QPushButton* button = Button(dialog, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// A map of two palette layers, both shown; map files name them in Windows-1252.
struct LayeredMap {
    // The byte \xE4 is "ä" in Windows-1252, so the dialog has to decode it before it can show
    // "Gelände" and "Gewässer". When the map can't be opened, the handle stays 0, which is why
    // each test asserts it first.
    LayeredMap() {
        auto spec = Spec(Form::C, Coding::Raw, 8, 32, 16);
        spec.layers = {{0x0F, 1, 15, "Gel\xE4nde"}, {0xF0, 16, 240, "Gew\xE4sser"}};
        map = VSK_Open(Save(dir, VskFixture::Write(spec).bytes).c_str());
    }
    // The destructor body runs before the members are destroyed, so the map is closed while its
    // folder object still exists.
    ~LayeredMap() { VSK_Close(map); }
    TestSupport::TempDir dir;
    VSK_MapHandle map = 0;
};

} // namespace

// The mask holds one bit per layer, the first layer in bit 0. Both layers shown give 3 (binary
// 11); with the first one deselected, 2 (binary 10) remains.
TEST(EngineDialogs, LayerDialogSetsTheMaskOnlyWhenConfirmedWithAChange) {
    LayeredMap m;
    ASSERT_NE(m.map, 0u);
    AnsweringPromptService prompts;
    QString title;
    QStringList names;
    // Each action is queued before the call that opens its dialog and runs while that dialog is
    // open. It may capture locals by reference because they outlive the call.
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* list = dialog.findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
            EXPECT_TRUE(list->item(i)->isSelected());
        }
        Click(dialog, QStringLiteral("OK"));
    });
    // OK without a changed selection answers FALSE, just as cancelling does.
    EXPECT_FALSE(VSK_AskLayerActivation(m.map, 0));
    EXPECT_EQ(title, QStringLiteral("Folien auswählen"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Gelände"), QStringLiteral("Gewässer")}));

    // Deselecting the first layer and cancelling leaves the map alone; confirming sets it.
    const auto deselectFirst = [](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        const QRect first = list->visualItemRect(list->item(0));
        // visualItemRect gives coordinates of the list's viewport, so the click goes to the
        // viewport and not to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    };
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        deselectFirst(dialog);
        Click(dialog, QStringLiteral("Abbrechen"));
    });
    EXPECT_FALSE(VSK_AskLayerActivation(m.map, 0));
    EXPECT_EQ(VSK_GetLayerActivation(m.map), 3u);
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        deselectFirst(dialog);
        Click(dialog, QStringLiteral("OK"));
    });
    EXPECT_TRUE(VSK_AskLayerActivation(m.map, 0));
    EXPECT_EQ(VSK_GetLayerActivation(m.map), 2u);
    // Three calls with a valid map, three dialogs: the unchanged OK and the cancelled change count
    // as questions too.
    EXPECT_EQ(prompts.dialogQuestions, 3);
}

TEST(EngineDialogs, DimmerStepsStayWithinTheRangeAndApplyOnConfirmation) {
    LayeredMap m;
    ASSERT_NE(m.map, 0u);
    AnsweringPromptService prompts;
    // A page step moves by 16 and a line step by 1, both held within 0 to 255. From 10 a page down
    // would reach -6 and stops at 0; from 245 a page up would reach 261 and stops at 255; from 100
    // the same steps give 84 and 116.
    const struct {
        int start;
        QStyle::SubControl part;
        int expected;
    } cases[] = {
        {10, QStyle::SC_ScrollBarSubPage, 0},   {245, QStyle::SC_ScrollBarAddPage, 255},
        {100, QStyle::SC_ScrollBarSubPage, 84}, {100, QStyle::SC_ScrollBarAddPage, 116},
        {0, QStyle::SC_ScrollBarSubLine, 0},    {255, QStyle::SC_ScrollBarAddLine, 255},
        {100, QStyle::SC_ScrollBarSubLine, 99}, {100, QStyle::SC_ScrollBarAddLine, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " part " << c.part);
        // Every case sets its own start, since the one before left its confirmed value in the map.
        VSK_SetDimmer(m.map, c.start);
        QString shown;
        prompts.dialogActions.push_back([&](QDialog& dialog) {
            auto* bar = dialog.findChild<QScrollBar*>();
            EXPECT_EQ(bar->value(), c.start);
            TestSupport::ClickScrollBarPart(*bar, c.part);
            EXPECT_EQ(VSK_GetDimmer(m.map), c.start); // not before confirmation
            EXPECT_EQ(bar->value(), c.expected);
            // The brightness label is recognised by its trailing percent sign. Its text is copied
            // before OK is clicked, while the dialog is still open, and compared after the call
            // has returned.
            QLabel* percent = nullptr;
            for (auto* label : dialog.findChildren<QLabel*>()) {
                if (label->text().endsWith('%'))
                    percent = label;
            }
            ASSERT_NE(percent, nullptr);
            shown = percent->text();
            Click(dialog, QStringLiteral("OK"));
        });
        // The answer tells whether the value changed, not whether OK was clicked: a line down from
        // 0 stays at 0 and answers FALSE, although it was confirmed.
        EXPECT_EQ(VSK_AskDimmer(m.map, 0), c.start != c.expected ? TRUE : FALSE);
        EXPECT_EQ(VSK_GetDimmer(m.map), c.expected);
        EXPECT_EQ(shown, Engine::DimmerDialog::PercentText(c.expected));
    }
    // Cancelled after a change: the map keeps its dimmer.
    VSK_SetDimmer(m.map, 100);
    // The page step takes the bar from 100 to 84, but after cancelling the map must still answer
    // 100.
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Abdunkeln"));
        TestSupport::ClickScrollBarPart(*dialog.findChild<QScrollBar*>(),
                                        QStyle::SC_ScrollBarSubPage);
        Click(dialog, QStringLiteral("Abbrechen"));
    });
    EXPECT_FALSE(VSK_AskDimmer(m.map, 0));
    EXPECT_EQ(VSK_GetDimmer(m.map), 100);
    // No handle, no dialog.
    EXPECT_FALSE(VSK_AskDimmer(0, 0));
    EXPECT_FALSE(VSK_AskLayerActivation(0, 0));
}

// Every control's German text fits the width the dialog gives it in the platform's font: the
// buttons' with the style's margins, the brightness at its widest ("100.0%").
TEST(EngineDialogs, TextsFitTheirControls) {
    LayeredMap m;
    ASSERT_NE(m.map, 0u);
    VSK_SetDimmer(m.map, 255);
    AnsweringPromptService prompts;
    int checked = 0;
    // Serves both dialogs: it measures whatever buttons and labels it finds and adds them to one
    // shared count.
    const auto measure = [&](QDialog& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            const QFontMetrics metrics(button->font());
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + 2 * margin, button->width())
                << button->text().toStdString();
            EXPECT_LE(metrics.height(), button->height()) << button->text().toStdString();
            // geometry() is relative to the parent widget, so it can be compared with the dialog's
            // own rectangle for controls placed directly on the dialog.
            EXPECT_TRUE(dialog.rect().contains(button->geometry()));
            ++checked;
        }
        for (auto* label : dialog.findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            // contentsRect leaves out the label's frame and margins, which is the room the text
            // really has.
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
            EXPECT_TRUE(dialog.rect().contains(label->geometry()));
            ++checked;
        }
        // Rejecting closes the dialog, so the asking call can return without applying anything.
        dialog.reject();
    };
    prompts.dialogActions.push_back(measure);
    VSK_AskDimmer(m.map, 0);
    prompts.dialogActions.push_back(measure);
    VSK_AskLayerActivation(m.map, 0);
    // The sum over both dialogs. Without it the test would pass when no control was found and
    // nothing was measured.
    EXPECT_EQ(checked, 6);
}

// The text is padded on the left to six characters. Level 128 is 128 / 255 = 50.196 percent, shown
// as " 50.2%" with one leading space; level 0 gets two.
TEST(EngineDialogs, PercentTextUsesAPointInEveryLocale) {
    // Copied into a string because a later setlocale call may overwrite the text its pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const QLocale previousQt;
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        // The C library and Qt keep separate default locales, so both are switched; a German one
        // would otherwise bring in a decimal comma.
        std::setlocale(LC_ALL, name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const struct {
            int level;
            const char* text;
        } cases[] = {{128, " 50.2%"}, {255, "100.0%"}, {0, "  0.0%"}};
        for (const auto& c : cases)
            EXPECT_EQ(Engine::DimmerDialog::PercentText(c.level), QString::fromLatin1(c.text));
    }
    // Both locales are process-wide, so they are put back for the tests that run afterwards.
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(previousQt);
}

TEST(EngineDialogs, AreExportedByName) {
    // RTLD_NOW resolves all undefined functions at once, so a missing dependency fails here and
    // not at a later call. RTLD_LOCAL keeps the library's names out of the global lookup; they are
    // reached through this handle.
    void* lib = dlopen(VASKVIEW32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"VSK_AskLayerActivation", "VSK_AskDimmer"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}
