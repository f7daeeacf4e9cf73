// Live painting over the map window, checked on its backing image: the switch between direct and
// buffered painting, live repaints that move marks without drawing the map, marks past the
// window's edge, the timed marker, the point markers and the animation timer.

#include "map/window/AnimationTimer.h"
#include "map/window/DynaPaint.h"
#include "map/window/MapTabCard.h"
#include "map/window/MapWindowModule.h"
#include "map/window/PointPainter.h"

#include "BmpFiles.h"
#include "MapWindowStub.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/drawutils/LineDrawer.h"
#include "platform/DeviceContext.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Gauss-Krueger zone 3, 10 m per pixel, rows running south.
constexpr double kLeft = 3499000, kTop = 5550000, kMetres = 10;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr COLORREF kBlue = TALVORA_RGB(0, 0, 255);

// The Gauss-Krueger point of a map pixel.
Coord World(double column, double row) {
    return Coord{VSK_KIND_GK, 3, kTop - row * kMetres, kLeft + column * kMetres};
}

// Waits for a condition the event loop brings about; false after five seconds.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// A picture with something drawn over it.
QImage Drawn(const QImage& picture, const std::function<void(Platform::DeviceContext&)>& draw) {
    QImage copy = picture.copy();
    {
        Platform::ImageDeviceContext dc(copy);
        draw(dc);
    }
    return copy;
}

QImage WithRing(const QImage& picture, QPoint at) {
    return Drawn(picture, [&](Platform::DeviceContext& dc) { DrawMarkerRing(dc, at); });
}

// The application object (owner of the timers) and a map file in a temporary folder.
struct MapFile {
    MapFile() {
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 7);
        spec.georefType = 1;
        spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
    }
    Modul::Basis basis;
    TestSupport::TempDir dir;
    std::filesystem::path path = dir.Path() / "karte.vsk";
};

// A live mark: a filled square that reports exactly what it fills.
struct Square : DynaPainter {
    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override {
        canvas.FillRect(rect, kBlue);
        DynaPaintManager::Invalidate(window, rect);
    }
    QRect rect{50, 40, 21, 21};
};

QImage WithSquare(const QImage& picture, const QRect& rect) {
    return Drawn(picture, [&](Platform::DeviceContext& dc) { dc.FillRect(rect, kBlue); });
}

// Counts the calls that reach the chain behind the live-painting link.
struct Counting : TVaskWindow::TPaintStrategy {
    Platform::DeviceContext* BeginStaticPaint(TVaskWindow& w,
                                              TVaskWindow::PaintStruct& ps) override {
        begins++;
        return next->BeginStaticPaint(w, ps);
    }
    void EndStaticPaint(TVaskWindow& w, TVaskWindow::PaintStruct& ps) override {
        next->EndStaticPaint(w, ps);
    }
    void DynamicPaintAll(TVaskWindow& w) override { next->DynamicPaintAll(w); }
    int begins = 0;
};

// A shown map control with live painting in front of a counting link, the map-window interface
// over it, and a plain control beside it that shows the map as it paints without live painting.
class LivePaintTest : public ::testing::Test {
protected:
    LivePaintTest() {
        auto counting = std::make_unique<Counting>();
        chain = counting.get();
        window.InsertPaintStrategy(std::move(counting));
        DynaPaintManager::Install(window);
        window.OnPaint = [this](TVaskWindow&, TVaskWindow::PaintStruct&) { mapDraws++; };
        for (TVaskWindow* w : {&window, &plain}) {
            w->resize(200, 150);
            w->show();
            w->SetMapFile(map.path, 1.0, std::nullopt);
        }
        QCoreApplication::processEvents();
        plain.viewport()->grab();
        Paint();
        QCoreApplication::processEvents();
        chain->begins = 0;
        mapDraws = 0;
    }
    ~LivePaintTest() override { DynaPaintManager::Unregister(&square); }

    // A window paint: the map drawn again.
    void Paint() {
        window.Invalidate();
        window.viewport()->grab();
    }
    const QImage& Shown() { return window.Backing(); }
    const QImage& Map() { return plain.Backing(); }

