// One coordinate field with real key events: what it shows for a value in each mode, what it
// reads back, which typed keys it refuses with a beep, and that pasted text keeps to the same
// rule. FormatDMS by its table.

#include "map/coordinput/ShowCoordAndHeight.h"
#include "map/coordinput/SingleCoordFrame.h"

#include "AnsweringPromptService.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

class CoordField : public ::testing::Test {
protected:
    CoordField() {
        field.resize(260, 30);
        field.show();
    }
    // The shown texts of the visible edits, joined by "|".
    std::string Shown() const {
        std::string text;
        for (const QLineEdit* edit : {field.EditDegrees, field.EditMin, field.EditSec})
            if (!edit->isHidden())
                text += (text.empty() ? "" : "|") + edit->text().toStdString();
        return text;
    }

    AnsweringPromptService prompts;
    TSingleCoordFrame field{nullptr};
};

TEST_F(CoordField, SetValueShowsTheValueInTheEditsOfTheMode) {
    const struct {
        int mode;
        double value;
        const char* shown;
    } cases[] = {
        {TSingleCoordFrame::kPlane, 3512345.678, "3512345,67"},
        {TSingleCoordFrame::kPlane, 5545678.9, "5545678,90"},
        {TSingleCoordFrame::kDegrees, 0.5, "0,500000"},
        {TSingleCoordFrame::kDegrees, 9.1394877865, "9,139488"},
        {TSingleCoordFrame::kDegMin, 9.5, "9|30,00000"},
        {TSingleCoordFrame::kDegMinSec, 9.75, "9|45|0,0000"},
        {TSingleCoordFrame::kDegMinSec, 49.9974026635, "49|59|50,649"},
        // Without a point before the width the "%f" text stays as it is.
        {TSingleCoordFrame::kPlane, 32509921360.5, "32509921360.500000"},
    };
    for (const auto& c : cases) {
        field.SetMode(c.mode, QStringLiteral("X"));
        field.SetValue(c.value);
        EXPECT_EQ(Shown(), c.shown) << c.value;
        ASSERT_TRUE(field.ReadValue()) << c.value;
        EXPECT_NEAR(*field.ReadValue(), c.value, 0.01) << c.value;
    }
}

TEST_F(CoordField, TypedKeysAreJudgedByTheModeAndRefusalsBeep) {
    const struct {
        int mode;
        const char* degrees;
        const char* minutes;
        const char* seconds;
        double read; // NaN: the read fails
        int beeps;
    } cases[] = {
        // The comma belongs to the last visible edit only, once.
        {TSingleCoordFrame::kDegrees, "9,5", "", "", 9.5, 0},
        {TSingleCoordFrame::kDegMinSec, "9,5", "", "", 95, 1},
        {TSingleCoordFrame::kDegMinSec, "9", "", "30", 9 + 30 / 3600.0, 0},
        {TSingleCoordFrame::kDegMinSec, "9", "30", "1,5,5", 9.5 + 1.55 / 3600, 1},
        {TSingleCoordFrame::kDegMin, "12", "7,5", "", 12.125, 0},
        {TSingleCoordFrame::kPlane, "3512345,67", "", "", 3512345.67, 0},
        // Points, signs, letters and blanks are refused.
        {TSingleCoordFrame::kPlane, "3.5-a 1", "", "", 351, 4},
        {TSingleCoordFrame::kDegrees, "", "", "", std::nan(""), 0},
    };
    for (const auto& c : cases) {
        field.SetMode(TSingleCoordFrame::kPlane, QString());
        field.SetMode(c.mode, QStringLiteral("O"));
        prompts.beeps = 0;
        QTest::keyClicks(field.EditDegrees, QString::fromLatin1(c.degrees));
        QTest::keyClicks(field.EditMin, QString::fromLatin1(c.minutes));
        QTest::keyClicks(field.EditSec, QString::fromLatin1(c.seconds));
        EXPECT_EQ(prompts.beeps, c.beeps) << c.degrees << " " << c.minutes << " " << c.seconds;
        const auto read = field.ReadValue();
        if (std::isnan(c.read)) {
            EXPECT_FALSE(read);
        } else {
            ASSERT_TRUE(read) << c.degrees;
            EXPECT_NEAR(*read, c.read, 1e-9) << c.degrees;
        }
    }
}

