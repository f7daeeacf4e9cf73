// The drawing module on a real map page, against a drawing page made of a tree: the point editor
// under scripted mouse events, the drawing popup, the draw layer's painting order, hints and
// clicks, the page and its map function, and the drawings named on the command line.

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/DrawFunctions.h"
#include "draw/module/DrawLayer.h"
#include "draw/module/DrawingFrame.h"
#include "draw/module/ZeichnenV3.h"

#include "BmpFiles.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/PopupMenu.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace UD4;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace of QPoint itself. The two macros open and close Qt's namespace when Qt is built inside
// one; otherwise they expand to nothing and the function lands in the global namespace, where
// QPoint then lives.
QT_BEGIN_NAMESPACE
// Points read as (x, y) in failures.
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// With 10 units per pixel the 1024 x 768 image spans 3499000 to 3509240 across and 5550000 down to
// 5542320. The fixture derives both the georeference and the centre of the view from these
// numbers.
constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;
const QRgb kMagenta = qRgb(255, 0, 255); // the default line colour

// The drawing page as a tree: one drawing with its elements, the draw layer among the map
// listeners, and a record of what the module asked of it.
class FakeFrame : public QWidget, public UD4::Interface::DrawingFrame {
public:
    // The body runs after every member is initialised, which Node() needs because it stores the
    // drawing in `elements`. The drawing therefore is elements[0], and a page with one added
    // element holds two entries.
    explicit FakeFrame(QWidget* owner) : QWidget(owner), tree(new QTreeWidget(this)), layer(*this) {
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        drawing =
            Node(ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::FileOnDisk>()),
                 TreeNodes::AddLastTopLevel(tree));
        AddMapEventListener(&layer);
    }
    // The layer is a member, so it leaves the listener list before it is destroyed. The tree goes
    // last, as a child of the QWidget base, so the tree items outlive the elements that were bound
    // to them.
    ~FakeFrame() override { RemoveMapEventListener(&layer); }

    // A drawn element with the points, the last node of the drawing.
    template <class P> ElementInfo* Add(const std::vector<Coord>& points) {
        // The painter type P decides what kind of element this is. An empty point list is allowed
        // and gives an element that has no points yet.
        auto element = std::make_unique<ElementInfo>(std::make_unique<P>());
        for (const Coord& c : points)
            element->GetPointList()->Append(c);
        return Node(std::move(element),
                    TreeNodes::AddLastChild(drawing->GetTreeAttrView()->Node()));
    }

    QWidget* Widget() override { return this; }
    // Visits parents before their children, in tree order. A hidden node, or one without an
    // element, ends the walk there, so its whole subtree is skipped. `backward` reverses only the
    // order among siblings; a parent still comes before its children. Begin and End frame the walk
    // even when nothing is visited.
    void ForEachVisibleElement(const MapEventInfo&, UD4::Interface::ElementTarget& target,
                               bool backward) override {
        target.Begin();
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
            ElementInfo* element = TreeNodes::GetElement(node);
            if (!element || !element->GetTreeAttrView()->Visible())
                return;
            target.Visit(element);
            // With three children, a backward walk turns i = 0, 1, 2 into the child indices 2, 1,
            // 0.
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(backward ? node->childCount() - 1 - i : i));
        };
        const int count = tree->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            walk(tree->topLevelItem(backward ? count - 1 - i : i));
        target.End();
    }
    // Stops at the first element for which Visit returns false and hands that false to the caller,
    // but still calls End. An empty selection gives true.
    bool ForEachSelected(UD4::Interface::ElementTarget& target) override {
        target.Begin();
        bool result = true;
        // The assignment inside the condition is intended: `result` keeps the last answer of Visit
        // and is returned after the loop.
        for (QTreeWidgetItem* node : tree->selectedItems())
            if (!(result = target.Visit(TreeNodes::GetElement(node))))
                break;
        target.End();
        return result;
    }
    // The request is recorded before the refusal is checked, so `renames` also counts refused
    // insertions. On refusal `element` is left untouched and stays with the caller; on success it
    // moves into `elements` and becomes the last child of the drawing.
    bool InsertElement(std::unique_ptr<ElementInfo>& element, bool renameInPlace) override {
        renames.push_back(renameInPlace);
        if (refuseInsert)
            return false;
        Node(std::move(element), TreeNodes::AddLastChild(drawing->GetTreeAttrView()->Node()));
        return true;
    }
    // A locked element is refused silently: `edited` keeps its value and the caller learns of it
    // only by reading EditedElement(). Passing nullptr ends the editing, so nullptr must never be
    // put into `locked`.
    void SetEditedElement(ElementInfo* element) override {
        if (!locked.count(element))
            edited = element;
    }
    ElementInfo* EditedElement() const override { return edited; }
    // ClearAndSelect drops the earlier selection, so afterwards this element is both the current
    // item and the only selected one.
    void SelectElement(ElementInfo* element) override {
        tree->setCurrentItem(element->GetTreeAttrView()->Node(), 0,
                             QItemSelectionModel::ClearAndSelect);
    }
    // Only the path is noted and no node is made, so the tests can check which drawings were asked
    // for without any file on disk.
    QTreeWidgetItem* LoadDrawingFile(const std::string& path) override {
        loaded.push_back(path);
        return nullptr;
    }
    void AddToolbarAction(TModularAction& action) override { toolbar.push_back(&action); }
    void btnLoadClick() override {}
    void btnSaveClick(QTreeWidgetItem*) override {}

    // `tree` is declared before `layer` and `elements`, and these before the plain test switches;
    // the constructor body relies on `elements` being ready.
    QTreeWidget* tree;
    UserDraw3::DrawLayer layer;
    ElementInfo* drawing = nullptr;
    std::vector<std::unique_ptr<ElementInfo>> elements;
    ElementInfo* edited = nullptr;
    std::set<ElementInfo*> locked;
    bool refuseInsert = false;
    std::vector<bool> renames;
    std::vector<std::string> loaded;
    std::vector<TModularAction*> toolbar;

