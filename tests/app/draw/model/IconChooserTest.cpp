// The icon chooser frame on the offscreen platform: clicks, hints and adding picture files
// through an answered open dialog.

#include "DrawTestData.h"

#include "AnsweringPromptService.h"

#include "draw/model/IconEditorFrame.h"
#include "draw/model/SymbolIcon.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <fstream>

using DrawTestData::Convert;
using DrawTestData::ScratchFolder;

namespace {

// Gives each test a new frame that is already shown and laid out. The icons themselves are shared
// by the whole process, so the tests compare with the current count of the folder set instead of a
// fixed number.
class IconChooserTest : public ::testing::Test {
protected:
    // Cell positions are only final once the frame is shown and its pending events have run.
    // Without that, CellCentre could return points that the mouse events would not find.
    IconChooserTest() {
        frame.show();
        QCoreApplication::processEvents();
    }

    // Cells are numbered row by row: with 3 columns, index 4 is row 1, column 1. CurrentIndex is
    // the inverse. Both read the column count anew, because it changes with the width of the
    // frame.
    QPoint CellCentre(int index) const {
        const int columns = grid->columnCount();
        return grid->visualRect(grid->model()->index(index / columns, index % columns)).center();
    }
    int CurrentIndex() const {
        return grid->currentRow() * grid->columnCount() + grid->currentColumn();
    }

    TUD4_Attribute_IconEditorFrame frame;
    // Declared after the frame, because its initialiser reads the frame's grid pointer.
    QTableWidget* grid = frame.IconGrid;
};

} // namespace

// The last cell serves as the empty one, which the assertions make sure of before it is clicked.
// Clicking it must change neither the frame's icon nor the grid's current cell, and the cell must
// not look selected, although it does hold an item.
TEST_F(IconChooserTest, AClickSelectsAnIconButNotAnEmptyCell) {
    ASSERT_GT(grid->columnCount(), 1);
    const int cells = grid->rowCount() * grid->columnCount();
    ASSERT_GE(cells, static_cast<int>(SymbolIcon::GetFolderSetCount()));
    ASSERT_LT(static_cast<int>(SymbolIcon::GetFolderSetCount()), cells) << "no empty cell";
    // Showing selects the current icon, the first one when none is set.
    EXPECT_EQ(CurrentIndex(), 0);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(1));
    EXPECT_EQ(frame.CurrentIcon(), SymbolIcon::GetByIndex(1));
    EXPECT_EQ(CurrentIndex(), 1);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(cells - 1));
    EXPECT_EQ(frame.CurrentIcon(), SymbolIcon::GetByIndex(1));
    EXPECT_EQ(CurrentIndex(), 1);
    const int columns = grid->columnCount();
    ASSERT_NE(grid->item((cells - 1) / columns, (cells - 1) % columns), nullptr);
    EXPECT_FALSE(grid->item((cells - 1) / columns, (cells - 1) % columns)->isSelected());

    // Showing the frame again selects the icon that is current.
    frame.hide();
    // Set while the frame is hidden, so the selection can only come from showing it again.
    frame.SetCurrentIcon(SymbolIcon::GetByIndex(2));
    frame.show();
    EXPECT_EQ(CurrentIndex(), 2);
}

// The hint is the file name without its leading digits and its extension: "010Kirche.BMP" gives
// "Kirche". Icons added by other tests go to the end, so cells 0 and 1 keep these names. Moving on
// to the empty last cell has to clear the previous hint.
TEST_F(IconChooserTest, TheHintIsTheDisplayNameOfTheIconUnderTheMouse) {
    QTest::mouseMove(grid->viewport(), CellCentre(0));
    EXPECT_EQ(grid->toolTip(), QStringLiteral("Kirche"));
    QTest::mouseMove(grid->viewport(), CellCentre(1));
    EXPECT_EQ(grid->toolTip(), QStringLiteral("baum"));
    QTest::mouseMove(grid->viewport(), CellCentre(grid->rowCount() * grid->columnCount() - 1));
    EXPECT_EQ(grid->toolTip(), QString());
}

