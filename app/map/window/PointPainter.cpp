#include "PointPainter.h"

#include "MapWindowInterface.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "platform/DeviceContext.h"

#include <cmath>

namespace {

// Device coordinates end here; a point further out is not drawn.
constexpr double kPixelLimit = 30000;

void InvalidateMap() {
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->Invalidate();
}

// The main window owns the point markers' timers; without one a painter keeps its own.
QObject* TimerOwner() {
    Modul::Basis* basis = Modul::Basis::Instance();
    return basis ? basis->MainWindow() : nullptr;
}

} // namespace

std::optional<QPoint> MarkerPixel(const Coord& clientPixel) {
    // Asked this way round so that a value that is not a number fails.
    if (!(std::abs(clientPixel.x) < kPixelLimit && std::abs(clientPixel.y) < kPixelLimit))
        return std::nullopt;
    // Rounded down on both sides of the window's edge, so that a scroll by whole pixels moves the
    // marker by as many.
    return QPoint(int(std::floor(clientPixel.x)), int(std::floor(clientPixel.y)));
}

void DrawMarkerRing(Platform::DeviceContext& canvas, const QPoint& at) {
    const int saved = canvas.Save();
    canvas.SetPen(Platform::Pen{Platform::PenStyle::Solid, 3, TALVORA_RGB(255, 0, 0)});
    canvas.SetBrush(Platform::Brush{Platform::BrushStyle::Null, 0});
    // Right and bottom edges lie outside the figure.
    canvas.Ellipse(QRect(at - QPoint(16, 16), at + QPoint(17, 17)));
    canvas.Restore(saved);
}

TimedPointDynaPainter& TimedPointDynaPainter::Instance() {
    static TimedPointDynaPainter painter;
    return painter;
}

QTimer& TimedPointDynaPainter::Timer() {
    if (!timer_) {
        timer_ = new QTimer(Modul::Basis::Instance());
        QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
    }
    return *timer_;
}

void TimedPointDynaPainter::Show(const Coord& point) {
    if (state_ == kHidden)
        DynaPaintManager::Register(this);
    point_ = point;
    state_ = kShown;
}

void TimedPointDynaPainter::SetDuration(int milliseconds) {
    if (state_ == kHidden)
        return;
    if (state_ == kShown)
        InvalidateMap();
    Timer().start(milliseconds);
}

void TimedPointDynaPainter::Tick() {
    Timer().stop();
    if (state_ == kHidden)
        return;
    state_ = kHidden;
    DynaPaintManager::Unregister(this);
    // The live repaint takes the ring away; the map is not drawn again.
    DynaPaintManager::Repaint();
}

void TimedPointDynaPainter::Paint(TVaskWindow& window, Platform::DeviceContext& canvas) {
    if (state_ == kHidden || point_.x == 0 || point_.y == 0)
        return;
    state_ = kPainted;
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!window.TransformCoords(point_, pixel))
        return;
    const std::optional<QPoint> at = MarkerPixel(pixel);
    if (!at)
        return;
    DrawMarkerRing(canvas, *at);
    DynaPaintManager::Invalidate(window, QRect(*at - QPoint(19, 19), *at + QPoint(19, 19)));
}

void ShowTimedMarker(const Coord& point) {
    TimedPointDynaPainter::Instance().Show(point);
}

void SetTimedMarkerDuration(int milliseconds) {
    TimedPointDynaPainter::Instance().SetDuration(milliseconds);
}

PointPainter::PointPainter(bool visible) : visible_(visible) {}

bool PointPainter::IsValid(const Coord& point) {
    return point.kind >= VSK_KIND_MAPPIXEL || (point.x != 0 && point.y != 0);
}

void PointPainter::SetPoint(const Coord& point) {
    point_ = point;
    if (visible_)
        InvalidateMap();
}

void PointPainter::Show() {
    if (visible_)
        return;
    visible_ = true;
    InvalidateMap();
}

void PointPainter::Hide() {
    if (!visible_)
        return;
    visible_ = false;
    InvalidateMap();
}

void PointPainter::CenterOnPoint() {
    if (!IsValid(point_))
        return;
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->SetCenter(point_, true);
}

void PointPainter::OnPaint(MapEventInfo& event) {
    if (!visible_ || !IsValid(point_) || !event.canvas)
        return;
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!event.TransformCoords(point_, pixel))
        return;
    if (const std::optional<QPoint> at = MarkerPixel(pixel))
        DrawMarkerRing(*event.canvas, *at);
}

TimedPointPainter::TimedPointPainter(bool visible)
    : PointPainter(visible), timer_(new QTimer(TimerOwner())) {
    // The timer keeps running: later ticks find the marker hidden.
    tick_ = QObject::connect(timer_, &QTimer::timeout, [this] { Hide(); });
}

TimedPointPainter::~TimedPointPainter() {
    // The timer outlives the painter when the main window owns it; no tick may reach this one.
    if (timer_) {
        timer_->stop();
        QObject::disconnect(tick_);
        if (!timer_->parent())
            delete timer_;
    }
    RemoveMapEventListener(this);
}

void TimedPointPainter::ShowFor(int milliseconds) {
    Show();
    if (timer_)                      // gone only with the main window
        timer_->start(milliseconds); // a running countdown starts afresh
}