    MapFile map;
    TVaskWindow window{nullptr};
    TVaskWindow plain{nullptr};
    MapWindowStub stub{window};
    Counting* chain = nullptr;
    int mapDraws = 0;
    Square square;
};

} // namespace

TEST_F(LivePaintTest, RegisteredPaintersSwitchToTheBufferedPath) {
    // No live painter: the chain behind paints, as without live painting.
    ASSERT_EQ(DynaPaintManager::Strategy(), &window.PaintStrategy());
    Paint();
    EXPECT_EQ(chain->begins, 1);
    EXPECT_EQ(mapDraws, 1);
    ASSERT_EQ(Shown().size(), Map().size());
    EXPECT_EQ(Shown(), Map());

    // A painter registered after the paint shows from the next window paint on.
    DynaPaintManager::Register(&square);
    DynaPaintManager::Repaint();
    EXPECT_EQ(Shown(), Map());
    Paint();
    EXPECT_EQ(chain->begins, 1);
    EXPECT_EQ(mapDraws, 2);
    EXPECT_EQ(Shown(), WithSquare(Map(), square.rect));

    // A live repaint moves the mark: the old place shows the map again, the map is not drawn.
    for (const QRect& to : {QRect(120, 80, 21, 21), QRect(125, 85, 21, 21), QRect(3, 3, 21, 21)}) {
        square.rect = to;
        DynaPaintManager::Repaint();
        EXPECT_EQ(Shown(), WithSquare(Map(), to));
    }
    EXPECT_EQ(mapDraws, 2);
    EXPECT_EQ(chain->begins, 1);

    // Unregistered, the next live repaint takes the mark away and the next window paint goes
    // straight through the chain again.
    DynaPaintManager::Unregister(&square);
    DynaPaintManager::Repaint();
    EXPECT_EQ(Shown(), Map());
    Paint();
    EXPECT_EQ(chain->begins, 2);
    EXPECT_EQ(mapDraws, 3);
    EXPECT_EQ(Shown(), Map());
}

// Run under AddressSanitizer: no copy may leave the images.
TEST_F(LivePaintTest, MarksPastTheWindowEdge) {
    DynaPaintManager::Register(&square);
    Paint();
    const QSize client = window.viewport()->size();
    const QRect cases[] = {
        {-10, -10, 21, 21},
        {client.width() - 5, client.height() - 5, 21, 21},
        {client.width() - 10, -15, 21, 21},
        {-30000, -30000, 21, 21},
        {29990, 29990, 21, 21},
        {-30000, -30000, 60000, 60000}, // reaches over the whole window
        {60, 50, 21, 21},
    };
    for (const QRect& rect : cases) {
        SCOPED_TRACE(rect.x());
        square.rect = rect;
        DynaPaintManager::Repaint();
        EXPECT_EQ(Shown(), WithSquare(Map(), rect));
    }

    // A window grown since the last paint waits for that paint; one that shrank copies within
    // its new client area.
    window.resize(260, 190);
    DynaPaintManager::Repaint();
    window.resize(120, 90);
    square.rect = QRect(110, 80, 21, 21);
    DynaPaintManager::Repaint();
    Paint();
    plain.resize(120, 90);
    plain.viewport()->grab();
    EXPECT_EQ(Shown(), WithSquare(Map(), square.rect));
}

