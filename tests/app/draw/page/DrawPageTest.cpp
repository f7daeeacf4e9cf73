// The drawing page "Zeichnen" as the drawing module makes it, with every dialog and box answered:
// placing elements, delete and close with their questions, loading and saving drawing files,
// locked drawings, visibility and the enumerations, and the tree under real mouse and key events.
// Also the tree manager over a plain tree view.

#include "QtPrinters.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/ElementTarget.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/DrawFunctions.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/TreeManager.h"
#include "draw/page/ZeichnenV3Frame.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NullMapWindow.h"
#include "WindowChecks.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/QntFileTypes.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/PopupMenu.h"
#include "map/window/MapEvents.h"
#include "map/window/MapFunction.h"
#include "platform/DeviceContext.h"
#include "platform/Stream.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace UD4;
namespace fs = std::filesystem;

namespace {

const QString kDeleteOne = QString::fromUtf8(
    "Soll das gewählte Element wirklich gelöscht werden?\r\n\r\nACHTUNG: Dies kann nicht "
    "rückgängig gemacht werden!");
const QString kDeleteMany = QString::fromUtf8(
    "Sollen die gewählten Elemente wirklich gelöscht werden?\r\n\r\nACHTUNG: Dies kann nicht "
    "rückgängig gemacht werden!");
const QString kCloseOne = QString::fromUtf8(
    "Soll die gewählte Zeichnung wirklich geschlossen werden?\r\n\r\nACHTUNG: Evtl. gehen "
    "ungespeicherte Änderungen verloren!");
const QString kCloseMany = QString::fromUtf8(
    "Sollen die gewählten Zeichnungen wirklich geschlossen werden?\r\n\r\nACHTUNG: Evtl. gehen "
    "ungespeicherte Änderungen verloren!");

// A drawing document with a line and a folder holding an area; `limits` goes before them.
std::string Document(const std::string& limits = "") {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<Quarnet Type=\"Overlay\" "
           "Version=\"2.0\">" +
           limits +
           "<LineArea Name=\"Weg\"><Points><Point Type=\"1\" SubType=\"3\" X=\"5550000\" "
           "Y=\"3500000\"/><Point Type=\"1\" SubType=\"3\" X=\"5550100\" "
           "Y=\"3500100\"/></Points></LineArea><Folder Name=\"Ordner\"><LineArea "
           "Name=\"See\"><Points Type=\"closedArea\"><Point Type=\"1\" SubType=\"3\" "
           "X=\"5550000\" Y=\"3500000\"/><Point Type=\"1\" SubType=\"3\" X=\"5550100\" "
           "Y=\"3500000\"/><Point Type=\"1\" SubType=\"3\" X=\"5550100\" "
           "Y=\"3500100\"/></Points></LineArea></Folder></Quarnet>\n";
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name editor open in the tree; null when none is.
QLineEdit* OpenEditor(QTreeWidget* tree) {
    for (QLineEdit* editor : tree->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

QString Text(const QTreeWidgetItem* node) {
    return node->text(0);
}

// The texts of the top-level nodes and their children, "drawing[child,child]".
QStringList Outline(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        QStringList children;
        for (int j = 0; j < top->childCount(); ++j)
            children << Text(top->child(j));
        out << Text(top) + "[" + children.join(",") + "]";
    }
    return out;
}

// Records the elements visited, by their node's text.
struct Recorder : UD4::Interface::ElementTarget {
    void Begin() override { events << "begin"; }
    bool Visit(ElementInfo* element) override {
        events << element->GetTreeAttrView()->Node()->text(0);
        return answer;
    }
    void End() override { events << "end"; }
    QStringList events;
    bool answer = true;
};

// A map event whose client pixel is `metres` on the ground, on a canvas of 254 dpi (a device
// pixel is 0.1 mm): the map scale is metres * 10000.
class ScaleEvent : public MapEventInfo {
public:
    explicit ScaleEvent(double metres) : metres_(metres) { canvas = &dc_; }
    bool TransformCoords(const Coord& from, Coord& to) const override {
        to = Coord{VSK_KIND_GK, 3, 5550000 - from.y * metres_, 3500000 + from.x * metres_};
        return true;
    }

private:
    double metres_;
    QImage image_ = [] {
        QImage image(10, 10, QImage::Format_RGB32);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        return image;
    }();
    Platform::ImageDeviceContext dc_{image_};
};

// Records where the map was centred.
struct CentreRecorder : NullMapWindow {
    void SetCenter(const Coord& centre, bool) override { centres.push_back(centre); }
    std::vector<Coord> centres;
};

// Records the node a tree popup was asked for.
struct PopupRecorder : PopupMenuHandler {
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override {
        nodes.push_back(node);
        builder.AddItem("Test");
    }
    std::vector<QTreeWidgetItem*> nodes;
};

// A saver whose format loses part of a drawing and that writes nothing.
class LossySaver : public UserDraw::LossyFileSaver {
public:
    LossySaver() : LossyFileSaver("gpx", Format::GPX) {}
    std::string GetFilterText() const override { return "GPS-Daten (*.gpx)|*.gpx"; }
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string&) override { return nullptr; }
};

// A loader that builds a folder and then stops with an exception that is not the XML layer's.
class ThrowingLoader : public UserDraw::FileLoader {
public:
    ThrowingLoader() : FileLoader("wirft") {}
    std::string GetFilterText() const override { return "Wirft (*.wirft)|*.wirft"; }
    bool Load(const std::string&, XML_StreamTarget& target) override {
        target.BeginDocument();
        target.StartElement("Quarnet");
        target.AttributeString("Type", "Overlay");
        target.StartElement("Folder");
        throw std::runtime_error("kaputt");
    }
};

// A filter whose pattern names no extension.
class AnyNameSaver : public UserDraw::FileSaver {
public:
    AnyNameSaver() : FileSaver("xyz") {}
    std::string GetFilterText() const override { return "Alle Dateien|*"; }
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string&) override { return nullptr; }
};

class DrawPageTest : public ::testing::Test {
protected:
    DrawPageTest() {
        basis.SetAppName("Talvora");
        CreateDataPageManager(true);
        TZeichnenV3Frame::Register();
        module = std::make_unique<Modul::ZeichnenV3::Class>();
        module->ElementDeletedDispatcher().Add(
            [](void* data, void* element) {
                static_cast<std::vector<ElementInfo*>*>(data)->push_back(
                    static_cast<ElementInfo*>(element));
            },
            &deleted);
        module->ChangeDispatcher().Add([](void* data, void*) { ++*static_cast<int*>(data); },
                                       &changes);
        module->ShowPage(false);
        page = static_cast<TZeichnenV3Frame*>(module->GetFrame());
        tree = page ? page->Tree : nullptr;
    }
    ~DrawPageTest() override {
        MapFunction::Activate(nullptr);
        module.reset();
        Modul::ZeichnenV3::SetFrameMaker({});
    }

