#pragma once
// The GPS position on the map: a ring with a cross drawn by the live painting, and the map
// recentred when the position nears the edge.

#include "map/window/DynaPaint.h"

#include "platform/WinTypes.h"

// The GPS marker's colour at the start: clLime.
inline constexpr COLORREF kGpsDefaultColor = 0x0000FF00;

class DynaGPSPainter : public DynaPainter {
public:
    explicit DynaGPSPainter(COLORREF color = kGpsDefaultColor) : color_(color) {}

    // Takes the position; while visible, recentres the map by the strategy and repaints the live
    // layer when the marker's pixel changed.
    void SetPosition(const Coord& position);
    void SetVisible(bool visible);
    // -1 (off) or 0 (keep within 16 pixels of the centre) to 255 (up to 16 pixels from the
    // edge); other values are ignored.
    void SetCenterStrategy(int strategy);
    void SetColor(COLORREF color);
    COLORREF Color() const { return color_; }
    bool Visible() const { return visible_; }
    int CenterStrategy() const { return strategy_; }

    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override;

    // Draws the ring and the cross of width 3 around the pixel; the rectangle drawn into.
    static QRect DrawMarker(Platform::DeviceContext& canvas, const QPoint& at, COLORREF color);

    // Whether a point `offset` pixels from the centre of a client area of `size` pixels (one
    // axis) stays inside by the strategy.
    static bool Inside(int strategy, int size, int offset);

private:
    // The position in client pixels of the map control, rounded; false when it cannot be had.
    bool PixelPosition(QPoint& pixel) const;

    Coord position_{0, 0, 0, 0};
    QPoint lastPixel_{INT32_MIN, INT32_MIN};
    bool visible_ = false;
    int strategy_ = -1;
    COLORREF color_;
};
