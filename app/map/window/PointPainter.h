#pragma once
// Point markers: a red ring around one coordinate on the map. The timed marker is a live painter
// that shows after a jump and disappears without a map redraw; PointPainter and TimedPointPainter
// are map listeners that draw the ring while the map is painted and ask for a map repaint when
// they change.

#include "DynaPaint.h"
#include "MapEvents.h"

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <optional>

// The whole client pixel of a marker point converted to client pixels: none unless both values
// lie less than 30000 pixels from 0 (a value that is not a number never does).
std::optional<QPoint> MarkerPixel(const Coord& clientPixel);
// The red ring of the markers around a whole client pixel.
void DrawMarkerRing(Platform::DeviceContext& canvas, const QPoint& at);

// The one timed marker, created on first use and kept until the process ends.
class TimedPointDynaPainter : public DynaPainter {
public:
    enum State { kHidden = 0, kShown = 1, kPainted = 2 };

    static TimedPointDynaPainter& Instance();

    // Registers the marker when hidden and takes the point; it shows with the next paint.
    void Show(const Coord& point);
    // Unless hidden: asks for a map repaint when not painted yet, then hides the marker after
    // the duration.
    void SetDuration(int milliseconds);
    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override;

    State GetState() const { return state_; }

private:
    TimedPointDynaPainter() = default;
    // Owned by the application object; made again when that went.
    QTimer& Timer();
    void Tick();

    Coord point_{0, 0, 0, 0};
    State state_ = kHidden;
    QPointer<QTimer> timer_;
};

void ShowTimedMarker(const Coord& point);
void SetTimedMarkerDuration(int milliseconds);

// Marks one point while visible. A point is valid when it is a pixel kind or both values are
// non-zero.
class PointPainter : public MapEventListener {
public:
    explicit PointPainter(bool visible);

    bool Visible() const { return visible_; }
    static bool IsValid(const Coord& point);

    // Each repaints the map when the marker shows or stops showing.
    void SetPoint(const Coord& point);
    void Show();
    void Hide();
    // Centres the map on a valid point, showing the map page.
    void CenterOnPoint();

    void OnPaint(MapEventInfo& event) override;

private:
    bool visible_;
    Coord point_{0, 0, 0, 0};
};

// A point marker that hides itself after a time. Its timer belongs to the main window. Going, it
// stops its timer and leaves the map listeners.
class TimedPointPainter : public PointPainter {
public:
    explicit TimedPointPainter(bool visible = false);
    ~TimedPointPainter() override;

    // Shows the marker and hides it after the time, counted afresh.
    void ShowFor(int milliseconds);

private:
    QPointer<QTimer> timer_;
    QMetaObject::Connection tick_;
};
