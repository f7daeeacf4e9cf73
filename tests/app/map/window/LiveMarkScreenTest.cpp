// Live marks on the map window, read back from the X screen (run under Xvfb), on the map page of
// the started program and in a map window of its own: each live repaint is on the screen at once,
// and what the window system shows again from the window's backing store (an expose, a scroll)
// holds the marks as they are now.

#include "SampleProgram.h"
#include "VskFixture.h"

#include "map/window/DynaPaint.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"

#include <QBackingStore>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <X11/Xlib.h>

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

// Makes the X server send the window exposes for a rectangle of the widget, as when a window
// over it goes away: the window shows that part again from its backing store.
void AskToShowAgain(QWidget& widget, const QRect& rect) {
    QWidget* native = widget.nativeParentWidget();
    ASSERT_NE(native, nullptr);
    QWindow* shown = native->windowHandle();
    const QPoint at = shown->mapFromGlobal(widget.mapToGlobal(rect.topLeft()));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XClearArea(display, Window(shown->winId()), at.x(), at.y(), unsigned(rect.width()),
               unsigned(rect.height()), True);
    XCloseDisplay(display);
}

// A map window with a live mark, its map drawn once with the mark registered.
class LiveMarkTest : public ::testing::Test {
protected:
    void Begin(TVaskWindow* window) {
        map = window;
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->Map(), 0);
        mark.at = map->viewport()->rect().center();
        DynaPaintManager::Register(&mark);
        // Drawn with the painter registered, so that live repaints have its buffers.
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

// The map page of the program started on the sample data set.
class LiveMarkOnScreen : public LiveMarkTest, protected SampleProgram {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start(5));
        Begin(Interface::GetMapWindow()->ShowMapPage());
    }
};

// A map window of its own over a map twice its size, without the program's paint chain.
class LiveMarkOwnWindow : public LiveMarkTest {
protected:
    void SetUp() override {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.image = VskFixture::MakeImage(1200, 800, 8, 5);
        const TestSupport::TempDir dir;
        const auto path = dir.Path() / "map.vsk";
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
        window.setFrameStyle(QFrame::NoFrame);
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.SetMapFile(path, 1.0, std::nullopt);
        DynaPaintManager::Install(window);
        Begin(&window);
        // Once the window's own late repaints (its activation) are done.
        QTest::qWait(500);
    }

    TVaskWindow window{nullptr};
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

TEST_F(LiveMarkOwnWindow, AScrollAfterTheMarkWentShowsNoTraceOfIt) {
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

TEST_F(LiveMarkOwnWindow, AnExposeShowsTheMarkWhereItIsNow) {
    const QPoint at = map->viewport()->rect().center() + QPoint(50, 20);
    MoveTo(at);
    AskToShowAgain(*map->viewport(), QRect(at - QPoint(80, 60), QSize(200, 150)));
    // However long the expose takes to come back on a busy machine.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Shown() &&
                   MarkPixels(OnScreen(*map->viewport()), QRect(at, QSize(21, 21))) == 21 * 21;
        },
        5000));
}

// What went straight onto the screen reaches the window's backing store soon after, so that
// whatever shows the backing store again without a paint shows the mark where it is.
TEST_F(LiveMarkOwnWindow, TheBackingStoreCatchesUpWithTheMarks) {
    const QPoint at = map->viewport()->rect().center() + QPoint(-70, 40);
    MoveTo(at);
    QTest::qWait(TVaskWindow::kSettleMs);
    QWidget* top = map->window();
    // Flushed again until it shows, however late the catching up runs on a busy machine.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            top->backingStore()->flush(
                QRegion(QRect(map->viewport()->mapTo(top, QPoint()), map->viewport()->size())),
                top->windowHandle());
            return Shown() &&
                   MarkPixels(OnScreen(*map->viewport()), QRect(at, QSize(21, 21))) == 21 * 21;
        },
        5000));
}
