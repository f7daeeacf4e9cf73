// The add-ons in the drawing tree's popup on a drawing page offscreen: which items each node
// offers, reversing a line, showing and hiding the selection, the measure dialog and the profile
// window that follow their element through changes, moves in the tree, deletion and Escape, and
// the overlay items of the main menu.

#include "DrawAddonsPage.h"

#include "BmpFiles.h"
#include "draw/addons/ChangeDirection.h"
#include "draw/addons/MeasureElement.h"
#include "draw/addons/OverlayMenues.h"
#include "draw/addons/ProfileElement.h"
#include "draw/addons/SelectedVisible.h"
#include "draw/module/DrawFunctions.h"
#include "draw/page/Clipboard.h"
#include "draw/page/CutCopyPaste.h"
#include "draw/page/ZeichnenV3Popups.h"
#include "elevation/profile/DHMDialog.h"
#include "formats/xml/QntFileTypes.h"
#include "forms/FrameDialog.h"
#include "frame/PopupMenu.h"
#include "map/measure/MeasureFrame.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using Platform::MsgResult;
using namespace Modul::ZeichnenV3;

// The visible items of the shared popup without accelerator marks, separators as "-".
QStringList PopupItems() {
    QStringList items;
    for (QAction* action : GetSharedPopupMenu()->actions())
        if (action->isVisible())
            items << (action->isSeparator() ? QString("-") : action->text().remove('&'));
    return items;
}

class DrawAddons : public DrawAddonsPage {
protected:
    DrawAddons() {
        UD4::ClipboardClass::Instance().Clear();
        PopupMenuBuilder& popup = module->GetTreePopupBuilder();
        popup.RegisterHandler("CutCopyPaste", &cutCopyPaste);
        // In the order of the start-up.
        profile = std::make_unique<DHM::Class>(*module);
        measure = std::make_unique<Measure::Class>(*module);
        popup.RegisterHandler("Selected", &selectedVisible);
        popup.RegisterHandler("LineArea", &reverse);
        module->ChangeDispatcher().Add(
            [](void* data, void* record) {
                auto* self = static_cast<DrawAddons*>(data);
                self->changes.push_back(
                    record ? std::optional(*static_cast<UD4::ChangeRecord*>(record))
                           : std::nullopt);
            },
            this);
    }

    // Builds the node's popup and triggers its item (the caption without its mark).
    void Choose(QTreeWidgetItem* node, const QString& caption) {
        ASSERT_TRUE(module->GetTreePopupBuilder().Popup(node, QPoint(0, 0)));
        QAction* chosen = nullptr;
        for (QAction* action : GetSharedPopupMenu()->actions())
            if (action->isVisible() && action->text().remove('&') == caption)
                chosen = action;
        GetSharedPopupMenu()->hide();
        ASSERT_NE(chosen, nullptr)
            << caption.toStdString() << " in " << PopupItems().join(", ").toStdString();
        chosen->trigger();
    }

    // Moves the point through the module as the point editor does.
    void MovePoint(QTreeWidgetItem* node, int index, const Coord& point) {
        UD4::ElementInfo* element = ElementOf(node);
        element->GetPointList()->Set(index, point);
        UD4::ChangeRecord record{element, 0, index, point};
        module->ChangeDispatcher().Dispatch(&record);
    }

    // Answers the page's question with Yes and deletes the node.
    void Delete(QTreeWidgetItem* node) {
        tree->clearSelection();
        node->setSelected(true);
        prompts.messageAnswers = {MsgResult::Yes};
        page->btnDeleteClick();
    }

    // Drops the node onto the target as a drag within the tree does.
    void Drop(QTreeWidgetItem* node, QTreeWidgetItem* target) {
        tree->clearSelection();
        node->setSelected(true);
        EXPECT_EQ(TZeichnenV3Popups::Instance().GetDropMenu(tree, target), nullptr);
    }

    CutCopyPaste::Class cutCopyPaste;
    std::unique_ptr<DHM::Class> profile;
    std::unique_ptr<Measure::Class> measure;
    Construct::ChangeDirection::Class reverse;
    Popup_SelectedVisible::Class selectedVisible;
    std::vector<std::optional<UD4::ChangeRecord>> changes;
};

