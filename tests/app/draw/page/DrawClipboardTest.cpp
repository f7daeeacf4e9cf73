// Cut, copy and paste in the drawing tree's popup and the drop of dragged nodes: on a plain tree
// view under the tree manager and on the drawing page, with every box answered. After every step
// the tree's order, its node texts and which nodes hold new elements are checked; the tree's model
// is watched by Qt's model tester throughout.

#include "QtPrinters.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/Clipboard.h"
#include "draw/page/CutCopyPaste.h"
#include "draw/page/TreeManager.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "draw/page/ZeichnenV3Popups.h"

#include "AnsweringPromptService.h"
#include "NullMapWindow.h"
#include "TreeTexts.h"
#include "WindowChecks.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/PopupMenu.h"
#include "map/window/MapFunction.h"
#include "util/TreeUtils.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace UD4;

namespace {

using Platform::MsgResult;

// The tree every test starts from; "Gesperrt" is locked by its scale range.
const QString kStart = "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,G[S]] Dritte[D] "
                       "Gesperrt[L1,LF[L2]]";

// Collects what Qt's model tester reports.
QStringList modelFaults;
QtMessageHandler previousHandler = nullptr;
void RecordModelFaults(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && QByteArray(context.category) == "qt.modeltest")
        modelFaults << text;
    else
        previousHandler(type, context, text);
}

// Counts the map's repaints.
struct CountingMap : NullMapWindow {
    void Invalidate() override { ++repaints; }
    int repaints = 0;
};

// A drawing tree with known contents on a tree view, checked step by step.
class DrawingTree {
public:
    explicit DrawingTree(QTreeWidget* tree) : tree_(tree) {
        modelFaults.clear();
        previousHandler = qInstallMessageHandler(RecordModelFaults);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            tree->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        QTreeWidgetItem* first = tree_->topLevelItem(0);
        AddLine(first, "A");
        AddLine(first, "B");
        AddLine(first, "C");
        QTreeWidgetItem* f1 = AddFolder(first, "F1");
        AddLine(f1, "x");
        AddLine(f1, "y");
        AddFolder(first, "F2");
        QTreeWidgetItem* second = AddDrawing("Zweite", 0);
        AddLine(second, "W");
        AddLine(AddFolder(second, "G"), "S");
        AddLine(AddDrawing("Dritte", 0), "D");
        QTreeWidgetItem* locked = AddDrawing("Gesperrt", 10000);
        AddLine(locked, "L1");
        AddLine(AddFolder(locked, "LF"), "L2");
        Shape();
    }
    ~DrawingTree() {
        Unwatch();
        qInstallMessageHandler(previousHandler);
        EXPECT_EQ(modelFaults, QStringList());
    }

    // Ends the model tester's watch, whose checks at every change would take minutes on a tree
    // that changes in hundreds of thousands of steps.
    void Unwatch() { tester_.reset(); }

    QTreeWidgetItem* AddLine(QTreeWidgetItem* parent, const std::string& name) {
        auto element = std::make_unique<ElementInfo>(std::make_unique<Painter::Line>());
        element->GetPointList()->Append(Coord{VSK_KIND_GK, 3, 5550000, 3500000});
        element->GetOrCreateModel();
        element->GetTreeAttrView()->SetName(name);
        return Insert(std::move(element), parent);
    }
    QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const std::string& name) {
        auto element =
            ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
        element->GetTreeAttrView()->SetName(name);
        return Insert(std::move(element), parent);
    }
    QTreeWidgetItem* AddDrawing(const std::string& path, uint32_t minScale) {
        auto view = std::make_unique<TreeAttrView::FileOnDisk>();
        view->SetAttribute(Attribute::kFileName, path);
        view->MinValue = minScale;
        return Insert(ElementInfo::ElementInfoFromTreeView(std::move(view)), nullptr);
    }

    QTreeWidgetItem* Node(const QString& text) const {
        return TestSupport::NodeWithText(tree_, text);
    }
    void Select(const QStringList& texts) const { TestSupport::SelectTexts(tree_, texts); }
    QStringList Selected() const { return TestSupport::SelectedTexts(tree_); }

    // The tree as "drawing[child,folder[child]] drawing", with "*" after each node whose element
    // is new since the last call and " -n" when n elements went. Every node's view must show on
    // that node.
    QString Shape() {
        std::set<ElementInfo*> now;
        QStringList tops;
        for (int i = 0; i < tree_->topLevelItemCount(); ++i)
            tops << Shape(tree_->topLevelItem(i), now);
        size_t gone = 0;
        for (ElementInfo* element : known_)
            gone += now.count(element) == 0;
        known_ = now;
        return tops.join(' ') + (gone ? QString(" -%1").arg(gone) : QString());
    }

