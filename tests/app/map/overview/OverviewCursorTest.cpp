// Dragging in the overview with the screen's real cursor (run under Xvfb): the overview scrolls
// under the cursor, and the cursor moves with the map so that it stays on the point it grabbed.

#include "OverviewFixture.h"

#include <QCursor>
#include <QTest>

using namespace OverviewFixture;

namespace {

class OverviewCursor : public OverviewPage {
protected:
    QPoint CursorInNav() const { return nav->viewport()->mapFromGlobal(QCursor::pos()); }
    // The real cursor shows the target within one overview pixel.
    bool OnTarget(const Coord& target) const {
        return PixelDistance(*nav, WorldAt(*nav, CursorInNav()), target) <= kOnePixel;
    }
};

} // namespace

TEST_F(OverviewCursor, StaysOnItsMapPointWhileTheOverviewScrollsUnderIt) {
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* control = nav->viewport();
    const QPoint start = NavMiddle().toPoint() + QPoint(-30, 20);
    QCursor::setPos(control->mapToGlobal(start));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CursorInNav() == start; }, 2000));

    Coord target = WorldAt(*nav, start);
    int scrolled = nav->HorzScrollPos();
    QTest::mousePress(control, Qt::LeftButton, {}, start);
    EXPECT_NE(nav->HorzScrollPos(), scrolled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnTarget(target); }, 2000));
    EXPECT_LE(PixelDistance(*nav, MainCentre(), target), kOnePixel);

    // Each step goes from where the cursor now is; the move the overview made itself in between
    // ends neither the drag nor centres again.
    for (const QPoint step : {QPoint(12, -7), QPoint(-20, 15), QPoint(25, 5)}) {
        SCOPED_TRACE(testing::Message() << step.x() << "," << step.y());
        QTest::qWait(50);
        const QPoint to = CursorInNav() + step;
        target = WorldAt(*nav, to);
        scrolled = nav->HorzScrollPos();
        QTest::mouseMove(control, to);
        EXPECT_NE(nav->HorzScrollPos(), scrolled);
        EXPECT_TRUE(QTest::qWaitFor([&] { return OnTarget(target); }, 2000));
        EXPECT_LE(PixelDistance(*nav, MainCentre(), target), kOnePixel);
    }
    QTest::mouseRelease(control, Qt::LeftButton, {}, CursorInNav());
    EXPECT_TRUE(OnTarget(target));
    EXPECT_LE(PixelDistance(*nav, MainCentre(), target), kOnePixel);
}
