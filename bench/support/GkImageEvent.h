#pragma once
// A paint event onto an image for the layers' benchmarks: Gauss-Krueger metres and client pixels
// both ways, north up, at a fixed scale, so a layer converts and draws as it does on the map.

#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace BenchSupport {

// The ground at the client's top-left corner, the metres a pixel stands for and the client size.
struct GkPlacement {
    double east;
    double north;
    double metresPerPixel;
    QSize client;
};

class GkImageEvent : public MapEventInfo {
public:
    GkImageEvent(QImage& image, const GkPlacement& placement) : dc_(image), at_(placement) {
        handler = Handler::Paint;
        canvas = &dc_;
    }
    QRect GetClientRect() const override { return QRect(QPoint(0, 0), at_.client); }
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind == VSK_KIND_CLIENTPIXEL)
            to = Coord{VSK_KIND_GK, to.context, at_.north - from.y * at_.metresPerPixel,
                       at_.east + from.x * at_.metresPerPixel};
        else
            to = Coord{VSK_KIND_CLIENTPIXEL, 0, (from.y - at_.east) / at_.metresPerPixel,
                       (at_.north - from.x) / at_.metresPerPixel};
        return true;
    }

private:
    Platform::ImageDeviceContext dc_;
    GkPlacement at_;
};

} // namespace BenchSupport
