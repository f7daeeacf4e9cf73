/*
 * Advances a walker along a trail by distance and draws the stretch covered since the last
 * drawing. SetStart, SetEnd and SetFraction change from_, to_ and position_ and ask for a map
 * repaint, while the animation timer calls the tick function handed in by the owner. Timer steps
 * and map paints both end in DrawProgress, which turns position_ into trail points and moves
 * drawn_ on to the last one reached. restart_ sends the drawing back to from_, and drawn_ equal to
 * to_ tells Tick to stop.
 */
#include "AniDynaPainter.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/LineDrawer.h"
#include "map/window/AnimationTimer.h"
#include "map/window/MapEvents.h"
#include "map/window/MapWindowInterface.h"
#include "platform/DeviceContext.h"

#include <QTimer>

#include <cmath>
#include <cstdint>

namespace Wanderweg {

namespace {

constexpr int kTickMilliseconds = 40;
// Markers are drawn only where device coordinates still hold.
constexpr double kMarkerLimit = 32000;
// COLORREF holds red in the lowest byte and blue in the third, so 0x000000FF is red and 0x00FF00FF
// is red plus blue.
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = 0x00008000;
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kFuchsia = 0x00FF00FF;

// Takes 64 bits because the callers subtract unsigned point indices, and a difference such as 3 -
// 7 has to stay negative.
int Sign(int64_t value) {
    return (value > 0) - (value < 0);
}

TVaskWindow* MapControl() {
    Interface::MapWindow* map = Interface::GetMapWindow();
    return map ? map->GetVaskWindow() : nullptr;
}

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

} // namespace

AniDynaPainter::AniDynaPainter(const SelectedLineData& line, std::function<void()> tick)
    : line_(line), tick_(std::move(tick)) {}

// The timer holds a callback for this object, so it has to be stopped before the object goes.
AniDynaPainter::~AniDynaPainter() {
    AnimationTimer::Instance().Stop(this);
}

double AniDynaPainter::Distance(unsigned i) const {
    const std::vector<double>& distances = line_.Distances();
    return i < distances.size() ? distances[i] : 0.0;
}

// to_ is set before SetStart because the repaint SetStart asks for draws the end marker too. On an
// empty line SetStart returns early; drawn_ and to_ are then both 0, so the next Tick ends a walk
// that was still running.
void AniDynaPainter::Reset() {
    drawn_ = 0;
    const unsigned count = line_.GetPointCount();
    to_ = count ? count - 1 : 0;
    SetStart(0);
}

void AniDynaPainter::SetStart(unsigned i) {
    Coord point;
    // An index the line refuses leaves the walk as it was, still running if it ran.
    if (!line_.GetPoint(i, point))
        return;
    from_ = i;
    position_ = Distance(i);
    // The walked part of the old start is gone with the repaint below; the next drawing begins
    // at the new start even when no map paint asks for it.
    restart_ = true;
    SetRunning(false);
    if (Interface::MapWindow* map = Interface::GetMapWindow()) {
        map->SetCenter(point, showMapPage_);
        map->Invalidate();
    }
}

// Compares directions seen from the start. With start 10, end 50 and drawn_ 30, a new end 20 keeps
// the direction but lies behind drawn_, so the walk is set to 20; a new end 5 reverses the
// direction and restarts at 10.
void AniDynaPainter::SetEnd(unsigned i) {
    const unsigned old = to_;
    to_ = i;
    const int direction = Sign(int64_t(to_) - from_);
    if (direction != Sign(int64_t(old) - from_)) {
        SetStart(from_);
    } else if (direction != Sign(int64_t(to_) - drawn_)) {
        // The walked part has passed the new end: the walk stands at the end and stops with the
        // next tick.
        position_ = Distance(to_);
        drawn_ = to_;
    }
    RepaintMap();
}

void AniDynaPainter::SetRunning(bool on) {
    if (on == running_)
        return;
    running_ = on;
    if (on)
        AnimationTimer::Instance().Start(this, tick_, kTickMilliseconds);
    else
        AnimationTimer::Instance().Stop(this);
}

void AniDynaPainter::Resume() {
    if (running_)
        AnimationTimer::Instance().Start(this, tick_, kTickMilliseconds);
}

// Leaves running_ set, which is how Resume knows that the walk has to go on.
void AniDynaPainter::Pause() {
    AnimationTimer::Instance().Stop(this);
}

void AniDynaPainter::SetHidden(bool on) {
    if (on == hidden_)
        return;
    hidden_ = on;
    RepaintMap();
}

// Works for a backward walk too, as both signs cancel: from 1000 m to 200 m with the walker at 600
// m gives -400 / -800 = 0.5.
double AniDynaPainter::GetFraction() const {
    const double start = Distance(from_);
    const double length = Distance(to_) - start;
    if (length == 0)
        return 0;
    const double fraction = (position_ - start) / length;
    return fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
}

void AniDynaPainter::SetFraction(double fraction) {
    position_ = fraction * Distance(to_) + (1 - fraction) * Distance(from_);
    // The repaint takes the walked part away; it is drawn again up to the new place.
    restart_ = true;
    recentre_ = true;
    RepaintMap();
}

// The end is tested before the step, so the tick that reaches it still draws the last stretch and
// the one after it stops the timer. A step past the end does no harm: DrawProgress sets position_
// back to the end's distance.
void AniDynaPainter::Tick() {
    if (drawn_ == to_) {
        SetRunning(false);
        return;
    }
    position_ += from_ < to_ ? speed_ : -speed_;
    DrawOnMapWindow();
}

void AniDynaPainter::DrawOnMapWindow() {
    TVaskWindow* window = MapControl();
    if (!window)
        return;
    const std::unique_ptr<Platform::DeviceContext> canvas = window->Canvas();
    DrawCoordTransformer::VaskWindowDCT transformer(window, canvas.get());
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    DrawProgress(transformer, drawer, nullptr, true);
}

void AniDynaPainter::Paint(TVaskWindow& window, Platform::DeviceContext& canvas) {
    DrawCoordTransformer::VaskWindowDCT transformer(&window, &canvas);
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    DrawProgress(transformer, drawer, nullptr, false);
}

void AniDynaPainter::DrawOnMapPaint(DrawUtils2::LineDrawer& drawer, Platform::DeviceContext*,
                                    const MapEventInfo& event) {
    DrawCoordTransformer::MapEventDCT transformer(event);
    DrawProgress(transformer, drawer, &event, false);
}

void AniDynaPainter::DrawMarker(DrawCoordTransformer::BaseDCT& transformer, unsigned i,
                                COLORREF colour, double scale) {
    Platform::DeviceContext* canvas = transformer.Canvas();
    Coord point, pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!canvas || !line_.GetPoint(i, point) || !transformer.Transform(point, pixel))
        return;
    // Asked this way round so that a value that is not a number fails.
    if (!(std::abs(pixel.x) <= kMarkerLimit && std::abs(pixel.y) <= kMarkerLimit))
        return;
    // The limit check has to come first, because converting a double beyond the range of int is
    // undefined. A scale of 2 gives a half width of 12 and a pen of 6.
    const int x = int(pixel.x), y = int(pixel.y), h = int(6 * scale);
    const int saved = canvas->Save();
    canvas->SetPen(Platform::Pen{Platform::PenStyle::Solid, int(3 * scale), kBlack});
    canvas->SetBrush(Platform::Brush{Platform::BrushStyle::Solid, colour});
    canvas->Rectangle(QRect(QPoint(x - h, y - h), QPoint(x + h + 1, y + h + 1)));
    canvas->Restore(saved);
}

