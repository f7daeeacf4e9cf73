// The overview page over the main map: the frame it draws by the size of the main map's extent,
// re-centring on the main map's notifications, centring the main map by clicks and drags, and
// the map and colour it takes from the map sequence.

#include "OverviewFixture.h"

#include "map/sequence/Kartenfolge.h"

#include "frame/Paths.h"
#include "platform/DeviceContext.h"

#include <QCursor>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <functional>
#include <optional>

using namespace OverviewFixture;

namespace {

class OverviewTest : public OverviewPage {
protected:
    // The frame's pixels at a client point of the grabbed overview.
    bool Framed(const QImage& image, QPointF at) const {
        const QPoint p(int(std::lround(at.x())), int(std::lround(at.y())));
        return image.rect().contains(p) && image.pixel(p) == kFrameRgb;
    }
    // The point the cursor is on, in client pixels of the overview.
    QPoint CursorInNav() const { return nav->viewport()->mapFromGlobal(QCursor::pos()); }
};

} // namespace

// The main map's extent on the overview decides the shape: under 5 x 5 pixels only the centre
// cross, from 5 to 16 pixels only the quadrilateral, from 16 pixels on both.
TEST_F(OverviewTest, FrameShapeFollowsTheExtentsSize) {
    ASSERT_NE(card, nullptr);
    // About 2000 m per overview pixel: the main map's extent is a few pixels wide at zoom 8.
    const struct {
        double zoom, overviewZoom;
        int minSide, maxSide; // the extent's smaller side in overview pixels
        bool cross, quadrilateral;
    } cases[] = {{8, 0.1, 0, 4, true, false},   {8, 0.17, 5, 6, false, true},
                 {4, 0.1, 7, 9, false, true},   {4, 0.15, 10, 15, false, true},
                 {2, 0.12, 16, 17, true, true}, {1, 0.1, 18, 40, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.overviewZoom);
        nav->SetZoomFactor(c.overviewZoom);
        module.SetZoomFactor(c.zoom, std::nullopt);
        QCoreApplication::processEvents();
        const QImage image = nav->viewport()->grab().toImage();
        const QPointF centre = PixelOf(*nav, MainCentre());
        QPointF corners[4];
        for (int i = 0; i < 4; ++i) {
            Coord corner{VSK_KIND_GK, 3, 0, 0};
            ASSERT_TRUE(main->GetPos(corner, std::array{0, 2, 10, 8}[size_t(i)]));
            corners[i] = PixelOf(*nav, corner);
        }
        const double width = corners[1].x() - corners[0].x();
        const double height = corners[2].y() - corners[1].y();
        ASSERT_GE(std::lround(std::min(width, height)), c.minSide);
        ASSERT_LE(std::lround(std::min(width, height)), c.maxSide);
        // A point of the cross's strokes (3 to 8 pixels off the centre) that lies off the
        // quadrilateral's sides.
        std::optional<QPointF> stroke;
        for (int d = 4; d <= 8 && !stroke; ++d) {
            if (std::abs(width / 2 - d) > 2.5)
                stroke = QPointF(d, 0);
            else if (std::abs(height / 2 - d) > 2.5)
                stroke = QPointF(0, d);
        }
        ASSERT_TRUE(stroke);
        EXPECT_EQ(Framed(image, centre - *stroke) && Framed(image, centre + *stroke), c.cross);
        // The centre itself stays free: the cross leaves it out, and a quadrilateral around it
        // is at least 5 pixels wide.
        EXPECT_FALSE(Framed(image, centre));
        // Points a quarter along each side, away from the cross's strokes.
        const QPointF quarters[4] = {
            (3 * corners[0] + corners[1]) / 4, (3 * corners[1] + corners[2]) / 4,
            (3 * corners[2] + corners[3]) / 4, (3 * corners[3] + corners[0]) / 4};
        if (c.quadrilateral) {
            for (const QPointF& q : quarters)
                EXPECT_TRUE(Framed(image, q)) << q.x() << "," << q.y();
        } else {
            // The corners of a quadrilateral too small to draw lie off the cross's strokes.
            for (const QPointF& corner : corners)
                EXPECT_FALSE(Framed(image, corner)) << corner.x() << "," << corner.y();
        }
    }
}