    QTreeWidgetItem* Default() const { return tree->topLevelItem(0); }
    // A drawn element with two points as the last child of `parent`.
    QTreeWidgetItem* AddLine(QTreeWidgetItem* parent, const std::string& name) {
        auto element = std::make_unique<ElementInfo>(std::make_unique<Painter::Line>());
        element->GetPointList()->Append(Coord{VSK_KIND_GK, 3, 5550000, 3500000});
        element->GetPointList()->Append(Coord{VSK_KIND_GK, 3, 5550100, 3500100});
        element->GetOrCreateModel();
        EXPECT_TRUE(element->GetTreeAttrView()->SetName(name));
        QTreeWidgetItem* node = element->GetTreeAttrView()->InsertIntoTree(tree, parent, true);
        EXPECT_NE(node, nullptr);
        element.release();
        return node;
    }
    QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const std::string& name) {
        auto element =
            ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
        element->GetTreeAttrView()->SetName(name);
        QTreeWidgetItem* node = element->GetTreeAttrView()->InsertIntoTree(tree, parent, true);
        element.release();
        return node;
    }
    // A drawing file in the temporary folder, loaded.
    QTreeWidgetItem* Load(const std::string& name, const std::string& limits = "") {
        const fs::path path = dir.Path() / name;
        WriteFile(path, Document(limits));
        return page->LoadDrawingFile(path.string());
    }
    void Select(std::initializer_list<QTreeWidgetItem*> nodes) {
        tree->clearSelection();
        for (QTreeWidgetItem* node : nodes)
            node->setSelected(true);
    }
    static TreeAttrView::Base* View(QTreeWidgetItem* node) {
        return TreeNodes::GetElement(node)->GetTreeAttrView();
    }
    QStringList Captions() const {
        QStringList captions;
        for (const auto& message : prompts.messages)
            captions << message.caption;
        return captions;
    }

    TestSupport::TempDir dir;
    AnsweringPromptService prompts;
    Modul::Basis basis;
    CentreRecorder map;
    Modul::UserDraw::FileTypes::LoadQNT loadQnt;
    Modul::UserDraw::FileTypes::SaveQNT saveQnt;
    std::unique_ptr<Modul::ZeichnenV3::Class> module;
    TZeichnenV3Frame* page = nullptr;
    QTreeWidget* tree = nullptr;
    std::vector<ElementInfo*> deleted;
    int changes = 0;
};

