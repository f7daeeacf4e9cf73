// The single-line input form driven by keys on the offscreen platform, through its replaceable
// run entry instead of a modal loop.

#include "forms/SingleLineInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Replaces the run entry for the test's life: shows the form, types, notes "OK", then clicks a
// button.
struct TypingRun {
    QString typed;
    bool confirm = true;
    QString shown;
    bool okEnabled = false;

    std::function<bool(TSingleLineInputForm&)> previous = RunSingleLineInputForm;

    TypingRun() {
        RunSingleLineInputForm = [this](TSingleLineInputForm& form) {
            form.show();
            shown = form.ValueEdit->text();
            EXPECT_TRUE(form.ValueEdit->hasSelectedText() || shown.isEmpty());
            form.ValueEdit->clear();
            // Letters beyond ASCII as the key that gives them.
            for (const QChar c : typed)
                QTest::sendKeyEvent(QTest::Click, form.ValueEdit, Qt::Key(c.toUpper().unicode()), c,
                                    Qt::NoModifier);
            okEnabled = form.btnOK->isEnabled();
            QTest::mouseClick(confirm ? form.btnOK : form.btnCancel, Qt::LeftButton);
            EXPECT_FALSE(form.isVisible());
            return form.result() == QDialog::Accepted;
        };
    }
    ~TypingRun() { RunSingleLineInputForm = previous; }
};

bool Digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

TEST(SingleLineInput, ValidatorEnablesOkAndCancelKeepsTheCallersText) {
    TypingRun run;
    std::string text = "12";

    // A letter is refused; "Abbrechen" leaves the text as it was.
    run.typed = QStringLiteral("12a");
    run.confirm = false;
    EXPECT_FALSE(ShowSingleLineInput(QStringLiteral("Nummer"), text, Digits));
    EXPECT_EQ(run.shown, QStringLiteral("12"));
    EXPECT_FALSE(run.okEnabled);
    EXPECT_EQ(text, "12");

    // Opening again shows the caller's text, not the one typed last; "OK" hands the typed text
    // over.
    run.typed = QStringLiteral("345");
    run.confirm = true;
    EXPECT_TRUE(ShowSingleLineInput(QStringLiteral("Nummer"), text, Digits));
    EXPECT_EQ(run.shown, QStringLiteral("12"));
    EXPECT_TRUE(run.okEnabled);
    EXPECT_EQ(text, "345");

    // Without a validator any text is taken, umlauts as Windows-1252.
    text = "alt";
    run.typed = QStringLiteral("H\u00f6he");
    EXPECT_TRUE(ShowSingleLineInput(QStringLiteral("Name"), text, {}));
    EXPECT_EQ(run.shown, QStringLiteral("alt"));
    EXPECT_TRUE(run.okEnabled);
    EXPECT_EQ(text, "H\xF6he");
}

TEST(SingleLineInput, OneFormWithTheCaptionAndOkAsDefault) {
    TSingleLineInputForm* seen[2] = {};
    int runs = 0;
    const auto previous = RunSingleLineInputForm;
    RunSingleLineInputForm = [&](TSingleLineInputForm& form) {
        seen[runs++] = &form;
        EXPECT_TRUE(form.btnOK->isDefault());
        EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(form.windowTitle(),
                  runs == 1 ? QStringLiteral("Erste") : QStringLiteral("Zweite"));
        return false;
    };
    std::string text;
    ShowSingleLineInput(QStringLiteral("Erste"), text, {});
    ShowSingleLineInput(QStringLiteral("Zweite"), text, {});
    RunSingleLineInputForm = previous;
    EXPECT_EQ(seen[0], seen[1]);
}
