// The address page of Talvora started on a tiny sample data set in a real window (run under
// Xvfb): an address typed level by level is centred on the map and marked with the ring.

#include "SampleDataSet.h"

#include "startup/appinit/AppInitModule.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "SampleProgram.h"
#include "WindowChecks.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "search/address/OrtStraHaus.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the edit the focus first and lets the page handle it, as the focus decides which level is
// searched. A letter outside ASCII has no key code here and is sent as the text of an unknown key.
void Type(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    QCoreApplication::processEvents();
    for (const QChar c : keys)
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
}

} // namespace

TEST(AddressWindow, FindsAnAddressByTypingCentresAndMarksIt) {
    SampleProgram program;
    // A fatal failure inside Start leaves only Start. The macro around it ends this test as well,
    // before it uses a window that may not be there.
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QWidget* window = program.window;
    AnsweringPromptService& prompts = program.prompts;
    Interface::MapWindow* map = Interface::GetMapWindow();
    map->ShowMapPage();
    // Close enough that the map is larger than its control and can be centred anywhere.
    map->SetZoomFactor(8, std::nullopt);

    ASSERT_TRUE(TestSupport::SelectTab(window, "Ortssuche"));
    ASSERT_TRUE(TestSupport::SelectTab(window, "Adressen"));
    auto* card = window->findChild<TOrtStraHausTabCard*>();
    ASSERT_NE(card, nullptr);
    window->activateWindow();
    // The keys work only in the active window, since the page follows the focus of its edits.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The levels have to be typed in this order, because each one searches below the record chosen
    // in the level above.
    Type(card->EditOrt, "brix");
    EXPECT_EQ(card->EditOrt->text(), "BRIX");
    Type(card->EditStrasse, QString::fromUtf8("mü"));
    EXPECT_EQ(card->EditStrasse->text(), QString::fromUtf8("MÜHLWEG"));
    Type(card->EditHausnr, "5");
    EXPECT_EQ(card->EditHausnr->text(), "5");
    EXPECT_EQ(card->EditPLZ->text(), "79100");
    EXPECT_TRUE(prompts.messages.empty());

    // The house is in the middle of the map control.
    QWidget* control = map->GetVaskWindow()->viewport();
    // After the typing the page's data set stands on the house that was found, so its fields give
    // the same point that the map was centred on. The test needs no coordinates of its own.
    const Coord house = AddressSearch::AddressPoint(card->Data().FieldByName("HOWERT").AsFloat(),
                                                    card->Data().FieldByName("REWERT").AsFloat());
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    ASSERT_TRUE(map->TransformCoords(house, pixel));
    const QPoint at(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    // The two pixels of leeway take up the halving of the control's size and the cut to whole
    // pixels.
    EXPECT_NEAR(at.x(), control->width() / 2, 2);
    EXPECT_NEAR(at.y(), control->height() / 2, 2);

    // The map may show red pixels of its own at this place, so the ring is recognised by the
    // increase.
    const int before = TestSupport::RedPixelsAround(control, at);
    card->radShowCurrent->click();
    // The repaint comes through the event loop some time after the click, so the test waits for
    // the pixels, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TestSupport::RedPixelsAround(control, at) > before + 50; }, 5000));
}

// Nothing is typed or resized here, so the width must be right from the first layout of the grid.
TEST(AddressWindow, TheGridsColumnFillsTheGridAtTheFirstShow) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    ASSERT_TRUE(TestSupport::SelectTab(program.window, "Ortssuche"));
    ASSERT_TRUE(TestSupport::SelectTab(program.window, "Adressen"));
    auto* card = program.window->findChild<TOrtStraHausTabCard*>();
    ASSERT_NE(card, nullptr);
    QTableView* grid = card->SelectGrid;
    // The column's width is compared with the viewport, which has its final size only once the
    // grid is exposed and the pending events are done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    QCoreApplication::processEvents();
    const TQDBField* name = card->Data().FindField("NAME");
    ASSERT_NE(name, nullptr);
    // Field numbers begin at 1, the columns of the model at 0.
    const int column = name->FieldNo() - 1;
    EXPECT_GE(grid->columnWidth(column), grid->viewport()->width() - 1);
    // The title and the longest street of the sample data set show whole.
    const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(title, QString::fromUtf8("Mögliche Werte"));
    EXPECT_GT(grid->columnWidth(column),
              grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 10);
    // Each name is measured in the grid's own font, and the row is put out on failure to tell
    // which name was too wide.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        EXPECT_GT(grid->columnWidth(column),
                  grid->fontMetrics().horizontalAdvance(
                      grid->model()->index(row, column).data().toString()))
            << row;
}
