// The map control over the engine and the map page around it: painting against ImageMagick's
// crop of the same picture, scrolling and its notifications, centring, zoom, coordinate
// conversion of window pixels, the zoom clamp and the default coordinate.

#include "map/window/DynaPaint.h"
#include "map/window/MapFunction.h"
#include "map/window/MapTabCard.h"
#include "map/window/MapWindowModule.h"

#include "BmpFiles.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "frame/Paths.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"

#include <QMainWindow>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace MapMessages;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Gauss-Krueger zone 3, 10 m per pixel, rows running south.
constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;
// Smaller than the test window, but more than half its size.
constexpr int kSmallWidth = 180;
constexpr int kSmallHeight = 130;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Coord Pixel(DWORD kind, double x, double y) {
    return Coord{kind, 0, x, y};
}

// The Gauss-Krueger point of an unzoomed map pixel of the fixture.
Coord World(double column, double row) {
    return Coord{VSK_KIND_GK, 3, kTop - row * kMetres, kLeft + column * kMetres};
}

// The fixture maps in the map folder of a data set, named as the data set names them (in other
// letter cases than the files have).
struct Fixture {
    Fixture() {
        basis.SetBaseFolder(dir.Path());
        const auto folder = dir.Path() / "Karten";
        std::filesystem::create_directories(folder);
        image = VskFixture::MakeImage(kWidth, kHeight, 8, 7);
        VskFixture::MapSpec spec;
        spec.image = image;
        spec.georefType = 1;
        spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
        EXPECT_TRUE(VskFixture::WriteFile(folder / "karte.vsk", VskFixture::Write(spec).bytes));
        VskFixture::MapSpec small = spec;
        small.image = VskFixture::MakeImage(kSmallWidth, kSmallHeight, 8, 3);
        EXPECT_TRUE(VskFixture::WriteFile(folder / "klein.vsk", VskFixture::Write(small).bytes));
    }
    TestSupport::TempDir dir;
    Modul::Basis basis; // its base folder is the data set's
    VskFixture::Image image;
    std::string path = "\\KARTEN\\Karte.VSK";
    std::string smallPath = "KARTEN\\KLEIN.vsk";
};

// A shown map control with the fixture map, its notifications and messages recorded.
class VaskWindowTest : public ::testing::Test {
protected:
    VaskWindowTest() {
        window.resize(200, 150);
        window.show();
        window.OnNotify = [this](TVaskWindow&, int level) { notes += std::to_string(level); };
        window.OnMessage = [this](TVaskWindow&, const TMessage& m) {
            if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL)
                scrollMessages++;
        };
        window.SetPathName(map.path);
        QCoreApplication::processEvents(); // the scroll bars take their place
        notes.clear();
    }
    QSize Client() const { return window.viewport()->size(); }

    Fixture map;
    TVaskWindow window{nullptr};
    std::string notes;
    int scrollMessages = 0;
};

// The rectangle of the scroll bar's handle, as the bar's style places it.
QRect Handle(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

} // namespace

TEST_F(VaskWindowTest, GrabEqualsImageMagickCrop) {
    ASSERT_NE(window.Map(), 0u);
    window.SetCenterPos(Pixel(VSK_KIND_MAPPIXEL, 151, 97));
    const int x = window.HorzScrollPos(), y = window.VertScrollPos();
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    const QSize client = Client();

    const auto bits = map.image.BottomUpBits();
    const auto bmp = map.dir.Path() / "karte.bmp";
    const auto crop = map.dir.Path() / "crop.bmp";
    ASSERT_TRUE(TestSupport::WriteBmp(bmp, map.image.Dib(bits)));
    ASSERT_TRUE(TestSupport::RunCommand(
        "convert '" + bmp.string() + "' -crop " + std::to_string(client.width()) + "x" +
        std::to_string(client.height()) + "+" + std::to_string(x) + "+" + std::to_string(y) +
        " +repage '" + crop.string() + "'"));
    const auto expected = TestSupport::ReadWithImageMagick(crop);
    ASSERT_TRUE(expected);
    const QImage grabbed =
        window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed, *expected);

    // A map smaller than the window: positions 0, the rest in the control's colour.
    window.SetPathName(map.smallPath, false);
    EXPECT_EQ(window.HorzScrollPos(), 0);
    EXPECT_EQ(window.VertScrollPos(), 0);
    const QImage small = window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = window.viewport()->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(small.pixel(kSmallWidth, 10), background);
    EXPECT_EQ(small.pixel(10, kSmallHeight), background);
    EXPECT_EQ(small.pixel(client.width() - 1, client.height() - 1), background);
}

