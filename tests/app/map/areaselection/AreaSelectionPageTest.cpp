// The area selection on a real map page with real mouse events: moving reference points, a
// dragged area and its magenta frame, the reference-point popup, the centre box and the beeps of
// refused actions.

#include "map/areaselection/CenterPaintBox.h"
#include "map/areaselection/PointPopup.h"
#include "map/areaselection/SelectionFunction.h"

#include "AnsweringPromptService.h"
#include "MapPageFixture.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using AreaSelection::Area;
using AreaSelection::GetSelectionFunction;
using AreaSelection::Strategy::MapPixelStrategy;

namespace {

// qRgb sets alpha to 255 and pixel() on an RGB32 image also reports alpha 255, so a plain ==
// compares the colour itself.
constexpr QRgb kMagenta = qRgb(255, 0, 255);

// Gives the tests an area, a strategy that works on it in map pixels, and helpers that translate
// between client pixels, map pixels and the painted image. The strategy holds a pointer to the
// area, so the area must stay declared before it: members are destroyed in reverse order.
class AreaSelectionPage : public MapPageTest {
protected:
    // The selection function outlives the fixture, while the strategy is a member of it. The
    // destructor body runs before the members go, so the function never keeps a pointer to a
    // destroyed strategy.
    ~AreaSelectionPage() override { GetSelectionFunction().SetStrategy(nullptr); }

    // The area as a rectangle of the shown map's pixels.
    void SetPixelRect(double minX, double minY, double maxX, double maxY) {
        // Expects the smaller corner first. The assertion at the end leaves just this helper: on
        // failure the test is marked as failed but runs on.
        CoordRect r;
        r.Init(Coord{VSK_KIND_MAPPIXEL, window->Map(), minX, minY});
        r.Extend(Coord{VSK_KIND_MAPPIXEL, window->Map(), maxX, maxY});
        ASSERT_TRUE(strategy.SetCorners(Quadrangle::FromRect(r)));
    }
    // Reads the area back through the strategy. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    QRectF PixelRect() {
        CoordRect r;
        EXPECT_TRUE(strategy.GetPixelRect(r));
        return QRectF(QPointF(r.minX, r.minY), QPointF(r.maxX, r.maxY));
    }
    // The map pixel under a client pixel.
    QPointF MapPixelAt(QPoint at) {
        // The target goes in with the wanted kind and map filled in, and the conversion supplies
        // its x and y.
        Coord pixel{VSK_KIND_MAPPIXEL, window->Map(), 0, 0};
        EXPECT_TRUE(window->TransformCoords(
            Coord{VSK_KIND_CLIENTPIXEL, 0, double(at.x()), double(at.y())}, pixel));
        return QPointF(pixel.x, pixel.y);
    }
    // Null as long as the form has no popup among its children. A hidden popup is found too, so
    // callers have to ask isVisible() as well.
    TAreaSel_PointPopup* Popup() const { return form.findChild<TAreaSel_PointPopup*>(); }
    // grab() makes the control paint, so a call is also a way to force a paint with its side
    // effects, not just a way to get a picture.
    QImage Shown() const {
        return Control()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    AnsweringPromptService prompts;
    Area area;
    MapPixelStrategy strategy{&area};
};

// Whether a magenta pixel lies within 2 pixels of the point.
bool MagentaNear(const QImage& image, QPointF at) {
    // Searches 5 x 5 pixels, which absorbs rounding of the line's position and of the point
    // itself: x = 137.5 is cut to 137. Points outside the image are skipped, since pixel() is not
    // valid there.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(int(at.x()) + dx, int(at.y()) + dy);
            if (image.rect().contains(p) && image.pixel(p) == kMagenta)
                return true;
        }
    return false;
}

} // namespace

