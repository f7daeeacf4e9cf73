#pragma once
// A map function whose input is either a click or a rectangle dragged with the left button. The
// input runs from the press to the next release; while the rectangle is big enough it is shown
// as an inverted frame on the map.

#include "map/window/MapFunction.h"

#include <QPoint>
#include <QPointer>

class TVaskWindow;

class PointRectFunction : public MapFunction {
public:
    enum State { kPoint = 0, kRect = 1, kNoResult = 2 };

    void OnButtonDown(MapEventInfo& event) override;
    void OnMouseMove(MapEventInfo& event) override;
    void OnButtonUp(MapEventInfo& event) override;

    // Both sides, taken without sign, at least 3 pixels.
    virtual bool IsRectBigEnough(const QPoint& start, const QPoint& end) const;
    // Whether a dragged rectangle is taken at all.
    virtual bool AcceptRect() { return true; }
    virtual void OnPoint() {}
    virtual void OnClick(bool doubleClick);
    virtual void OnRect() {}

    // The input in client pixels: where the press was and where the mouse is.
    QPoint Start() const { return start_; }
    QPoint End() const { return end_; }
    bool InputRunning() const { return !window_.isNull(); }

private:
    // The event's position truncated to 16 bits and clamped to the bounds; false when clamped.
    bool Clamp(const MapEventInfo& event, QPoint& at) const;
    void Update(const MapEventInfo& event, bool draw);
    void DrawFrame();
    void EndInput();

    QPointer<TVaskWindow> window_; // set while an input runs
    QPoint limit_;                 // the largest x and y an input point may have
    QPoint start_;
    QPoint end_;
    State state_ = kNoResult;
};
