/*
 * Works out how far a zoomed map can scroll in its window and where its origin lies. FitScrollBars
 * gives the range per axis, SetRange stores it, and Scroll or MoveTo then moves within it, so the
 * range must be set first. Scroll changes only the shown position until an End code applies it,
 * while MoveTo applies at once.
 */
#include "WindowScroll.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr int kLineStep = 16;
constexpr int kBarLimit = 32766;
} // namespace

void ScrollAxis::SetRange(int newRange) {
    range = std::max(newRange, 0);
    shift = 0;
    // Finds the smallest shift that keeps BarMaximum within 32,767. A range of 100,000 gives
    // 99,999, 49,999, then 24,999: shift 2 and maximum 25,000.
    while (range > 0 && ((range - 1) >> shift) > kBarLimit)
        ++shift;
    if (position > range) {
        position = range;
        applied = range;
    }
}

int ScrollAxis::BarMaximum() const {
    return range == 0 ? 0 : ((range - 1) >> shift) + 1;
}

bool ScrollAxis::Scroll(ScrollCode code, int thumb, int clientExtent) {
    const int page = clientExtent * 3 / 4;
    bool apply = false;
    switch (code) {
    case ScrollCode::LineBack:
        position = position <= kLineStep ? 0 : position - kLineStep;
        break;
    case ScrollCode::LineForward:
        position += kLineStep;
        break;
    case ScrollCode::PageBack:
        position = position < page ? 0 : position - page;
        break;
    case ScrollCode::PageForward:
        position += page;
        break;
    case ScrollCode::ThumbPosition:
        // The thumb counts bar steps, so it is scaled back to pixels; with shift 2 it lands on
        // multiples of 4.
        position = thumb << shift;
        break;
    case ScrollCode::ThumbTrack:
        break;
    case ScrollCode::ToStart:
        position = 0;
        break;
    case ScrollCode::ToEnd:
        position = range;
        break;
    case ScrollCode::End:
        apply = true;
        break;
    }
    position = std::clamp(position, 0, range);
    if (apply)
        applied = position;
    return apply;
}

void ScrollAxis::MoveTo(int origin) {
    position = std::clamp(origin, 0, range);
    applied = position;
}

ScrollFit FitScrollBars(QSize map, QSize client, bool horizontalAllowed, bool verticalAllowed,
                        int horizontalBarHeight, int verticalBarWidth) {
    ScrollFit fit{0, 0, client};
    bool horizontalCounted = false;
    bool verticalCounted = false;
    for (bool added = true; added;) {
        added = false;
        if (map.width() > fit.client.width()) {
            fit.rangeX = map.width() - fit.client.width();
            if (horizontalAllowed && !horizontalCounted) {
                horizontalCounted = true;
                fit.client.setHeight(fit.client.height() - horizontalBarHeight);
            }
        }
        if (map.height() > fit.client.height()) {
            fit.rangeY = map.height() - fit.client.height();
            if (verticalAllowed && !verticalCounted) {
                verticalCounted = true;
                fit.client.setWidth(fit.client.width() - verticalBarWidth);
                // Only the vertical bar asks for another pass, because the width was tested before
                // it. Map 790 x 700 in client 800 x 600 with bars of 16: the width first fits,
                // then 784 is too narrow, giving ranges 6 and 116.
                added = true;
            }
        }
    }
    return fit;
}

QPoint AnchorOffset(int anchor, QSize client) {
    // The centre bit wins when both bits of an axis are set.
    const int x = anchor & 0x4 ? client.width() / 2 : anchor & 0x8 ? client.width() : 0;
    const int y = anchor & 0x1 ? client.height() / 2 : anchor & 0x2 ? client.height() : 0;
    return {x, y};
}

int OriginAfterZoom(int centre, int clientExtent, double oldZoom, double newZoom, int range) {
    const int moved =
        static_cast<int>(std::floor(centre / oldZoom * newZoom + 0.5)) - clientExtent / 2;
    // A negative range counts as 0, since std::clamp needs ordered limits. Centre 500 from zoom 1
    // to 2 with extent 400 gives 1000 - 200 = 800.
    return std::clamp(moved, 0, std::max(range, 0));
}

} // namespace Engine
