#pragma once
// A map listener that knows whether an object lies at a client pixel, what its hint is, and can
// take a click on it. The object-click function asks the clickable layers among the listeners,
// the last registered first. A clickable layer owns nothing, its delegate included.

#include "map/window/MapEvents.h"

#include <QString>

class ClickableLayer : public MapEventListener {
public:
    virtual bool IsHit(int x, int y) = 0;
    // Default: an empty hint, answered by IsHit.
    virtual bool GetHint(int x, int y, QString& hint);
    // True when the click was taken.
    virtual bool Click(int x, int y) = 0;
    // GetHint / Click at the event's position, truncated to whole pixels.
    virtual bool HintAtEvent(const MapEventInfo& event, QString& hint);
    virtual bool ClickAtEvent(const MapEventInfo& event);
};

// A layer that only needs to say what its hint is: a hit is an object with a hint.
class ClickableLayerWithHint : public ClickableLayer {
public:
    bool IsHit(int x, int y) override;
    bool GetHint(int x, int y, QString& hint) override;
    bool Click(int x, int y) override;
};