TEST_F(DrawPageTest, TheNewPageHoldsTheDefaultDrawingAndItsToolBar) {
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Outline(tree), QStringList{"Neue Zeichnung[]"});
    EXPECT_FALSE(page->btnFinish->isEnabled());
    QStringList hints;
    for (QAction* action : page->ToolBar->actions())
        hints << (action->isSeparator() ? "-" : action->toolTip());
    EXPECT_EQ(hints, (QStringList{"Ordner erzeugen", "-", "Bearbeitung beenden", "-",
                                  QString::fromUtf8("Element(e) löschen"), "-", "Overlay laden",
                                  "Overlay speichern", "-"}));

    // The first resize on the screen shares the height between tree and attribute list.
    basis.MainWindow()->resize(900, 700);
    ASSERT_TRUE(TestSupport::ShowWindow(basis.MainWindow()));
    module->ShowPage(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible());
    const QList<int> sizes = page->TreeAttrSplitter->sizes();
    // The attribute list (100 pixels at design) took a share; later growth goes to the tree.
    EXPECT_GT(sizes[1], 200);
    EXPECT_GE(sizes[0], sizes[1]);
}

TEST_F(DrawPageTest, InsertElementPlacesAtTheLastSelectedNodeOutsideLockedDrawings) {
    QTreeWidgetItem* a = AddLine(Default(), "A");
    QTreeWidgetItem* other = Load("weg.qnt");
    QTreeWidgetItem* locked = Load("gesperrt.qnt", "<LimitMapScale MinValue=\"10000\"/>");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(locked, nullptr);
    const auto insert = [&](const std::string& name) {
        auto element = std::make_unique<ElementInfo>(std::make_unique<Painter::Line>());
        element->GetOrCreateModel();
        element->GetTreeAttrView()->SetName(name);
        const bool placed = page->InsertElement(element, false);
        EXPECT_EQ(element == nullptr, placed);
        return placed;
    };

    // Of a multi-selection the node selected last is the target: the new one goes beside it.
    Select({a, other->child(0)});
    ASSERT_TRUE(insert("dort"));
    EXPECT_EQ(Outline(tree)[1], Text(other) + "[Weg,Ordner,dort]");
    EXPECT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(Text(tree->currentItem()), "dort");
    Select({other->child(0), a});
    ASSERT_TRUE(insert("hier"));
    EXPECT_EQ(Outline(tree)[0], "Neue Zeichnung[A,hier]");

    // In a locked drawing the first drawing takes it, as its first child.
    Default()->setExpanded(false);
    Select({locked->child(0)});
    ASSERT_TRUE(insert("oben"));
    EXPECT_EQ(Outline(tree)[0], "Neue Zeichnung[oben,A,hier]");
    EXPECT_TRUE(Default()->isExpanded());

    // A folder opens its name for editing.
    Select({a});
    page->btnCreateFolder->trigger();
    EXPECT_EQ(Outline(tree)[0], "Neue Zeichnung[oben,A,hier,Neuer Ordner]");
    EXPECT_NE(tree->findChild<QLineEdit*>(), nullptr);

    // With the first drawing locked too nothing is placed and the caller keeps the element.
    tree->insertTopLevelItem(0, tree->takeTopLevelItem(tree->indexOfTopLevelItem(locked)));
    Select({locked->child(0)});
    EXPECT_FALSE(insert("nirgends"));
    EXPECT_EQ(Outline(tree)[0], Text(locked) + "[Weg,Ordner]");
}

