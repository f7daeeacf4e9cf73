/*
 * Turns a left press, drag and release into a click or a rectangle. The press records the window,
 * limits and start point; moves shift the end point and redraw an inverted frame; the release
 * picks the callback from the state reached. A null window_ means that no input is running, and
 * moves and releases are then ignored.
 */
#include "PointRectFunction.h"

#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include "platform/DeviceContext.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void PointRectFunction::OnButtonDown(MapEventInfo& event) {
    if (event.button != 0)
        return;
    if (event.doubleClick) {
        OnClick(true);
        return;
    }
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    if (!window)
        return;
    // The press already holds the mouse for the control until its release (Qt's implicit grab).
    window_ = window;
    const QSize client = window->viewport()->size();
    const QSize map = window->MapSize();
    limit_ = QPoint(std::min(client.width(), map.width()), std::min(client.height(), map.height()));
    // A press outside the map starts at the nearest point inside and cannot become a click, but
    // dragging may still make a rectangle.
    state_ = Clamp(event, start_) ? kPoint : kNoResult;
    end_ = start_;
}

void PointRectFunction::OnMouseMove(MapEventInfo& event) {
    if (!window_)
        return;
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
        Update(event, true);
        return;
    }
    // The release went elsewhere: no result.
    window_->Invalidate();
    EndInput();
}

void PointRectFunction::OnButtonUp(MapEventInfo& event) {
    if (!window_)
        return;
    Update(event, false);
    // Input ends before the callback runs, so the callback finds no drag in progress; the start
    // and end points stay readable.
    const State state = state_;
    EndInput();
    if (state == kPoint)
        OnClick(false);
    else if (state == kRect)
        OnRect();
}

bool PointRectFunction::IsRectBigEnough(const QPoint& start, const QPoint& end) const {
    return std::abs(end.x() - start.x()) >= 3 && std::abs(end.y() - start.y()) >= 3;
}

void PointRectFunction::OnClick(bool) {
    OnPoint();
}

// True only if the point needed no correction. With a limit of (800, 600), (-5, 700) becomes (0,
// 600) and gives false.
bool PointRectFunction::Clamp(const MapEventInfo& event, QPoint& at) const {
    const QPoint raw(int16_t(event.position.x), int16_t(event.position.y));
    at = QPoint(std::clamp(raw.x(), 0, limit_.x()), std::clamp(raw.y(), 0, limit_.y()));
    return at == raw;
}

void PointRectFunction::Update(const MapEventInfo& event, bool draw) {
    if (state_ == kRect)
        DrawFrame(); // inverting again erases it
    // The end point may change only after the erase, which has to invert exactly the corners drawn
    // before.
    Clamp(event, end_);
    // A small movement leaves a click a click. A refused rectangle gives no result, but a later
    // move can still make it acceptable.
    if (IsRectBigEnough(start_, end_))
        state_ = AcceptRect() ? kRect : kNoResult;
    else if (state_ == kRect)
        state_ = kNoResult; // shrunk back: no point any more
    if (draw && state_ == kRect)
        DrawFrame();
}

void PointRectFunction::DrawFrame() {
    std::unique_ptr<Platform::DeviceContext> dc = window_->Canvas();
    dc->SetRop2(Platform::Rop2::Not);
    const QPoint corners[] = {start_, {start_.x(), end_.y()}, end_, {end_.x(), start_.y()}, start_};
    dc->Polyline(corners);
}

void PointRectFunction::EndInput() {
    window_.clear();
}
