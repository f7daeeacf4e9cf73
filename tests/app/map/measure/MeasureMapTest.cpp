// Measuring and line editing on a real map page (offscreen, QTest mouse events): clicks measure,
// the dialog shows the numbers and hands the map back when closed by its button or by Escape;
// the line editor moves and appends points, shows its cursors and offers the point popup.

#include "map/measure/DeletePopup.h"
#include "map/measure/EditElement.h"
#include "map/measure/MeasureFrame.h"
#include "map/measure/MeasureFunction.h"

#include "draw/ud2/UD2Element.h"
#include "forms/FrameDialog.h"
#include "map/functions/MapFunctionActions.h"
#include "map/functions/MapFunctions.h"

#include "AnsweringPromptService.h"
#include "MapPageFixture.h"
#include "QtPrinters.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using UD2Element::LineArea;

namespace {

constexpr QRgb kFuchsia = 0xFFFF00FF;

class MeasureMapTest : public MapPageTest {
protected:
    ~MeasureMapTest() override { TUD2_DeletePopup::Shared().Menu->hide(); }

    QImage Picture() {
        QCoreApplication::processEvents();
        return Control()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static bool FuchsiaNear(const QImage& image, QPoint at) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.valid(at + QPoint(dx, dy)) &&
                    image.pixel(at + QPoint(dx, dy)) == kFuchsia)
                    return true;
        return false;
    }
    void Click(QPoint at) { QTest::mouseClick(Control(), Qt::LeftButton, {}, at, 20); }
};

// The line editor with its changes and paints counted and a cursor of its own.
struct CountingEditor : UD2Function::EditElement {
    CountingEditor() { cursor = QCursor(Qt::CrossCursor); }
    int changes = 0;
    int paints = 0;
    void Changed() override { ++changes; }
    void OnPaint(MapEventInfo& event) override {
        ++paints;
        EditElement::OnPaint(event);
    }
};

} // namespace

TEST_F(MeasureMapTest, ClicksMeasureAndTheDialogHandsTheMapBack) {
    AnsweringPromptService prompts;
    ZoomFunction previous;
    MeasureFunction measure;
    ASSERT_TRUE(MapFunction::Activate(&previous));
    ASSERT_TRUE(MapFunction::Activate(&measure));
    TFrameDialog* dialog = measure.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Entfernung/Fläche");
    EXPECT_EQ(Control()->cursor().shape(), Qt::BitmapCursor);
    TMeasureFrame* frame = measure.Frame();
    ASSERT_NE(frame, nullptr);

    // 10 m a pixel: east 100 m, then north 100 m.
    const QPoint a(200, 200), b(210, 200), c(210, 190);
    for (QPoint p : {a, b, c})
        Click(p);
    EXPECT_EQ(measure.Measure().Points().size(), 3u);
    EXPECT_EQ(frame->txtLastDist->text(), "100 m");
    EXPECT_EQ(frame->txtSumDist->text(), "200 m");
    EXPECT_TRUE(FuchsiaNear(Picture(), {205, 200}));
    QTest::mouseClick(frame->pshCloseArea, Qt::LeftButton);
    EXPECT_EQ(frame->txtLastDist->text(), "141 m");
    EXPECT_EQ(frame->txtSumDist->text(), "341 m");
    EXPECT_EQ(frame->txtArea->text(), "5.000 m²");
    EXPECT_TRUE(FuchsiaNear(Picture(), {205, 195})) << "the closing segment shows at once";
    // A dragged rectangle adds nothing.
    Drag({300, 300}, {{320, 320}}, {340, 340});
    EXPECT_EQ(measure.Measure().Points().size(), 3u);

    // Escape and the close button both hand the map back, and the dialog comes again.
    for (const char* how : {"Escape", "close button"}) {
        SCOPED_TRACE(how);
        if (how[0] == 'E')
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(MapFunction::Current(), &previous);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(FuchsiaNear(Picture(), {205, 200})) << "the points go with the function";
        ASSERT_TRUE(MapFunction::Activate(&measure));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(measure.Dialog(), dialog) << "made once, only hidden";
        EXPECT_TRUE(FuchsiaNear(Picture(), {205, 200})) << "the kept points show again";
    }
    // The function current before is the one handed back; without one, the default function.
    CenterFunction other;
    ASSERT_TRUE(MapFunction::Activate(&other));
    ASSERT_TRUE(MapFunction::Activate(&measure));
    dialog->close();
    EXPECT_EQ(MapFunction::Current(), &other);
    ASSERT_TRUE(MapFunction::Activate(nullptr));
    ASSERT_TRUE(MapFunction::Activate(&measure));
    dialog->close();
    EXPECT_EQ(MapFunction::Current(), MapFunction::Default());
    EXPECT_EQ(MapFunction::Default(), &previous);
    ASSERT_TRUE(MapFunction::Activate(&measure));

    // Removing points repaints the map without them.
    QTest::mouseClick(frame->pshDeleteAll, Qt::LeftButton);
    EXPECT_FALSE(FuchsiaNear(Picture(), {205, 200}));
    EXPECT_EQ(frame->txtSumDist->text(), "0 m");

    // A click that does not convert into the map's coordinates beeps.
    window->SetMap("", 1.0, std::nullopt);
    ASSERT_EQ(window->Map(), 0u);
    measure.OnPoint();
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_TRUE(measure.Measure().Points().empty());
}