TEST_F(DrawPageTest, DeleteAndCloseAskByKindAndCount) {
    using Platform::MsgResult;
    // The default drawing (two elements) and one element of another drawing: one plural question
    // for three elements; the default drawing stays, empty.
    QTreeWidgetItem* a = AddLine(Default(), "A");
    AddLine(Default(), "B");
    QTreeWidgetItem* other = Load("weg.qnt");
    ASSERT_NE(other, nullptr);
    const QString otherText = Text(other);
    ElementInfo* line = TreeNodes::GetElement(other->child(0));
    Select({other->child(0), Default()});
    prompts.messageAnswers = {MsgResult::Yes};
    changes = 0;
    page->btnDelete->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QString::fromUtf8("Zeichnungselemente löschen"));
    EXPECT_EQ(prompts.messages[0].text, kDeleteMany);
    EXPECT_EQ(prompts.messages[0].buttons, Platform::MsgButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);
    EXPECT_EQ(Outline(tree), (QStringList{"Neue Zeichnung[]", otherText + "[Ordner]"}));
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_EQ(deleted.back(), line);
    EXPECT_EQ(changes, 1);

    // A folder with its child selected: one element.
    QTreeWidgetItem* folder = other->child(0);
    Select({folder->child(0), folder});
    prompts.messages.clear();
    deleted.clear();
    prompts.messageAnswers = {MsgResult::Yes};
    page->btnDeleteClick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QString::fromUtf8("Zeichnungselement löschen"));
    EXPECT_EQ(prompts.messages[0].text, kDeleteOne);
    EXPECT_EQ(deleted.size(), 2u); // the folder, then its area
    EXPECT_EQ(Outline(tree), (QStringList{"Neue Zeichnung[]", otherText + "[]"}));

    // Elements of a locked drawing are neither deleted nor asked about; the drawing closes.
    QTreeWidgetItem* locked = Load("gesperrt.qnt", "<LimitMapScale MaxValue=\"50000\"/>");
    ASSERT_NE(locked, nullptr);
    Select({locked->child(0)});
    prompts.messages.clear();
    page->btnDeleteClick();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(locked->childCount(), 2);

    // No for the drawings still asks for the elements; two drawings are plural.
    a = AddLine(Default(), "A");
    Select({a, locked, other});
    prompts.messages.clear();
    deleted.clear();
    prompts.messageAnswers = {MsgResult::No, MsgResult::Yes};
    page->btnDeleteClick();
    EXPECT_EQ(Captions(), (QStringList{QString::fromUtf8("Zeichnungen schließen"),
                                       QString::fromUtf8("Zeichnungselement löschen")}));
    EXPECT_EQ(prompts.messages[0].text, kCloseMany);
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(Default()->childCount(), 0);

    // A box closed without an answer ends the command: the elements are not asked about.
    a = AddLine(Default(), "A");
    Select({a, locked});
    prompts.messages.clear();
    prompts.messageAnswers = {MsgResult::Cancel};
    page->btnDeleteClick();
    EXPECT_EQ(Captions(), QStringList{QString::fromUtf8("Zeichnung schließen")});
    EXPECT_EQ(prompts.messages[0].text, kCloseOne);
    EXPECT_EQ(Default()->childCount(), 1);

    // Yes closes the locked drawing and deletes every element it held.
    Select({locked});
    prompts.messages.clear();
    deleted.clear();
    prompts.messageAnswers = {MsgResult::Yes};
    page->btnDeleteClick();
    EXPECT_EQ(Captions(), QStringList{QString::fromUtf8("Zeichnung schließen")});
    EXPECT_EQ(deleted.size(), 4u); // drawing, line, folder, area
    EXPECT_EQ(tree->topLevelItemCount(), 2);
}

TEST_F(DrawPageTest, LoadingThroughTheDialogAndFailuresThatLeaveNoNode) {
    // The dialog offers the loaders' filters; the drawing becomes the last node, selected, open.
    const fs::path good = dir.Path() / "Rundweg.qnt";
    WriteFile(good, Document());
    prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(good.string()), 1, {}}};
    changes = 0;
    page->btnLoad->trigger();
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].kind, Platform::FileRequest::Kind::Open);
    EXPECT_EQ(prompts.files[0].filter, "Quarnet - Overlays (*.qnt)|*.qnt");
    EXPECT_EQ(prompts.files[0].fileName, "*.qnt");
    EXPECT_EQ(prompts.files[0].defaultExt, "qnt");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* loaded = tree->topLevelItem(1);
    EXPECT_EQ(Text(loaded).toStdString(), TreeAttrView::FileOnDisk::NodeText(good.string()));
    EXPECT_EQ(Outline(tree)[1], Text(loaded) + "[Weg,Ordner]");
    EXPECT_TRUE(loaded->isExpanded());
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{loaded});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(prompts.messages.empty());

    // A cancelled dialog loads nothing and says nothing.
    page->btnLoadClick();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_TRUE(prompts.messages.empty());

    // A failed load leaves no node and tells the user which file it was.
    const fs::path malformed = dir.Path() / "kaputt.qnt";
    WriteFile(malformed, "<?xml version=\"1.0\"?>\n<Quarnet Type=\"Overlay\"><Folder Name=\"A\">"
                         "<LineArea></Folder></Quarnet>");
    const fs::path other = dir.Path() / "weg.gpx";
    WriteFile(other, Document());
    const fs::path missing = dir.Path() / "fehlt.qnt";
    // A picture renamed: its text ends at the Ctrl-Z of its signature, before any element.
    const fs::path picture = dir.Path() / "Bild.qnt";
    WriteFile(picture, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    // A folder named as the open dialog's file name, and a pipe: neither is read.
    const fs::path folder = dir.Path() / "*.qnt";
    fs::create_directory(folder);
    const fs::path pipe = dir.Path() / "Rohr.qnt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A loader that stops with another exception than the XML layer's.
    ThrowingLoader throwing;
    const fs::path throws = dir.Path() / "halb.wirft";
    WriteFile(throws, "");
    for (const fs::path& path : {malformed, other, missing, picture, folder, pipe, throws}) {
        SCOPED_TRACE(path.string());
        prompts.messages.clear();
        deleted.clear();
        EXPECT_EQ(page->LoadDrawingFile(path.string()), nullptr);
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Talvora");
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);
        EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromStdString(path.string())))
            << prompts.messages[0].text.toStdString();
        if (path == throws) {
            EXPECT_EQ(deleted.size(), 2u); // the drawing and its half-built folder
        }
    }
    // The malformed file's half-built folder was announced and freed with the node.
    EXPECT_EQ(Outline(tree)[1], Text(loaded) + "[Weg,Ordner]");
}