TEST_F(DrawAddons, ThePopupOffersTheItemsOfTheNodesKind) {
    QTreeWidgetItem* first = DefaultDrawing();
    AddLine(first, "Weg");
    AddElement(first, std::make_unique<UD4::Painter::Area>(), "See");
    AddElement(first, std::make_unique<UD4::Painter::Circle>(), "Rund", 1);
    AddElement(first, std::make_unique<UD4::Painter::Text>(), "Schrift", 1);
    AddFolder(first, "Ordner");
    const QString profileItem = QString::fromUtf8("Höhenprofil zeigen");
    const QString show = QString::fromUtf8("Gewählte Elemente sichtbar machen");
    const QString hide = QString::fromUtf8("Gewählte Elemente unsichtbar machen");
    struct Row {
        const char* node;
        bool selected;
        QStringList items; // empty: no popup
    } rows[] = {
        {"Weg", false, {profileItem, "Linie messen", "Richtung umkehren", "-", "Abbrechen"}},
        {"Weg",
         true,
         {"Ausschneiden", "Kopieren", "-", profileItem, "Linie messen", "Richtung umkehren", "-",
          show, hide, "-", "Abbrechen"}},
        {"See", false, {QString::fromUtf8("Fläche messen"), "Richtung umkehren", "-", "Abbrechen"}},
        {"Rund", false, {}},
        {"Schrift", false, {}},
        {"Schrift", true, {"Ausschneiden", "Kopieren", "-", show, hide, "-", "Abbrechen"}},
        {"Ordner", true, {"Ausschneiden", "Kopieren", "-", show, hide, "-", "Abbrechen"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.node) + (row.selected ? " selected" : ""));
        tree->clearSelection();
        Node(row.node)->setSelected(row.selected);
        const bool shown = module->GetTreePopupBuilder().Popup(Node(row.node), QPoint(0, 0));
        EXPECT_EQ(shown, !row.items.isEmpty());
        if (shown) {
            EXPECT_EQ(PopupItems(), row.items);
        }
        GetSharedPopupMenu()->hide();
    }
}