// An edge may be moved up to the opposite edge, even onto it, which leaves a width or height of
// zero. Once the point passes the opposite edge, the area keeps its size and shifts. For a corner,
// crossing on one axis is enough to shift on both: anchor 0 to (150, 30) passes the right edge at
// 100, so the 100 x 60 area becomes (150, 30)-(250, 90), although 30 alone would have allowed a
// new top edge.
TEST_F(AreaSelectionPage, MoveToResizesWhereTheEdgesCanMoveAndShiftsOtherwise) {
    // The area (300, 300)-(400, 360); points relative to its top-left corner.
    constexpr double o = 300;
    struct Case {
        // Column times 4 plus row, both counted from 0: "rechts" is column 2, row 1, hence 9. Row
        // 3 does not exist, which makes 3 an invalid anchor.
        int anchor;
        QPointF point;
        QRectF after; // left, top, right, bottom relative to o
    } cases[] = {
        // "links oben"
        {0, {50, 30}, QRectF(QPointF(50, 30), QPointF(100, 60))},
        {0, {150, 30}, QRectF(QPointF(150, 30), QPointF(250, 90))},
        {0, {-50, -50}, QRectF(QPointF(-50, -50), QPointF(100, 60))},
        {0, {0, 0}, QRectF(QPointF(0, 0), QPointF(100, 60))},
        // "links": beyond the right edge it shifts horizontally only
        {1, {50, 30}, QRectF(QPointF(50, 0), QPointF(100, 60))},
        {1, {150, 30}, QRectF(QPointF(150, 0), QPointF(250, 60))},
        {1, {0, 90}, QRectF(QPointF(0, 0), QPointF(100, 60))},
        {1, {100, -40}, QRectF(QPointF(100, 0), QPointF(100, 60))},
        // "links unten"
        {2, {50, 30}, QRectF(QPointF(50, 0), QPointF(100, 30))},
        {2, {50, -50}, QRectF(QPointF(50, -110), QPointF(150, -50))},
        // "oben"
        {4, {50, 30}, QRectF(QPointF(0, 30), QPointF(100, 60))},
        {4, {50, 100}, QRectF(QPointF(0, 100), QPointF(100, 160))},
        {4, {150, -50}, QRectF(QPointF(0, -50), QPointF(100, 60))},
        {4, {20, 0}, QRectF(QPointF(0, 0), QPointF(100, 60))},
        // "Mitte" always shifts
        {5, {50, 30}, QRectF(QPointF(0, 0), QPointF(100, 60))},
        {5, {150, 100}, QRectF(QPointF(100, 70), QPointF(200, 130))},
        {5, {0, 0}, QRectF(QPointF(-50, -30), QPointF(50, 30))},
        // "unten"
        {6, {50, 100}, QRectF(QPointF(0, 0), QPointF(100, 100))},
        {6, {50, -50}, QRectF(QPointF(0, -110), QPointF(100, -50))},
        {6, {50, 60}, QRectF(QPointF(0, 0), QPointF(100, 60))},
        // "rechts oben"
        {8, {50, 30}, QRectF(QPointF(0, 30), QPointF(50, 60))},
        {8, {-50, 30}, QRectF(QPointF(-150, 30), QPointF(-50, 90))},
        // "rechts"
        {9, {150, 30}, QRectF(QPointF(0, 0), QPointF(150, 60))},
        {9, {-50, 30}, QRectF(QPointF(-150, 0), QPointF(-50, 60))},
        {9, {100, 200}, QRectF(QPointF(0, 0), QPointF(100, 60))},
        // "rechts unten"
        {10, {150, 100}, QRectF(QPointF(0, 0), QPointF(150, 100))},
        {10, {50, 30}, QRectF(QPointF(0, 0), QPointF(50, 30))},
        {10, {-50, -50}, QRectF(QPointF(-150, -110), QPointF(-50, -50))},
        {10, {0, 0}, QRectF(QPointF(0, 0), QPointF(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchor) + " to " + std::to_string(c.point.x()) + "," +
                     std::to_string(c.point.y()));
        // MoveTo changes the area, so it is set afresh before each case; the cases do not build on
        // one another.
        SetPixelRect(o, o, o + 100, o + 60);
        const Coord point{VSK_KIND_MAPPIXEL, window->Map(), o + c.point.x(), o + c.point.y()};
        ASSERT_TRUE(strategy.MoveTo(point, c.anchor));
        // QRectF compares with a small tolerance, so rounding in the coordinate conversions does
        // not fail a case.
        EXPECT_EQ(PixelRect(), c.after.translated(o, o));
    }

    // Not an anchor, no area, a point that cannot be converted: false, nothing moved.
    SetPixelRect(o, o, o + 100, o + 60);
    // A point that is valid for real anchors, so that the refusals below come from the anchor 3
    // and from the missing area, not from the point.
    const Coord inside{VSK_KIND_MAPPIXEL, window->Map(), o + 50, o + 30};
    EXPECT_FALSE(strategy.MoveTo(inside, 3));
    EXPECT_FALSE(strategy.MoveTo(Coord{VSK_KIND_MAPPIXEL, window->Map() + 1000, 1, 1}, 0));
    EXPECT_EQ(PixelRect(), QRectF(QPointF(o, o), QPointF(o + 100, o + 60)));
    MapPixelStrategy withoutArea(nullptr);
    EXPECT_FALSE(withoutArea.MoveTo(inside, 5));
}

TEST_F(AreaSelectionPage, ADragSetsTheAreaAndThePaintFramesIt) {
    AreaSelection::SelectionFunction& function = GetSelectionFunction();
    function.SetStrategy(&strategy);
    ASSERT_TRUE(MapFunction::Activate(&function));

    // The first paint fills an empty area with the visible map.
    Shown();
    // The expected size is the client size taken over unchanged: one client pixel is one map pixel
    // here.
    EXPECT_EQ(PixelRect(),
              QRectF(MapPixelAt({0, 0}),
                     MapPixelAt({0, 0}) + QPointF(Client().width(), Client().height())));

    const QPoint from(100, 80), to(300, 240);
    Drag(from, {{200, 160}}, to);
    const QRectF dragged(MapPixelAt(from), MapPixelAt(to));
    const QRectF got = PixelRect();
    // Press and release are compared to within one map pixel, as the corners pass through
    // coordinate conversions.
    for (auto [a, b] : {std::pair{got.topLeft(), dragged.topLeft()},
                        std::pair{got.bottomRight(), dragged.bottomRight()}}) {
        EXPECT_NEAR(a.x(), b.x(), 1);
        EXPECT_NEAR(a.y(), b.y(), 1);
    }
    // The world corners: top-left at the press, bottom-right at the release.
    ExpectSamePlace(area.Corners()[0], WorldAt(from.x(), from.y()), kMetres);
    ExpectSamePlace(area.Corners()[2], WorldAt(to.x(), to.y()), kMetres);

    // The frame and both diagonals in magenta; inside elsewhere the map.
    const QImage shown = Shown();
    // The grabbed image covers the control, so client positions of the drag serve directly as
    // image positions.
    const QPointF tl(from), br(to), tr(to.x(), from.y()), bl(from.x(), to.y());
    // The middles of the four sides, such as (200, 80) for the top, then a point a quarter along
    // from each corner, such as (150, 120). The diagonals are not probed at their crossing (200,
    // 160), where one of them would be enough to pass for both.
    for (QPointF p :
         {(tl + tr) / 2, (tr + br) / 2, (br + bl) / 2, (bl + tl) / 2, tl + (br - tl) / 4,
          br + (tl - br) / 4, tr + (bl - tr) / 4, bl + (tr - bl) / 4})
        EXPECT_TRUE(MagentaNear(shown, p)) << p.x() << "," << p.y();
    // (200, 100) lies 20 pixels below the top side, while the diagonals cross that row at x = 125
    // and x = 275, so no line comes within the search distance.
    EXPECT_FALSE(MagentaNear(shown, QPointF(from.x() + 100, from.y() + 20)));
    EXPECT_FALSE(MagentaNear(shown, QPointF(from.x() - 20, from.y() - 20)));

    // Hidden, it is not drawn; leaving the function takes the frame away too.
    area.SetVisible(false);
    EXPECT_FALSE(MagentaNear(Shown(), (tl + tr) / 2));
    area.SetVisible(true);
    EXPECT_TRUE(MagentaNear(Shown(), (tl + tr) / 2));
    // The area is still visible at this point, so the frame's absence comes from the function no
    // longer being active.
    MapFunction::Activate(nullptr);
    EXPECT_FALSE(MagentaNear(Shown(), (tl + tr) / 2));
}

TEST_F(AreaSelectionPage, TheClickedReferencePointMovesToTheClick) {
    AreaSelection::SelectionFunction& function = GetSelectionFunction();
    function.SetStrategy(&strategy);
    function.SetTitle(QStringLiteral("Ausschnitt ausrichten"));
    ASSERT_TRUE(MapFunction::Activate(&function));
    SetPixelRect(1000, 700, 1100, 760);

    struct Case {
        const char* what;
        QPoint release; // in the popup
        bool moved;
    } cases[] = {
        {"Mitte", {108, 30}, true},
        {"Abbrechen", {108, 73}, false},
        {"the separator", {108, 61}, false},
        {"outside the popup", {300, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPixelRect(1000, 700, 1100, 760);
        const QPoint click(250, 200);
        // The click on the map opens the popup, which takes the mouse grab; the choice is made by
        // the release sent to the popup further down.
        QTest::mouseClick(Control(), Qt::LeftButton, {}, click);
        TAreaSel_PointPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->windowTitle(), "Ausschnitt ausrichten");
        EXPECT_EQ(QWidget::mouseGrabber(), popup);
        EXPECT_EQ(function.LastClick().kind, kKindWindowClientPixel);
        EXPECT_EQ(function.LastClick().x, click.x());
        // The middle of "Mitte" lies on the click.
        EXPECT_EQ(popup->mapToGlobal(QPoint(108, 30)), Control()->mapToGlobal(click));
        QTest::mouseMove(popup, c.release);
        QTest::mouseRelease(popup, Qt::LeftButton, {}, c.release);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // "Mitte" shifts the area without resizing it, so its centre ends up on the clicked map
        // pixel, give or take rounding.
        if (c.moved) {
            const QPointF centre = PixelRect().center();
            const QPointF clicked = MapPixelAt(click);
            EXPECT_NEAR(centre.x(), clicked.x(), 1);
            EXPECT_NEAR(centre.y(), clicked.y(), 1);
        } else {
            EXPECT_EQ(PixelRect(), QRectF(QPointF(1000, 700), QPointF(1100, 760)));
        }
    }
    // Cancelling, or releasing where there is no cell, is not a refused action and stays silent.
    EXPECT_EQ(prompts.beeps, 0);

    // Without strategy a click and a drag only beep.
    function.SetStrategy(nullptr);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, {250, 200});
    // The popup from the loop still exists as a child of the form, so it is its visibility that
    // tells whether the click opened it.
    EXPECT_FALSE(Popup()->isVisible());
    Drag({100, 80}, {{200, 160}}, {300, 240});
    EXPECT_EQ(prompts.beeps, 2);
    // The fixture's strategy still reads the area; it is just no longer known to the function.
    EXPECT_EQ(PixelRect(), QRectF(QPointF(1000, 700), QPointF(1100, 760)));
}

TEST_F(AreaSelectionPage, PopupCellsGiveTheirAnchorsAndStayOnTheScreen) {
    TAreaSel_PointPopup popup(&form);
    // A value that none of the cases expects, so a callback that never runs shows up in the first
    // case.
    int chosen = -2;
    const auto record = [&](int value) { chosen = value; };
    // Cells are 72 x 20 pixels in three columns and three rows, giving column * 4 + row: (71, 19)
    // is still cell 0, while (72, 20) is column 1, row 1, hence 5. The separator below them gives
    // -1, the cancel row from y = 63 to 82 gives 255, and positions outside 216 x 83 give -1.
    struct Case {
        QPoint at;
        int value;
    } cases[] = {
        {{36, 10}, 0},    {{108, 10}, 4},  {{180, 10}, 8},  {{36, 30}, 1},   {{108, 30}, 5},
        {{180, 30}, 9},   {{36, 50}, 2},   {{108, 50}, 6},  {{180, 50}, 10}, {{1, 1}, 0},
        {{71, 19}, 0},    {{72, 20}, 5},   {{215, 59}, 10}, {{108, 61}, -1}, {{0, 63}, 255},
        {{215, 82}, 255}, {{216, 40}, -1}, {{108, 83}, -1}, {{-1, 40}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        // A release closes the popup, so it is shown again for each case.
        popup.Show(Control(), {200, 150}, record);
        QTest::mouseMove(&popup, c.at);
        EXPECT_EQ(popup.Hovered(), c.value);
        QTest::mouseRelease(&popup, Qt::LeftButton, {}, c.at);
        // The callback also runs for -1 and 255, so a receiver has to tell these from anchors.
        EXPECT_EQ(chosen, c.value);
        EXPECT_EQ(popup.Chosen(), c.value);
    }

    // Near each corner of the screen's work area it opens shifted fully onto it.
    const QRect work = Control()->screen()->availableGeometry();
    for (QPoint corner : {work.bottomRight(), work.topLeft(), work.topRight(), work.bottomLeft()}) {
        SCOPED_TRACE(std::to_string(corner.x()) + "," + std::to_string(corner.y()));
        // Show takes a position in the control's coordinates, while the corners are global. With
        // the middle of "Mitte" on the point, the popup would otherwise hang 108 pixels over the
        // left edge and 30 over the top.
        popup.Show(Control(), Control()->mapFromGlobal(corner), record);
        EXPECT_TRUE(work.contains(popup.frameGeometry()))
            << popup.frameGeometry().x() << "," << popup.frameGeometry().y();
        EXPECT_EQ(popup.size(), QSize(216, 83));
        // A release outside closes the popup before the next corner is tried.
        QTest::mouseRelease(&popup, Qt::LeftButton, {}, {-5, -5});
    }
}

TEST_F(AreaSelectionPage, TheCentreBoxCentresTheMapOnTheAreasPoint) {
    TAreaSel_CenterFrame frame(nullptr);
    EXPECT_EQ(frame.CenterControl->size(), QSize(161, 161));
    EXPECT_EQ(frame.CenterControl->objectName(), "CenterControl");
    frame.show();
    frame.CenterControl->grab(); // paints, which places the inner rectangle
    const QRect inner = frame.Peer->InnerRect();
    // The margin around the inner rectangle depends on the font: with a height of 16 it is 32, and
    // the rectangle runs from 32 to 129. QRect::right() is the last pixel inside, so that is a
    // width of 98.
    const int m = 2 * frame.CenterControl->fontMetrics().height();
    EXPECT_EQ(inner.topLeft(), QPoint(m, m));
    EXPECT_EQ(inner.right(), 161 - m);

    // Without strategy a click only beeps.
    QTest::mouseClick(frame.CenterControl, Qt::LeftButton, {}, inner.center());
    EXPECT_EQ(prompts.beeps, 1);

    // The box has a strategy of its own, set separately from the selection function's.
    frame.Peer->SetStrategy(&strategy);
    SetPixelRect(800, 600, 1000, 700);
    const Quadrangle& c = area.Corners();
    // Corners 0 and 2 are opposite, so their mean is the area's middle. It takes over the kind and
    // context of corner 0, as the numbers mean nothing without them.
    const Coord middle{c[0].kind, c[0].context, (c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    // The inner rectangle stands for the area: a position in it maps to the same relative position
    // in the area. Clicks in the margin are first clamped to the rectangle, so (1, 1) acts like
    // its top-left corner.
    struct Case {
        const char* what;
        QPoint at;
        Coord centre;
    } cases[] = {
        {"the inner top-left corner", inner.topLeft(), c[0]},
        {"outside, clamped to the top-left", {1, 1}, c[0]},
        {"outside, clamped to the bottom-right", {160, 160}, c[2]},
        {"the inner bottom-left corner", {inner.left(), inner.bottom()}, c[3]},
        {"the middle",
         {(inner.left() + inner.right()) / 2, (inner.top() + inner.bottom()) / 2},
         middle},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QTest::mouseClick(frame.CenterControl, Qt::LeftButton, {}, k.at);
        ExpectSamePlace(Centre(), k.centre, kMetres);
    }
    // A drag follows the mouse; the right button does nothing.
    QTest::mousePress(frame.CenterControl, Qt::LeftButton, {}, inner.topLeft());
    // A move reports no button of its own; the held left button appears in the buttons state,
    // which marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(inner.right(), inner.bottom()),
                     frame.CenterControl->mapToGlobal(QPointF(inner.right(), inner.bottom())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.CenterControl, &move);
    // The map follows during the drag, before the release.
    ExpectSamePlace(Centre(), c[2], kMetres);
    // The release is at another place than the last move, which shows that its own position counts
    // too.
    QTest::mouseRelease(frame.CenterControl, Qt::LeftButton, {}, inner.topLeft());
    ExpectSamePlace(Centre(), c[0], kMetres);
    // A left click here would centre on corner 2, so a map still at corner 0 shows that the right
    // button was ignored, and the unchanged beep count that it was ignored silently.
    QTest::mouseClick(frame.CenterControl, Qt::RightButton, {}, {160, 160});
    ExpectSamePlace(Centre(), c[0], kMetres);
    EXPECT_EQ(prompts.beeps, 1);

    // A hidden area has no corners to centre on.
    area.SetVisible(false);
    // The strategy is still set, so this beep comes from the hidden area alone.
    QTest::mouseClick(frame.CenterControl, Qt::LeftButton, {}, inner.center());
    EXPECT_EQ(prompts.beeps, 2);
}
