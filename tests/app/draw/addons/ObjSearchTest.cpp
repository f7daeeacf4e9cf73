// The element search on the drawing page, with QTest events on its form as the prompt service
// shows it: what it lists for the tree's selection, the filter, the choosing and centring, and the
// browsing mode other trees use.

#include "DrawAddonsPage.h"
#include "WindowChecks.h"

#include "draw/addons/ObjSearchForm.h"
#include "draw/addons/ObjektSuchen.h"

#include "frame/ModularAction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

QStringList Listed(const TUD3_ObjSearchForm& form) {
    QStringList texts;
    for (int i = 0; i < form.listObjects->count(); ++i)
        texts << form.listObjects->item(i)->text();
    return texts;
}

QString Current(const TUD3_ObjSearchForm& form) {
    const QListWidgetItem* item = form.listObjects->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

QListWidgetItem* Entry(const TUD3_ObjSearchForm& form, const QString& text) {
    const QList<QListWidgetItem*> found = form.listObjects->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    return found.isEmpty() ? nullptr : found.front();
}

void Click(const TUD3_ObjSearchForm& form, const QString& text) {
    QListWidget* list = form.listObjects;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(Entry(form, text)).center());
}

// Press and release, then the second press that the system reports as a double click.
void DoubleClick(const TUD3_ObjSearchForm& form, const QString& text) {
    QListWidget* list = form.listObjects;
    const QPoint point = list->visualItemRect(Entry(form, text)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
}

// Types the text into the filter as key events that carry it (umlauts included).
void Type(QLineEdit* edit, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
}

class ObjSearch : public DrawAddonsPage {
protected:
    ObjSearch() {
        // Neue Zeichnung: two lines out of order, a folder with a line, an unnamed area and a
        // circle, and an empty folder. Zweite: one line.
        QTreeWidgetItem* first = DefaultDrawing();
        AddLine(first, "birne");
        AddLine(first, "Apfel");
        QTreeWidgetItem* folder = AddFolder(first, "Ordner");
        AddLine(folder, "Zaun");
        AddElement(folder, std::make_unique<UD4::Painter::Area>(), "");
        AddElement(folder, std::make_unique<UD4::Painter::Circle>(), "Kreisel", 1);
        AddFolder(first, "Leer");
        AddLine(AddDrawing("Zweite"), "Weg");
    }

    // Runs the search action with the form as the user sees it.
    int Search(const std::function<void(TUD3_ObjSearchForm&)>& act) {
        int result = -1;
        prompts.dialogActions.push_back([&](QDialog& dialog) {
            auto& form = dynamic_cast<TUD3_ObjSearchForm&>(dialog);
            act(form);
            if (form.isVisible())
                form.btnCancel->click();
            result = form.result();
        });
        Modul::ZeichnenV3::ObjektSuchen::Execute();
        return result;
    }
};

TEST_F(ObjSearch, ListsTheElementsOfTheSelectionsDrawingsSorted) {
    QStringList listed;
    bool okEnabled = true;
    const auto look = [&](TUD3_ObjSearchForm& form) {
        listed = Listed(form);
        okEnabled = form.btnOK->isEnabled();
    };

    // Nothing selected: nothing listed, nothing to choose.
    tree->clearSelection();
    Search(look);
    EXPECT_EQ(listed, QStringList());
    EXPECT_FALSE(okEnabled);

    // An element: every drawn element of its drawing, named or not, sorted without regard to case;
    // folders and drawings are not listed. The first entry is chosen.
    Select({"Zaun"});
    QString current;
    Search([&](TUD3_ObjSearchForm& form) {
        look(form);
        current = Current(form);
    });
    EXPECT_EQ(listed,
              (QStringList{"Apfel", "birne", QString::fromUtf8("Fläche"), "Kreisel", "Zaun"}));
    EXPECT_EQ(current, "Apfel");
    EXPECT_TRUE(okEnabled);

    // Nodes of two drawings, one of them twice: each drawing's elements once.
    Select({"Ordner", "Apfel", "Weg"});
    Search(look);
    EXPECT_EQ(listed, (QStringList{"Apfel", "birne", QString::fromUtf8("Fläche"), "Kreisel", "Weg",
                                   "Zaun"}));
    EXPECT_EQ(prompts.dialogQuestions, 3);
}

TEST_F(ObjSearch, TheFilterComparesLowerCaseLetters) {
    AddLine(DefaultDrawing(), QString::fromUtf8("Ärger").toLatin1().toStdString());
    AddLine(DefaultDrawing(), QString::fromUtf8("Kämme").toLatin1().toStdString());
    Select({"Apfel"});
    // The unnamed area shows its kind, "Fläche".
    const QStringList umlauts{QString::fromUtf8("Ärger"), QString::fromUtf8("Fläche"),
                              QString::fromUtf8("Kämme")};
    struct Case {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"ä", umlauts},    {"Ä", umlauts}, {"ÄR", {QString::fromUtf8("Ärger")}},
        {"AP", {"Apfel"}}, {"x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList listed;
        bool okEnabled = true;
        Search([&](TUD3_ObjSearchForm& form) {
            EXPECT_EQ(form.editFilter->text(), QString()); // every search starts unfiltered
            Type(form.editFilter, QString::fromUtf8(c.typed));
            listed = Listed(form);
            okEnabled = form.btnOK->isEnabled();
        });
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(okEnabled, !c.listed.isEmpty());
    }
}

TEST_F(ObjSearch, AChosenElementBecomesTheOnlySelection) {
    // Clicked and taken with "Auswählen".
    Select({"Zaun", "Ordner"});
    EXPECT_EQ(Search([](TUD3_ObjSearchForm& form) {
                  Click(form, "Kreisel");
                  QTest::mouseClick(form.btnOK, Qt::LeftButton);
              }),
              QDialog::Accepted);
    EXPECT_EQ(Selected(), QStringList{"Kreisel"});

    // A double click chooses too; a filter that keeps the chosen entry keeps it chosen.
    Select({"Zaun", "birne"});
    QString kept;
    EXPECT_EQ(Search([&](TUD3_ObjSearchForm& form) {
                  Click(form, "Zaun");
                  Type(form.editFilter, "a");
                  kept = Current(form);
                  DoubleClick(form, "Apfel");
              }),
              QDialog::Accepted);
    EXPECT_EQ(kept, "Zaun");
    EXPECT_EQ(Selected(), QStringList{"Apfel"});

    // Cancelled: the selection stays.
    Select({"Zaun", "birne"});
    EXPECT_EQ(Search([](TUD3_ObjSearchForm& form) { Click(form, "Kreisel"); }), QDialog::Rejected);
    EXPECT_EQ(Selected(), (QStringList{"Zaun", "birne"}));
}

TEST_F(ObjSearch, CentresOnTheChosenElementWhenTicked) {
    Select({"Zaun"});
    Search([&](TUD3_ObjSearchForm& form) {
        form.chkCenterOnSelect->setChecked(false);
        Click(form, "Zaun");
        EXPECT_TRUE(map.centres.empty());
        // Ticking centres at once on the chosen element, clicks centre from then on.
        QTest::mouseClick(form.chkCenterOnSelect, Qt::LeftButton);
        ASSERT_EQ(map.centres.size(), 1u);
        Click(form, "Kreisel");
        ASSERT_EQ(map.centres.size(), 2u);
    });
    for (const Coord& centre : map.centres) {
        EXPECT_EQ(centre.x, TestPoint(0).x);
        EXPECT_EQ(centre.y, TestPoint(0).y);
    }

    // Ticked with no element chosen: nothing.
    map.centres.clear();
    tree->clearSelection();
    Search([](TUD3_ObjSearchForm& form) {
        form.chkCenterOnSelect->setChecked(false);
        QTest::mouseClick(form.chkCenterOnSelect, Qt::LeftButton);
        EXPECT_TRUE(form.chkCenterOnSelect->isChecked());
    });
    EXPECT_TRUE(map.centres.empty());
}

TEST_F(ObjSearch, ABrowsingTreeFollowsTheClicksAndOnlyCloses) {
    TUD3_ObjSearchForm& form = TUD3_ObjSearchForm::Instance();
    std::vector<QTreeWidgetItem*> clicked;
    form.SetClickHandler([&](QTreeWidgetItem* node) {
        // The form's own handling came first.
        EXPECT_EQ(node, form.ChosenNode());
        clicked.push_back(node);
    });
    Select({"Weg"});
    form.SetModal(false);
    form.SetTree(tree);
    prompts.dialogActions.push_back([&](QDialog&) {
        const QStringList clipped = TestSupport::ClippedTexts(&form);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(form.btnOK->isVisible());
        EXPECT_FALSE(form.btnCancel->isVisible());
        EXPECT_TRUE(form.btnClose->isVisible());
        DoubleClick(form, "Weg");
        EXPECT_TRUE(form.isVisible()); // a double click does not close
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
    });
    EXPECT_EQ(Platform::Prompts().Dialog(form), QDialog::Rejected);
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked.back(), Node("Weg"));

    // The drawing page's search shows the choosing buttons again and no longer calls the handler.
    form.SetClickHandler({});
    const size_t calls = clicked.size();
    bool choosing = false;
    Search([&](TUD3_ObjSearchForm& shown) {
        choosing = shown.btnOK->isVisible() && shown.btnCancel->isVisible() &&
                   !shown.btnClose->isVisible();
        Click(shown, "Weg");
    });
    EXPECT_TRUE(choosing);
    EXPECT_EQ(clicked.size(), calls);
}

TEST_F(ObjSearch, TheActionSitsOnThePagesToolBar) {
    Modul::ZeichnenV3::ObjektSuchen::Create(true);
    ASSERT_EQ(module->FrameToolbarActions().size(), 1u);
    TModularAction* action = module->FrameToolbarActions().front();
    EXPECT_EQ(action->toolTip(), "Objekt suchen");
    EXPECT_EQ(action->ToolbarCategory, "CAT_SEARCH");
    EXPECT_FALSE(action->ToolbarBitmap.isNull());
    bool onToolBar = false;
    for (const QToolButton* button : page->ToolBar->findChildren<QToolButton*>())
        onToolBar |= button->defaultAction() == action;
    EXPECT_TRUE(onToolBar);
    Select({"Zaun"});
    bool ticked = false;
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        ticked = dynamic_cast<TUD3_ObjSearchForm&>(dialog).chkCenterOnSelect->isChecked();
        dialog.reject();
    });
    action->Execute();
    EXPECT_EQ(prompts.dialogQuestions, 1);
    EXPECT_TRUE(ticked);
}

} // namespace