TEST_F(VaskWindowTest, PaintChainAndDrawingOutsideAPaint) {
    // A link in front of the chain sees the paint around the owner's paint and hands on.
    struct Link : TVaskWindow::TPaintStrategy {
        explicit Link(std::string* log) : log(log) {}
        Platform::DeviceContext* BeginStaticPaint(TVaskWindow& w,
                                                  TVaskWindow::PaintStruct& ps) override {
            *log += "begin ";
            return next->BeginStaticPaint(w, ps);
        }
        void EndStaticPaint(TVaskWindow& w, TVaskWindow::PaintStruct& ps) override {
            *log += "end ";
            next->EndStaticPaint(w, ps);
        }
        void DynamicPaintAll(TVaskWindow& w) override {
            *log += "dynamic ";
            next->DynamicPaintAll(w);
        }
        std::string* log;
    };
    std::string log;
    window.InsertPaintStrategy(std::make_unique<Link>(&log));
    window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct& ps) {
        log += ps.dc ? "paint " : "no dc ";
    };
    window.Invalidate();
    const QImage map = window.viewport()->grab().toImage();
    EXPECT_EQ(log, "begin paint end dynamic ");

    // Drawn outside a paint: shown at once, kept by paints that only show the last frame, gone
    // when the map is painted again.
    log.clear();
    window.Canvas()->FillRect(QRect(10, 10, 5, 5), TALVORA_RGB(255, 0, 0));
    QCoreApplication::processEvents();
    QImage shown = window.viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(30, 30), map.pixel(30, 30));
    EXPECT_EQ(log, "");
    window.Invalidate();
    shown = window.viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(12, 12), map.pixel(12, 12));
    EXPECT_EQ(log, "begin paint end dynamic ");
}

// Scrolling moves the last frame and paints only the uncovered strips when everything in the
// frame follows the map; the frame is then the one a full repaint gives, with a paint listener's
// map-bound drawing on top. A drawing made outside a paint, or a listener that does not follow
// the map, makes the scroll repaint the whole window, as a full repaint would show it.
TEST_F(VaskWindowTest, ScrollingGivesTheFrameOfAFullRepaint) {
    window.SetCenterPos(Pixel(VSK_KIND_MAPPIXEL, 400, 300));
    QRegion painted;
    bool followsMap = true;
    window.OnPaint = [&](TVaskWindow& w, TVaskWindow::PaintStruct& ps) {
        painted += ps.rcPaint;
        // A mark on map pixel (300, 250), or one fixed in the window.
        const QPoint at =
            followsMap ? QPoint(300 - w.HorzScrollPos(), 250 - w.VertScrollPos()) : QPoint(20, 20);
        ps.dc->FillRect(QRect(at, QSize(9, 7)), TALVORA_RGB(255, 0, 255));
    };
    window.Invalidate();
    window.viewport()->repaint();
    const QImage first = window.Backing();
    const QSize client = Client();
    const struct {
        int dx, dy;
        bool followsMap, drawOutside;
        bool strips; // only strips are painted
    } steps[] = {
        {1, 0, true, false, true},    {0, 1, true, false, true},  {-17, 9, true, false, true},
        {40, -25, true, false, true}, {-3, 0, true, false, true}, {500, 0, true, false, false},
        {-12, -4, true, true, false}, {6, 5, true, false, true},  {-9, 3, false, false, false},
        {0, -1, false, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.dx << ", " << step.dy);
        followsMap = step.followsMap;
        window.OnPaintFollowsMap = step.followsMap;
        if (step.drawOutside)
            window.Canvas()->FillRect(QRect(50, 40, 10, 10), TALVORA_RGB(0, 255, 0));
        painted = QRegion();
        window.horizontalScrollBar()->setValue(window.HorzScrollPos() + step.dx);
        window.verticalScrollBar()->setValue(window.VertScrollPos() + step.dy);
        QCoreApplication::processEvents();
        const QImage scrolled = window.Backing().copy();
        int area = 0;
        for (const QRect& r : painted)
            area += r.width() * r.height();
        EXPECT_EQ(area < client.width() * client.height(), step.strips);
        EXPECT_NE(scrolled, first);
        window.Invalidate();
        window.viewport()->repaint();
        EXPECT_EQ(scrolled, window.Backing());
        EXPECT_EQ(window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  window.Backing());
    }
}

