// Live marks on the map page of the started program, read back from the X screen (run under
// Xvfb): each live repaint is on the screen at once, and what the window system shows again from
// the window's backing store (an expose, a scroll) holds the marks as they are now.

#include "SampleProgram.h"

#include "map/window/DynaPaint.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"

#include <QScreen>
#include <QScrollBar>
#include <QSet>

namespace {

constexpr QRgb kMarkColour = qRgb(255, 0, 255);

// A filled square of 21 x 21 pixels at a client point of the map window.
struct Mark : DynaPainter {
    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override {
        const QRect rect(at, QSize(21, 21));
        canvas.FillRect(rect,
                        TALVORA_RGB(qRed(kMarkColour), qGreen(kMarkColour), qBlue(kMarkColour)));
        DynaPaintManager::Invalidate(window, rect);
    }
    QPoint at;
};

// The screen's pixels under the widget, read from the X server.
QImage OnScreen(QWidget& widget) {
    const QPoint at = widget.mapToGlobal(QPoint());
    return widget.screen()
        ->grabWindow(0, at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int MarkPixels(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixel(x, y) == kMarkColour;
    return count;
}

class LiveMarkOnScreen : public ::testing::Test, protected SampleProgram {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start(5));
        map = Interface::GetMapWindow()->ShowMapPage();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->Map(), 0);
        mark.at = map->viewport()->rect().center();
        DynaPaintManager::Register(&mark);
        // The map drawn with the painter registered, so that live repaints have its buffers.
        map->Invalidate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(); }, 5000));
    }
    void TearDown() override { DynaPaintManager::Unregister(&mark); }

    // Whether the screen shows what the window's frame holds.
    bool Shown() { return OnScreen(*map->viewport()) == map->Backing(); }

    // A live repaint with the mark at the point, and nothing else: no turn of the event loop.
    void MoveTo(const QPoint& at) {
        mark.at = at;
        DynaPaintManager::Repaint();
    }

    TVaskWindow* map = nullptr;
    Mark mark;
};

} // namespace

TEST_F(LiveMarkOnScreen, EachLiveRepaintIsOnTheScreenAtOnce) {
    const QPoint centre = map->viewport()->rect().center();
    for (const QPoint step : {QPoint(3, 2), QPoint(40, 0), QPoint(-60, 30), QPoint(0, -90)}) {
        const QPoint at = centre + step;
        SCOPED_TRACE(step.x());
        MoveTo(at);
        const QImage screen = OnScreen(*map->viewport());
        EXPECT_EQ(MarkPixels(screen, QRect(at, QSize(21, 21))), 21 * 21);
        // The old mark is gone and nothing else changed.
        EXPECT_TRUE(screen == map->Backing());
    }
}

TEST_F(LiveMarkOnScreen, AnExposeShowsTheMarkWhereItIsNow) {
    const QPoint at = map->viewport()->rect().center() + QPoint(50, 20);
    MoveTo(at);
    // Another window over the mark and its old place, then gone: the window system asks the main
    // window for that part again, which it shows from its backing store.
    constexpr QRgb kCover = qRgb(1, 2, 3);
    const QRect covered(at - QPoint(80, 60), QSize(200, 150));
    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(QColor(kCover)));
    cover.setGeometry(QRect(map->viewport()->mapToGlobal(covered.topLeft()), covered.size()));
    cover.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return OnScreen(*map->viewport()).pixel(covered.center()) == kCover; }, 2000));
    cover.hide();
    // The first picture after the expose, not one repainted later.
    const auto exposed = [&] {
        const QImage screen = OnScreen(*map->viewport());
        for (int y = covered.top(); y <= covered.bottom(); y += 4)
            for (int x = covered.left(); x <= covered.right(); x += 4)
                if (screen.pixel(x, y) == kCover)
                    return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(exposed, 2000));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(MarkPixels(OnScreen(*map->viewport()), QRect(at, QSize(21, 21))), 21 * 21);
}

TEST_F(LiveMarkOnScreen, AScrollAfterTheMarkWentShowsNoTraceOfIt) {
    QScrollBar* bar = map->horizontalScrollBar();
    while (bar->maximum() < 2 * bar->singleStep() && map->GetZoomFactor() < 16)
        map->SetZoomFactor(2 * map->GetZoomFactor());
    ASSERT_GE(bar->maximum(), 2 * bar->singleStep());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(); }, 5000));
    DynaPaintManager::Unregister(&mark);
    DynaPaintManager::Repaint();
    ASSERT_TRUE(Shown());
    // A line scroll, which moves the frame rather than drawing it again.
    bar->setValue(bar->value() < bar->singleStep() ? bar->value() + bar->singleStep()
                                                   : bar->value() - bar->singleStep());
    QApplication::processEvents();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(MarkPixels(OnScreen(*map->viewport()), map->viewport()->rect()), 0);
}

// A widget of the main window over the map stays on top of the live marks.
TEST_F(LiveMarkOnScreen, AWidgetOverTheMapStaysOverTheMark) {
    const QPoint at = map->viewport()->rect().center() + QPoint(-40, 10);
    QWidget over(map->parentWidget());
    over.setAutoFillBackground(true);
    over.setPalette(QPalette(Qt::red));
    over.setGeometry(QRect(map->viewport()->mapTo(map->parentWidget(), at), QSize(30, 30)));
    over.show();
    over.raise();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return OnScreen(over).pixel(5, 5) == qRgb(255, 0, 0); }, 2000));
    MoveTo(at);
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(over).pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(OnScreen(over).pixel(15, 15), qRgb(255, 0, 0));
}