private:
    // Binds the element to its tree node, then takes ownership. The returned pointer stays valid
    // while more elements are added, because a growing vector moves the unique_ptrs and not the
    // objects they point to.
    ElementInfo* Node(std::unique_ptr<ElementInfo> element, QTreeWidgetItem* node) {
        element->GetTreeAttrView()->Bind(node);
        elements.push_back(std::move(element));
        return elements.back().get();
    }
};

// Counts the map's paints.
struct PaintCounter : MapEventListener {
    void OnPaint(MapEventInfo&) override { ++paints; }
    int paints = 0;
};

// One notification of the change dispatcher. The change is stored by value so that a test can
// still look at it after the dispatch has returned.
struct Record {
    bool none = false; // dispatched without a record
    ChangeRecord change;
};

// The map page with a map, the main window shown, the drawing module whose page is the fake.
class DrawModuleTest : public ::testing::Test {
protected:
    // The order matters: the base folder and the page manager come before the map window, which
    // takes the manager; the frame maker is set before the module can ask for a frame; and the map
    // is opened only once the main window is shown, so the view has a size.
    DrawModuleTest() {
        basis.SetBaseFolder(dir.Path());
        CreateDataPageManager(true);
        map.emplace(DataPageManager());
        ::Interface::SetMapWindow(&*map);
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 7);
        spec.georefType = 1;
        // Left, right, top and bottom of the image: 3499000, 3509240, 5550000 and 5542320.
        spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
        EXPECT_TRUE(VskFixture::WriteFile(dir.Path() / "karte.vsk", VskFixture::Write(spec).bytes));
        // Another left page first, so that the drawing page is not shown when it is added.
        other.path = "Anderes";
        DataPageManager()->AddPage(other);
        // The maker runs when the module first needs its page. The new frame becomes a child of
        // `owner`, which deletes it; `frame` is only a borrowed pointer. The lambda captures the
        // fixture, so the destructor clears the maker again.
        Modul::ZeichnenV3::SetFrameMaker([this](QWidget* owner) {
            ++framesMade;
            frame = new FakeFrame(owner);
            return frame;
        });
        drawing = std::make_unique<Modul::ZeichnenV3::Class>();
        // The dispatcher may call with a null event, which means a change without details. That
        // case is kept as a record with `none` set, so tests can tell it from a real change.
        drawing->ChangeDispatcher().Add(
            [](void* data, void* event) {
                auto* list = static_cast<std::vector<Record>*>(data);
                list->push_back(event ? Record{false, *static_cast<ChangeRecord*>(event)}
                                      : Record{true, {}});
            },
            &records);
        basis.MainWindow()->resize(900, 600);
        basis.MainWindow()->show();
        // The view is centred on the image, at 5546160 and 3504120. For this coordinate kind the
        // value taken from kTop comes first and the one from kLeft second, while client pixels are
        // given as x, then y. The map is asked for in upper case although the file on disk is
        // called karte.vsk.
        map->SetMap(
            "\\KARTE.VSK", 1.0,
            Coord{VSK_KIND_GK, 3, kTop - kHeight / 2 * kMetres, kLeft + kWidth / 2 * kMetres},
            true);
        window = map->GetVaskWindow();
        AddMapEventListener(&counter);
        // Lets the pending show and paint events run before the test body. The counter is already
        // listening, so `paints` need not start at zero; tests compare it with a value taken
        // earlier.
        QCoreApplication::processEvents();
    }
    // The current function is switched off while the module that owns it still exists. The module
    // is reset here and not left to member destruction, since `records`, to which its dispatcher
    // callback writes, is declared later and would be destroyed first. The map goes after the
    // module.
    ~DrawModuleTest() override {
        MapFunction::Activate(nullptr);
        RemoveMapEventListener(&counter);
        drawing.reset();
        Modul::ZeichnenV3::SetFrameMaker({});
        map.reset();
    }

    UserDraw3::MasterFunction& Master() { return *drawing->GetMasterFunction(); }
    Function::ChangeElement& Editor() { return Master().PointEditor(); }
    QWidget* Control() const { return window->viewport(); }

    // Makes the drawing function current, which shows the page and so makes the frame.
    void StartDrawing() {
        // An ASSERT leaves only this helper and not the test that called it, and it needs a
        // function returning void.
        ASSERT_TRUE(MapFunction::Activate(drawing->GetMasterFunction()));
        ASSERT_NE(frame, nullptr);
        QCoreApplication::processEvents();
    }
    // The map's own coordinate of a client pixel, as a mouse click places it.
    Coord At(QPoint p) const {
        Coord c{VSK_KIND_KEEP, 0, 0, 0};
        EXPECT_TRUE(window->TransformCoords(
            Coord{VSK_KIND_CLIENTPIXEL, 0, double(p.x()), double(p.y())}, c));
        return c;
    }
    // The client pixel of a point.
    QPoint PixelOf(const Coord& c) const {
        // Tests turn a pixel into a map coordinate with At() and expect the same pixel back here.
        // The result is therefore rounded to the nearest pixel: 219.9999 has to give 220, where
        // plain truncation would give 219.
        Coord p{VSK_KIND_CLIENTPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, 0, 0, 0};
        EXPECT_TRUE(window->TransformCoords(c, p));
        return QPoint(qRound(p.x), qRound(p.y));
    }
    std::vector<QPoint> Pixels(ElementInfo* element) const {
        std::vector<QPoint> pixels;
        for (int i = 0; i < element->GetPointList()->Count(); ++i)
            pixels.push_back(PixelOf(element->GetPointList()->Get(i)));
        return pixels;
    }

    void Press(QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(Control(), Qt::LeftButton, keys, at);
    }
    void Move(QPoint at) { QTest::mouseMove(Control(), at); }
    void Release(QPoint at) { QTest::mouseRelease(Control(), Qt::LeftButton, {}, at); }
    // Goes through the midpoint, so the editor sees two moves before the release. From (220, 100)
    // to (220, 140) the moves arrive at (220, 120) and (220, 140). The modifier keys accompany the
    // press only, so the kind of edit must already be settled there.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        Press(from, keys);
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }
    // A move with no button held: the release happened where the map did not see it.
    void MoveReleased(QPoint at) {
        // QTest remembers which button is down and reports it with later moves. Releasing over the
        // tree clears that memory without the map getting a release event, so the next move
        // reaches the map with no button held.
        QTest::mouseRelease(frame->tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        Move(at);
    }
    void RightClick(QPoint at) { QTest::mouseClick(Control(), Qt::RightButton, {}, at); }

    // Magenta pixels in the 5 x 5 square around the point of the backing image.
    int MagentaAround(QPoint p) {
        // Returns 0 to 25. The small square allows for a line drawn a pixel beside the expected
        // place. The point has to lie at least 2 pixels inside the image, or pixels outside it
        // would be read.
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                n += window->Backing().pixel(p + QPoint(dx, dy)) == kMagenta;
        return n;
    }
    // The whole map painted again, now.
    void Repaint() {
        // repaint() paints before it returns, unlike update(), so the backing image can be
        // examined right afterwards.
        window->Invalidate();
        window->viewport()->repaint();
    }

    // Declared first and so destroyed last: the folder with the map file remains until everything
    // that might use it is gone.
    TestSupport::TempDir dir;
    Modul::Basis basis;
    std::optional<Modul::MapWindow> map;
    DataPageInfo other;
    std::unique_ptr<Modul::ZeichnenV3::Class> drawing;
    TVaskWindow* window = nullptr;
    FakeFrame* frame = nullptr;
    int framesMade = 0;
    PaintCounter counter;
    std::vector<Record> records;
};