TEST_F(MeasureMapTest, EditingMovesAndAppendsPoints) {
    CountingEditor editor;
    auto line = std::make_unique<LineArea>();
    const QPoint first(100, 100), second(200, 100);
    line->AppendPoint(WorldAt(first.x(), first.y()));
    line->AppendPoint(WorldAt(second.x(), second.y()));
    editor.SetElement(std::move(line), nullptr);
    ASSERT_TRUE(MapFunction::Activate(&editor));
    LineArea* element = editor.Element();

    // Cursors: a vertex can be dragged, elsewhere the function's own; a hidden line takes nothing.
    Move(first + QPoint(1, 1));
    EXPECT_EQ(Control()->cursor().shape(), Qt::DragMoveCursor);
    Move({300, 300});
    EXPECT_EQ(Control()->cursor().shape(), Qt::CrossCursor);
    element->SetVisible(false);
    Move({301, 300});
    EXPECT_EQ(Control()->cursor().shape(), Qt::ForbiddenCursor);
    element->SetVisible(true);

    struct Case {
        const char* what;
        QPoint press;
        QPoint release;
        size_t points;
        int moved;     // the index of the vertex that moved, -1 none
        bool appended; // the release point was appended
    } cases[] = {
        {"a vertex dragged 20 pixels moves", first, first + QPoint(20, 0), 2, 0, false},
        {"a press beside the line released 6 pixels away appends nothing",
         {300, 300},
         {306, 300},
         2,
         -1,
         false},
        {"a click beside the line appends", {300, 300}, {303, 305}, 3, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int changes = editor.changes;
        QCoreApplication::processEvents();
        const int paints = editor.paints;
        Press(c.press);
        Move(c.release);
        Release(c.release);
        EXPECT_EQ(element->PointCount(), c.points);
        const Coord released = WorldAt(c.release.x(), c.release.y());
        if (c.moved >= 0) {
            EXPECT_NEAR(element->GetPoint(size_t(c.moved))->x, released.x, 1e-6);
            EXPECT_NEAR(element->GetPoint(size_t(c.moved))->y, released.y, 1e-6);
        }
        if (c.appended) {
            EXPECT_NEAR(element->Points().back().y, released.y, 1e-6);
        }
        // Every release reports a change and repaints the map.
        EXPECT_EQ(editor.changes, changes + 1);
        QCoreApplication::processEvents();
        EXPECT_GT(editor.paints, paints);
    }
    EXPECT_TRUE(FuchsiaNear(Picture(), first + QPoint(20, 0)));
}

TEST_F(MeasureMapTest, ThePointPopupDeletesOnePointOrAll) {
    CountingEditor editor;
    auto line = std::make_unique<LineArea>();
    const QPoint points[] = {{100, 100}, {200, 100}, {200, 200}};
    for (QPoint p : points)
        line->AppendPoint(WorldAt(p.x(), p.y()));
    editor.SetElement(std::move(line), nullptr);
    ASSERT_TRUE(MapFunction::Activate(&editor));
    TUD2_DeletePopup& popup = TUD2_DeletePopup::Shared();

    // On a vertex: both entries; "&Punkt löschen" deletes that vertex.
    QTest::mouseClick(Control(), Qt::RightButton, {}, points[1]);
    EXPECT_TRUE(popup.Menu->isVisible());
    EXPECT_TRUE(popup.RemovePoint->isVisible());
    EXPECT_EQ(popup.RemovePoint->text(), "&Punkt löschen");
    EXPECT_EQ(popup.RemoveAll->text(), "&Alles löschen");
    popup.Menu->hide();
    popup.RemovePoint->trigger();
    ASSERT_EQ(editor.Element()->PointCount(), 2u);
    EXPECT_NEAR(editor.Element()->GetPoint(1)->y, WorldAt(200, 200).y, 1e-6);
    EXPECT_EQ(editor.changes, 1);

    // Away from a vertex only "&Alles löschen", which deletes every point.
    QTest::mouseClick(Control(), Qt::RightButton, {}, {400, 400});
    EXPECT_TRUE(popup.Menu->isVisible());
    EXPECT_FALSE(popup.RemovePoint->isVisible());
    popup.Menu->hide();
    popup.RemoveAll->trigger();
    EXPECT_EQ(editor.Element()->PointCount(), 0u);
    EXPECT_EQ(editor.changes, 2);
}

TEST(MeasureModule, CreateRegistersTheAction) {
    Modul::Basis basis;
    Modul::Function_Measure::Create(0);
    TMapFunctionAction* action = nullptr;
    for (auto* candidate : basis.findChildren<TMapFunctionAction*>())
        if (dynamic_cast<MeasureFunction*>(candidate->Function()))
            action = candidate;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->MenuPath, "&Funktion|Entfernung/Fläche &messen");
    EXPECT_EQ(action->ToolbarCategory, "CAT_FUNCTION");
    EXPECT_EQ(action->toolTip(), "Entfernung/Fläche messen");
    EXPECT_FALSE(action->ToolbarBitmap.isNull());
    MapFunction::Activate(nullptr);
}