// The live-painting link in front of the chain hands paints on while no live painter is
// registered: scrolls still paint only the uncovered strips. With a painter the live buffers
// need the whole map, and the scroll repaints the window. Either way the frame is a full
// repaint's.
TEST_F(VaskWindowTest, TheLivePaintingLinkWithoutPaintersKeepsScrollsToStrips) {
    DynaPaintManager::Install(window);
    ASSERT_EQ(DynaPaintManager::Strategy(), &window.PaintStrategy());
    QRegion painted;
    window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct& ps) { painted += ps.rcPaint; };
    window.OnPaintFollowsMap = true;
    window.SetCenterPos(Pixel(VSK_KIND_MAPPIXEL, 400, 300));
    window.Invalidate();
    window.viewport()->repaint();
    struct Silent : DynaPainter {
        void Paint(TVaskWindow&, Platform::DeviceContext&) override {}
    } painter;
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "a live painter" : "no live painter");
        if (live)
            DynaPaintManager::Register(&painter);
        // The first scroll after a full repaint onto the screen draws the kept part as well.
        for (const int step : {5, -3}) {
            painted = QRegion();
            window.horizontalScrollBar()->setValue(window.HorzScrollPos() + step);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(painted == QRegion(QRect(QPoint(), Client())), live);
        const QImage scrolled = window.Backing().copy();
        window.Invalidate();
        window.viewport()->repaint();
        EXPECT_EQ(scrolled, window.Backing());
    }
    DynaPaintManager::Unregister(&painter);
}

// A window Qt composes keeps 32-bit pixels with alpha; the map's opaque pixels go straight onto
// it as onto a plain true-colour screen (the frame is then drawn only when it is asked for), and
// show the same picture.
TEST_F(VaskWindowTest, AScreenWithAlphaIsPaintedStraight) {
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
        SCOPED_TRACE(format);
        int paints = 0;
        window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct&) { ++paints; };
        window.Invalidate();
        QImage screen(Client(), format);
        screen.fill(Qt::black);
        window.viewport()->render(&screen);
        ASSERT_EQ(paints, 1);
        EXPECT_EQ(window.Backing(), screen.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(paints, 2);
    }
}

// What the screen shows of the map window's client area.
QImage Shown(TVaskWindow& window) {
    const QRect client(window.viewport()->mapTo(&window, QPoint()), window.viewport()->size());
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .copy(client)
        .convertToFormat(QImage::Format_RGB32);
}

// Scrolls by lines and pages along both axes, one after the other without a full repaint in
// between, then draws outside a paint and inverts a frame as a dragged rectangle does. After each
// step the screen shows, and the window's frame holds, what a second window repainted whole at
// the same place shows with the same map-bound mark on top; the scrolls paint only strips.
TEST_F(VaskWindowTest, ScrollsShowWhatAFullRepaintShows) {
    TVaskWindow plain(nullptr);
    plain.resize(window.size());
    plain.show();
    plain.SetPathName(map.path);
    for (TVaskWindow* w : {&window, &plain}) {
        w->OnPaint = [](TVaskWindow& sender, TVaskWindow::PaintStruct& ps) {
            const QPoint at(300 - sender.HorzScrollPos(), 250 - sender.VertScrollPos());
            ps.dc->FillRect(QRect(at, QSize(9, 7)), TALVORA_RGB(255, 0, 255));
        };
        w->OnPaintFollowsMap = true;
        w->SetCenterPos(Pixel(VSK_KIND_MAPPIXEL, 400, 300));
        w->Invalidate();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(plain.viewport()->size(), Client());
    const auto repainted = [&] {
        plain.horizontalScrollBar()->setValue(window.HorzScrollPos());
        plain.verticalScrollBar()->setValue(window.VertScrollPos());
        plain.Invalidate();
        QCoreApplication::processEvents();
        return Shown(plain);
    };
    QRegion painted;
    const auto counting = window.OnPaint;
    window.OnPaint = [&](TVaskWindow& sender, TVaskWindow::PaintStruct& ps) {
        painted += ps.rcPaint;
        counting(sender, ps);
    };

    // Lines as the arrow keys take them, and nearly a page: a whole page repaints the window.
    const int line = window.horizontalScrollBar()->singleStep();
    const QSize page = Client() - QSize(10, 10);
    const QSize steps[] = {{line, 0},
                           {0, line},
                           {page.width(), 0},
                           {0, page.height()},
                           {-line, -line},
                           {-page.width(), line},
                           {line, -page.height()},
                           {-line, 0}};
    bool first = true;
    for (const QSize& step : steps) {
        SCOPED_TRACE(testing::Message() << step.width() << ", " << step.height());
        painted = QRegion();
        window.horizontalScrollBar()->setValue(window.HorzScrollPos() + step.width());
        window.verticalScrollBar()->setValue(window.VertScrollPos() + step.height());
        QCoreApplication::processEvents();
        // The first scroll after a full repaint draws the kept part as well: the frame does not
        // hold it yet.
        EXPECT_FALSE(painted.isEmpty());
        if (!first) {
            EXPECT_NE(painted, QRegion(QRect(QPoint(), Client())))
                << "only what the frame lacks is painted";
        }
        first = false;
        EXPECT_EQ(Shown(window), repainted());
    }
    EXPECT_EQ(window.Backing(), repainted()) << "the frame completed and unwrapped";

    // Drawn outside a paint after the scrolls: onto the frame as a full repaint shows it.
    QImage expected = repainted();
    window.Canvas()->FillRect(QRect(30, 20, 10, 10), TALVORA_RGB(0, 255, 0));
    QCoreApplication::processEvents();
    Platform::ImageDeviceContext(expected).FillRect(QRect(30, 20, 10, 10), TALVORA_RGB(0, 255, 0));
    EXPECT_EQ(Shown(window), expected);
    EXPECT_EQ(window.Backing(), expected);

    // A scroll, then a frame inverted and inverted back as a dragged rectangle draws it.
    window.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    expected = repainted();
    EXPECT_EQ(Shown(window), expected);
    const QPoint corners[] = {{10, 10}, {10, 60}, {90, 60}, {90, 10}, {10, 10}};
    const auto invert = [&](Platform::DeviceContext& dc) {
        dc.SetRop2(Platform::Rop2::Not);
        dc.Polyline(corners);
    };
    invert(*window.Canvas());
    QCoreApplication::processEvents();
    QImage inverted = expected.copy();
    {
        Platform::ImageDeviceContext dc(inverted);
        invert(dc);
    }
    EXPECT_EQ(Shown(window), inverted);
    invert(*window.Canvas());
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(window), expected);
    EXPECT_EQ(window.Backing(), expected);
}

