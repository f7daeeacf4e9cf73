#pragma once
// A rectangular map area chosen by the user: four corners kept in the world system of the map
// they came from, so that the area stays in place when the map is zoomed or another map of the
// same region is shown. Users of an area (the print area, the handheld export's cut-out) show and
// change it through a strategy and the shared selection function.

#include "Quadrangle.h"

#include "frame/NotifyEvent.h"

namespace AreaSelection {

class Area {
public:
    Area() = default;
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;
    virtual ~Area() = default;

    // Both are dispatched with the area as event data.
    NotifyEvent::Dispatcher changeDispatcher;
    NotifyEvent::Dispatcher visibilityDispatcher;

    bool IsVisible() const { return visible_; }
    // Dispatches the visibility dispatcher when the flag changes.
    void SetVisible(bool visible);

    const Quadrangle& Corners() const { return corners_; }
    bool IsEmpty() const { return corners_.IsEmpty(); }
    // Empties a non-empty area and dispatches the change dispatcher.
    void Clear();
    // Stores the corners converted into their world system, makes the area visible and
    // dispatches the change dispatcher; false, with the area unchanged, when a corner cannot be
    // converted.
    bool SetCorners(const Quadrangle& corners);

private:
    bool visible_ = true;
    Quadrangle corners_;
};

} // namespace AreaSelection