private:
    QTreeWidgetItem* Insert(std::unique_ptr<ElementInfo> element, QTreeWidgetItem* parent) {
        QTreeWidgetItem* node = element->GetTreeAttrView()->InsertIntoTree(tree_, parent, true);
        EXPECT_NE(node, nullptr);
        element.release(); // the node holds it
        return node;
    }
    QString Shape(QTreeWidgetItem* node, std::set<ElementInfo*>& now) const {
        ElementInfo* element = TreeNodes::GetElement(node);
        EXPECT_NE(element, nullptr) << node->text(0).toStdString();
        QString text = node->text(0);
        if (element) {
            EXPECT_EQ(element->GetTreeAttrView()->Node(), node) << text.toStdString();
            EXPECT_TRUE(now.insert(element).second) << text.toStdString();
            if (!known_.count(element))
                text += '*';
        }
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << Shape(node->child(i), now);
        return children.isEmpty() ? text : text + '[' + children.join(',') + ']';
    }

    QTreeWidget* tree_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    std::set<ElementInfo*> known_;
};

// A plain tree view under the tree manager, freed as the page frees its tree.
struct ManagedTree {
    ManagedTree() {
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        TreeUtils::SelectionOrder::Attach(&tree);
    }
    ~ManagedTree() {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            TreeManager::FreeNodeData(tree.topLevelItem(i));
    }
    QTreeWidget tree;
    TreeManager manager{&tree};
    DrawingTree nodes{&tree};
};

QString Plain(QString caption) {
    return caption.remove('&');
}

// The visible items of the shared popup; a submenu as "caption>item|item".
QStringList PopupItems() {
    QStringList items;
    for (QAction* action : GetSharedPopupMenu()->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QString text = Plain(action->text());
        if (QMenu* submenu = action->menu<QMenu*>()) {
            QStringList inner;
            for (QAction* item : submenu->actions())
                inner << Plain(item->text());
            text += '>' + inner.join('|');
        }
        items << text;
    }
    return items;
}

// Builds the popup for the node and triggers its item, "caption" or "caption>item".
void Choose(PopupMenuBuilder& builder, QTreeWidgetItem* node, const QString& choice) {
    ASSERT_TRUE(builder.Popup(node, QPoint(0, 0)));
    const QStringList path = choice.split('>');
    QMenu* menu = GetSharedPopupMenu();
    QAction* chosen = nullptr;
    for (const QString& caption : path) {
        chosen = nullptr;
        for (QAction* action : menu->actions())
            if (Plain(action->text()) == caption)
                chosen = action;
        ASSERT_NE(chosen, nullptr)
            << choice.toStdString() << " in " << PopupItems().join(", ").toStdString();
        menu = chosen->menu<QMenu*>();
    }
    GetSharedPopupMenu()->hide();
    chosen->trigger();
}

struct PasteCase {
    const char* name;
    QStringList selection; // in the order selected
    const char* copyOn;    // the node whose popup copies
    const char* pasteOn;
    const char* pasteItem;
    QStringList shapes; // after each paste
};

