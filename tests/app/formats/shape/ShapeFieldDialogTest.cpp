// The field dialog "Feldauswahl" on an offscreen screen: its grid, the right-click menu's choices
// clicked with the mouse, and what the load makes of "OK" and "Abbrechen".

#include "ShapeLoading.h"

#include "ShapeFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A column's texts from top to bottom. Each cell must hold an item, since item() answers null for
// an empty one.
QStringList Column(const QTableWidget& grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        texts << grid.item(row, column)->text();
    return texts;
}

// Right-clicks the row (below the last row for -1) and clicks the menu entry of that text.
void Choose(TShape_NameFieldSelectForm& form, int row, const QString& entry,
            QStringList* entries = nullptr) {
    QTableWidget* grid = form.Grid;
    // For -1 a spot at the lower left edge of the viewport, which lies below the last row only
    // while the few rows leave space there.
    const QRect cell = row >= 0 ? grid->visualRect(grid->model()->index(row, 0))
                                : QRect(5, grid->viewport()->height() - 5, 1, 1);
    // A right click asks for the context menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            grid->viewport()->mapToGlobal(cell.center()));
    // sendEvent returns after the event is handled, so the form's menu can be read right after it.
    QCoreApplication::sendEvent(grid->viewport(), &event);
    QMenu* menu = form.PopupMenu;
    ASSERT_NE(menu, nullptr);
    // The click needs the menu laid out and on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* action : menu->actions()) {
        // Notes the entries from the top down to the chosen one, where the loop returns. The lists
        // expected in the test therefore end with the clicked entry, and entries after it do not
        // appear. A tick is noted as " *" and a separator as "-".
        if (entries)
            *entries << (action->isSeparator()
                             ? "-"
                             : action->text() + (action->isChecked() ? " *" : ""));
        // The full text must match, "&" marks included; "&&" is how Qt shows a plain "&".
        if (action->text() == entry) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    // Reached only if no entry has the text.
    ADD_FAILURE() << entry.toStdString();
}

} // namespace

TEST(ShapeFieldDialog, GridAndChoices) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    const auto base = dir.Path() / "f";
    // Two points, (1, 2) and (3, 4), with a table row each. The \xFC byte must show as "ü" in the
    // grid.
    ShapeFixture::Write(base, 1, {{1, {{0, {{1, 2}}}}}, {1, {{0, {{3, 4}}}}}},
                        {{"NAME", 'C', 12}, {"ART", 'C', 6}, {"HOEHE", 'N', 5}},
                        {{"Gr\xFCnhof", "Hof", "412"}, {"Zweiter", "Weg", "7"}});
    // Set before the load, because the dialog opens and is answered inside the Load call further
    // down.
    prompts.dialogActions = {[&](QDialog& dialog) {
        // The cast to a reference throws if the load opens another dialog.
        auto& form = dynamic_cast<TShape_NameFieldSelectForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Feldauswahl");
        EXPECT_EQ(form.Label->text(), "Bitte wählen Sie die zu ladenden Felder aus:");
        EXPECT_EQ(form.btnOK->text(), "OK");
        EXPECT_EQ(form.btnCancel->text(), "Abbrechen");
        QTableWidget* grid = form.Grid;
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Feld / laden als");
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Inhalt für 1.Objekt");
        EXPECT_EQ(Column(*grid, 0), (QStringList{"NAME / -", "ART / -", "HOEHE / -"}));
        // The values of the first object only; "Zweiter" appears nowhere.
        EXPECT_EQ(Column(*grid, 1), (QStringList{"Grünhof", "Hof", "412"}));
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(grid->currentRow(), 0);
        // A click on the header selects no header row; one on a cell selects its whole row.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionPosition(1) + 5, 5));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(2, 1)).center());
        ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(grid->selectionModel()->selectedRows()[0].row(), 2);
        // Two cells, the whole width of one row.
        EXPECT_EQ(grid->selectedItems().size(), 2);

        QStringList entries;
        // Row 2 is selected at this point, but the choice goes to the row under the mouse.
        Choose(form, 0, "als Name laden (&1)", &entries);
        EXPECT_EQ(entries, (QStringList{"nicht laden (&0) *", "als Name laden (&1)"}));
        entries.clear();
        Choose(form, 1, "&alle Felder als Attribut laden", &entries);
        EXPECT_EQ(entries, (QStringList{"nicht laden (&0) *", "als Name laden (&1)",
                                        "als Attribut laden (&2)", "als Name && Attr. laden (&3)",
                                        "-", "&alle Felder als Attribut laden"}));
        // "Attribute for all" adds to what a field has: NAME was loaded as name and becomes both,
        // the other two become attributes.
        EXPECT_EQ(Column(*grid, 0),
                  (QStringList{"NAME / Name & Attr.", "ART / Attr.", "HOEHE / Attr."}));
        // A second name field takes the name from the first.
        Choose(form, 2, "als Name && Attr. laden (&3)");
        // Only one field can give the name. NAME loses that part and keeps its attribute.
        EXPECT_EQ(Column(*grid, 0),
                  (QStringList{"NAME / Attr.", "ART / Attr.", "HOEHE / Name & Attr."}));
        entries.clear();
        Choose(form, -1, "&kein Feld als Attribut laden", &entries);
        EXPECT_EQ(entries,
                  (QStringList{"&alle Felder als Attribut laden", "&kein Feld als Attribut laden"}))
            << "below the rows only the choices for all fields";
        // The reverse of the choice for all: the attribute part goes, so NAME and ART are empty
        // and HOEHE keeps the name.
        EXPECT_EQ(Column(*grid, 0), (QStringList{"NAME / -", "ART / -", "HOEHE / Name"}));
        // ART is set for good, NAME only to be taken back by the third choice, which leaves three
        // fields with three different modes for the load.
        Choose(form, 1, "als Attribut laden (&2)");
        Choose(form, 0, "als Attribut laden (&2)");
        Choose(form, 0, "nicht laden (&0)");
        EXPECT_EQ(Column(*grid, 0), (QStringList{"NAME / -", "ART / Attr.", "HOEHE / Name"}));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }};
    const ShapeTest::Loaded loaded = ShapeTest::Load(base.string() + ".shp");
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(prompts.dialogQuestions, 1);
    ASSERT_EQ(loaded.elements.size(), 2u);
    // HOEHE gives the name "412", ART comes as attribute, and NAME, set to "-", is missing from
    // the element.
    EXPECT_EQ(loaded.elements[0],
              (ShapeTest::Element{"Symbol", "412", false, {{1, 2}}, {{"ART", "Hof"}}}));
    EXPECT_EQ(loaded.elements[1],
              (ShapeTest::Element{"Symbol", "7", false, {{3, 4}}, {{"ART", "Weg"}}}));

    // The next load opens the table afresh, every field with mode 0; Abbrechen loads nothing.
    prompts.dialogActions = {[&](QDialog& dialog) {
        auto& form = dynamic_cast<TShape_NameFieldSelectForm&>(dialog);
        EXPECT_EQ(Column(*form.Grid, 0), (QStringList{"NAME / -", "ART / -", "HOEHE / -"}));
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    }};
    const ShapeTest::Loaded cancelled = ShapeTest::Load(base.string() + ".shp");
    // Cancelling makes the load answer false, without a single event having reached the receiver.
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.events.empty());
    // After the load the form no longer points to a reader.
    EXPECT_EQ(ShapeFieldForm().Reader(), nullptr);
}