// Pixels are rounded down, past the window's left and top edges too.
TEST(MarkerPixel, OnlyNumbersLessThan30000AwayFromZero) {
    struct Case {
        double x, y;
        std::optional<QPoint> pixel;
    } cases[] = {
        {10.7, -3.2, QPoint(10, -4)},
        {29999.9, -29999.9, QPoint(29999, -30000)},
        {30000, 0, std::nullopt},
        {0, -30000, std::nullopt},
        {kNaN, 5, std::nullopt},
        {5, kNaN, std::nullopt},
        {std::numeric_limits<double>::infinity(), 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        EXPECT_EQ(MarkerPixel(Coord{VSK_KIND_CLIENTPIXEL, 0, c.x, c.y}), c.pixel);
    }
}

TEST_F(LivePaintTest, TimedMarkerShowsAfterTheMapRepaintAndGoesWithoutOne) {
    ShowTimedMarker(World(100, 60));
    SetTimedMarkerDuration(150);
    // The marker asked for a map repaint.
    window.viewport()->grab();
    EXPECT_EQ(mapDraws, 1);
    EXPECT_EQ(TimedPointDynaPainter::Instance().GetState(), TimedPointDynaPainter::kPainted);
    EXPECT_EQ(Shown(), WithRing(Map(), QPoint(100, 60)));
    // A red ring of pen 3 around the point, inside the reported 39 x 39 pixels.
    EXPECT_EQ(Shown().pixel(116, 60), qRgb(255, 0, 0));
    EXPECT_EQ(Shown().pixel(60, 44), Map().pixel(60, 44));
    EXPECT_EQ(Shown().pixel(100, 60), Map().pixel(100, 60));
    EXPECT_EQ(Shown().pixel(120, 60), Map().pixel(120, 60));

    ASSERT_TRUE(WaitFor([] {
        return TimedPointDynaPainter::Instance().GetState() == TimedPointDynaPainter::kHidden;
    }));
    EXPECT_EQ(Shown(), Map());
    EXPECT_EQ(mapDraws, 1);
    EXPECT_FALSE(DynaPaintManager::HasPainters());
}

TEST_F(LivePaintTest, TimedMarkerIsNeverDrawnAtZeroOrNotANumber) {
    const Coord cases[] = {
        Coord{VSK_KIND_GK, 3, 0, World(100, 60).y}, Coord{VSK_KIND_GK, 3, World(100, 60).x, 0},
        Coord{VSK_KIND_GK, 3, kNaN, kNaN}, // a table field "nan" reads as one
        Coord{VSK_KIND_CLIENTPIXEL, 0, kNaN, 60},   Coord{VSK_KIND_CLIENTPIXEL, 0, 60, kNaN},
    };
    for (const Coord& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.x << " " << c.y);
        ShowTimedMarker(c);
        SetTimedMarkerDuration(20);
        window.viewport()->grab();
        EXPECT_EQ(Shown(), Map());
        ASSERT_TRUE(WaitFor([] {
            return TimedPointDynaPainter::Instance().GetState() == TimedPointDynaPainter::kHidden;
        }));
    }
}

namespace {

// The map page of a module (built without a page manager), its map listeners and its map.
class MarkerTest : public ::testing::Test {
protected:
    MarkerTest() : module(nullptr) {
        Interface::SetMapWindow(&module);
        card.reset(static_cast<TMapTabCard*>(module.Page().frameFactory(nullptr)));
        card->resize(200, 150);
        card->show();
        window = card->wndMap;
        window->SetMapFile(map.path, 1.0, std::nullopt);
        QCoreApplication::processEvents();
        map_ = Paint();
    }

    QImage Paint() {
        window->viewport()->grab();
        return window->Backing().copy();
    }
    QImage Map() const { return map_; }
    // The timers the main window owns.
    std::vector<QTimer*> Timers() const {
        const auto children = map.basis.MainWindow()->findChildren<QTimer*>();
        return std::vector<QTimer*>(children.begin(), children.end());
    }

    MapFile map;
    Modul::MapWindow module;
    std::unique_ptr<TMapTabCard> card;
    TVaskWindow* window = nullptr;
    QImage map_;
};

} // namespace

TEST(DynaPaintManager, TheMapPageInstallsLivePaintingOnItsWindow) {
    Modul::MapWindow module(nullptr);
    // Pages built one after another, as tests and a restarted frame do.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<TMapTabCard> card(
            static_cast<TMapTabCard*>(module.Page().frameFactory(nullptr)));
        EXPECT_EQ(DynaPaintManager::Strategy(), &card->wndMap->PaintStrategy());
        card.reset();
        EXPECT_EQ(DynaPaintManager::Strategy(), nullptr);
        DynaPaintManager::Repaint(); // nothing to paint on
    }
}