// The caption without its accelerator mark.
QString Caption(const QAction* action) {
    // text() returns a copy, so the action keeps its mark. Without it the expected captions do not
    // depend on which letter is the accelerator.
    return action->text().remove('&');
}

// As the tests below use them, kind 0 is a moved point, 1 an inserted one and 2 a deleted one. The
// index is the position of the point concerned, which for an insertion is the place of the new
// point.
void ExpectRecord(const Record& r, ElementInfo* element, int kind, int index) {
    EXPECT_FALSE(r.none);
    EXPECT_EQ(r.change.element, element);
    EXPECT_EQ(r.change.kind, kind);
    EXPECT_EQ(r.change.index, index);
}

} // namespace

// Each case gets a fresh three-point element, makes it the edited one, plays its mouse script, and
// then compares the points, the notifications and the idle state of the editor.
TEST_F(DrawModuleTest, PointEditsUnderTheMouse) {
    StartDrawing();
    const QPoint a(100, 100), b(220, 100), c(220, 220);
    struct Case {
        const char* what;
        bool area;
        std::function<void()> script;
        std::vector<QPoint> after;                // the element's points
        std::vector<std::pair<int, int>> records; // kind, index
        // Set when the script must end with one extra notification that carries no change record.
        bool notifiedWithoutRecord = false;
    };
    // The expected indices follow from the points. (160, 100) lies on the segment a-b, so the new
    // point gets index 1 and b moves to 2. (160, 160) is the middle of the closing segment from c
    // back to a, so the new point follows c at index 3. The release 3 pixels away leaves b in
    // place but is still reported as a move of point 1.
    const Case cases[] = {
        {"a move of a point",
         false,
         [&] { Drag(b, b + QPoint(0, 40)); },
         {a, b + QPoint(0, 40), c},
         {{0, 1}}},
        {"a release 3 pixels away moves nothing",
         false,
         [&] { Drag(b, b + QPoint(3, 0)); },
         {a, b, c},
         {{0, 1}}},
        {"Ctrl inserts before the point",
         false,
         [&] { Drag(b, b + QPoint(-30, -30), Qt::ControlModifier); },
         {a, b + QPoint(-30, -30), b, c},
         {{1, 1}}},
        {"a drag from a segment inserts",
         false,
         [&] { Drag(QPoint(160, 100), QPoint(160, 60)); },
         {a, QPoint(160, 60), b, c},
         {{1, 1}}},
        {"a click away appends",
         false,
         [&] {
             Press(QPoint(300, 300));
             Release(QPoint(300, 300));
         },
         {a, b, c, QPoint(300, 300)},
         {{1, 3}}},
        {"the closing segment of an area inserts after the last point",
         true,
         [&] { Drag(QPoint(160, 160), QPoint(140, 180)); },
         {a, b, c, QPoint(140, 180)},
         {{1, 3}}},
        {"a point of an area moves",
         true,
         [&] { Drag(a, a + QPoint(-20, 0)); },
         {a + QPoint(-20, 0), b, c},
         {{0, 0}}},
        {"a button released unseen drops the drag",
         false,
         [&] {
             // Two moves with the button held get the drag going; the third arrives without a
             // button. The editor then has to give up the drag, leave b where it was and notify
             // without a record.
             Press(b);
             Move(b + QPoint(0, 20));
             Move(b + QPoint(0, 40));
             MoveReleased(b + QPoint(0, 40));
         },
         {a, b, c},
         {},
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ElementInfo* element = test.area ? frame->Add<Painter::Area>({At(a), At(b), At(c)})
                                         : frame->Add<Painter::Line>({At(a), At(b), At(c)});
        Master().SetEditedElement(element);
        ASSERT_EQ(Editor().Element(), element);
        // Drops whatever starting the editing may have reported, so that only the script's own
        // notifications are counted.
        records.clear();
        test.script();
        EXPECT_EQ(Pixels(element), test.after);
        // The count is asserted first because the loop below indexes `records` with the positions
        // of the expected list.
        ASSERT_EQ(records.size(), test.records.size() + (test.notifiedWithoutRecord ? 1 : 0));
        for (size_t i = 0; i < test.records.size(); ++i)
            ExpectRecord(records[i], element, test.records[i].first, test.records[i].second);
        if (test.notifiedWithoutRecord) {
            EXPECT_TRUE(records.back().none);
        }
        // Drag state 0 and edit index -1 are the idle values; every script has to bring the editor
        // back to them.
        EXPECT_EQ(Editor().DragState(), 0);
        EXPECT_EQ(Editor().Edit().index, -1);
        element->GetTreeAttrView()->SetVisible(false); // out of the next case's way
        Master().FinishEditing();
    }
}

// All three points share y = 100, which makes the check sharp. Had b stayed at (220, 160), the
// first segment would pass its middle at (160, 130), 30 pixels below the square examined at (160,
// 100).
TEST_F(DrawModuleTest, AButtonReleasedUnseenLeavesNoEditInLaterPaints) {
    StartDrawing();
    const QPoint a(100, 100), b(220, 100), c(340, 100);
    ElementInfo* line = frame->Add<Painter::Line>({At(a), At(b), At(c)});
    Master().SetEditedElement(line);
    Press(b);
    Move(b + QPoint(0, 40));
    Move(b + QPoint(0, 60));
    MoveReleased(b + QPoint(0, 60));
    Repaint();
    // The line is whole again: both segments at the point that was dragged, no band below it.
    EXPECT_GT(MagentaAround(QPoint(160, 100)), 0);
    EXPECT_GT(MagentaAround(QPoint(280, 100)), 0);
}

TEST_F(DrawModuleTest, AppendingDrawsTheNewSegmentWithoutARepaint) {
    StartDrawing();
    Master().NewElementClick(0);
    // The drawing node and the new line.
    ASSERT_EQ(frame->elements.size(), 2u);
    ElementInfo* line = frame->elements.back().get();
    ASSERT_EQ(Editor().Element(), line);
    QCoreApplication::processEvents();
    records.clear();
    const QPoint a(150, 150), b(300, 150);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, a);
    // Drains the paints caused by the first click, so the count taken next is a steady baseline
    // for the second one.
    QCoreApplication::processEvents();
    const int paints = counter.paints;
    EXPECT_EQ(MagentaAround(QPoint(225, 150)), 0);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, b);
    QCoreApplication::processEvents();
    EXPECT_EQ(Pixels(line), (std::vector<QPoint>{a, b}));
    EXPECT_GT(MagentaAround(QPoint(225, 150)), 0);
    // Events have been processed since the baseline, so a paint requested by the second click
    // would have been counted. The segment must therefore have been put into the backing image
    // directly.
    EXPECT_EQ(counter.paints, paints) << "the segment came without a repaint";
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], line, 1, 0);
    ExpectRecord(records[1], line, 1, 1);
    EXPECT_EQ(PixelOf(records[1].change.point), b);
}

