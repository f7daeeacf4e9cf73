#pragma once
// The paint event of the map listeners on a printed page: the canvas is the printer, the client
// rectangle is the page's box, and device pixels are pixels of the print copy shifted by the
// print rectangle's place in the box. It is no screen, so drawing transformers report printing.

#include "map/window/MapEvents.h"

class MapAreaPrintEventInfo : public MapEventInfo {
public:
    // The box and the print rectangle are printer pixels and pixels of the print copy.
    MapAreaPrintEventInfo(Platform::DeviceContext& canvas, const QRect& box, VSK_MapHandle printMap,
                          const QRect& printRect);

    QRect GetClientRect() const override { return box_; }
    // Pixel kinds without context are the print: device pixels (client pixels) lie at the
    // print copy's pixels less the rectangle's offset in the box.
    bool TransformCoords(const Coord& from, Coord& to) const override;
    bool IsScreen() const override { return false; }

private:
    QRect box_;
    VSK_MapHandle map_;
    QRect rect_;
};