TEST_F(MarkerTest, PointPainterDrawsTheRingOfValidPoints) {
    PointPainter painter(true);
    AddMapEventListener(&painter);
    struct Case {
        const char* name;
        Coord point;
        std::optional<QPoint> ring;
    } cases[] = {
        {"world", World(100, 60), QPoint(100, 60)},
        {"pixel at x = 0", Coord{VSK_KIND_CLIENTPIXEL, 0, 0, 60}, QPoint(0, 60)},
        {"world at x = 0", Coord{VSK_KIND_GK, 3, 0, World(100, 60).y}, std::nullopt},
        {"world at y = 0", Coord{VSK_KIND_GK, 3, World(100, 60).x, 0}, std::nullopt},
        {"nan", Coord{VSK_KIND_GK, 3, kNaN, kNaN}, std::nullopt},
        {"pixel nan", Coord{VSK_KIND_CLIENTPIXEL, 0, kNaN, 60}, std::nullopt},
        {"far off", Coord{VSK_KIND_CLIENTPIXEL, 0, 40000, 60}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        painter.SetPoint(c.point);
        EXPECT_EQ(Paint(), c.ring ? WithRing(Map(), *c.ring) : Map());
    }

    painter.SetPoint(World(100, 60));
    painter.Hide();
    EXPECT_EQ(Paint(), Map());
    painter.Show();
    EXPECT_EQ(Paint(), WithRing(Map(), QPoint(100, 60)));
    RemoveMapEventListener(&painter);
}

// A line scroll of the map page moves its frame and paints only the strip it uncovers, and the
// frame is then the one a full repaint gives: hatches keep their place on the map, and a marker
// and a line's end whose point lies a fraction of a pixel past the window's edge move by the
// scrolled pixels.
TEST_F(MarkerTest, ALineScrollOfTheMapPagePaintsOnlyTheUncoveredStrip) {
    struct Drawing : MapEventListener {
        void OnPaint(MapEventInfo& event) override {
            painted += event.canvas->ClipBox();
            const QPoint scroll(window->HorzScrollPos(), window->VertScrollPos());
            event.canvas->SetBrush(Platform::Brush{Platform::BrushStyle::DiagonalCross, kBlue});
            event.canvas->Rectangle(QRect(QPoint(90, 50) - scroll, QSize(150, 120)));
            event.canvas->SetPen(Platform::Pen{Platform::PenStyle::Solid, 1, kBlue});
            DrawUtils::LineDrawer& line = DrawUtils::GetLineDrawer();
            line.SetEvent(event);
            line.AddPoint(corner);
            line.AddPoint(World(200, 150));
            line.Finish(false);
        }
        TVaskWindow* window = nullptr;
        Coord corner;
        QRegion painted;
    } drawing;
    drawing.window = window;
    AddMapEventListener(&drawing);
    PointPainter marker(true);
    AddMapEventListener(&marker);
    window->SetCenterPos(World(200, 150));
    drawing.corner = World(window->HorzScrollPos() + 0.5, window->VertScrollPos() + 0.5);
    marker.SetPoint(drawing.corner);
    Paint();
    const QSize client = window->viewport()->size();
    const struct {
        QScrollBar* bar;
        QAbstractSlider::SliderAction action;
    } steps[] = {
        {window->horizontalScrollBar(), QAbstractSlider::SliderSingleStepAdd},
        {window->verticalScrollBar(), QAbstractSlider::SliderSingleStepAdd},
        {window->horizontalScrollBar(), QAbstractSlider::SliderSingleStepSub},
        {window->verticalScrollBar(), QAbstractSlider::SliderSingleStepSub},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.bar->orientation() << " " << step.action);
        drawing.painted = QRegion();
        step.bar->triggerAction(step.action);
        QCoreApplication::processEvents();
        const QImage scrolled = window->Backing().copy();
        int area = 0;
        for (const QRect& r : drawing.painted)
            area += r.width() * r.height();
        EXPECT_GT(area, 0);
        EXPECT_LT(area, client.width() * client.height());
        window->Invalidate();
        window->viewport()->repaint();
        EXPECT_EQ(scrolled, window->Backing());
    }
    RemoveMapEventListener(&marker);
    RemoveMapEventListener(&drawing);
}