TEST(DrawClipboard, CopyAndPasteOnTheTreeManager) {
    const PasteCase cases[] = {
        {"a folder into another folder, twice",
         {"F1"},
         "F1",
         "F2",
         "Einfügen>in diesen Ordner",
         {"Neue Zeichnung[A,B,C,F1[x,y],F2[F1*[x*,y*]]] Zweite[W,G[S]] Dritte[D] "
          "Gesperrt[L1,LF[L2]]",
          "Neue Zeichnung[A,B,C,F1[x,y],F2[F1*[x*,y*],F1[x,y]]] Zweite[W,G[S]] Dritte[D] "
          "Gesperrt[L1,LF[L2]]"}},
        {"three siblings selected out of order, after an element",
         {"C", "A", "B"},
         "B",
         "x",
         "Einfügen",
         {"Neue Zeichnung[A,B,C,F1[x,A*,B*,C*,y],F2] Zweite[W,G[S]] Dritte[D] "
          "Gesperrt[L1,LF[L2]]"}},
        {"a folder with a child of it, after the folder",
         {"x", "F1"},
         "x",
         "F1",
         "Einfügen>unterhalb des Ordners",
         {"Neue Zeichnung[A,B,C,F1[x,y],F1*[x*,y*],F2] Zweite[W,G[S]] Dritte[D] "
          "Gesperrt[L1,LF[L2]]"}},
        {"a drawing gives its contents, pasted into a drawing",
         {"Zweite"},
         "Zweite",
         "Dritte",
         "Einfügen",
         {"Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,G[S]] Dritte[W*,G*[S*],D] "
          "Gesperrt[L1,LF[L2]]"}},
        {"locked nodes are not taken; a locked drawing takes a paste",
         {"L1", "A", "LF"},
         "A",
         "Gesperrt",
         "Einfügen",
         {"Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,G[S]] Dritte[D] "
          "Gesperrt[A*,L1,LF[L2]]"}},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManagedTree t;
        Modul::ZeichnenV3::CutCopyPaste::Class handler;
        PopupMenuBuilder builder;
        builder.RegisterHandler("CutCopyPaste", &handler);
        t.tree.expandAll();
        t.nodes.Select(c.selection);
        Choose(builder, t.nodes.Node(c.copyOn), "Kopieren");
        EXPECT_EQ(t.nodes.Shape(), kStart); // copying changes nothing
        for (const QString& shape : c.shapes) {
            Choose(builder, t.nodes.Node(c.pasteOn), QString::fromUtf8(c.pasteItem));
            EXPECT_EQ(t.nodes.Shape(), shape);
        }
    }
}