// Whatever moves the main map, the overview shows the main map's centre in its middle.
TEST_F(OverviewTest, RecentresOnEveryNotificationOfTheMainMap) {
    ASSERT_NE(card, nullptr);
    const Coord start = MainCentre();
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"centre", [&] { module.SetCenter(GK(start.x - 5000, start.y + 8000), false); }},
        {"zoom", [&] { module.SetZoomFactor(0.5, GK(start.x + 3000, start.y - 4000)); }},
        {"scroll bar",
         [&] {
             main->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
             QCoreApplication::processEvents();
         }},
        {"map", [&] { module.SetMap("\\KARTEN\\HAUPT.VSK", 1.0, start, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Coord before = MainCentre();
        c.change();
        ASSERT_GT(PixelDistance(*nav, MainCentre(), before), 5.0);
        EXPECT_LE(PixelDistance(*nav, WorldAt(*nav, NavMiddle()), MainCentre()), kOnePixel);
    }
}

// A click centres the main map on the point clicked; the overview moves under the cursor, and
// the cursor moves with it. The release comes where the cursor then is.
TEST_F(OverviewTest, ClickCentresTheMainMap) {
    ASSERT_NE(card, nullptr);
    const QPoint at = NavMiddle().toPoint() + QPoint(-20, 12);
    const Coord target = WorldAt(*nav, at);
    QTest::mousePress(nav->viewport(), Qt::LeftButton, {}, at);
    EXPECT_LE(PixelDistance(*nav, MainCentre(), target), kOnePixel);
    EXPECT_LE(PixelDistance(*nav, WorldAt(*nav, NavMiddle()), target), kOnePixel);
    EXPECT_LE(PixelDistance(*nav, WorldAt(*nav, CursorInNav()), target), kOnePixel);
    QTest::mouseRelease(nav->viewport(), Qt::LeftButton, {}, CursorInNav());
    EXPECT_LE(PixelDistance(*nav, MainCentre(), target), kOnePixel);
}

// Every step of a drag centres the main map on the point under the mouse; past the left or the
// top edge the mouse's x or y counts as 0, the overview's edge.
TEST_F(OverviewTest, DragCentresTheMainMapAlsoPastTheLeftEdge) {
    ASSERT_NE(card, nullptr);
    // 100 m per overview pixel: the points at the overview's edges lie where the main map can
    // be centred.
    nav->SetZoomFactor(2);
    QTest::mousePress(nav->viewport(), Qt::LeftButton, {}, NavMiddle().toPoint());
    const struct {
        const char* name;
        std::function<QPoint()> to;
        std::function<QPoint()> pointed;
    } steps[] = {
        {"right", [&] { return CursorInNav() + QPoint(15, 0); }, [] { return QPoint(); }},
        {"down and left", [&] { return CursorInNav() + QPoint(-10, 9); }, [] { return QPoint(); }},
        {"past the left edge", [&] { return QPoint(-25, CursorInNav().y()); },
         [&] { return QPoint(0, CursorInNav().y()); }},
        {"past the top edge", [&] { return QPoint(CursorInNav().x(), -25); },
         [&] { return QPoint(CursorInNav().x(), 0); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const QPoint to = s.to();
        const QPoint pointed = s.pointed().isNull() ? to : s.pointed();
        const Coord target = WorldAt(*nav, pointed);
        const QPoint scrolled(nav->HorzScrollPos(), nav->VertScrollPos());
        QTest::mouseMove(nav->viewport(), to);
        EXPECT_LE(PixelDistance(*nav, MainCentre(), target), kOnePixel);
        EXPECT_NE(QPoint(nav->HorzScrollPos(), nav->VertScrollPos()), scrolled);
    }
    const Coord last = MainCentre();
    QTest::mouseRelease(nav->viewport(), Qt::LeftButton, {}, CursorInNav());
    EXPECT_LE(PixelDistance(*nav, MainCentre(), last), kOnePixel);
    // Without the button, moving over the overview leaves the main map where it is.
    QTest::mouseMove(nav->viewport(), NavMiddle().toPoint() + QPoint(30, 30));
    EXPECT_LE(PixelDistance(*nav, MainCentre(), last), kOnePixel);
}

// Each map-sequence entry brings its navigation map and frame colour to the overview.
TEST_F(OverviewTest, MapSequenceEntriesSwitchTheOverviewsMapAndColour) {
    ASSERT_NE(card, nullptr);
    namespace KF = Modul::Kartenfolge;
    KF::AddMapSequenceEntry({"Haupt", "HAUPT.VSK", "NAV2.VSK", 0x000000FF, 25000, 0});
    KF::AddMapSequenceEntry({"Haupt wieder", "haupt.vsk", "NAV.VSK", 0x0000FF00, 25000, 0});
    const std::string folder = Singletons::Paths::Instance().GetMapDir();
    const struct {
        int entry;
        std::string navigation;
        uint32_t colour;
    } cases[] = {{1, folder + "NAV2.VSK", 0x000000FF}, {2, folder + "NAV.VSK", 0x0000FF00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        KF::ExecuteMapSequenceEntry(c.entry);
        EXPECT_EQ(nav->PathName(), c.navigation);
        EXPECT_EQ(card->FrameColor, c.colour);
        QCoreApplication::processEvents();
        const QImage image = nav->viewport()->grab().toImage();
        EXPECT_EQ(image.pixel((PixelOf(*nav, MainCentre()) + QPointF(6, 0)).toPoint()),
                  Platform::ToQColor(c.colour).rgb());
    }
}