TEST_F(DrawPageTest, SavingAsksForANameAndTurnsTheDefaultDrawingIntoAFile) {
    QTreeWidgetItem* a = AddLine(Default(), "A");
    QTreeWidgetItem* saved = Default();
    const fs::path path = dir.Path() / "Meine Wege";
    Select({a});
    EXPECT_TRUE(page->btnSave->isEnabled());
    prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(path.string()), 1, {}}};
    page->btnSave->trigger();
    ASSERT_EQ(prompts.files.size(), 1u);
    const Platform::FileRequest& request = prompts.files[0];
    EXPECT_EQ(request.kind, Platform::FileRequest::Kind::Save);
    EXPECT_EQ(request.title, "Overlay speichern");
    EXPECT_EQ(request.filter, "Quarnet - Overlay (*.qnt)|*.qnt");
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.defaultExt, "qnt");
    // The chosen filter's extension was added; a new default drawing is at the top.
    const std::string file = path.string() + ".qnt";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NE(ReadFile(file).find("Name=\"A\""), std::string::npos);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(Outline(tree)[0], "Neue Zeichnung[]");
    EXPECT_EQ(tree->topLevelItem(1), saved);
    EXPECT_EQ(Text(saved).toStdString(), TreeAttrView::FileOnDisk::NodeText(file));
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{a});
    EXPECT_TRUE(prompts.messages.empty());

    // Saving again proposes the name without its extension under the matching filter; a name
    // that already ends in it keeps it.
    const std::string upper = (dir.Path() / "Weg2.QNT").string();
    prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(upper), 1, {}}};
    page->btnSaveClick(saved);
    EXPECT_EQ(prompts.files[1].fileName.toStdString(), path.string());
    EXPECT_EQ(prompts.files[1].filterIndex, 1);
    EXPECT_TRUE(fs::exists(upper));
    EXPECT_EQ(Text(saved).toStdString(), TreeAttrView::FileOnDisk::NodeText(upper));
    EXPECT_EQ(tree->topLevelItemCount(), 2);

    // A cancelled dialog changes nothing and says nothing.
    page->btnSaveClick(saved);
    EXPECT_EQ(Text(saved).toStdString(), TreeAttrView::FileOnDisk::NodeText(upper));
    EXPECT_TRUE(prompts.messages.empty());

    // Two selected nodes: the button is off and the command does nothing.
    Select({a, saved});
    EXPECT_FALSE(page->btnSave->isEnabled());
    const size_t asked = prompts.files.size();
    page->btnSaveClick();
    EXPECT_EQ(prompts.files.size(), asked);
}

TEST_F(DrawPageTest, SaveAsksAgainUntilASaverTakesTheName) {
    LossySaver gpx;
    AnyNameSaver any;
    AddLine(Default(), "A");
    const std::string base = (dir.Path() / "weg").string();
    // A drawing with a path whose extension is no filter's: the first filter, the whole path.
    View(Default())->SetAttribute(Attribute::kFileName, base + ".txt");
    prompts.fileAnswers = {
        Platform::FileAnswer{QString::fromStdString(base + ".txt"), 3, {}}, // no saver: again
        Platform::FileAnswer{QString::fromStdString(base), 2, {}},          // lossy, No: again
        Platform::FileAnswer{QString::fromStdString(base), 1, {}}};
    prompts.messageAnswers = {Platform::MsgResult::No};
    page->btnSaveClick(Default());
    ASSERT_EQ(prompts.files.size(), 3u);
    EXPECT_EQ(prompts.files[0].filter,
              "Quarnet - Overlay (*.qnt)|*.qnt|GPS-Daten (*.gpx)|*.gpx|Alle Dateien|*");
    EXPECT_EQ(prompts.files[0].filterIndex, 1);
    EXPECT_EQ(prompts.files[0].fileName.toStdString(), base + ".txt");
    EXPECT_EQ(prompts.files[1].fileName.toStdString(), base + ".txt");
    EXPECT_EQ(prompts.files[2].fileName.toStdString(), base + ".gpx");
    EXPECT_EQ(prompts.files[2].filterIndex, 2);
    // The one box was the lossy format's question.
    EXPECT_EQ(Captions(), QStringList{"Speichern im GPX-Format"});
    EXPECT_TRUE(fs::exists(base + ".qnt"));

    // A ".gpx" path preselects its own filter.
    View(Default())->SetAttribute(Attribute::kFileName, base + ".GPX");
    page->btnSaveClick(Default());
    ASSERT_EQ(prompts.files.size(), 4u);
    EXPECT_EQ(prompts.files[3].filterIndex, 2);
    EXPECT_EQ(prompts.files[3].fileName.toStdString(), base);
}