TEST_F(IconChooserTest, CellsGrowToTheLargestIconAndColumnsFollowTheWidth) {
    // The largest fixture icon is 24 x 20; cells start at 32 x 32 and only grow.
    const int side = grid->horizontalHeader()->defaultSectionSize();
    EXPECT_GE(side, 34);
    EXPECT_EQ(grid->columnCount(), grid->viewport()->width() / side);
    // Makes the frame narrow so that the columns have to be worked out again. At least one column
    // remains even if a cell is wider than the view.
    frame.resize(185, 185);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnCount(), std::max(1, grid->viewport()->width() / side));
    const int count = static_cast<int>(SymbolIcon::GetFolderSetCount());
    // Division rounded up: 5 icons in 3 columns need 4 / 3 + 1 = 2 rows, and 3 icons need 1.
    EXPECT_EQ(grid->rowCount(), (count - 1) / grid->columnCount() + 1);
}

// A picture of 40 x 40 is accepted; one of 80 x 40 is too large and a text file is no picture. The
// message opens differently for a single chosen file, for one failure among several, for several
// failures among good files, and when all of several files fail. However many fail, there is one
// message.
TEST_F(IconChooserTest, AddingFilesReportsTheFailuresInOneMessage) {
    const std::filesystem::path good = ScratchFolder() / "neu.bmp";
    const std::filesystem::path big = ScratchFolder() / "neu-gross.bmp";
    const std::filesystem::path text = ScratchFolder() / "neu-text.bmp";
    ASSERT_TRUE(Convert("-size 40x40 xc:teal BMP3:", good));
    ASSERT_TRUE(Convert("-size 80x40 xc:teal BMP3:", big));
    std::ofstream(text) << "kein Bild";
    const QString goodPath = QString::fromStdString(good.string());
    const QString bigPath = QString::fromStdString(big.string());
    const QString textPath = QString::fromStdString(text.string());

    const struct {
        QStringList chosen;
        const char* lead; // none: no message
    } cases[] = {
        {{goodPath, textPath, goodPath}, "Eins der gewählten Bilder konnte"},
        {{bigPath}, "Das gewählte Bild konnte"},
        {{bigPath, textPath}, "Die gewählten Bilder konnten"},
        {{goodPath, bigPath, textPath}, "Einige der gewählten Bilder konnte"},
        {{goodPath, goodPath}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.join(QLatin1Char(' ')).toStdString());
        // A new service for each case, so that the recorded dialogs and messages start empty and
        // can be counted exactly.
        AnsweringPromptService prompts;
        prompts.fileAnswers.push_back(Platform::FileAnswer{c.chosen.front(), 1, c.chosen});
        // Taken again in each case, since icons added by the earlier ones stay in the folder set.
        const size_t before = SymbolIcon::GetFolderSetCount();
        QTest::mouseClick(frame.btnAddIcon, Qt::LeftButton);

        ASSERT_EQ(prompts.files.size(), 1u);
        EXPECT_EQ(prompts.files[0].filter, QStringLiteral("Bitmap-Dateien (*.bmp)|*.bmp"));
        EXPECT_TRUE(prompts.files[0].multiple);
        // Choosing the same file twice adds it twice; nothing is merged by path. The first new
        // icon sits at the old count and is named by its full path.
        const size_t added = static_cast<size_t>(c.chosen.count(goodPath));
        EXPECT_EQ(SymbolIcon::GetFolderSetCount(), before + added);
        if (added > 0) {
            EXPECT_EQ(SymbolIcon::GetByIndex(before)->GetName(), good.string());
        }
        // The grid holds the new icons at the end.
        EXPECT_GE(static_cast<size_t>(grid->rowCount() * grid->columnCount()),
                  SymbolIcon::GetFolderSetCount());
        if (!c.lead) {
            EXPECT_TRUE(prompts.messages.empty());
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Bildsymbol(e) hinzufügen"));
        EXPECT_EQ(prompts.messages[0].text,
                  QString::fromUtf8(c.lead) +
                      QStringLiteral(" nicht zur Liste hinzugefügt werden\nUrsache: falsches "
                                     "Bildformat oder Bild zu groß."));
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
    }
}