TEST_F(CoordField, EditingKeysKeepWorkingWithoutABeep) {
    field.SetMode(TSingleCoordFrame::kPlane, QStringLiteral("RW"));
    QLineEdit* edit = field.EditDegrees;
    QTest::keyClicks(edit, QStringLiteral("1234"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("7149"));
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(CoordField, PastedTextThatIsNoNumberIsRefusedAndNeverRead) {
    field.SetMode(TSingleCoordFrame::kDegrees, QStringLiteral("O"));
    for (const char* pasted : {"nan", "inf", "1e5", "9.5", "1,2,3"}) {
        field.EditDegrees->clear();
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        QTest::keySequence(field.EditDegrees, QKeySequence::Paste);
        EXPECT_EQ(field.EditDegrees->text(), QString()) << pasted;
        EXPECT_FALSE(field.ReadValue()) << pasted;
    }
    QApplication::clipboard()->setText(QStringLiteral("9,25"));
    QTest::keySequence(field.EditDegrees, QKeySequence::Paste);
    EXPECT_EQ(field.EditDegrees->text(), QStringLiteral("9,25"));
    EXPECT_EQ(field.ReadValue(), 9.25);
    // Text that reaches the edit some other way is read only when it is a finite number.
    for (const char* text : {"nan", "-inf", "infinity", "12abc", "1e999"}) {
        field.EditDegrees->setText(QString::fromLatin1(text));
        EXPECT_FALSE(field.ReadValue()) << text;
    }
}

TEST_F(CoordField, LayoutPlacesTheEditsAndHidesWhatFindsNoRoom) {
    field.SetMode(TSingleCoordFrame::kDegMinSec, QStringLiteral("N"));
    const int titleRight = field.LabelTitle->geometry().right();
    EXPECT_EQ(field.EditDegrees->x(), titleRight + 1 + 8);
    EXPECT_EQ(field.EditDegrees->width(), 28);
    EXPECT_EQ(field.EditMin->width(), 20);
    EXPECT_EQ(field.LabelSec->geometry().right(), field.width() - 1);
    EXPECT_EQ(field.EditSec->geometry().right(), field.LabelSec->x() - 4);

    field.SetMode(TSingleCoordFrame::kDegrees, QStringLiteral("N"));
    EXPECT_TRUE(field.EditMin->isHidden());
    EXPECT_TRUE(field.LabelMin->isHidden());
    EXPECT_EQ(field.LabelDegree->geometry().right(), field.width() - 1);

    // Too narrow for the seconds: they are hidden, the minutes take the comma.
    field.SetMode(TSingleCoordFrame::kDegMinSec, QStringLiteral("N"));
    field.resize(field.EditMin->geometry().right() + 3, 30);
    EXPECT_TRUE(field.EditSec->isHidden());
    EXPECT_TRUE(field.LabelSec->isHidden());
    QTest::keyClicks(field.EditMin, QStringLiteral("1,5"));
    EXPECT_EQ(field.EditMin->text(), QStringLiteral("1,5"));
}

TEST_F(CoordField, SetModeKeepsTheTextsWhenNothingChanges) {
    field.SetMode(TSingleCoordFrame::kPlane, QStringLiteral("RW"));
    QTest::keyClicks(field.EditDegrees, QStringLiteral("12"));
    field.SetMode(TSingleCoordFrame::kPlane, QStringLiteral("rw"));
    EXPECT_EQ(field.EditDegrees->text(), QStringLiteral("12"));
    field.SetMode(TSingleCoordFrame::kPlane, QStringLiteral("HW"));
    EXPECT_EQ(field.EditDegrees->text(), QString());
    field.SetMode(TSingleCoordFrame::kPlane, QString());
    EXPECT_TRUE(field.LabelTitle->isHidden());
}

TEST(FormatDMS, TenthsOfASecondWithTheHemisphereLetter) {
    const struct {
        double degrees;
        char positive, negative;
        const char* text;
    } cases[] = {
        {9.5, 'O', 'W', "9\xB0 30' 00,0\" O"},
        {-0.000001, 'O', 'W', "0\xB0 00' 00,0\" O"},
        {-9.5, 'O', 'W', "9\xB0 30' 00,0\" W"},
        {49.9974026635, 'N', 'S', "49\xB0 59' 50,6\" N"},
        {9.99999999, 'N', 'S', "10\xB0 00' 00,0\" N"},
        {-33.92, 'N', 'S', "33\xB0 55' 12,0\" S"},
        {0.0000138, 'O', 'W', "0\xB0 00' 00,0\" O"},
        {0.0000139, 'O', 'W', "0\xB0 00' 00,1\" O"},
    };
    for (const auto& c : cases) {
        std::string text = "x";
        FormatDMS(text, c.degrees, c.positive, c.negative);
        EXPECT_EQ(text, std::string("x") + c.text) << c.degrees;
    }
}

} // namespace