void AniDynaPainter::DrawProgress(DrawCoordTransformer::BaseDCT& transformer,
                                  DrawUtils2::LineDrawer& drawer, const MapEventInfo* event,
                                  bool recentring) {
    const unsigned count = line_.GetPointCount();
    if (count == 0)
        return;
    // Comes before the screen and hidden checks, so a printed map and a hidden walk still get both
    // markers.
    if (restart_) {
        const double scale = event ? event->DeviceScale() : 1.0;
        DrawMarker(transformer, from_, kRed, scale);
        DrawMarker(transformer, to_, kGreen, scale);
        drawn_ = from_;
        restart_ = false;
    }
    if ((event && !event->IsScreen()) || hidden_)
        return;
    Platform::DeviceContext* canvas = transformer.Canvas();
    int saved = 0;
    if (canvas) {
        saved = canvas->Save();
        canvas->SetPen(Platform::Pen{Platform::PenStyle::Solid, 7, kFuchsia});
    }
    // The bound: the first point beyond the walker, walking forward; the last point before it,
    // walking backward.
    const bool forward = from_ < to_;
    // Signed and wider than the indices: a backward walk that reaches point 0 needs the bound -1,
    // which an unsigned value cannot hold.
    int64_t bound;
    if (forward) {
        bound = int64_t(to_) + 1;
        for (unsigned i = drawn_; i <= to_; ++i)
            if (Distance(i) > position_) {
                bound = i;
                break;
            }
    } else {
        int64_t first = int64_t(drawn_) + 1;
        for (unsigned i = to_; i <= drawn_; ++i)
            if (Distance(i) >= position_) {
                first = i;
                break;
            }
        bound = first - 1;
    }
    const int step = forward ? 1 : -1;
    Coord head{}, point;
    bool hasHead = false;
    // Starts at drawn_ itself, not the point after it, so the new stretch joins the one already on
    // the map. With distances 0, 100, 250 and 400, drawn_ 1 and position_ 180, the forward bound
    // is 2 and point 1 is added again.
    for (int64_t i = drawn_; forward ? i < bound : i > bound; i += step) {
        if (line_.GetPoint(unsigned(i), point)) {
            drawer.AddPoint(point);
            head = point;
            hasHead = true;
        }
        drawn_ = unsigned(i);
    }
    if (drawn_ == to_) {
        position_ = Distance(to_);
    } else if (bound >= 0 && bound < int64_t(count)) {
        const double d0 = Distance(drawn_), d1 = Distance(unsigned(bound));
        // Neighbours at nearly the same distance would divide by almost zero, so they give 0 and
        // no point between. In the example above t is (180 - 100) / (250 - 100), about 0.53.
        const double t = std::abs(d1 - d0) > 0.01 ? (position_ - d0) / (d1 - d0) : 0;
        Coord a, b;
        if (t > 0 && t < 1 && line_.GetPoint(drawn_, a) && line_.GetPoint(unsigned(bound), b)) {
            head = Coord{VSK_KIND_GK, 0, t * b.x + (1 - t) * a.x, t * b.y + (1 - t) * a.y};
            hasHead = true;
            drawer.AddPoint(head);
        }
    }
    drawer.Draw(true);
    if (canvas)
        canvas->Restore(saved);
    if (hasHead)
        FollowHead(head, recentring && !event);
}

// In a window 800 pixels wide the head may move between 200 and 600 before the map is centred
// again. A request left by SetFraction is carried out even when recentring is false.
void AniDynaPainter::FollowHead(const Coord& head, bool recentring) {
    TVaskWindow* window = MapControl();
    if (!window)
        return;
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (recentring && window->TransformCoords(head, pixel)) {
        const QRect client = window->viewport()->rect();
        const int w = client.right() + 1, h = client.bottom() + 1;
        if (pixel.x < w / 4 || pixel.x > 3 * w / 4 || pixel.y < h / 4 || pixel.y > 3 * h / 4)
            recentre_ = true;
    }
    if (!recentre_)
        return;
    recentre_ = false;
    // A map paint is no place to scroll: the centring follows once it has ended.
    QTimer::singleShot(0, window, [window, head] { window->SetCenterPos(head); });
}

} // namespace Wanderweg