TEST(DrawClipboard, ThePopupOffersByNodeKindAndClipboard) {
    ManagedTree t;
    Modul::ZeichnenV3::CutCopyPaste::Class handler;
    PopupMenuBuilder builder;
    builder.RegisterHandler("CutCopyPaste", &handler);
    const QString cutCopy = "Ausschneiden Kopieren ";
    const QString paste = QString::fromUtf8("Einfügen");
    const QString intoOrAfter = paste + ">in diesen Ordner|unterhalb des Ordners";
    struct Row {
        const char* node;
        bool selected;
        bool filled;
        QString items; // without the closing "Abbrechen"; empty: no popup
    } rows[] = {
        {"A", true, false, cutCopy.trimmed()},
        {"A", false, false, ""},
        {"A", false, true, paste},
        {"A", true, true, cutCopy + paste},
        {"F1", false, true, intoOrAfter},
        {"F1", true, true, cutCopy + intoOrAfter},
        {"Zweite", true, true, cutCopy + paste},
        {"L1", true, true, cutCopy + paste}, // the lock shows when the command takes nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.node) + (row.selected ? " selected" : "") +
                     (row.filled ? " filled" : ""));
        ClipboardClass::Instance().Clear();
        if (row.filled)
            ClipboardClass::Instance().AddNode(t.nodes.Node("B"));
        t.nodes.Select(row.selected ? QStringList{row.node} : QStringList{});
        const bool shown = builder.Popup(t.nodes.Node(row.node), QPoint(0, 0));
        EXPECT_EQ(shown, !row.items.isEmpty());
        if (shown) {
            EXPECT_EQ(PopupItems().join(' '), row.items + " Abbrechen");
        }
        GetSharedPopupMenu()->hide();
    }
    // A node without an element offers no paste.
    auto* bare = new QTreeWidgetItem(&t.tree);
    EXPECT_FALSE(builder.Popup(bare, QPoint(0, 0)));
    delete bare;

    // The submenu of one popup goes when the next is built.
    ASSERT_TRUE(builder.Popup(t.nodes.Node("F1"), QPoint(0, 0)));
    QPointer<QMenu> submenu;
    for (QAction* action : GetSharedPopupMenu()->actions())
        if (action->menu<QMenu*>())
            submenu = action->menu<QMenu*>();
    ASSERT_FALSE(submenu.isNull());
    builder.Popup(t.nodes.Node("A"), QPoint(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(submenu.isNull());
    GetSharedPopupMenu()->hide();
    ClipboardClass::Instance().Clear();
}

TEST(DrawClipboard, PastesAreCopiesOfTheTakenState) {
    // The clipboard keeps what it took: later changes to the tree do not reach it, and each
    // paste makes new elements. It frees what it holds.
    ManagedTree t;
    ClipboardClass clipboard;
    clipboard.AddNode(t.nodes.Node("F1"));
    ASSERT_EQ(clipboard.Entries().size(), 3u);
    EXPECT_EQ(clipboard.Entries()[0].childCount, 2);
    TreeManager::FreeNodeData(t.nodes.Node("F1"));
    delete t.nodes.Node("F1");
    EXPECT_EQ(t.nodes.Shape(),
              "Neue Zeichnung[A,B,C,F2] Zweite[W,G[S]] Dritte[D] Gesperrt[L1,LF[L2]] -3");
    clipboard.PasteAfter(t.nodes.Node("A"));
    clipboard.PasteInto(t.nodes.Node("F2"));
    EXPECT_EQ(t.nodes.Shape(), "Neue Zeichnung[A,F1*[x*,y*],B,C,F2[F1*[x*,y*]]] Zweite[W,G[S]] "
                               "Dritte[D] Gesperrt[L1,LF[L2]]");
}

// --- Drops ---

struct DropCase {
    const char* name;
    QStringList selection;
    const char* target;
    const char* choice; // the folder menu's item; null: no menu expected
    QString shape;
    QStringList selected; // after the drop, sorted
};

TEST(DrawDrop, DropsOnTheTreeManager) {
    const QString rest = " Zweite[W,G[S]] Dritte[D] Gesperrt[L1,LF[L2]]";
    const DropCase cases[] = {
        {"onto a folder, into it in the order of selection",
         {"B", "A"},
         "F2",
         "MoveIntoFolder",
         "Neue Zeichnung[C,F1[x,y],F2[B,A]]" + rest,
         {"A", "B"}},
        {"onto a folder, before it in the reverse order of selection",
         {"B", "A"},
         "F1",
         "MoveOutOfFolder",
         "Neue Zeichnung[C,A,B,F1[x,y],F2]" + rest,
         {"A", "B"}},
        {"onto a folder, the folder itself among the dragged",
         {"F2", "A"},
         "F2",
         "MoveIntoFolder",
         "Neue Zeichnung[B,C,F1[x,y],F2[A]]" + rest,
         {"A", "F2"}},
        {"onto a folder, cancelled", {"A"}, "F1", "Cancel", kStart, {"A"}},
        {"onto an element, before it at once",
         {"A", "G"},
         "x",
         nullptr,
         "Neue Zeichnung[B,C,F1[G[S],A,x,y],F2] Zweite[W] Dritte[D] Gesperrt[L1,LF[L2]]",
         {"A", "G"}},
        {"onto a drawing, to its top at once",
         {"F1", "C"},
         "Dritte",
         nullptr,
         "Neue Zeichnung[A,B,F2] Zweite[W,G[S]] Dritte[F1[x,y],C,D] Gesperrt[L1,LF[L2]]",
         {"C", "F1"}},
        {"a drawing onto the first drawing lands second",
         {"Dritte"},
         "A",
         nullptr,
         "Neue Zeichnung[A,B,C,F1[x,y],F2] Dritte[D] Zweite[W,G[S]] Gesperrt[L1,LF[L2]]",
         {"Dritte"}},
        {"the first drawing does not move",
         {"Neue Zeichnung"},
         "Gesperrt",
         nullptr,
         kStart,
         {"Neue Zeichnung"}},
        {"elements and a drawing onto an element of another drawing",
         {"Dritte", "A"},
         "W",
         nullptr,
         "Neue Zeichnung[B,C,F1[x,y],F2] Dritte[D] Zweite[A,W,G[S]] Gesperrt[L1,LF[L2]]",
         {"A", "Dritte"}},
        {"into a dragged subtree: refused", {"F1", "A"}, "y", nullptr, kStart, {"A", "F1"}},
        {"nodes of locked drawings are not dragged",
         {"L1", "Gesperrt"},
         "A",
         nullptr,
         kStart,
         {"Gesperrt", "L1"}},
        {"into a locked drawing: no element moves",
         {"A", "F1"},
         "L2",
         nullptr,
         kStart,
         {"A", "F1"}},
        {"into a locked drawing: dragged drawings still reorder",
         {"A", "Dritte"},
         "Gesperrt",
         nullptr,
         "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,G[S]] Dritte[D] Gesperrt[L1,LF[L2]]",
         {"Dritte"}},
        {"a drawing onto the locked drawing goes before it",
         {"Zweite"},
         "L1",
         nullptr,
         "Neue Zeichnung[A,B,C,F1[x,y],F2] Dritte[D] Zweite[W,G[S]] Gesperrt[L1,LF[L2]]",
         {"Zweite"}},
    };
    TZeichnenV3Popups& popups = TZeichnenV3Popups::Instance();
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManagedTree t;
        t.nodes.Select(c.selection);
        QMenu* menu = popups.GetDropMenu(&t.tree, t.nodes.Node(c.target));
        EXPECT_EQ(menu != nullptr, c.choice != nullptr);
        if (menu && c.choice) {
            EXPECT_EQ(menu, popups.DropOnFolderMenu);
            menu->findChild<QAction*>(c.choice)->trigger();
        }
        EXPECT_EQ(t.nodes.Shape(), c.shape);
        EXPECT_EQ(t.nodes.Selected(), c.selected);
    }
}