// A path is held as Windows-1252 text: a name with other characters would turn into another
// file's name ("?ód?.qnt"), so it is refused and the save dialog comes again.
TEST_F(DrawPageTest, NamesWithoutAWindows1252FormAreRefused) {
    AddLine(Default(), "A");
    const QString polish =
        QString::fromStdString(dir.Path().string()) + QString::fromUtf8("/Łódź.qnt");
    const fs::path plain = dir.Path() / "Lodz.qnt";
    prompts.fileAnswers = {Platform::FileAnswer{polish, 1, {}},
                           Platform::FileAnswer{QString::fromStdString(plain.string()), 1, {}}};
    page->btnSaveClick(Default());
    ASSERT_EQ(prompts.files.size(), 2u);
    EXPECT_EQ(prompts.files[1].fileName, polish);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains(polish))
        << prompts.messages[0].text.toStdString();
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Lodz.qnt"});

    // Loading such a name reads nothing, not even the file whose name it would turn into.
    WriteFile(polish.toStdString(), Document());
    WriteFile(dir.Path() / "?ód?.qnt", Document()); // what ToAnsi would make of it
    prompts.messages.clear();
    prompts.fileAnswers = {Platform::FileAnswer{polish, 1, {}}};
    page->btnLoadClick();
    EXPECT_EQ(tree->topLevelItemCount(), 2); // the new default drawing and "Lodz.qnt"
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(polish));
}

// A drawing file marked read-only is not replaced: the user hears why and names another file.
TEST_F(DrawPageTest, AReadOnlyFileIsNotReplaced) {
    AddLine(Default(), "A");
    const fs::path locked = dir.Path() / "fest.qnt";
    WriteFile(locked, "alt");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    const fs::path other = dir.Path() / "neu.qnt";
    prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(locked.string()), 1, {}},
                           Platform::FileAnswer{QString::fromStdString(other.string()), 1, {}}};
    page->btnSaveClick(Default());
    EXPECT_EQ(prompts.files.size(), 2u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromUtf8("schreibgeschützt")));
    EXPECT_EQ(ReadFile(locked), "alt");
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(Text(tree->topLevelItem(1)).toStdString(),
              TreeAttrView::FileOnDisk::NodeText(other.string()));
}

TEST_F(DrawPageTest, AFailedSaveIsReportedAndChangesNothing) {
    AddLine(Default(), "A");
    const fs::path folder = dir.Path() / "fertig.qnt"; // a folder where the file would go
    fs::create_directory(folder);
    const fs::path noFolder = dir.Path() / "fehlt" / "weg.qnt";
    for (const fs::path& path : {folder, noFolder}) {
        SCOPED_TRACE(path.string());
        prompts.messages.clear();
        prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(path.string()), 1, {}}};
        page->btnSaveClick(Default());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Talvora");
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);
        EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromStdString(path.string())))
            << prompts.messages[0].text.toStdString();
        EXPECT_EQ(Outline(tree), QStringList{"Neue Zeichnung[A]"});
    }
    // The folder is as it was; nothing was left beside it.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 0);
}

TEST_F(DrawPageTest, LockedDrawingsAndTheSaveButton) {
    QTreeWidgetItem* locked = Load("gesperrt.qnt", "<LimitMapScale MinValue=\"10000\"/>");
    ASSERT_NE(locked, nullptr);
    QTreeWidgetItem* area = locked->child(1)->child(0);
    EXPECT_TRUE(TZeichnenV3Frame::IsLockedNode(locked));
    EXPECT_TRUE(TZeichnenV3Frame::IsLockedNode(area));
    EXPECT_FALSE(TZeichnenV3Frame::IsLockedNode(Default()));

    // Its elements are not edited; others are, and the finish button follows.
    QTreeWidgetItem* a = AddLine(Default(), "A");
    page->SetEditedElement(TreeNodes::GetElement(a));
    EXPECT_TRUE(page->btnFinish->isEnabled());
    page->SetEditedElement(TreeNodes::GetElement(area));
    EXPECT_EQ(page->EditedElement(), TreeNodes::GetElement(a));
    page->btnFinish->trigger();
    EXPECT_EQ(page->EditedElement(), nullptr);
    EXPECT_FALSE(page->btnFinish->isEnabled());

    // The save button is off in it; the save command itself does not look at the lock.
    Select({area});
    EXPECT_FALSE(page->btnSave->isEnabled());
    prompts.fileAnswers = {std::nullopt};
    page->btnSaveClick(area);
    EXPECT_EQ(prompts.files.size(), 1u);
}