// The hook refuses every edit and notes what it was asked. A veto has to leave the points alone,
// suppress the change notification and bring the editor back to idle.
TEST_F(DrawModuleTest, AVetoKeepsThePointsAndNotifiesNothing) {
    StartDrawing();
    const QPoint a(100, 100), b(220, 100);
    ElementInfo* line = frame->Add<Painter::Line>({At(a), At(b)});
    std::vector<std::pair<int, int>> asked; // mode, index
    drawing->Hooks().SetVetoHook(
        [](void* data, ElementInfo*, const PointEdit& edit, bool& veto) {
            static_cast<std::vector<std::pair<int, int>>*>(data)->emplace_back(edit.mode,
                                                                               edit.index);
            veto = true;
        },
        &asked);
    Master().SetEditedElement(line);
    records.clear();
    Drag(b, b + QPoint(0, 40));
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(Pixels(line), (std::vector<QPoint>{a, b}));
    // One question per edit: the drag asks to move point 1, and the click away from the line asks
    // to insert at index 2, one past the last point.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(Editor().Edit().index, -1);
}

TEST_F(DrawModuleTest, TheDeletePopupOnlyOverAPoint) {
    StartDrawing();
    const QPoint a(100, 100), b(220, 100), c(220, 220);
    ElementInfo* line = frame->Add<Painter::Line>({At(a), At(b), At(c)});
    Master().SetEditedElement(line);
    records.clear();
    RightClick(QPoint(160, 100)); // on a segment
    // The popup may not have been made yet, so a null pointer counts as not shown too.
    EXPECT_TRUE(!Editor().PointPopup() || !Editor().PointPopup()->isVisible());
    RightClick(b);
    QMenu* popup = Editor().PointPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    QStringList captions;
    for (QAction* action : popup->actions())
        captions << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(captions, (QStringList{"Punkt &löschen", "-", "Abbrechen"}));
    // Triggering the action runs it but does not close the menu, hence the explicit hide().
    // Deleting b, the point at index 1, leaves a and c.
    popup->actions().front()->trigger();
    popup->hide();
    EXPECT_EQ(Pixels(line), (std::vector<QPoint>{a, c}));
    ASSERT_EQ(records.size(), 1u);
    ExpectRecord(records[0], line, 2, 1);
}

