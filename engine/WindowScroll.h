#pragma once
// The scrolling of an engine map window, per axis: the scroll range (the part of the zoomed map
// that does not fit), the position the scroll bar shows and the origin the window has applied.
// Scroll bars take at most 32,767 steps, so a larger range is shown divided by 2^shift.

#include <QPoint>
#include <QSize>

namespace Engine {

// Scroll codes of a scroll-bar message.
enum class ScrollCode {
    LineBack = 0,
    LineForward = 1,
    PageBack = 2,
    PageForward = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    ToStart = 6,
    ToEnd = 7,
    End = 8,
};

struct ScrollAxis {
    int range = 0;
    int shift = 0;
    int position = 0;
    int applied = 0;

    // Sets the range and its shift; a position beyond the range is set to it and applied.
    void SetRange(int newRange);
    // The scroll bar's maximum and position: the range and position shifted right (0 for no
    // range).
    int BarMaximum() const;
    int BarPosition() const { return position >> shift; }
    // Carries out one scroll code with the given client extent (line 16 pixels, page 3/4 of the
    // extent); the origin follows at the end of a scroll action. Answers whether it was applied.
    bool Scroll(ScrollCode code, int thumb, int clientExtent);
    // Sets and applies an origin, limited to 0 .. range.
    void MoveTo(int origin);
};

// Fits scroll bars to a zoomed map: a bar that is allowed and needed takes its thickness off the
// client area, which may make the other bar needed. Answers the ranges and the client size left.
struct ScrollFit {
    int rangeX = 0;
    int rangeY = 0;
    QSize client;
};
ScrollFit FitScrollBars(QSize map, QSize client, bool horizontalAllowed, bool verticalAllowed,
                        int horizontalBarHeight, int verticalBarWidth);

// Anchor bits of a window position: 0x4 horizontal centre, 0x8 right edge (neither: left);
// 0x1 vertical centre, 0x2 bottom edge (neither: top). The offset of the anchor in the client.
QPoint AnchorOffset(int anchor, QSize client);

// The origin per axis that puts `centre`, the map pixel at the window's centre before the zoom
// changed from `oldZoom` to `newZoom`, at the centre of the client extent again, limited to
// 0 .. range.
int OriginAfterZoom(int centre, int clientExtent, double oldZoom, double newZoom, int range);

} // namespace Engine