TEST_F(DrawAddons, ReversingALine) {
    QTreeWidgetItem* single = AddLine(DefaultDrawing(), "Punkt", 1);
    QTreeWidgetItem* line = AddLine(DefaultDrawing(), "Weg", 3);

    // One point: nothing changes, nothing is reported or repainted.
    Choose(single, "Richtung umkehren");
    EXPECT_EQ(ElementOf(single)->GetPointList()->Get(0).x, TestPoint(0).x);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(map.repaints, 0);

    Choose(line, "Richtung umkehren");
    const UD4::PointList& points = *ElementOf(line)->GetPointList();
    ASSERT_EQ(points.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(points.Get(i).x, TestPoint(2 - i).x) << i;
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_TRUE(changes[0]);
    EXPECT_EQ(changes[0]->element, ElementOf(line));
    EXPECT_EQ(changes[0]->kind, 0);
    EXPECT_EQ(changes[0]->index, 0);
    EXPECT_EQ(changes[0]->point.x, TestPoint(2).x);
    EXPECT_EQ(map.repaints, 1);
}

TEST_F(DrawAddons, ShowingAndHidingTheSelection) {
    QTreeWidgetItem* a = AddLine(DefaultDrawing(), "A");
    QTreeWidgetItem* b = AddLine(DefaultDrawing(), "B");
    const auto visible = [](QTreeWidgetItem* node) {
        return ElementOf(node)->GetTreeAttrView()->Visible();
    };
    const auto checked = [](QTreeWidgetItem* node) { return node->checkState(0) == Qt::Checked; };

    // Two selected, one edited: both hidden, their checks cleared, the map repainted; the edit
    // goes on.
    Select({"A", "B"});
    page->SetEditedElement(ElementOf(a));
    Choose(a, "Gewählte Elemente unsichtbar machen");
    EXPECT_FALSE(visible(a) || visible(b) || checked(a) || checked(b));
    EXPECT_EQ(map.repaints, 1);
    EXPECT_EQ(page->EditedElement(), ElementOf(a));

    // Nothing differs: nothing happens.
    Choose(b, "Gewählte Elemente unsichtbar machen");
    EXPECT_EQ(map.repaints, 1);
    EXPECT_EQ(page->EditedElement(), ElementOf(a));

    // One selected node shown again: only it; a single selection ends the edit.
    Select({"B"});
    Choose(b, QString::fromUtf8("Gewählte Elemente sichtbar machen"));
    EXPECT_TRUE(visible(b) && checked(b));
    EXPECT_FALSE(visible(a) || checked(a));
    EXPECT_EQ(map.repaints, 2);
    EXPECT_EQ(page->EditedElement(), nullptr);
}

TEST_F(DrawAddons, TheMeasureDialogFollowsItsElement) {
    QTreeWidgetItem* line = AddLine(DefaultDrawing(), "Weg", 2);
    QTreeWidgetItem* area =
        AddElement(AddDrawing("Zweite"), std::make_unique<UD4::Painter::Area>(), "See", 3);
    const double step = 100 * std::sqrt(2.0);

    Choose(line, "Linie messen");
    TFrameDialog* dialog = measure->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Weg");
    EXPECT_FALSE(measure->Frame()->pshCloseArea->isVisible());
    EXPECT_FALSE(measure->Frame()->pshDeleteLast->isVisible());
    EXPECT_FALSE(measure->Frame()->pshDeleteAll->isVisible());
    EXPECT_NEAR(measure->Measure().TotalLength(), step, 0.01);
    const QString shownLength = measure->Frame()->txtSumDist->text();

    // A moved point of the element is measured again; a change of another element is not.
    MovePoint(line, 1, TestPoint(3));
    EXPECT_NEAR(measure->Measure().TotalLength(), 3 * step, 0.01);
    EXPECT_NE(measure->Frame()->txtSumDist->text(), shownLength);
    MovePoint(area, 0, TestPoint(5));
    EXPECT_NEAR(measure->Measure().TotalLength(), 3 * step, 0.01);

    // Dragged into another drawing the element has a new node, which the page's change report
    // finds through the element; the dialog goes on following it.
    Drop(line, area);
    QTreeWidgetItem* moved = ElementOf(Node("Weg"))->GetTreeAttrView()->Node();
    EXPECT_EQ(moved->parent(), Node("Zweite"));
    EXPECT_EQ(dialog->windowTitle(), "Weg");
    EXPECT_TRUE(dialog->isVisible());
    ElementOf(moved)->GetTreeAttrView()->SetName("Neuer Weg");
    MovePoint(moved, 1, TestPoint(1));
    EXPECT_EQ(dialog->windowTitle(), "Neuer Weg");
    EXPECT_NEAR(measure->Measure().TotalLength(), step, 0.01);

    // Deleted: the dialog hides and forgets it.
    Delete(moved);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(measure->Element(), nullptr);
    EXPECT_TRUE(measure->Measure().Points().empty());

    // An area is measured closed, in the same dialog.
    Choose(Node("See"), QString::fromUtf8("Fläche messen"));
    EXPECT_EQ(measure->Dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(measure->Measure().IsClosed());
    EXPECT_EQ(measure->Measure().Points().size(), 3u);
}

TEST_F(DrawAddons, ClosingTheMeasureDialogOrPressingEscapeEndsTheMeasure) {
    QTreeWidgetItem* line = AddLine(DefaultDrawing(), "Weg", 2);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        Choose(line, "Linie messen");
        TFrameDialog* dialog = measure->Dialog();
        ASSERT_TRUE(dialog->isVisible());
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(measure->Element(), nullptr);
        EXPECT_TRUE(measure->Measure().Points().empty());
        // The element's next change does not bring it back.
        MovePoint(line, 1, TestPoint(4));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(measure->Measure().Points().empty());
    }
}

TEST_F(DrawAddons, TheProfileWindowFollowsItsElement) {
    QTreeWidgetItem* line = AddLine(DefaultDrawing(), "Weg", 2);
    QTreeWidgetItem* other = AddLine(AddDrawing("Zweite"), "Pfad", 2);
    const auto pathPoints = [this] { return profile->Window()->Path().Points().size(); };

    Choose(line, QString::fromUtf8("Höhenprofil zeigen"));
    TDHMDialog* window = profile->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Weg");
    EXPECT_EQ(pathPoints(), 2u);

    // A point inserted into the element shows; a change of another element does not.
    ElementOf(line)->GetPointList()->Append(TestPoint(2));
    UD4::ChangeRecord inserted{ElementOf(line), 1, 2, TestPoint(2)};
    module->ChangeDispatcher().Dispatch(&inserted);
    EXPECT_EQ(pathPoints(), 3u);
    ElementOf(other)->GetPointList()->Append(TestPoint(2));
    UD4::ChangeRecord elsewhere{ElementOf(other), 1, 2, TestPoint(2)};
    module->ChangeDispatcher().Dispatch(&elsewhere);
    EXPECT_EQ(profile->Element(), ElementOf(line));

    // Dragged into another drawing, then deleted.
    Drop(line, other);
    QTreeWidgetItem* moved = ElementOf(Node("Weg"))->GetTreeAttrView()->Node();
    EXPECT_EQ(moved->parent(), Node("Zweite"));
    EXPECT_EQ(window->windowTitle(), "Weg");
    EXPECT_EQ(pathPoints(), 3u);
    EXPECT_TRUE(window->isVisible());
    Delete(moved);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(profile->Element(), nullptr);
    EXPECT_EQ(pathPoints(), 0u);

    // Escape and closing run the same steps, and keep the window for the next profile.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        Choose(Node("Pfad"), QString::fromUtf8("Höhenprofil zeigen"));
        ASSERT_EQ(profile->Window(), window);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(pathPoints(), 3u);
        if (escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(profile->Element(), nullptr);
        EXPECT_EQ(pathPoints(), 0u);
    }
}

// --- The overlay items of the main menu ---

class OverlayMenu : public DrawAddons {
protected:
    OverlayMenu() {
        AddLine(DefaultDrawing(), "Im Entwurf");
        const std::filesystem::path second = dir.Path() / "zweite.qnt";
        std::ofstream(second) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                                 "<Quarnet Type=\"Overlay\" Version=\"2.0\"><LineArea "
                                 "Name=\"Geladen\"><Points><Point Type=\"1\" SubType=\"3\" "
                                 "X=\"5550000.0\" Y=\"3500000.0\"/></Points></LineArea>"
                                 "</Quarnet>\n";
        secondPath = QString::fromStdString(second.string());
        other.path = "Andere";
        other.frameFactory = [](QWidget* owner) { return new QWidget(owner); };
        DataPageManager()->AddPage(other);
    }

    QTreeWidgetItem* LoadSecond() {
        prompts.fileAnswers.push_back(Platform::FileAnswer{secondPath, 1, {}});
        OverlayMenues::LoadOverlay();
        return tree->topLevelItem(tree->topLevelItemCount() - 1);
    }
    // Saves through the menu item, answering the name; the saved file's text.
    std::string SaveAs(const std::string& name) {
        const std::filesystem::path path = dir.Path() / name;
        prompts.fileAnswers.push_back(
            Platform::FileAnswer{QString::fromStdString(path.string()), 1, {}});
        OverlayMenues::SaveOverlay();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestSupport::TempDir dir;
    QString secondPath;
    DataPageInfo other;
    Modul::UserDraw::FileTypes::LoadQNT loadQnt;
    Modul::UserDraw::FileTypes::SaveQNT saveQnt;
};

TEST_F(OverlayMenu, LoadingShowsThePageLoadsTheAnsweredFileAndShowsTheMap) {
    DataPageManager()->ShowPage(other);
    ASSERT_FALSE(module->IsPageVisible());
    QTreeWidgetItem* loaded = LoadSecond();
    EXPECT_TRUE(module->IsPageVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(loaded->text(0), "zweite.qnt (" + QString::fromStdString(dir.Path().string()) + ")");
    ASSERT_EQ(loaded->childCount(), 1);
    EXPECT_EQ(loaded->child(0)->text(0), "Geladen");
    EXPECT_EQ(map.mapPageShown, 1);
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].kind, Platform::FileRequest::Kind::Open);
}

TEST_F(OverlayMenu, SavingTakesTheSelectedDrawingOnlyFromTheShownPage) {
    QTreeWidgetItem* second = LoadSecond();
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    // The page hidden: the first drawing, whatever is selected.
    DataPageManager()->ShowPage(other);
    Select({"Geladen"});
    std::string saved = SaveAs("versteckt.qnt");
    EXPECT_NE(saved.find("Im Entwurf"), std::string::npos);
    EXPECT_EQ(saved.find("Geladen"), std::string::npos);
    EXPECT_TRUE(module->IsPageVisible());
    EXPECT_EQ(map.mapPageShown, 2);

    // The page shown with one node selected: that node's drawing.
    Select({"Geladen"});
    saved = SaveAs("gezeigt.qnt");
    EXPECT_NE(saved.find("Geladen"), std::string::npos);
    EXPECT_EQ(saved.find("Im Entwurf"), std::string::npos);

    // Shown with two nodes selected: the first drawing again, by now the new empty default
    // drawing that took the saved one's place.
    tree->clearSelection();
    second->setSelected(true);
    Node("Geladen")->setSelected(true);
    saved = SaveAs("zwei.qnt");
    EXPECT_NE(saved.find("Quarnet"), std::string::npos);
    EXPECT_EQ(saved.find("Geladen"), std::string::npos);
    EXPECT_EQ(saved.find("Im Entwurf"), std::string::npos);
}

} // namespace