TEST_F(DrawModuleTest, TheDrawingPopupPlacesANewElementAndEditsIt) {
    StartDrawing();
    const QPoint a(100, 100), b(220, 100);
    ElementInfo* line = frame->Add<Painter::Line>({At(a), At(b)});
    // A click on the line (not selected) offers it and the new elements.
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(160, 100));
    // The shared popup is one menu used again for each click, which is why the same pointer is
    // examined after the second click below.
    QMenu* popup = GetSharedPopupMenu();
    ASSERT_TRUE(popup->isVisible());
    QStringList captions;
    // Hidden actions are left out, since the menu can hold entries that do not apply to this
    // click.
    for (QAction* action : popup->actions())
        if (action->isVisible())
            captions << (action->isSeparator() ? "-" : Caption(action));
    EXPECT_EQ(captions, (QStringList{"Objekt auswählen", "-", "Neue Linie", "Neue Fläche",
                                     "Neue Punkte (Kreis)", "Neue Punkte (Quadrat)",
                                     "Neue Punkte (Bildsymbol)", "Neuer Text", "-", "Abbrechen"}));
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(Caption(popup->defaultAction()), "Objekt auswählen");
    popup->defaultAction()->trigger();
    EXPECT_EQ(TreeNodes::GetElement(frame->tree->currentItem()), line);
    popup->hide();

    // Away from every element only the new elements; "Neue &Fläche" places an area and edits it.
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(400, 400));
    ASSERT_TRUE(popup->isVisible());
    QAction* newArea = nullptr;
    for (QAction* action : popup->actions()) {
        EXPECT_NE(Caption(action), "Objekt auswählen");
        if (Caption(action) == "Neue Fläche")
            newArea = action;
    }
    ASSERT_NE(newArea, nullptr);
    newArea->trigger();
    popup->hide();
    // The drawing, the line and the new area.
    ASSERT_EQ(frame->elements.size(), 3u);
    ElementInfo* area = frame->elements.back().get();
    EXPECT_EQ(area->GetPainter()->GetKind(), 1);
    EXPECT_EQ(area->GetTreeAttrView()->Node()->parent(), frame->drawing->GetTreeAttrView()->Node());
    EXPECT_EQ(frame->renames, (std::vector<bool>{true}));
    EXPECT_EQ(Editor().Element(), area);
    EXPECT_EQ(frame->edited, area);
    EXPECT_EQ(Master().Delegate(), &Editor());
    // With the point editor as delegate, the same kind of click that opened the popup before now
    // places the first point of the area.
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_EQ(area->GetPointList()->Count(), 1);

    // A page that refuses the element leaves nothing edited; a refused insertion edits nothing.
    frame->locked.insert(line);
    Master().SetEditedElement(line);
    EXPECT_EQ(Editor().Element(), nullptr);
    EXPECT_EQ(frame->edited, nullptr);
    EXPECT_EQ(Master().Delegate(), nullptr);
    // The fake page now turns down insertions, so the element count stays at 3 and no editing
    // starts.
    frame->refuseInsert = true;
    Master().NewElementClick(5);
    EXPECT_EQ(frame->elements.size(), 3u);
    EXPECT_EQ(Editor().Element(), nullptr);
}