TEST_F(DrawPageTest, VisibleElementsByScaleAndOrderAndTheSelection) {
    QTreeWidgetItem* first = AddLine(Default(), "A");
    QTreeWidgetItem* limited = Load("weit.qnt", "<LimitMapScale MinValue=\"10000\"/>");
    ASSERT_NE(limited, nullptr);
    Recorder forward, backward, close, none, far;
    page->ForEachVisibleElement(forward, nullptr, false);
    EXPECT_EQ(forward.events, (QStringList{"begin", "Neue Zeichnung", "A", "end"}));
    const ScaleEvent atTwentyFiveThousand(2.5);
    EXPECT_TRUE(page->ForEachVisibleElement(far, &atTwentyFiveThousand, false));
    EXPECT_EQ(far.events, (QStringList{"begin", "Neue Zeichnung", "A", Text(limited), "Weg",
                                       "Ordner", "See", "end"}));
    ScaleEvent atFiveThousand(0.5);
    page->ForEachVisibleElement(atFiveThousand, close, true);
    EXPECT_EQ(close.events, (QStringList{"begin", "Neue Zeichnung", "A", "end"}));
    page->ForEachVisibleElement(atTwentyFiveThousand, backward, true);
    EXPECT_EQ(backward.events, (QStringList{"begin", Text(limited), "Ordner", "See", "Weg",
                                            "Neue Zeichnung", "A", "end"}));

    // Hidden nodes and what lies under them are passed over.
    QTreeWidgetItem* folder = limited->child(1);
    folder->setCheckState(0, Qt::Unchecked);
    page->ForEachVisibleElement(none, &atTwentyFiveThousand, false);
    EXPECT_EQ(none.events,
              (QStringList{"begin", "Neue Zeichnung", "A", Text(limited), "Weg", "end"}));

    // The selection from the last selected to the first, up to the first false answer.
    Select({first, folder, limited});
    Recorder all, stopped;
    EXPECT_TRUE(page->ForEachSelected(all));
    EXPECT_EQ(all.events, (QStringList{"begin", Text(limited), "Ordner", "A", "end"}));
    stopped.answer = false;
    EXPECT_FALSE(page->ForEachSelected(stopped));
    EXPECT_EQ(stopped.events, (QStringList{"begin", Text(limited), "end"}));
}

TEST_F(DrawPageTest, VisibilitySwitchesAndWhatTheMapSees) {
    QTreeWidgetItem* drawing = Load("weg.qnt");
    ASSERT_NE(drawing, nullptr);
    QTreeWidgetItem* folder = drawing->child(1);
    QTreeWidgetItem* area = folder->child(0);
    // Hiding the area of the edited element's folder ends the edit and repaints the map.
    page->SetEditedElement(TreeNodes::GetElement(area));
    changes = 0;
    folder->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(View(folder)->Visible());
    EXPECT_EQ(page->EditedElement(), nullptr);
    EXPECT_EQ(changes, 1);
    // Under a hidden drawing only the tree changes.
    drawing->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(changes, 2);
    folder->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(View(folder)->Visible());
    EXPECT_EQ(changes, 2);
}

TEST(TreeManager, LoadsFromStreamsAndWalksTheVisibleElements) {
    QTreeWidget tree;
    TreeManager manager(&tree);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(Text(tree.topLevelItem(0)), "Neue Zeichnung");

    const std::string document = Document();
    Platform::MemoryStream good({document.begin(), document.end()});
    QTreeWidgetItem* node = manager.LoadFromStream(&good);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree.topLevelItem(1), node);
    EXPECT_EQ(Text(node), "Unnamed.qnt");
    EXPECT_EQ(Outline(&tree)[1], "Unnamed.qnt[Weg,Ordner]");

    // Malformed input and another document leave no node.
    for (const std::string& bad :
         {document.substr(0, document.size() / 2) + "</Quarnet>", std::string("<Andere/>")}) {
        Platform::MemoryStream stream({bad.begin(), bad.end()});
        EXPECT_EQ(manager.LoadFromStream(&stream), nullptr);
        EXPECT_EQ(tree.topLevelItemCount(), 2);
    }

    node->child(1)->setCheckState(0, Qt::Unchecked); // no page: the state picture alone
    TreeNodes::GetElement(node->child(1))->GetTreeAttrView()->SetVisible(false);
    Recorder all, single;
    EXPECT_TRUE(manager.ForEachVisibleElement(all, true));
    EXPECT_EQ(all.events, (QStringList{"begin", "Unnamed.qnt", "Weg", "Neue Zeichnung", "end"}));
    EXPECT_TRUE(manager.SetSingleNode(node->child(1)->child(0)));
    EXPECT_FALSE(manager.SetSingleNode(node->child(1)->child(0)));
    manager.ForEachVisibleElement(single, false);
    EXPECT_EQ(single.events, (QStringList{"begin", "See", "end"}));

    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        TreeManager::FreeNodeData(tree.topLevelItem(i));
    EXPECT_EQ(TreeNodes::GetElement(node->child(1)->child(0)), nullptr);
}

