// The attribute list below the drawing tree on the drawing page: what the collector shows for a
// selection, edits written into every selected element, the menus and beeps of the list, each
// value kind painted, the colour, font and string editors, and attached documents that must
// neither block nor run.

#include "draw/page/AttributeList.h"
#include "QtPrinters.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/SymbolIcon.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/AttrValueFrame.h"
#include "draw/page/AttributeDocuments.h"
#include "draw/page/AttributeEditors.h"
#include "draw/page/ZeichnenV3Frame.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "WindowChecks.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/QntFileTypes.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "map/window/MapFunction.h"
#include "platform/DeviceContext.h"
#include "platform/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace UD4;
namespace fs = std::filesystem;

namespace {

// Answers the list's editors from queues and records what they were given.
struct FakeEditors : Attribute::Editors {
    // Installs itself as the editors in use and keeps the earlier ones, which the destructor puts
    // back. Several instances would have to end in the reverse order of their creation.
    FakeEditors() : previous(Attribute::SetEditors(this)) {}
    ~FakeEditors() override { Attribute::SetEditors(previous); }

    // An empty queue acts like a cancelled dialog. Otherwise the queued text is written to `text`
    // and the validator's verdict is returned, so a queued "0" for a line width comes back as
    // false. The request is logged in every case, even a cancelled one.
    bool EditString(const std::string& caption, std::string& text,
                    const Validator& validator) override {
        asked << "string " + Platform::FromAnsi(caption) + "=" + Platform::FromAnsi(text);
        if (strings.empty())
            return false;
        text = strings.front();
        strings.pop_front();
        return validator(text);
    }
    bool EditText(std::string&) override { return false; }
    bool EditIcon(uint32_t&) override { return false; }
    // Works like EditString: the name and value offered are logged first, then the next queued
    // triple replaces all three arguments. There is no validation here, and an empty queue means
    // cancelled.
    bool EditCustom(std::string& name, std::string& value, bool& onlyExisting) override {
        asked << "custom " + Platform::FromAnsi(name) + "=" + Platform::FromAnsi(value);
        if (customs.empty())
            return false;
        std::tie(name, value, onlyExisting) = customs.front();
        customs.pop_front();
        return true;
    }

    Attribute::Editors* previous;
    std::deque<std::string> strings;
    // Name, value and the flag that limits the change to elements already having the attribute.
    std::deque<std::tuple<std::string, std::string, bool>> customs;
    QStringList asked;
};

class AttributeListTest : public ::testing::Test {
protected:
    // Register() comes before the page is shown, since showing it makes the frame. ShowPage(false)
    // shows the page without activating the drawing function, and only after it are `page`, `tree`
    // and `list` valid.
    AttributeListTest() {
        basis.SetAppName("Talvora");
        CreateDataPageManager(true);
        TZeichnenV3Frame::Register();
        module = std::make_unique<Modul::ZeichnenV3::Class>();
        // Counts notifications without looking at their content, so a test can tell one
        // notification for a whole selection from one for each element.
        module->ChangeDispatcher().Add([](void* data, void*) { ++*static_cast<int*>(data); },
                                       &changes);
        module->ShowPage(false);
        page = static_cast<TZeichnenV3Frame*>(module->GetFrame());
        tree = page->Tree;
        list = page->AttrValueFrame;
    }
    // The module goes first, and with it the page; the frame maker, which is shared by the whole
    // process, is cleared afterwards so that nothing carries over to the next fixture.
    ~AttributeListTest() override {
        MapFunction::Activate(nullptr);
        module.reset();
        Modul::ZeichnenV3::SetFrameMaker({});
    }