TEST(DrawDrop, TheFolderMenu) {
    TZeichnenV3Popups& popups = TZeichnenV3Popups::Instance();
    QStringList items;
    for (QAction* action : popups.DropOnFolderMenu->actions())
        items << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(items, (QStringList{"&In diesen Ordner ablegen",
                                  QString::fromUtf8("&Außerhalb des Ordners ablegen"), "-",
                                  "A&bbrechen"}));
}

// --- On the drawing page ---

class DrawClipboardPage : public ::testing::Test {
protected:
    DrawClipboardPage() {
        basis.SetAppName("Talvora");
        CreateDataPageManager(true);
        TZeichnenV3Frame::Register();
        module = std::make_unique<Modul::ZeichnenV3::Class>();
        module->GetTreePopupBuilder().RegisterHandler("CutCopyPaste", &handler);
        module->ElementDeletedDispatcher().Add(
            [](void* data, void*) { ++*static_cast<int*>(data); }, &deleted);
        module->ChangeDispatcher().Add([](void* data, void*) { ++*static_cast<int*>(data); },
                                       &changes);
        module->ShowPage(false);
        page = static_cast<TZeichnenV3Frame*>(module->GetFrame());
        tree = page->Tree;
        nodes = std::make_unique<DrawingTree>(tree);
        tree->expandAll();
        ClipboardClass::Instance().Clear();
    }
    ~DrawClipboardPage() override {
        nodes.reset();
        MapFunction::Activate(nullptr);
        module.reset();
        Modul::ZeichnenV3::SetFrameMaker({});
    }
    void Choose(const char* node, const char* choice) {
        ::Choose(module->GetTreePopupBuilder(), nodes->Node(node), QString::fromUtf8(choice));
    }
    QPoint At(const char* node) { return tree->visualItemRect(nodes->Node(node)).center(); }
    bool ShowPage() {
        basis.MainWindow()->resize(900, 700);
        if (!TestSupport::ShowWindow(basis.MainWindow()))
            return false;
        module->ShowPage(false);
        QCoreApplication::processEvents();
        return page->isVisible();
    }

    AnsweringPromptService prompts;
    Modul::Basis basis;
    CountingMap map;
    Modul::ZeichnenV3::CutCopyPaste::Class handler;
    std::unique_ptr<Modul::ZeichnenV3::Class> module;
    TZeichnenV3Frame* page = nullptr;
    QTreeWidget* tree = nullptr;
    std::unique_ptr<DrawingTree> nodes;
    int deleted = 0;
    int changes = 0;
};