TEST_F(MarkerTest, CenterOnPointSkipsInvalidPoints) {
    PointPainter painter(false);
    painter.SetPoint(Coord{VSK_KIND_GK, 3, 0, World(300, 200).y});
    painter.CenterOnPoint();
    EXPECT_EQ(window->HorzScrollPos(), 0);
    EXPECT_EQ(window->VertScrollPos(), 0);

    painter.SetPoint(World(300, 200));
    painter.CenterOnPoint();
    EXPECT_EQ(window->HorzScrollPos(), 300 - window->viewport()->width() / 2);
    EXPECT_EQ(window->VertScrollPos(), 200 - window->viewport()->height() / 2);
}

TEST_F(MarkerTest, ShowForRestartsTheCountdown) {
    const std::vector<QTimer*> before = Timers();
    TimedPointPainter painter;
    AddMapEventListener(&painter);
    const std::vector<QTimer*> after = Timers();
    ASSERT_EQ(after.size(), before.size() + 1);
    QTimer* timer = after.back();

    // A coarse timer may move its end by up to 5 per cent.
    painter.ShowFor(1000);
    QTest::qWait(300);
    const int left = timer->remainingTime();
    painter.ShowFor(1000);
    EXPECT_GT(timer->remainingTime() - left, 150);
    EXPECT_TRUE(painter.Visible());

    painter.SetPoint(World(100, 60));
    painter.ShowFor(20);
    EXPECT_EQ(Paint(), WithRing(Map(), QPoint(100, 60)));
    ASSERT_TRUE(WaitFor([&] { return !painter.Visible(); }));
    EXPECT_EQ(Paint(), Map());
}

// The main window owns the timer and outlives the painter: no tick and no paint may reach a
// painter that is gone.
TEST_F(MarkerTest, ADestroyedTimedPointPainterIsReachedByNothing) {
    const size_t listeners = module.Listeners().Count();
    const std::vector<QTimer*> before = Timers();
    auto painter = std::make_unique<TimedPointPainter>();
    AddMapEventListener(painter.get());
    painter->SetPoint(World(100, 60));
    painter->ShowFor(30);
    QPointer<QTimer> timer = Timers().back();
    painter.reset();

    EXPECT_EQ(module.Listeners().Count(), listeners);
    EXPECT_TRUE(!timer || !timer->isActive());
    QTest::qWait(60);
    EXPECT_EQ(Paint(), Map());
}

TEST(AnimationTimer, ASecondOwnerTakesOver) {
    AnimationTimer& animation = AnimationTimer::Instance();
    int first = 0, second = 0;
    const int ownerA = 0, ownerB = 0;
    animation.Start(
        &ownerA, [&] { first++; }, 5);
    animation.Start(
        &ownerB, [&] { second++; }, 5);
    ASSERT_TRUE(WaitFor([&] { return second >= 3; }));
    EXPECT_EQ(first, 0);

    animation.Stop(&ownerA); // not the current owner: nothing
    const int seen = second;
    ASSERT_TRUE(WaitFor([&] { return second >= seen + 3; }));
    animation.Stop(&ownerB);
    const int stopped = second;
    QTest::qWait(30);
    EXPECT_EQ(second, stopped);
    EXPECT_EQ(first, 0);
}

// The interval counts from the end of the callback, so a callback slower than the interval is
// never followed at once by the tick that fell due while it ran.
TEST(AnimationTimer, ASlowCallbackNeverOverlapsTheNextTick) {
    AnimationTimer& animation = AnimationTimer::Instance();
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, qint64>> runs; // start and end of each callback
    const int owner = 0;
    animation.Start(
        &owner,
        [&] {
            const qint64 start = clock.elapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            runs.emplace_back(start, clock.elapsed());
        },
        20);
    ASSERT_TRUE(WaitFor([&] { return runs.size() >= 4; }));
    animation.Stop(&owner);
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_GE(runs[i].first - runs[i - 1].second, 15) << i;
}