    // The unsaved drawing that the page starts with. New elements and folders go below it unless a
    // parent is given.
    QTreeWidgetItem* Default() const { return tree->topLevelItem(0); }
    // Setting the name alone is not enough here; MarkSet also records that the attribute has been
    // given a value. The unique_ptr lets go only after the insertion, so the element is not
    // deleted when this function ends.
    QTreeWidgetItem* Add(std::unique_ptr<Painter::Base> painter, const std::string& name,
                         QTreeWidgetItem* parent = nullptr) {
        auto element = std::make_unique<ElementInfo>(std::move(painter));
        element->GetOrCreateModel().name = name;
        element->GetOrCreateModel().MarkSet(Attribute::kName);
        QTreeWidgetItem* node =
            element->GetTreeAttrView()->InsertIntoTree(tree, parent ? parent : Default(), true);
        element.release();
        return node;
    }
    QTreeWidgetItem* AddFolder(const std::string& name) {
        auto element =
            ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
        element->GetTreeAttrView()->SetName(name);
        QTreeWidgetItem* node = element->GetTreeAttrView()->InsertIntoTree(tree, Default(), true);
        element.release();
        return node;
    }
    // Refreshes the attributes itself and does not wait for the page to react to the selection, so
    // Rows() can be read immediately.
    void Select(std::initializer_list<QTreeWidgetItem*> nodes) {
        tree->clearSelection();
        for (QTreeWidgetItem* node : nodes)
            node->setSelected(true);
        page->RefreshAttributes();
    }
    // Gives direct access to the model behind the node. The list does not notice a change made
    // this way, so tests call Select() or RefreshAttributes() before they read the rows.
    static Attribute::Model& ModelOf(QTreeWidgetItem* node) {
        return TreeNodes::GetElement(node)->GetOrCreateModel();
    }
    // Names and values are two parallel lists; entry i of one belongs to entry i of the other.
    static QStringList Customs(QTreeWidgetItem* node) {
        QStringList out;
        const Attribute::Model& model = ModelOf(node);
        for (size_t i = 0; i < model.customNames.size(); ++i)
            out << Platform::FromAnsi(model.customNames[i] + "=" + model.customValues[i]);
        return out;
    }
    // Every row as "name=value", a different value as "(verschieden)".
    QStringList Rows() const {
        // Reads the collector behind the list, not the painted cells, so the page need not be
        // visible. The empty custom entry, with neither name nor value, shows up as "=".
        const Attribute::Collector& c = list->Collector();
        QStringList rows;
        for (int row = 0; row < c.RowCount(); ++row)
            rows << Platform::FromAnsi(c.GetRowName(row)) + "=" +
                        (c.GetRowState(row) == Attribute::kDifferent
                             ? QString::fromUtf8("(verschieden)")
                             : Platform::FromAnsi(c.GetRowValue(row)));
        return rows;
    }
    // Finds the first row with this caption, or -1. The literal is UTF-8 and the collector's text
    // is in the ANSI code page, so both are converted before comparing, which matters for captions
    // with umlauts.
    int RowOf(const char* name) const {
        const Attribute::Collector& c = list->Collector();
        for (int row = 0; row < c.RowCount(); ++row)
            if (Platform::FromAnsi(c.GetRowName(row)) == QString::fromUtf8(name))
                return row;
        return -1;
    }
    // Shows the page, so that the list paints and remembers its rows.
    void ShowList() {
        // The window is tall and the splitter gives most of it to the list, because MiddleOf() can
        // find only rows that have been painted. repaint() paints at once, so RowAt() has current
        // positions when this returns.
        basis.MainWindow()->resize(600, 900);
        ASSERT_TRUE(TestSupport::ShowWindow(basis.MainWindow()));
        module->ShowPage(false);
        page->TreeAttrSplitter->setSizes({200, 600});
        list->AttributePaintBox->repaint();
    }
    // The y in the middle of the row's band; -1 when the row is not painted.
    int MiddleOf(int row) const {
        // Tries every y of the paint box and keeps the first and last that belong to the row. A
        // band from 10 to 29 gives 19.
        int first = -1;
        int last = -1;
        for (int y = 0; y < list->AttributePaintBox->height(); ++y)
            if (list->RowAt(y) == row) {
                first = first < 0 ? y : first;
                last = y;
            }
        return first < 0 ? -1 : (first + last) / 2;
    }
    // Right-clicks the row; the menu that opened, or null.
    QMenu* ContextMenuAt(int y) {
        // Menus left open by an earlier step are hidden first, since the search below takes
        // whichever menu is visible.
        for (QMenu* menu : list->findChildren<QMenu*>())
            menu->hide();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, y),
                                list->AttributePaintBox->mapToGlobal(QPoint(20, y)));
        // sendEvent delivers the event before it returns, so a menu opened by it is already
        // visible in the loop. Null means that the click opened none.
        QApplication::sendEvent(list->AttributePaintBox, &event);
        for (QMenu* menu : list->findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    // Lists the captions with their accelerator marks, leaving out separators and hidden actions.
    static QStringList Visible(QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                out << action->text();
        return out;
    }

    // Destroyed last, so the attached files exist as long as the page that may look at them.
    TestSupport::TempDir dir;
    AnsweringPromptService prompts;
    Modul::Basis basis;
    std::unique_ptr<Modul::ZeichnenV3::Class> module;
    TZeichnenV3Frame* page = nullptr;
    QTreeWidget* tree = nullptr;
    TUD3_AttrValueFrame* list = nullptr;
    int changes = 0;
};

std::unique_ptr<Painter::Base> LinePainter() {
    return std::make_unique<Painter::Line>();
}
std::unique_ptr<Painter::Base> AreaPainter() {
    return std::make_unique<Painter::Area>();
}
std::unique_ptr<Painter::Base> TextPainter() {
    return std::make_unique<Painter::Text>();
}

// The "=" belongs to the comparison: without it "Text" would also match the row
// "Texthintergrund=...".
bool HasRow(const QStringList& rows, const QString& name) {
    for (const QString& row : rows)
        if (row.startsWith(name + "="))
            return true;
    return false;
}

// Goes through the kinds of selection one after another: the default drawing, two lines, a line
// with a text, a line with an area, folders only, and a loaded drawing.
TEST_F(AttributeListTest, WhatTheSelectionShows) {
    // The unsaved default drawing carries nothing.
    Select({Default()});
    EXPECT_EQ(Rows(), QStringList());

    // Widths 3 and 5: different; a chosen width goes into both.
    QTreeWidgetItem* a = Add(LinePainter(), "A");
    QTreeWidgetItem* b = Add(LinePainter(), "B");
    // A keeps the default width of 3, so the two lines now differ in it. Their colours are both
    // still the default.
    ModelOf(b).lineWidth = 5;
    Select({a, b});
    QStringList rows = Rows();
    EXPECT_TRUE(rows.contains(QString::fromUtf8("Liniendicke=(verschieden)")))
        << rows.join("|").toStdString();
    EXPECT_TRUE(rows.contains("Elementname=(verschieden)"));
    // Colours are listed as decimal numbers: 16711935 is 0xFF00FF, magenta.
    EXPECT_TRUE(rows.contains("Linienfarbe=16711935"));
    EXPECT_EQ(rows.last(), "=") << "the empty custom entry comes last";
    FakeEditors editors;
    editors.strings = {"4"};
    // EditRow asks the editor and takes the answer into the list; the elements change only with
    // ApplyToSelection(). That is why each successful edit in these tests is followed by that
    // call.
    ASSERT_TRUE(list->Editor().EditRow(RowOf("Liniendicke")));
    list->ApplyToSelection();
    EXPECT_EQ(ModelOf(a).lineWidth, 4);
    EXPECT_EQ(ModelOf(b).lineWidth, 4);
    EXPECT_TRUE(Rows().contains("Liniendicke=4"));
    // One notification for the whole selection, although two elements were written.
    EXPECT_EQ(changes, 1);
    // A refused value changes nothing.
    editors.strings = {"0"};
    // The validator refuses a width of 0, EditRow returns false, and there is nothing to apply.
    EXPECT_FALSE(list->Editor().EditRow(RowOf("Liniendicke")));

    // A line and a text: text and font come from the text alone; no fill rows.
    QTreeWidgetItem* text = Add(TextPainter(), "T");
    Select({a, text});
    rows = Rows();
    EXPECT_TRUE(rows.contains("Text=Beschriftung"));
    EXPECT_TRUE(HasRow(rows, QString::fromUtf8("Schriftart/-farbe")));
    EXPECT_FALSE(HasRow(rows, QString::fromUtf8("Füllstil")));
    // With an area, fill rows appear.
    QTreeWidgetItem* area = Add(AreaPainter(), "F");
    Select({a, area});
    EXPECT_TRUE(Rows().contains(QString::fromUtf8("Füllstil=0")));

    // Folders alone: their name and no custom row.
    QTreeWidgetItem* f1 = AddFolder("Eins");
    QTreeWidgetItem* f2 = AddFolder("Zwei");
    Select({f1, f2});
    EXPECT_EQ(Rows(), QStringList{"Ordner-Name=(verschieden)"});

    // A loaded drawing: its file name, which does not edit.
    const fs::path file = dir.Path() / "weg.qnt";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<Quarnet "
                           "Type=\"Overlay\" Version=\"2.0\"></Quarnet>\n";
    Modul::UserDraw::FileTypes::LoadQNT loadQnt;
    QTreeWidgetItem* drawing = page->LoadDrawingFile(file.string());
    ASSERT_NE(drawing, nullptr);
    Select({drawing});
    ASSERT_EQ(Rows().size(), 1);
    // Only the start and the end are compared, so the check holds whatever folder the temporary
    // file is in.
    EXPECT_TRUE(Rows()[0].startsWith("Dateiname=")) << Rows()[0].toStdString();
    EXPECT_TRUE(Rows()[0].endsWith("weg.qnt"));
    EXPECT_FALSE(list->Editor().EditRow(0));
    // The row was turned down before any editor was asked, not because the queue was empty.
    EXPECT_TRUE(editors.asked.filter("Dateiname").isEmpty());
}

// The three elements keep their state from step to step, so the expected values build on each
// other: "eins" first for A and B, then "zwei" for A, then "drei" for A and C.
TEST_F(AttributeListTest, CustomAttributesAddEditAndDelete) {
    FakeEditors editors;
    QTreeWidgetItem* a = Add(LinePainter(), "A");
    QTreeWidgetItem* b = Add(AreaPainter(), "B");
    QTreeWidgetItem* c = Add(LinePainter(), "C");
    Attribute::ViewEditor& editor = list->Editor();

    // Adding through the empty entry gives every selected element the attribute.
    Select({a, b});
    // The row right after the built-in ones is the empty entry through which a new attribute is
    // made.
    const int empty = list->Collector().BuiltInCount();
    ASSERT_EQ(Rows()[empty], "=");
    editors.customs = {{"Notiz", "eins", false}};
    ASSERT_TRUE(editor.EditRow(empty));
    list->ApplyToSelection();
    // Both the name and the value are offered empty, which marks a new attribute and not a change
    // to an existing one.
    EXPECT_EQ(editors.asked.last(), "custom =");
    EXPECT_EQ(Customs(a), QStringList{"Notiz=eins"});
    EXPECT_EQ(Customs(b), QStringList{"Notiz=eins"});
    EXPECT_TRUE(Rows().contains("Notiz=eins"));

    // Only existing values: the element without the attribute stays without it.
    Select({a, c});
    EXPECT_TRUE(Rows().contains("Notiz=eins")) << "a missing custom value is not a difference";
    // The flag is true, so C, which has no "Notiz", is passed over while A goes to "zwei".
    editors.customs = {{"Notiz", "zwei", true}};
    ASSERT_TRUE(editor.EditRow(RowOf("Notiz")));
    list->ApplyToSelection();
    EXPECT_EQ(Customs(a), QStringList{"Notiz=zwei"});
    EXPECT_EQ(Customs(c), QStringList());
    // Without the flag the change reaches every selected element.
    editors.customs = {{"Notiz", "drei", false}};
    ASSERT_TRUE(editor.EditRow(RowOf("Notiz")));
    list->ApplyToSelection();
    EXPECT_EQ(Customs(c), QStringList{"Notiz=drei"});

    // Deleting removes the attribute where it is, and gives nothing to an element without it.
    QTreeWidgetItem* d = Add(LinePainter(), "D");
    Select({a, b, d});
    // A has "drei" and B still has "eins", so the values differ. D has no such attribute, which
    // would not count as a difference by itself.
    EXPECT_TRUE(Rows().contains("Notiz=(verschieden)"));
    // PrepareDelete only notes the deletion; as with an edit, ApplyToSelection() carries it out.
    editor.PrepareDelete(RowOf("Notiz"));
    list->ApplyToSelection();
    EXPECT_EQ(Customs(a), QStringList());
    EXPECT_EQ(Customs(b), QStringList());
    EXPECT_EQ(Customs(d), QStringList());
    EXPECT_EQ(Customs(c), QStringList{"Notiz=drei"}) << "not selected";
}

// Runs on a list that has really been painted, since the mapping from a point to a row comes from
// the last paint. It covers the row bands, then the menu or beep for each kind of row, then what
// some of the menu entries write.
TEST_F(AttributeListTest, RowsAtPointsMenusDefaultItemsAndBeeps) {
    QTreeWidgetItem* text = Add(TextPainter(), "T");
    const fs::path document = dir.Path() / "notiz.txt";
    std::ofstream(document) << "Inhalt";
    // Two attributes with file paths: the file of "Dok" exists and that of "Fehlt" does not, which
    // decides whether the menu offers to open it.
    ModelOf(text).customNames = {"Dok", "Fehlt"};
    ModelOf(text).customValues = {document.string(), (dir.Path() / "fehlt.txt").string()};
    QTreeWidgetItem* area = Add(AreaPainter(), "F");
    Select({text});
    ShowList();

    // Bands between row bottoms; a row line is no row; below the rows the next row.
    const int rows = list->Collector().RowCount();
    ASSERT_GT(rows, 10);
    EXPECT_EQ(list->RowAt(-1), -1);
    const int middle0 = MiddleOf(0);
    ASSERT_GT(middle0, 0);
    EXPECT_EQ(list->RowAt(middle0), 0);
    // Steps down from the middle of row 0 to the first y that no longer belongs to it. That pixel
    // is the separating line, which is no row, and the very next one starts row 1.
    int line = middle0;
    while (list->RowAt(line) == 0)
        ++line;
    EXPECT_EQ(list->RowAt(line), -1) << "the line below row 0";
    EXPECT_EQ(list->RowAt(line + 1), 1);
    // Below the last row RowAt() returns the row count, one past the last valid index. This needs
    // a paint box taller than all its rows, which ShowList() provides.
    EXPECT_EQ(list->RowAt(list->AttributePaintBox->height() - 1), rows);
    EXPECT_TRUE(list->AttributeScroller->isEnabled());
    // The scroller counts rows, not pixels; its highest position is the index of the last row.
    EXPECT_EQ(list->AttributeScroller->maximum(), rows - 1);

    // What a right click on one row has to do. A null `menu` means that none opens. For menus
    // known only by their title, `items` and `defaultItem` are not compared.
    struct Case {
        const char* row; // caption, "" the empty custom entry, "*" below the list
        const char* menu;
        QStringList items;
        const char* defaultItem;
        int beeps;
    };
    const QString open = QString::fromUtf8("Ö&ffnen");
    const QString edit = "&Bearbeiten";
    const QString remove = QString::fromUtf8("&Löschen");
    const std::vector<Case> cases = {
        {"Linienstil", "Linienstil", {}, nullptr, 0},
        {"Text-Bezugspunkt", "Text-Bezugspunkt", {}, nullptr, 0},
        {"Text", "EditDeleteMenu", {edit}, "&Bearbeiten", 0},
        {"Texthintergrund", "EditDeleteMenu", {edit, "(kein Hintergrund)"}, "&Bearbeiten", 0},
        {"", nullptr, {}, nullptr, 1},
        {"Dok", "EditDeleteMenu", {open, edit, remove}, "Ö&ffnen", 0},
        {"Fehlt", "EditDeleteMenu", {edit, remove}, "&Bearbeiten", 0},
        {"*", "NewMenu", {"Hinzufügen"}, "Hinzufügen", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Turns the marker into a row index: "*" into the index after the last row, the empty
        // string into the first row after the built-in ones, and anything else into the row with
        // that caption.
        const int row = std::string(c.row) == "*"    ? rows
                        : std::string(c.row).empty() ? list->Collector().BuiltInCount()
                                                     : RowOf(c.row);
        const int y = row == rows ? list->AttributePaintBox->height() - 2 : MiddleOf(row);
        ASSERT_GE(y, 0);
        // The beep counter runs on through the whole test, so each case compares it with its value
        // just before the click.
        const int beeps = prompts.beeps;
        QMenu* menu = ContextMenuAt(y);
        EXPECT_EQ(prompts.beeps - beeps, c.beeps);
        if (!c.menu) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        // The menus for choosing among fixed values have no object name and are recognised by
        // their title, which is the row caption. The shared menus are recognised by their object
        // name, and for those the visible entries and the default one are checked too.
        if (menu->objectName().isEmpty()) {
            EXPECT_EQ(menu->title(), QString::fromUtf8(c.menu));
        } else {
            EXPECT_EQ(menu->objectName(), c.menu);
            EXPECT_EQ(Visible(menu), c.items);
            ASSERT_NE(menu->defaultAction(), nullptr);
            EXPECT_EQ(menu->defaultAction()->text(), QString::fromUtf8(c.defaultItem));
        }
        menu->hide();
    }

    // "(kein Hintergrund)" stores no text background.
    QMenu* menu = ContextMenuAt(MiddleOf(RowOf("Texthintergrund")));
    ASSERT_NE(menu, nullptr);
    list->itemNone->trigger();
    menu->hide();
    // -1 stands for no text background, and the row then shows an empty value.
    EXPECT_EQ(ModelOf(text).textBackground, -1);
    EXPECT_TRUE(Rows().contains("Texthintergrund="));
    // The fill background offers no such item.
    Select({area});
    // The selection has changed, so the list has to be painted again before MiddleOf() can find
    // the new rows.
    list->AttributePaintBox->repaint();
    menu = ContextMenuAt(MiddleOf(RowOf("Füllhintergrund")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Visible(menu), QStringList{edit});
    menu->hide();

    // A row menu's choice writes its tag; a left click on the text reference row opens its menu.
    Select({text});
    list->AttributePaintBox->repaint();
    QTest::mouseClick(list->AttributePaintBox, Qt::LeftButton, {},
                      QPoint(20, MiddleOf(RowOf("Text-Bezugspunkt"))));
    // The click does not hand back the menu, so the visible one is looked for among the children
    // of the list. Earlier menus were hidden, so no old one can be mistaken for it.
    QMenu* reference = nullptr;
    for (QMenu* m : list->findChildren<QMenu*>())
        if (m->isVisible())
            reference = m;
    ASSERT_NE(reference, nullptr);
    for (QAction* action : reference->actions())
        if (action->text() == "rechts unten")
            action->trigger();
    reference->hide();
    // The number is what the entry "rechts unten" stores, and the row shows this same number.
    EXPECT_EQ(ModelOf(text).textReference, 10);
    EXPECT_TRUE(Rows().contains("Text-Bezugspunkt=10"));
}

// The value cell of a row painted alone onto white.
struct PaintedRow {
    // The image is returned along with the area where the value is expected, so a test can look at
    // single pixels. At() masks out the alpha byte and gives plain 0xRRGGBB.
    QImage image{300, 80, QImage::Format_RGB32};
    QRect cell;
    int bottom = 0;
    QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    bool Black(int x, int y) const { return At(x, y) == 0; }
};

// Paints one row into a 300 x 80 image without any widget. The expected cell runs from x = 155 to
// 295 inclusive, so it is 141 pixels wide, and starts at y = 4 with the height of one line of
// text. `bottom` is what DrawRow returns, which shows how tall the row became.
PaintedRow Paint(const Attribute::Collector& collector, int row) {
    PaintedRow painted;
    painted.image.fill(Qt::white);
    Platform::ImageDeviceContext canvas(painted.image);
    const Attribute::View view(collector);
    painted.bottom = view.DrawRow(canvas, row, QRect(0, 0, 300, 80), 150, 4);
    const int textHeight = canvas.TextExtent("Ag").height();
    painted.cell = QRect(QPoint(155, 4), QPoint(295, 4 + textHeight - 1));
    return painted;
}

TEST_F(AttributeListTest, EachValueKindPaints) {
    // Static because the symbol's model keeps a pointer to it, and the fixture's tree still exists
    // after the test body has ended. The picture is 30 x 40 pixels of plain blue.
    static SymbolIcon::DefaultSI icon("Gross", [] {
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        return picture;
    }());
    QTreeWidgetItem* text = Add(TextPainter(), "T");
    QTreeWidgetItem* area = Add(AreaPainter(), "F");
    QTreeWidgetItem* symbol = Add(std::make_unique<Painter::IconSymbol>(), "S");
    Attribute::Model& t = ModelOf(text);
    // Colours in the model have red in the lowest byte, so 0x0000FF is red here while the same red
    // reads as 0xFF0000 in the image. For pure green both forms are equal.
    t.lineColour = 0x0000FF; // red
    t.fontName = "DejaVu Sans";
    t.fontSize = 12;
    t.fontColour = 0x00FF00; // green
    ModelOf(symbol).symbolIcon = &icon;
    Attribute::Collector collector;
    // Feeds a single element to a collector of its own, with the same Begin, Visit, End sequence
    // that the page's selection walk uses. It has to run again after each change to a model.
    const auto collect = [&](QTreeWidgetItem* node) {
        collector.Begin();
        collector.Visit(TreeNodes::GetElement(node));
        collector.End();
    };
    const auto rowOf = [&](const char* caption) {
        for (int row = 0; row < collector.RowCount(); ++row)
            if (Platform::FromAnsi(collector.GetRowName(row)) == QString::fromUtf8(caption))
                return row;
        return -1;
    };

    // The line colour fills the cell; the font shows a swatch in its colour.
    collect(text);
    PaintedRow colour = Paint(collector, rowOf("Linienfarbe"));
    EXPECT_EQ(colour.At(colour.cell.center().x(), colour.cell.center().y()), 0xFF0000u);
    // Three pixels left of the cell has to remain white, so the colour fills the cell and does not
    // spill over.
    EXPECT_EQ(colour.At(colour.cell.left() - 3, colour.cell.center().y()), 0xFFFFFFu);
    PaintedRow font = Paint(collector, rowOf("Schriftart/-farbe"));
    EXPECT_EQ(font.At(font.cell.left() + 2, font.cell.center().y()), 0x00FF00u);

    // Pen samples: solid is unbroken between its insets, dashed is broken.
    for (const uint8_t style : {0, 1}) {
        t.lineStyle = style;
        collect(text);
        const PaintedRow pen = Paint(collector, rowOf("Linienstil"));
        const int y = pen.cell.center().y();
        // The sample line keeps half the cell height free at each end. With a height of 14 the
        // inset is 7, which leaves 141 - 14 = 127 pixels to examine.
        const int inset = pen.cell.height() / 2;
        int black = 0;
        for (int x = pen.cell.left() + inset; x <= pen.cell.right() - inset; ++x)
            black += pen.Black(x, y) ? 1 : 0;
        const int length = pen.cell.width() - 2 * inset;
        EXPECT_FALSE(pen.Black(pen.cell.left() + inset - 2, y)) << int(style);
        // A solid line has every examined pixel black. For a dashed one, with a length of 127,
        // between 32 and 122 black pixels pass, so both a missing and an unbroken line fail.
        if (style == 0)
            EXPECT_EQ(black, length);
        else
            EXPECT_TRUE(black > length / 4 && black < length - 4) << black << "/" << length;
    }

    // Hatches: straight lines make whole black rows or columns, diagonals run one way.
    struct Hatch {
        // The flags say which features a hatch must show: a fully black row, a fully black column,
        // and diagonals falling or rising to the right. Styles 6 and 7 combine two of them, so
        // both flags of a pair are set.
        uint8_t style;
        bool rows, columns, down, up;
    };
    for (const Hatch& h :
         {Hatch{2, true, false, false, false}, Hatch{3, false, true, false, false},
          Hatch{4, false, false, true, false}, Hatch{5, false, false, false, true},
          Hatch{6, true, true, false, false}, Hatch{7, false, false, true, true}}) {
        SCOPED_TRACE(int(h.style));
        ModelOf(area).fillStyle = h.style;
        collect(area);
        const PaintedRow fill = Paint(collector, rowOf("Füllstil"));
        // One pixel is taken off each side, so that the edge of the cell does not count as part of
        // the pattern.
        const QRect c = fill.cell.adjusted(1, 1, -1, -1);
        bool wholeRow = false;
        bool wholeColumn = false;
        int down = 0;
        int up = 0;
        int black = 0;
        for (int y = c.top(); y <= c.bottom(); ++y) {
            bool all = true;
            for (int x = c.left(); x <= c.right(); ++x)
                all = all && fill.Black(x, y);
            wholeRow = wholeRow || all;
        }
        for (int x = c.left(); x <= c.right(); ++x) {
            bool all = true;
            for (int y = c.top(); y <= c.bottom(); ++y)
                all = all && fill.Black(x, y);
            wholeColumn = wholeColumn || all;
        }
        // The loop stays one pixel away from the top, bottom and right edges, as each black pixel
        // is compared with its neighbours at x + 1 and y - 1 or y + 1.
        for (int y = c.top() + 1; y < c.bottom(); ++y)
            for (int x = c.left(); x < c.right(); ++x)
                if (fill.Black(x, y)) {
                    ++black;
                    // A diagonal step counts only when the pixel directly to the right is not
                    // black. Otherwise the pixels along a horizontal line would be taken for
                    // diagonals.
                    down += fill.Black(x + 1, y + 1) && !fill.Black(x + 1, y) ? 1 : 0;
                    up += fill.Black(x + 1, y - 1) && !fill.Black(x + 1, y) ? 1 : 0;
                }
        EXPECT_GT(black, 0);
        EXPECT_EQ(wholeRow, h.rows);
        EXPECT_EQ(wholeColumn, h.columns);
        // More than a quarter of the black pixels must continue in that direction, so a few chance
        // neighbours do not count. With 80 black pixels at least 21 are needed.
        EXPECT_EQ(down > black / 4, h.down) << down << "/" << black;
        EXPECT_EQ(up > black / 4, h.up) << up << "/" << black;
    }

    // The icon is drawn centred and the row grows to its height.
    collect(symbol);
    const PaintedRow picture = Paint(collector, rowOf("Bildsymbol"));
    // The picture's 40 pixels plus 4 above and 4 below make 48.
    EXPECT_GE(picture.bottom, 4 + 40 + 4);
    // The middle of the cell is blue at y = 24, half way down the picture, while the left end of
    // the cell remains white. The picture is thus centred at its own width and not stretched
    // across the cell.
    EXPECT_EQ(picture.At(picture.cell.center().x(), 4 + 20), 0x0000FFu);
    EXPECT_EQ(picture.At(picture.cell.left() + 2, 4 + 20), 0xFFFFFFu);
    const PaintedRow plain = Paint(collector, rowOf("Elementname"));
    // A row holding only text stays lower than the 44 that the picture alone would need, so the
    // height follows the content of the row.
    EXPECT_LT(plain.bottom, 4 + 40);
}

TEST_F(AttributeListTest, ColourFontAndStringEditors) {
    QTreeWidgetItem* text = Add(TextPainter(), "T");
    Select({text});
    Attribute::ViewEditor& editor = list->Editor();

    // Colours: preset with the value, answered as a decimal number.
    ModelOf(text).lineColour = 0x123456;
    // The model was changed directly, so the list has to collect it again; otherwise the colour
    // dialog would be preset with the old value.
    page->RefreshAttributes();
    prompts.colorAnswers = {COLORREF(0xABCDEF)};
    ASSERT_TRUE(editor.EditRow(RowOf("Linienfarbe")));
    list->ApplyToSelection();
    EXPECT_EQ(prompts.colorPresets, std::vector<COLORREF>{0x123456});
    EXPECT_EQ(ModelOf(text).lineColour, 0xABCDEFu);
    // The row shows the colour in decimal: 0xABCDEF is 11259375.
    EXPECT_TRUE(Rows().contains(QString("Linienfarbe=%1").arg(0xABCDEF)));

    // Fonts: no font set presets black; the answer becomes "colour|size|name".
    Platform::FontSpec chosen;
    chosen.family = "DejaVu Serif";
    chosen.pointSize = 14;
    chosen.colour = 255;
    prompts.fontAnswers = {chosen};
    ASSERT_TRUE(editor.EditRow(RowOf("Schriftart/-farbe")));
    list->ApplyToSelection();
    ASSERT_EQ(prompts.fontPresets.size(), 1u);
    // Nothing was set for the font before, so the dialog starts with colour 0, which is black.
    EXPECT_EQ(prompts.fontPresets[0].colour, 0u);
    EXPECT_TRUE(Rows().contains("Schriftart/-farbe=255|14|DejaVu Serif"));
    // A set font presets its face, size and colour.
    prompts.fontAnswers = {std::nullopt};
    // The answer without a value stands for a cancelled dialog. The edit fails, but the preset was
    // recorded as the second entry, and that one is checked next.
    EXPECT_FALSE(editor.EditRow(RowOf("Schriftart/-farbe")));
    EXPECT_EQ(prompts.fontPresets[1].family, "DejaVu Serif");
    EXPECT_EQ(prompts.fontPresets[1].pointSize, 14);
    EXPECT_EQ(prompts.fontPresets[1].colour, 255u);

    // The string editor, typed into: OK stays disabled while the width is refused.
    QStringList seen;
    // Runs while the dialog is open and works it like a user. The button state is noted after each
    // step: for the emptied field, for "x", and for "12".
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("ValueEdit");
        auto* ok = dialog.findChild<QPushButton*>("btnOK");
        ASSERT_TRUE(edit && ok);
        seen << dialog.windowTitle() << edit->selectedText();
        QTest::keyClick(edit, Qt::Key_Backspace);
        seen << QString::number(ok->isEnabled());
        QTest::keyClicks(edit, "x");
        seen << QString::number(ok->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "12");
        seen << QString::number(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(editor.EditRow(RowOf("Liniendicke")));
    list->ApplyToSelection();
    // Title and selected text first, so the old width 3 starts out selected and a single Backspace
    // clears it. Then the OK button: off for empty, off for "x", on for "12".
    EXPECT_EQ(seen, (QStringList{"Liniendicke", "3", "0", "0", "1"}));
    EXPECT_EQ(ModelOf(text).lineWidth, 12);
}

// Opens the FIFO's write end, which frees a reader blocked in opening it.
void Unblock(const fs::path& fifo) {
    // With O_NONBLOCK, opening a FIFO for writing fails at once when no reader is there, so this
    // call cannot block itself. When a reader is waiting, the open succeeds, the reader goes on,
    // and closing the descriptor gives it end of file.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

TEST_F(AttributeListTest, AttachedDocumentsNeitherBlockNorRun) {
    const fs::path fifo = dir.Path() / "rohr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path missing = dir.Path() / "fehlt.pdf";
    const fs::path script = dir.Path() / "start.sh";
    std::ofstream(script) << "#!/bin/sh\necho gestartet\n";
    // The execute permission is added to those the file already has, so the script could really be
    // started.
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    const fs::path entry = dir.Path() / "start.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=/bin/true\n";
    const fs::path note = dir.Path() / "notiz.txt";
    std::ofstream(note) << "Inhalt";
    // Types that no list of programs names but that may start one: a Java archive, and a file
    // of no known type.
    const fs::path archive = dir.Path() / "spiel.jar";
    // The explicit length is needed because the content holds zero bytes; built from the literal
    // alone, the string would end at the first of them. The same goes for the next file.
    std::ofstream(archive, std::ios::binary) << std::string("PK\x03\x04\x14\0\0\0", 8);
    const fs::path launch = dir.Path() / "lauf.xyz";
    std::ofstream(launch, std::ios::binary) << std::string("\x7F\x01\x02\0\xFE\xFF", 6);

    QTreeWidgetItem* line = Add(LinePainter(), "L");
    // Each name belongs to the value at the same position. "Rohr" comes first, so the last check
    // of the test finds its new value at index 0.
    ModelOf(line).customNames = {"Rohr", "Fehlt", "Skript", "Eintrag", "Notiz", "Archiv", "Start"};
    ModelOf(line).customValues = {fifo.string(), missing.string(), script.string(), entry.string(),
                                  note.string(), archive.string(), launch.string()};

    // Nothing opens the FIFO: the list's check and the custom editor's check run on a thread
    // that is freed when it blocks, so a fault fails instead of hanging.
    auto checked =
        std::async(std::launch::async, [&] { return Attribute::NamesReadableFile(fifo.string()); });
    // The future returned by std::async waits for its thread when it is destroyed. After three
    // seconds the reader is therefore freed first; without that, leaving the test through FAIL
    // would hang on that wait.
    if (checked.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        Unblock(fifo);
        FAIL() << "checking the FIFO blocked";
    }
    EXPECT_FALSE(checked.get());

    Select({line});
    ShowList();
    std::string path;
    const QString open = QString::fromUtf8("Ö&ffnen");
    // Neither a FIFO nor a missing file counts as a document, so GetDocument() refuses both and
    // the menu has no entry for opening.
    for (const char* name : {"Rohr", "Fehlt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(list->Editor().GetDocument(RowOf(name), path));
        QMenu* menu = ContextMenuAt(MiddleOf(RowOf(name)));
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(Visible(menu).contains(open));
        menu->hide();
    }

    // Files are handed over as local-file URLs; programs, scripts and desktop entries never.
    std::vector<QUrl> opened;
    // Keeps the opener in use, so that it can be put back after the menu steps. Its replacement
    // only collects the URLs, so no other program is started by this test.
    const auto previous = Attribute::DesktopOpener;
    Attribute::DesktopOpener = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    for (const char* name : {"Skript", "Eintrag", "Notiz"}) {
        SCOPED_TRACE(name);
        // All three are readable files, so each is offered for opening. Whether it is really
        // handed over is decided only when the entry is triggered.
        ASSERT_TRUE(list->Editor().GetDocument(RowOf(name), path));
        QMenu* menu = ContextMenuAt(MiddleOf(RowOf(name)));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->defaultAction(), list->itemOpen);
        list->itemOpen->trigger();
        menu->hide();
    }
    // Only the note got through. The script and the desktop entry each ended in an error message,
    // captioned with the path of the document.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(note.string())));
    ASSERT_EQ(prompts.messages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(prompts.messages[i].text, "Dokument konnte nicht geöffnet werden");
        EXPECT_EQ(prompts.messages[i].icon, Platform::MsgIcon::Error);
    }
    EXPECT_EQ(prompts.messages[0].caption, QString::fromStdString(script.string()));

    // Any other type is opened only when the user agrees: No leaves it, Yes opens it.
    prompts.messages.clear();
    // The answers are used in order: No goes to the archive and Yes to the file of unknown type.
    prompts.messageAnswers = {Platform::MsgResult::No, Platform::MsgResult::Yes};
    for (const char* name : {"Archiv", "Start"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(list->Editor().GetDocument(RowOf(name), path));
        QMenu* menu = ContextMenuAt(MiddleOf(RowOf(name)));
        ASSERT_NE(menu, nullptr);
        list->itemOpen->trigger();
        menu->hide();
    }
    Attribute::DesktopOpener = previous;
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].caption, QString::fromStdString(archive.string()));
    EXPECT_EQ(prompts.messages[1].caption, QString::fromStdString(launch.string()));
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.buttons, Platform::MsgButtons::YesNo);
        EXPECT_EQ(message.icon, Platform::MsgIcon::Warning);
    }
    // The note from before and now the file answered with Yes. The archive is missing because its
    // question was answered with No.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(QString::fromStdString(launch.string())));

    // The custom editor: "open" only for a readable file, checked on every key; attaching asks
    // for any existing file.
    prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(note.string()), 1, {}}};
    QStringList seen;
    // Follows the open button through the dialog: for the FIFO stored as the value, for the same
    // path entered again, and after a real file was chosen. Everything is collected in `seen` and
    // compared once the dialog has closed.
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        auto* value = dialog.findChild<QPlainTextEdit*>("AttrValue");
        auto* openDoc = dialog.findChild<QPushButton*>("btnOpenDoc");
        auto* only = dialog.findChild<QCheckBox*>("chkNoNewAttrs");
        ASSERT_TRUE(value && openDoc && only);
        seen << dialog.windowTitle() << QString::number(openDoc->isEnabled())
             << QString::number(only->isEnabled());
        value->setPlainText(QString::fromStdString(fifo.string()));
        seen << QString::number(openDoc->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAddDoc"), Qt::LeftButton);
        seen << QString::number(openDoc->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(list->Editor().EditRow(RowOf("Rohr")));
    list->ApplyToSelection();
    // The title, open button off for the FIFO, check box enabled, open button still off, and
    // finally on once notiz.txt was chosen.
    EXPECT_EQ(seen, (QStringList{"Benutzerdefinierte Eigenschaft", "0", "1", "0", "1"}));
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].filter, "Alle Dateien (*.*)|*.*");
    // The pattern "*.*" becomes "*" for Qt, where "*.*" would leave out files whose names have no
    // dot.
    EXPECT_EQ(Platform::QtPromptService::NameFilters(prompts.files[0].filter),
              QStringList{"Alle Dateien (*.*) (*)"});
    // The chosen path has replaced that of the FIFO in the model.
    EXPECT_EQ(ModelOf(line).customValues[0], note.string());
}

} // namespace