TEST_F(DrawClipboardPage, CutAsksThroughTheDeleteCommand) {
    // Answered No: the tree stays, and a paste inserts copies.
    nodes->Select({"F1", "B"});
    prompts.messageAnswers = {MsgResult::No};
    Choose("B", "Ausschneiden");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QString::fromUtf8("Zeichnungselemente löschen"));
    EXPECT_EQ(nodes->Shape(), kStart);
    map.repaints = 0;
    Choose("W", "Einfügen");
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,B*,F1*[x*,y*],G[S]] "
                              "Dritte[D] Gesperrt[L1,LF[L2]]");
    EXPECT_EQ(map.repaints, 1);

    // Answered Yes: the originals go; the clipboard still pastes.
    nodes->Select({"D"});
    prompts.messageAnswers = {MsgResult::Yes};
    Choose("D", "Ausschneiden");
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,B,F1[x,y],G[S]] "
                              "Dritte Gesperrt[L1,LF[L2]] -1");
    map.repaints = 0;
    Choose("Dritte", "Einfügen");
    Choose("Dritte", "Einfügen");
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,B,F1[x,y],G[S]] "
                              "Dritte[D*,D*] Gesperrt[L1,LF[L2]]");
    EXPECT_EQ(map.repaints, 2);

    // Only locked nodes selected: the clipboard is emptied and the cut asks nothing.
    nodes->Select({"L1", "L2"});
    prompts.messages.clear();
    Choose("L1", "Ausschneiden");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(ClipboardClass::Instance().IsEmpty());
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,B,F1[x,y],G[S]] "
                              "Dritte[D,D] Gesperrt[L1,LF[L2]]");
    EXPECT_EQ(deleted, 1);
}

TEST_F(DrawClipboardPage, DropsThroughThePage) {
    for (const char* drawing : {"Zweite", "Gesperrt", "F1"})
        nodes->Node(drawing)->setExpanded(false);
    ASSERT_TRUE(ShowPage());
    TZeichnenV3Popups& popups = TZeichnenV3Popups::Instance();
    QWidget* viewport = tree->viewport();

    // A drop onto a folder pops its menu up at the drop point; dismissed, it changes nothing.
    nodes->Select({"A"});
    page->DropOnTree(tree, At("F2"));
    EXPECT_TRUE(popups.DropOnFolderMenu->isVisible());
    EXPECT_TRUE(popups.DropOnFolderMenu->geometry().contains(viewport->mapToGlobal(At("F2"))));
    popups.DropOnFolderMenu->hide();
    EXPECT_EQ(nodes->Shape(), kStart);

    // The next drop takes only its own selection; it ends the edit and announces the change.
    nodes->Select({"C"});
    page->SetEditedElement(TreeNodes::GetElement(nodes->Node("C")));
    ASSERT_NE(page->EditedElement(), nullptr);
    changes = 0;
    page->DropOnTree(tree, At("B"));
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,C,B,F1[x,y],F2] Zweite[W,G[S]] Dritte[D] "
                              "Gesperrt[L1,LF[L2]]");
    EXPECT_EQ(nodes->Selected(), QStringList{"C"});
    EXPECT_EQ(page->EditedElement(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(popups.DropOnFolderMenu->isVisible());

    // Through the folder menu, then a new drop onto a folder after it.
    nodes->Select({"B"});
    page->DropOnTree(tree, At("F1"));
    ASSERT_TRUE(popups.DropOnFolderMenu->isVisible());
    popups.MoveIntoFolder->trigger();
    popups.DropOnFolderMenu->hide();
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,C,F1[B,x,y],F2] Zweite[W,G[S]] Dritte[D] "
                              "Gesperrt[L1,LF[L2]]");

    // A drag from elsewhere and a drop where no node lies change nothing.
    QWidget other;
    nodes->Select({"A"});
    EXPECT_FALSE(page->AcceptsDrag(&other));
    EXPECT_TRUE(page->AcceptsDrag(tree));
    page->DropOnTree(&other, At("D"));
    page->DropOnTree(tree, QPoint(5, viewport->height() - 2));
    EXPECT_FALSE(popups.DropOnFolderMenu->isVisible());
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,C,F1[B,x,y],F2] Zweite[W,G[S]] Dritte[D] "
                              "Gesperrt[L1,LF[L2]]");
    EXPECT_EQ(nodes->Selected(), QStringList{"A"});
}

