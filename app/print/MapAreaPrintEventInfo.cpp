/*
 * Lets map listeners draw on a printer canvas by converting coordinates for them. TransformCoords
 * turns pixels without context into pixels of the print copy, calls the library, and reverses the
 * step on the result.
 */
#include "MapAreaPrintEventInfo.h"

namespace {

constexpr DWORD kFlagBits = VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP;

bool IsPixelKindOfThePrint(const Coord& c) {
    // A nonzero context means the coordinate already names its map, so it goes to the library
    // unchanged.
    return c.kind >= VSK_KIND_MAPPIXEL && c.context == 0;
}

bool IsClientPixel(DWORD kind) {
    return (kind & ~kFlagBits) == VSK_KIND_CLIENTPIXEL;
}

} // namespace

MapAreaPrintEventInfo::MapAreaPrintEventInfo(Platform::DeviceContext& dc, const QRect& box,
                                             VSK_MapHandle printMap, const QRect& printRect)
    : box_(box), map_(printMap), rect_(printRect) {
    handler = Handler::Paint;
    canvas = &dc;
}

bool MapAreaPrintEventInfo::TransformCoords(const Coord& from, Coord& to) const {
    // The device pixel that shows a copy pixel: copy pixel - (rect left - box left).
    const double dx = rect_.left() - box_.left();
    const double dy = rect_.top() - box_.top();
    Coord source = from;
    if (IsPixelKindOfThePrint(from)) {
        // With dx 20, client x 5 becomes copy pixel 25; the subtraction below turns 25 back into
        // 5.
        if (IsClientPixel(from.kind)) {
            source.x += dx;
            source.y += dy;
        }
        source.kind = VSK_KIND_MAPPIXEL | (from.kind & kFlagBits);
        source.context = map_;
    }
    if (!IsPixelKindOfThePrint(to))
        return VSK_TransformCoordsEx(&source, &to) == TALVORA_S_OK;
    Coord pixel{VSK_KIND_MAPPIXEL | (to.kind & kFlagBits), map_, 0, 0};
    if (VSK_TransformCoordsEx(&source, &pixel) != TALVORA_S_OK)
        return false;
    // Only x and y are written, so the caller's kind and context survive.
    to.x = pixel.x;
    to.y = pixel.y;
    if (IsClientPixel(to.kind)) {
        to.x -= dx;
        to.y -= dy;
    }
    return true;
}
