/*
 * Keeps the latest GPS position and draws it as a marker when the live layer is painted.
 * SetPosition stores the position, moves the map if the marker has left the allowed zone around
 * the centre, and asks for a repaint; Paint later does the drawing and records the pixel used.
 * That recorded pixel lets SetPosition skip repaints that would change nothing.
 */
#include "DynaGPSPainter.h"

#include "map/window/MapWindowInterface.h"

#include "platform/DeviceContext.h"

#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFarAway = 32000;

} // namespace

bool DynaGPSPainter::Inside(int strategy, int size, int offset) {
    const int centre = size / 2;
    const int k = 255 - strategy;
    // The allowed distance runs linearly from 16 pixels at strategy 0 to centre - 16 at 255, with
    // both sides multiplied by 255 to stay in integers. For size 400 and strategy 128 it is 127 *
    // 16 + 184 * 128 = 25584, so offset 100 (25500) is inside and 101 (25755) is not. Up to a
    // centre of 31 the limit is 16 throughout.
    return k * 16 + (centre > 31 ? centre - 16 : 16) * strategy >= std::abs(offset) * 255;
}

bool DynaGPSPainter::PixelPosition(QPoint& pixel) const {
    Interface::MapWindow* map = Interface::GetMapWindow();
    if (!map || position_.kind == 0)
        return false;
    Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    // The bound of 1e9 keeps the casts to int below within range.
    if (!map->TransformCoords(position_, client) || !std::isfinite(client.x) ||
        !std::isfinite(client.y) || std::abs(client.x) > 1e9 || std::abs(client.y) > 1e9)
        return false;
    pixel = QPoint(static_cast<int>(std::floor(client.x + 0.5)),
                   static_cast<int>(std::floor(client.y + 0.5)));
    return true;
}

void DynaGPSPainter::SetPosition(const Coord& position) {
    // Stored even while hidden, so that SetVisible can show the latest position at once.
    position_ = position;
    if (!visible_)
        return;
    QPoint pixel;
    if (!PixelPosition(pixel))
        return;
    Interface::MapWindow* map = Interface::GetMapWindow();
    if (strategy_ >= 0 && map && map->GetMapControl()) {
        const QSize size = map->GetMapControl()->size();
        if (!Inside(strategy_, size.width(), pixel.x() - size.width() / 2) ||
            !Inside(strategy_, size.height(), pixel.y() - size.height() / 2)) {
            map->SetCenter(position_, true);
            // The map has moved under the position, so the pixel from before is out of date.
            PixelPosition(pixel);
        }
    }
    if (pixel != lastPixel_)
        DynaPaintManager::Repaint();
}

void DynaGPSPainter::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    DynaPaintManager::Repaint();
}

void DynaGPSPainter::SetCenterStrategy(int strategy) {
    if (strategy >= -1 && strategy <= 255)
        strategy_ = strategy;
}

void DynaGPSPainter::SetColor(COLORREF color) {
    if (color == color_)
        return;
    color_ = color;
    DynaPaintManager::Repaint();
}

void DynaGPSPainter::Paint(TVaskWindow& window, Platform::DeviceContext& canvas) {
    if (!visible_ || position_.kind == 0)
        return;
    Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!window.TransformCoords(position_, client) || !std::isfinite(client.x) ||
        !std::isfinite(client.y) || std::abs(client.x) > kFarAway || std::abs(client.y) > kFarAway)
        return;
    const int x = static_cast<int>(std::floor(client.x + 0.5));
    const int y = static_cast<int>(std::floor(client.y + 0.5));
    lastPixel_ = QPoint(x, y);
    DynaPaintManager::Invalidate(window, DrawMarker(canvas, lastPixel_, color_));
}

QRect DynaGPSPainter::DrawMarker(Platform::DeviceContext& canvas, const QPoint& at,
                                 COLORREF color) {
    const int x = at.x(), y = at.y();
    canvas.SetBrush({Platform::BrushStyle::Null, 0});
    canvas.SetPen({Platform::PenStyle::Solid, 3, color});
    canvas.Ellipse(QRect(QPoint(x - 8, y - 8), QPoint(x + 8, y + 8)));
    canvas.MoveTo(x - 8, y);
    canvas.LineTo(x + 8, y);
    canvas.MoveTo(x, y - 8);
    canvas.LineTo(x, y + 8);
    // Two pixels beyond the ring on each side, to take in the outer half of the 3 pixel pen.
    return QRect(QPoint(x - 10, y - 10), QPoint(x + 10, y + 10));
}