// Both circles sit on the same pixel, so the colour there tells which one was painted last. Hints
// and clicks have to agree with the painting and answer for that same element.
TEST_F(DrawModuleTest, TheDrawLayerPaintsTheFirstNodeOnTopAndAnswersForIt) {
    StartDrawing();
    const QPoint p(200, 200);
    ElementInfo* first = frame->Add<Painter::Circle>({At(p)});
    ElementInfo* second = frame->Add<Painter::Circle>({At(p)});
    first->GetOrCreateModel().fillColour = TALVORA_RGB(255, 0, 0);
    second->GetOrCreateModel().fillColour = TALVORA_RGB(0, 0, 255);
    ASSERT_TRUE(first->GetTreeAttrView()->SetAttribute(-2, "Erster"));
    // The text brings its own font, so painting it shows whether the layer puts the font of the
    // device context back.
    frame->Add<Painter::Text>({At(QPoint(60, 60))});
    frame->SetEditedElement(nullptr);

    QImage image(Control()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    Platform::FontSpec font;
    font.family = QStringLiteral("DejaVu Serif");
    font.pixelHeight = 21;
    {
        // The device context ends with this block, before the image is read.
        Platform::ImageDeviceContext dc(image);
        dc.SetFont(font);
        MapEventInfo paint;
        paint.handler = MapEventInfo::Handler::Paint;
        paint.canvas = &dc;
        frame->layer.OnPaint(paint);
        EXPECT_EQ(dc.GetFont().family, font.family) << "the text element's font is undone";
        EXPECT_EQ(dc.GetFont().pixelHeight, font.pixelHeight);
    }
    EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0));
    // Counts every non-white pixel in the 120 x 60 area around (60, 60), so the check does not
    // depend on exact glyph shapes.
    int ink = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 0) << "the text is painted";

    // The element being edited is left to the point editor.
    frame->SetEditedElement(first);
    image.fill(Qt::white);
    {
        Platform::ImageDeviceContext dc(image);
        MapEventInfo paint;
        paint.canvas = &dc;
        frame->layer.OnPaint(paint);
    }
    // With the first circle left out, the blue one beneath it shows.
    EXPECT_EQ(image.pixel(p), qRgb(0, 0, 255));
    frame->SetEditedElement(nullptr);

    MapEventInfo over;
    over.position = Coord{VSK_KIND_CLIENTPIXEL, 0, double(p.x()), double(p.y())};
    QString hint;
    EXPECT_TRUE(frame->layer.HintAtEvent(over, hint));
    EXPECT_EQ(hint, "Erster");
    // Another element is selected and no function is current, so the click has to replace the
    // selection and activate the drawing function, not merely find them that way.
    second->GetTreeAttrView()->Node()->setSelected(true);
    MapFunction::Activate(nullptr);
    EXPECT_TRUE(frame->layer.ClickAtEvent(over));
    EXPECT_EQ(frame->tree->selectedItems(),
              (QList<QTreeWidgetItem*>{first->GetTreeAttrView()->Node()}));
    EXPECT_EQ(MapFunction::Current(), drawing->GetMasterFunction());
    EXPECT_TRUE(drawing->IsPageVisible());

    MapEventInfo away;
    away.position = Coord{VSK_KIND_CLIENTPIXEL, 0, 400, 400};
    EXPECT_FALSE(frame->layer.HintAtEvent(away, hint));
    EXPECT_FALSE(frame->layer.ClickAtEvent(away));
}