TEST(ParentSelectionCache, AnswersForEveryAncestor) {
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(&tree);
    auto* middle = new QTreeWidgetItem(top);
    auto* leaf = new QTreeWidgetItem(middle);
    auto* other = new QTreeWidgetItem(&tree);
    auto* otherLeaf = new QTreeWidgetItem(other);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->setSelected(true);
    DrawTreeUtils::ParentSelectionCache cache;
    EXPECT_FALSE(cache.IsAncestorSelected(top));
    EXPECT_TRUE(cache.IsAncestorSelected(leaf));
    EXPECT_TRUE(cache.IsAncestorSelected(middle));
    EXPECT_FALSE(cache.IsAncestorSelected(otherLeaf));
    EXPECT_FALSE(cache.IsAncestorSelected(other));
}

// --- The tree under real events ---

QRect CheckIndicator(QTreeWidget* tree, QTreeWidgetItem* node) {
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(node);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
    option.text = node->text(0);
    option.icon = node->icon(0);
    option.checkState = node->checkState(0);
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
}

TEST_F(DrawPageTest, TheTreeUnderMouseAndKeys) {
    PopupRecorder popups;
    module->GetTreePopupBuilder().RegisterHandler("500", &popups);
    QTreeWidgetItem* a = AddLine(Default(), "A");
    QTreeWidgetItem* folder = AddFolder(Default(), "Ordner");
    QTreeWidgetItem* locked = Load("gesperrt.qnt", "<LimitMapScale MinValue=\"10000\"/>");
    ASSERT_NE(locked, nullptr);
    Default()->setExpanded(true);
    basis.MainWindow()->resize(900, 700);
    ASSERT_TRUE(TestSupport::ShowWindow(basis.MainWindow()));
    module->ShowPage(false);
    QCoreApplication::processEvents();
    QWidget* viewport = tree->viewport();
    const auto centre = [&](QTreeWidgetItem* node) { return tree->visualItemRect(node).center(); };

    // A right click opens the popup for the node under the mouse and keeps the selection.
    Select({a});
    QTest::mouseClick(viewport, Qt::RightButton, {}, centre(folder));
    ASSERT_EQ(popups.nodes.size(), 1u);
    EXPECT_EQ(popups.nodes[0], folder);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{a});
    EXPECT_TRUE(GetSharedPopupMenu()->isVisible());
    GetSharedPopupMenu()->hide();

    // A click on the state indicator hides the element and ends its edit.
    page->SetEditedElement(TreeNodes::GetElement(a));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CheckIndicator(tree, a).center());
    EXPECT_FALSE(View(a)->Visible());
    EXPECT_EQ(a->checkState(0), Qt::Unchecked);
    EXPECT_EQ(page->EditedElement(), nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CheckIndicator(tree, a).center());
    EXPECT_TRUE(View(a)->Visible());

    // F2 renames a folder in place, not a drawing.
    Select({folder});
    tree->setCurrentItem(folder);
    tree->setFocus();
    QTest::keyClick(viewport, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(tree);
    ASSERT_NE(editor, nullptr);
    editor->setText("Wege");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits after the key
    EXPECT_EQ(Text(folder), "Wege");
    EXPECT_EQ(static_cast<TreeAttrView::Folder*>(View(folder))->Name(), "Wege");
    tree->setCurrentItem(Default());
    QTest::keyClick(viewport, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenEditor(tree), nullptr);
    EXPECT_EQ(Text(Default()), "Neue Zeichnung");

    // A double click centres the map on the element and edits it with the drawing function.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre(a));
    QCoreApplication::processEvents();
    ASSERT_EQ(map.centres.size(), 1u);
    EXPECT_EQ(map.centres[0].x, 5550000);
    EXPECT_EQ(MapFunction::Current(), module->GetMasterFunction());
    EXPECT_EQ(page->EditedElement(), TreeNodes::GetElement(a));
    MapFunction::Activate(nullptr);
    EXPECT_EQ(page->EditedElement(), nullptr);
    // In a locked drawing it only centres.
    locked->setExpanded(true);
    tree->scrollToItem(locked->child(0));
    // A click first, later than a double click's interval: the double click is a new one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(locked->child(0)),
                      QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre(locked->child(0)),
                       QApplication::doubleClickInterval() + 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(map.centres.size(), 2u);
    EXPECT_EQ(MapFunction::Current(), nullptr);
    EXPECT_EQ(page->EditedElement(), nullptr);
}

TEST_F(DrawPageTest, DraggingNodesWritesTheirDataWithoutComplaint) {
    QTreeWidgetItem* a = AddLine(Default(), "A");
    Select({a});
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { complaints << text; });
    // What a drag from the tree carries: the selected nodes with all their roles.
    const std::unique_ptr<QMimeData> data(
        tree->model()->mimeData(tree->selectionModel()->selectedIndexes()));
    qInstallMessageHandler(previous);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
    EXPECT_NE(TreeNodes::GetElement(a), nullptr);
}

} // namespace