TEST_F(DrawClipboardPage, CopyDeleteDropAndPasteThenTheEnd) {
    // Copies, deleted originals, moved nodes and pasted copies: every element is freed once,
    // the clipboard's at the end of the program.
    nodes->Select({"F1", "Zweite"});
    Choose("F1", "Kopieren");
    prompts.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    page->btnDeleteClick();
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,B,C,F2] Dritte[D] Gesperrt[L1,LF[L2]] -7");
    EXPECT_EQ(deleted, 7);
    ASSERT_TRUE(ShowPage());
    nodes->Select({"A"});
    page->DropOnTree(tree, At("F2"));
    TZeichnenV3Popups::Instance().MoveIntoFolder->trigger();
    Choose("A", "Einfügen");
    TZeichnenV3Popups::Instance().DropOnFolderMenu->hide();
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[B,C,F2[A,F1*[x*,y*],W*,G*[S*]]] Dritte[D] "
                              "Gesperrt[L1,LF[L2]]");
}

// Folders nested 250,000 deep in "F2" (far more than a call stack of 8 MB follows): copying from
// the deepest and from the top one, pasting, dragging and deleting walk the tree with stacks of
// their own.
TEST_F(DrawClipboardPage, FoldersNestedVeryDeep) {
    constexpr int kDepth = 250000;
    nodes->Unwatch();
    // Built outside the tree, then put in at once.
    QTreeWidgetItem* top = nullptr;
    QTreeWidgetItem* deepest = nullptr;
    for (int i = 0; i < kDepth; ++i) {
        auto folder =
            ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
        folder->GetTreeAttrView()->SetName(i == 0 ? "Tief" : i == kDepth - 1 ? "Grund" : "T");
        auto* node = new QTreeWidgetItem();
        if (deepest)
            deepest->addChild(node);
        ASSERT_TRUE(folder->GetTreeAttrView()->Bind(node));
        folder.release(); // the node holds it
        top = top ? top : node;
        deepest = node;
    }
    nodes->Node("F2")->addChild(top);
    // The depth of the chain below a node and the text at its bottom.
    const auto chain = [](QTreeWidgetItem* node) {
        int depth = 0;
        for (; node->childCount() == 1; ++depth)
            node = node->child(0);
        return std::pair(depth, node->text(0));
    };

    // Copy with the deepest node selected: its ancestors all take part in sorting the selection.
    tree->clearSelection();
    deepest->setSelected(true);
    Choose("Grund", "Kopieren");
    Choose("Dritte", "Einfügen");
    EXPECT_EQ(nodes->Node("Dritte")->child(0)->text(0), "Grund");

    // Copy of the whole chain, pasted into another drawing.
    tree->clearSelection();
    top->setSelected(true);
    Choose("Tief", "Kopieren");
    Choose("Zweite", "Einfügen");
    QTreeWidgetItem* pasted = nodes->Node("Zweite")->child(0);
    EXPECT_EQ(pasted->text(0), "Tief");
    EXPECT_EQ(chain(pasted), std::pair(kDepth - 1, QString("Grund")));

    // Dragged with its deepest node also selected, dropped onto an element: moved before it.
    tree->clearSelection();
    top->setSelected(true);
    deepest->setSelected(true);
    EXPECT_EQ(TZeichnenV3Popups::Instance().GetDropMenu(tree, nodes->Node("D")), nullptr);
    QTreeWidgetItem* moved = nodes->Node("Dritte")->child(1);
    EXPECT_EQ(moved->text(0), "Tief");
    EXPECT_EQ(chain(moved), std::pair(kDepth - 1, QString("Grund")));

    // Both chains deleted: every element announced once.
    tree->clearSelection();
    moved->setSelected(true);
    pasted->setSelected(true);
    prompts.messageAnswers = {MsgResult::Yes};
    deleted = 0;
    page->btnDeleteClick();
    EXPECT_EQ(deleted, 2 * kDepth);
    EXPECT_EQ(nodes->Shape(), "Neue Zeichnung[A,B,C,F1[x,y],F2] Zweite[W,G[S]] Dritte[Grund*,D] "
                              "Gesperrt[L1,LF[L2]]");
}

} // namespace