TEST_F(DrawModuleTest, ThePageAndTheDrawingFunction) {
    // Without a drawing on the command line nothing makes the frame before the page shows.
    EXPECT_EQ(framesMade, 0);
    EXPECT_FALSE(drawing->IsPageVisible());
    EXPECT_EQ(drawing->GetFrame(), nullptr);
    // This action is added while no frame exists. The module has to keep it and pass it on once
    // the frame is made, whereas `later` goes to the existing frame at once.
    TModularAction extra;
    drawing->AddFrameToolbarAction(extra);

    // The user's tab leaves the current function alone.
    TExtPageControl* left =
        static_cast<LeftRightDataPageManager*>(DataPageManager())->Frame()->pageLeft();
    // Looks the tab up by its caption, as its position depends on which pages were added before.
    int tab = -1;
    for (int i = 0; i < left->count(); ++i)
        if (left->tabText(i) == "Zeichnen")
            tab = i;
    ASSERT_GE(tab, 0);
    left->setCurrentIndex(tab);
    EXPECT_EQ(framesMade, 1);
    EXPECT_TRUE(drawing->IsPageVisible());
    EXPECT_EQ(MapFunction::Current(), nullptr);
    EXPECT_EQ(frame->toolbar, (std::vector<TModularAction*>{&extra}));
    TModularAction later;
    drawing->AddFrameToolbarAction(later);
    EXPECT_EQ(frame->toolbar, (std::vector<TModularAction*>{&extra, &later}));

    // The argument of ShowPage decides whether the drawing function is activated along with the
    // page.
    drawing->ShowPage(false);
    EXPECT_EQ(MapFunction::Current(), nullptr);
    drawing->ShowPage(true);
    EXPECT_EQ(MapFunction::Current(), drawing->GetMasterFunction());
    EXPECT_TRUE(drawing->GetAction()->isChecked());
    // The flag lives only for that one show.
    MapFunction::Activate(nullptr);
    // Leaves the tab and comes back as a user would. The earlier ShowPage(true) must not activate
    // the function again, and the frame is reused.
    left->setCurrentIndex(0);
    left->setCurrentIndex(tab);
    EXPECT_EQ(MapFunction::Current(), nullptr);
    EXPECT_EQ(framesMade, 1);

    // Deactivation ends the editing.
    drawing->ShowPage(true);
    ElementInfo* line = frame->Add<Painter::Line>({});
    Master().SetEditedElement(line);
    ASSERT_EQ(frame->edited, line);
    MapFunction::Activate(nullptr);
    EXPECT_EQ(frame->edited, nullptr);
    EXPECT_EQ(Editor().Element(), nullptr);

    // Documents go to the first handler that takes them.
    std::vector<std::string> asked;
    drawing->AddDocumentHandler([&](const std::string& path) {
        asked.push_back("a:" + path);
        return path == "a.pdf";
    });
    drawing->AddDocumentHandler([&](const std::string& path) {
        asked.push_back("b:" + path);
        return path == "b.pdf";
    });
    EXPECT_TRUE(drawing->OpenDocument("a.pdf"));
    EXPECT_TRUE(drawing->OpenDocument("b.pdf"));
    EXPECT_FALSE(drawing->OpenDocument("c.pdf"));
    // Shows the order of asking: a.pdf stops at the first handler, b.pdf reaches the second, and
    // c.pdf is declined by both, so OpenDocument returns false.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"a:a.pdf", "a:b.pdf", "b:b.pdf", "a:c.pdf", "b:c.pdf"}));
}