TEST_F(VaskWindowTest, UserScrollingNotifiesOnceAtItsEnd) {
    QScrollBar* vbar = window.verticalScrollBar();
    QScrollBar* hbar = window.horizontalScrollBar();
    struct Case {
        const char* name;
        std::function<void()> scroll;
        const char* notes;
        int messages;
    } cases[] = {
        {"set by code",
         [&] {
             hbar->setValue(30);
             vbar->setValue(20);
         },
         "", 0},
        {"handle dragged",
         [&] {
             const QPoint start = Handle(vbar).center();
             SendMouse(vbar, QEvent::MouseButtonPress, start, Qt::LeftButton);
             for (int step = 1; step <= 5; ++step) {
                 SendMouse(vbar, QEvent::MouseMove, start + QPoint(0, step * 4), Qt::LeftButton);
                 QCoreApplication::processEvents();
             }
             SendMouse(vbar, QEvent::MouseButtonRelease, start + QPoint(0, 20), Qt::NoButton);
         },
         "1", 1},
        {"page area clicked",
         [&] {
             const QPoint below(vbar->width() / 2, vbar->height() - 20);
             SendMouse(vbar, QEvent::MouseButtonPress, below, Qt::LeftButton);
             SendMouse(vbar, QEvent::MouseButtonRelease, below, Qt::NoButton);
         },
         "1", 1},
        {"mouse wheel",
         [&] {
             const QPoint at(50, 50);
             QWheelEvent wheel(at, window.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(window.viewport(), &wheel);
         },
         "1", 1},
        {"arrow key", [&] { QTest::keyClick(&window, Qt::Key_Right); }, "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vbar->setValue(20);
        hbar->setValue(30);
        QCoreApplication::processEvents();
        notes.clear();
        scrollMessages = 0;
        const int before = vbar->value() + hbar->value();
        c.scroll();
        QCoreApplication::processEvents();
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(scrollMessages, c.messages);
        if (c.messages) {
            EXPECT_NE(vbar->value() + hbar->value(), before);
        }
    }
}

TEST(TVaskWindowAlgorithm, ComputeCenterScrollPos) {
    struct Case {
        double centre;
        int client, range;
        int position, flag;
    } cases[] = {
        {150, 100, 300, 100, 0},  // in the middle
        {50, 100, 300, 0, 0},     // exactly half a window from the left edge
        {20.9, 100, 300, 0, 1},   // clamped at the left edge
        {280, 100, 300, 200, 1},  // clamped at the right edge
        {-0.4, 100, 300, 0, 1},   // truncated to 0: inside
        {-0.6, 100, 300, 0, 2},   // outside to the left
        {300, 100, 300, 200, 2},  // outside to the right
        {kInf, 100, 300, 200, 2}, // beyond any pixel
        {-kInf, 100, 300, 0, 2},  {3e9, 100, 300, 200, 2},
        {20, 100, 40, 0, 1}, // map smaller than the window
        {30, 100, 40, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        int flag = 0;
        EXPECT_EQ(TVaskWindow::ComputeCenterScrollPos(c.centre, c.client, c.range, flag),
                  c.position);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(VaskWindowTest, Centring) {
    const QSize client = Client();
    struct Case {
        const char* name;
        Coord centre;
        bool answer;
        int calls, flag;
        int h, v; // expected scroll positions
        const char* notes;
    } cases[] = {
        {"inside", Pixel(VSK_KIND_MAPPIXEL, 150, 100), true, 0, 0, 150 - client.width() / 2,
         100 - client.height() / 2, "1"},
        {"the same again", Pixel(VSK_KIND_MAPPIXEL, 150, 100), true, 0, 0, 150 - client.width() / 2,
         100 - client.height() / 2, ""},
        {"a world point at the edge", World(5, 5), true, 1, 1, 0, 0, "1"},
        {"outside, scrolled to the edge", World(kWidth + 100, 100), true, 1, 2,
         kWidth - client.width(), 100 - client.height() / 2, "1"},
        {"outside, refused", World(-50, 100), false, 1, 2, kWidth - client.width(),
         100 - client.height() / 2, ""},
        {"infinite", Pixel(VSK_KIND_MAPPIXEL, kInf, 100), true, 1, 2, kWidth - client.width(),
         100 - client.height() / 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        int calls = 0, flag = -1;
        window.SetCenterPos(c.centre, [&](int f) {
            calls++;
            flag = f;
            return c.answer;
        });
        EXPECT_EQ(calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(flag, c.flag);
        }
        EXPECT_EQ(window.HorzScrollPos(), c.h);
        EXPECT_EQ(window.VertScrollPos(), c.v);
        EXPECT_EQ(notes, c.notes);
    }

    // A centre that is not a number is refused before it is stored.
    const Coord stored = *window.StoredCenter();
    notes.clear();
    window.SetCenterPos(Pixel(VSK_KIND_MAPPIXEL, kNaN, 20));
    window.SetCenterPos(World(kNaN, 20));
    EXPECT_EQ(window.StoredCenter()->x, stored.x);
    EXPECT_EQ(notes, "");

    // On a map smaller than the window centring never moves and never notifies.
    window.SetPathName(map.smallPath, false);
    notes.clear();
    ASSERT_LT(kSmallWidth, Client().width());
    for (int i = 0; i < 3; ++i)
        window.SetCenterPos(Pixel(VSK_KIND_MAPPIXEL, kSmallWidth - 10, kSmallHeight - 10));
    EXPECT_EQ(notes, "");
    EXPECT_EQ(window.HorzScrollPos(), 0);
}

TEST_F(VaskWindowTest, ZoomAndMapChanges) {
    window.SetCenterPos(World(150, 100));
    notes.clear();
    window.SetZoomFactor(1.0);
    EXPECT_EQ(notes, "");

    window.SetZoomFactor(2.0);
    EXPECT_EQ(notes, "2");
    EXPECT_EQ(window.GetZoomFactor(), 2.0);
    EXPECT_EQ(window.MapSize(), QSize(2 * kWidth, 2 * kHeight));
    Coord centre{VSK_KIND_GK, 0, 0, 0};
    ASSERT_TRUE(window.GetCenterPos(centre));
    EXPECT_NEAR(centre.x, World(150, 100).x, kMetres);
    EXPECT_NEAR(centre.y, World(150, 100).y, kMetres);

    // A file that does not open changes nothing and says nothing.
    notes.clear();
    const VSK_MapHandle before = window.Map();
    window.SetPathName("\\KARTEN\\fehlt.vsk");
    EXPECT_EQ(window.Map(), before);
    EXPECT_EQ(window.PathName(), map.path);
    EXPECT_EQ(notes, "");

    // Another map gets the requested zoom and the same place.
    window.SetPathName(map.path);
    EXPECT_EQ(notes, "3");
    EXPECT_EQ(window.GetZoomFactor(), 2.0);
    ASSERT_TRUE(window.GetCenterPos(centre));
    EXPECT_NEAR(centre.x, World(150, 100).x, kMetres);

    // A centre that is not a number is no centre: the map opens on the one it had.
    const Coord stored = *window.StoredCenter();
    window.SetMap(map.path, 0, World(kNaN, 100));
    EXPECT_EQ(window.StoredCenter()->x, stored.x);
    EXPECT_EQ(window.StoredCenter()->y, stored.y);

    // Anchor 10: the bottom-right corner of the client area.
    Coord corner = Pixel(VSK_KIND_MAPPIXEL, 0, 0);
    ASSERT_TRUE(window.GetPos(corner, 10));
    EXPECT_EQ(corner.x, window.HorzScrollPos() + Client().width());
    EXPECT_EQ(corner.y, window.VertScrollPos() + Client().height());

    EXPECT_EQ(window.GetDimmerValue(), 255);
    window.SetPathName("");
    EXPECT_EQ(window.Map(), 0u);
    EXPECT_EQ(window.GetDimmerValue(), 255);
    EXPECT_EQ(window.GetZoomFactor(), 1.0);
    EXPECT_FALSE(window.GetPos(corner, 5));
}

TEST_F(VaskWindowTest, NamesFromTheDataSetNeverOpenFilesOutsideIt) {
    // A map outside the data set, in the working folder and in the folder above it.
    const TestSupport::TempDir outside;
    std::filesystem::create_directories(outside.Path() / "work");
    const auto small = map.dir.Path() / "Karten" / "klein.vsk";
    std::filesystem::copy_file(small, outside.Path() / "x.vsk");
    std::filesystem::copy_file(small, outside.Path() / "work" / "x.VSK");
    struct WorkingFolder {
        explicit WorkingFolder(const std::filesystem::path& folder) {
            std::filesystem::current_path(folder);
        }
        ~WorkingFolder() { std::filesystem::current_path(previous); }
        std::filesystem::path previous = std::filesystem::current_path();
    } working(outside.Path() / "work");

    const struct {
        std::string name;
        bool opens;
    } cases[] = {
        {"x.VSK", false},
        {"../x.vsk", false},
        {(outside.Path() / "x.vsk").string(), false},
        {"\\Karten\\klein.VSK", true},
        {Singletons::WindowsPathText(map.dir.Path()) + "\\KARTEN\\Klein.vsk", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.SetPathName(map.path);
        notes.clear();
        window.SetPathName(c.name);
        EXPECT_EQ(window.PathName(), c.opens ? c.name : map.path);
        EXPECT_EQ(notes, c.opens ? "3" : "");
    }

    // A file of the file system opens where code names it as one.
    window.SetMapFile(outside.Path() / "x.vsk", 0, std::nullopt);
    EXPECT_EQ(window.PathName(), (outside.Path() / "x.vsk").string());
    EXPECT_EQ(window.MapSize(), QSize(kSmallWidth, kSmallHeight));
}

TEST_F(VaskWindowTest, AResizeKeepsTheCentreTheUserScrolledTo) {
    window.SetCenterPos(World(500, 400));
    const auto expectCentre = [&](double column, double row) {
        Coord centre{VSK_KIND_GK, 0, 0, 0};
        ASSERT_TRUE(window.GetCenterPos(centre));
        EXPECT_NEAR(centre.x, World(column, row).x, kMetres);
        EXPECT_NEAR(centre.y, World(column, row).y, kMetres);
    };
    window.resize(600, 450);
    QCoreApplication::processEvents();
    expectCentre(500, 400);

    const int step = window.horizontalScrollBar()->singleStep();
    QTest::keyClick(&window, Qt::Key_Right);
    QCoreApplication::processEvents();
    window.resize(200, 150);
    QCoreApplication::processEvents();
    expectCentre(500 + step, 400);
}

TEST_F(VaskWindowTest, ArrowsAndWheelMoveByATenthOfTheVisibleSide) {
    for (const QSize size : {QSize(200, 150), QSize(500, 400)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QCoreApplication::processEvents();
        const QSize client = Client();
        window.horizontalScrollBar()->setValue(0);
        window.verticalScrollBar()->setValue(0);
        QTest::keyClick(&window, Qt::Key_Right);
        EXPECT_EQ(window.HorzScrollPos(), client.width() / 10);
        const QPoint at(50, 50);
        QWheelEvent wheel(at, window.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.viewport(), &wheel);
        EXPECT_EQ(window.VertScrollPos(),
                  QApplication::wheelScrollLines() * (client.height() / 10));
    }
}

TEST_F(VaskWindowTest, WindowPixelConversion) {
    window.horizontalScrollBar()->setValue(30);
    window.verticalScrollBar()->setValue(20);
    struct Case {
        Coord from;
        Coord to;
        HRESULT result;
        double x, y;
    } cases[] = {
        {Pixel(VSK_KIND_CLIENTPIXEL, 5, 6), Pixel(VSK_KIND_MAPPIXEL, 0, 0), 0, 35, 26},
        {Pixel(VSK_KIND_MAPPIXEL, 35, 26), Pixel(VSK_KIND_CLIENTPIXEL, 0, 0), 0, 5, 6},
        {Pixel(VSK_KIND_CLIENTPIXEL | VSK_KIND_FLAG_FRACTIONS, 5.5, 6.25),
         Pixel(VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, 0, 0), 0, 35.5, 26.25},
        {Pixel(VSK_KIND_CLIENTPIXEL, 5, 6), Coord{VSK_KIND_GK, 0, 0, 0}, 0, World(35, 26).x,
         World(35, 26).y},
        {World(35, 26), Pixel(VSK_KIND_CLIENTPIXEL, 0, 0), 0, 5, 6},
        {World(kWidth + 100, 26), Pixel(VSK_KIND_CLIENTPIXEL | VSK_KIND_FLAG_NOCLAMP, 0, 0),
         VSK_S_OUTSIDE, kWidth + 70, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.kind) + " -> " + std::to_string(c.to.kind));
        Coord to = c.to;
        EXPECT_EQ(window.TransformCoordsEx(c.from, to), c.result);
        EXPECT_EQ(to.kind, c.to.kind);
        EXPECT_NEAR(to.x, c.x, 1e-3);
        EXPECT_NEAR(to.y, c.y, 1e-3);
    }

    window.SetPathName("");
    Coord to = Pixel(VSK_KIND_MAPPIXEL, 0, 0);
    EXPECT_EQ(window.TransformCoordsEx(Pixel(VSK_KIND_CLIENTPIXEL, 1, 1), to), TALVORA_E_FAIL);
    EXPECT_EQ(window.TransformCoordsEx(World(1, 1), to), TALVORA_E_FAIL);
    EXPECT_FALSE(window.TransformCoords(World(1, 1), to));
}

namespace {

// The map page on a main window, its map control shown through the page manager.
class MapModuleTest : public ::testing::Test {
protected:
    MapModuleTest() : pages(&form, true), module(&pages) {
        Interface::SetMapWindow(&module);
        form.resize(700, 400);
        form.show();
        module.SetMap(map.path, 1.0, std::nullopt, true);
        window = module.GetVaskWindow();
    }

    void Click(UINT msg, int x, int y) {
        TMapTabCard::Instance()->wndMapMessage(*window,
                                               TMessage{msg, 0, TMessage::PointParam(x, y)});
    }
    // Millimetres: the engine's way to kind 1 in zone 0 passes through geographic coordinates.
    void ExpectDefault(const Coord& expected, double tolerance = 1e-3) {
        Coord d{};
        ASSERT_TRUE(module.GetDefaultCoord(d));
        EXPECT_EQ(d.kind, VSK_KIND_GK);
        EXPECT_NEAR(d.x, expected.x, tolerance);
        EXPECT_NEAR(d.y, expected.y, tolerance);
    }

    Fixture map;
    QMainWindow form;
    LeftRightDataPageManager pages;
    Modul::MapWindow module;
    TVaskWindow* window = nullptr;
};

} // namespace

TEST_F(MapModuleTest, ZoomClamp) {
    ASSERT_NE(window, nullptr);
    struct Case {
        double maxZoom;
        double zoom;
        double used;
    } cases[] = {
        {8.0, 10.0, 8.0}, {8.0, 0.01, 0.125},  {0.0, 10.0, 10.0},
        {8.0, 2.0, 2.0},  {-1.0, 0.01, 0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        module.MaxZoom = c.maxZoom;
        module.SetZoomFactor(c.zoom, std::nullopt);
        EXPECT_EQ(window->RequestedZoom(), c.used);
        // A map of the sequence, or a link's zoom for the current map, is held the same way.
        for (const char* path : {"\\FEHLT.VSK", ""}) {
            SCOPED_TRACE(path);
            module.SetZoomFactor(1.0, std::nullopt);
            module.SetMap(path, c.zoom, std::nullopt, false);
            EXPECT_EQ(window->RequestedZoom(), c.used);
        }
        // With a map, zoom 0 keeps the one asked for last.
        module.SetMap("\\FEHLT.VSK", 0, std::nullopt, false);
        EXPECT_EQ(window->RequestedZoom(), c.used);
    }
}

TEST_F(MapModuleTest, DefaultCoordinate) {
    Coord d{};
    EXPECT_FALSE(module.GetDefaultCoord(d));
    EXPECT_FALSE(module.StoreDefaultCoord(std::nullopt));
    EXPECT_FALSE(module.StoreDefaultCoord(Coord{VSK_KIND_GK, 3, kNaN, 1}));

    // Centring on a geographic point stores its Gauss-Krueger equivalent; PROJ agrees.
    const double lon = 9.0123, lat = 50.0456;
    module.SetCenter(Coord{VSK_KIND_BESSEL, 0, lon, lat}, true);
    const auto reference = TestSupport::RunCommand(
        "echo '" + Platform::FormatFixed(lon, 6) + " " + Platform::FormatFixed(lat, 6) +
        "' | cs2cs -f %.4f +proj=longlat +ellps=bessel +to +proj=tmerc +lat_0=0 +lon_0=9 +k=1 "
        "+x_0=3500000 +y_0=0 +ellps=bessel");
    ASSERT_TRUE(reference);
    const std::string text = *reference;
    const size_t gap = text.find_first_of(" \t");
    const auto easting = Platform::ParseDouble(text.substr(0, gap));
    const auto northing = Platform::ParseDouble(text.substr(text.find_first_not_of(" \t", gap)));
    ASSERT_TRUE(easting && northing) << text;
    ExpectDefault(Coord{VSK_KIND_GK, 0, *northing, *easting}, 0.001);

    // A press of any button moves it to the pressed point; scrolling to the window centre.
    window->horizontalScrollBar()->setValue(40);
    window->verticalScrollBar()->setValue(30);
    struct Case {
        UINT msg;
        int x, y;
        Coord expected;
    } cases[] = {
        {WM_LBUTTONDOWN, 10, 20, World(50, 50)},
        {WM_RBUTTONDOWN, 11, 21, World(51, 51)},
        {WM_MBUTTONDBLCLK, 12, 22, World(52, 52)},
        {WM_LBUTTONDBLCLK, 13, 23, World(53, 53)},
        {WM_MOUSEMOVE, 99, 99, World(53, 53)},
        {WM_LBUTTONUP, 99, 99, World(53, 53)},
        {WM_VSCROLL, 0, 0,
         World(40 + window->viewport()->width() / 2, 30 + window->viewport()->height() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        Click(c.msg, c.x, c.y);
        ExpectDefault(c.expected);
    }

    module.DefCoordDynamic = false;
    Click(WM_LBUTTONDOWN, 1, 1);
    module.SetCenter(World(100, 100), false);
    ExpectDefault(cases[6].expected);
}

TEST_F(MapModuleTest, DefaultCoordinateIsThePlaceBeforeTheChange) {
    window->horizontalScrollBar()->setValue(40);
    window->verticalScrollBar()->setValue(30);
    // The client pixel (20, 10) shows map pixel (60, 40) before each change.
    module.SetCenter(Pixel(VSK_KIND_CLIENTPIXEL, 20, 10), false);
    ExpectDefault(World(60, 40));

    window->horizontalScrollBar()->setValue(240);
    window->verticalScrollBar()->setValue(200);
    module.SetZoomFactor(2.0, Pixel(VSK_KIND_CLIENTPIXEL, 20, 10));
    ExpectDefault(World(260, 210));
    // And the window is centred there at the new zoom.
    Coord centre{VSK_KIND_GK, 0, 0, 0};
    ASSERT_TRUE(window->GetCenterPos(centre));
    EXPECT_NEAR(centre.x, World(260, 210).x, kMetres);
    EXPECT_NEAR(centre.y, World(260, 210).y, kMetres);

    window->horizontalScrollBar()->setValue(0);
    window->verticalScrollBar()->setValue(0);
    module.SetMap(map.smallPath, 1.0, Pixel(VSK_KIND_CLIENTPIXEL, 20, 10), false);
    ExpectDefault(World(10, 5)); // map pixel (20, 10) at zoom 2
    EXPECT_EQ(module.GetMapPath(), map.smallPath);

    // A centre that is not a number moves nothing.
    module.SetCenter(Coord{VSK_KIND_GK, 0, kNaN, kNaN}, false);
    ExpectDefault(World(10, 5));
}

TEST_F(MapModuleTest, FrameFunctionsAndMapChanges) {
    int applied = 0;
    module.AddFrameFactory([&](TMapTabCard& card) {
        EXPECT_EQ(card.wndMap, window);
        applied++;
    });
    EXPECT_EQ(applied, 1); // the frame exists: at once

    Modul::MapWindow later(nullptr);
    int pending = 0;
    later.AddFrameFactory([&](TMapTabCard&) { pending++; });
    EXPECT_EQ(pending, 0);
    std::unique_ptr<QWidget> frame(later.Page().frameFactory(nullptr));
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(later.GetMapPath(), "");

    Interface::SetMapWindow(&module);
    std::string seen;
    auto record = [](void* data, void* event) {
        *static_cast<std::string*>(data) += event ? "change " : "null ";
    };
    module.AddMapChangeHandler(record, &seen);
    module.SetMapPath(map.path, false); // the same file again
    module.SetZoomFactor(2.0, std::nullopt);
    EXPECT_EQ(seen, "");
    module.SetMapPath(map.smallPath, false);
    EXPECT_EQ(seen, "change ");
}
