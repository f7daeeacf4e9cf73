/*
 * Default answers that let a layer implement only part of the interface. ClickableLayer derives
 * its hint answer from IsHit, while ClickableLayerWithHint derives IsHit from GetHint.
 */
#include "ClickableLayer.h"

bool ClickableLayer::GetHint(int x, int y, QString& hint) {
    hint.clear();
    return IsHit(x, y);
}

bool ClickableLayer::HintAtEvent(const MapEventInfo& event, QString& hint) {
    return GetHint(int(event.position.x), int(event.position.y), hint);
}

bool ClickableLayer::ClickAtEvent(const MapEventInfo& event) {
    return Click(int(event.position.x), int(event.position.y));
}

bool ClickableLayerWithHint::IsHit(int x, int y) {
    QString scratch;
    return GetHint(x, y, scratch);
}

// Until a subclass overrides this, IsHit is false everywhere too.
bool ClickableLayerWithHint::GetHint(int, int, QString&) {
    return false;
}

bool ClickableLayerWithHint::Click(int, int) {
    return false;
}