TEST_F(DrawModuleTest, DrawingsOfTheCommandLine) {
    // Removes the fixture's module, as Create() below makes one itself. The later reset in the
    // destructor then has nothing to do.
    drawing.reset();
    // `loaded` lists the paths passed to the page, in order, and `left` what remains of the
    // arguments. In the unclosed-quote case a.qnt is loaded and removed, then the scan ends at the
    // bad entry, so d.qnt stays in the list although it is well formed.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> loaded;
        std::vector<std::string> left;
    } cases[] = {
        {"two in order",
         {"talvora", "-Zeichnen=a.qnt", "-x", "-Zeichnen=/tmp/b.qnt"},
         {"a.qnt", "/tmp/b.qnt"},
         {"talvora", "-x"}},
        {"quotes kept by the shell",
         {"talvora", "-Zeichnen=\"/home/u/Meine Wege.qnt\"", "-Zeichnen=\"c.qnt\""},
         {"/home/u/Meine Wege.qnt", "c.qnt"},
         {"talvora"}},
        {"a blank without quotes",
         {"talvora", "-Zeichnen=Meine Wege.qnt"},
         {"Meine Wege.qnt"},
         {"talvora"}},
        {"an opening quote without a closing one ends the scan",
         {"talvora", "-Zeichnen=a.qnt", "-Zeichnen=\"b c.qnt", "-Zeichnen=d.qnt"},
         {"a.qnt"},
         {"talvora", "-Zeichnen=\"b c.qnt", "-Zeichnen=d.qnt"}},
        {"a lone quote", {"talvora", "-Zeichnen=\""}, {}, {"talvora", "-Zeichnen=\""}},
        {"the marker is case-sensitive",
         {"talvora", "-zeichnen=a.qnt"},
         {},
         {"talvora", "-zeichnen=a.qnt"}},
        {"none", {"talvora"}, {}, {"talvora"}},
    };
    // The module keeps the list, as the program keeps its arguments.
    static std::vector<std::string> arguments;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        arguments = test.arguments;
        // Clears what the previous case left, so that the checks concern the frame made in this
        // pass.
        framesMade = 0;
        frame = nullptr;
        Modul::ZeichnenV3::Create(arguments);
        Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
        ASSERT_NE(module, nullptr);
        // Asks with the table's own list, because `arguments` may already have lost its drawing
        // entries by now.
        const bool named = Modul::ZeichnenV3::HasDrawingArgument(test.arguments);
        EXPECT_EQ(framesMade, named ? 1 : 0);
        EXPECT_EQ(module->IsPageVisible(), named);
        EXPECT_EQ(MapFunction::Current(), named ? module->GetMasterFunction() : nullptr);
        // Without a named drawing the frame does not exist yet. Showing the page makes it, so that
        // its empty list of loaded paths can be checked as well.
        if (!named)
            module->ShowPage(false);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->loaded, test.loaded);
        EXPECT_EQ(arguments, test.left);
        MapFunction::Activate(nullptr);
    }
}
