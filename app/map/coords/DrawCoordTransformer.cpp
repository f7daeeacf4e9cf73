/*
 * Supplies the conversions behind the drawing transformers, through the engine, a map window or a
 * map event, and works out pixel size and map scale from them. GetPixelSize measures the ground
 * through whichever transformer it is given, and MapScaleOfEvent divides that by the physical size
 * of a pixel on the event's device.
 */
#include "DrawCoordTransformer.h"

#include "Coords.h"
#include "map/window/MapEvents.h"
#include "map/window/VaskWindow.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "platform/DeviceContext.h"

#include <cmath>

namespace {

double PixelMetres(int dpi) {
    // One inch is 0.0254 m, so 96 dpi gives about 0.000265 m. Zero stands for an unknown size,
    // which MapScaleOfEvent tests before dividing.
    return dpi == 0 ? 0.0 : 0.0254 / dpi;
}

} // namespace

namespace DrawCoordTransformer {

bool BaseDCT::Transform(const Coord& from, Coord& to) {
    return VSK_TransformCoords(&from, &to);
}

BaseDCT::~BaseDCT() {
    destroyDispatcher.Dispatch(this);
}

bool VaskWindowDCT::Transform(const Coord& from, Coord& to) {
    return window_ && window_->TransformCoords(from, to);
}

VaskWindowAutoDCT::VaskWindowAutoDCT(TVaskWindow* window)
    : VaskWindowDCT(window, nullptr), ownCanvas_(window ? window->Canvas() : nullptr) {
    // The base is constructed before ownCanvas_ exists, so it starts with null and gets the
    // pointer here.
    canvas_ = ownCanvas_.get();
}

VaskWindowAutoDCT::~VaskWindowAutoDCT() {
    // The base destructor still dispatches to subscribers after this one, so the borrowed pointer
    // is cleared before its canvas goes.
    canvas_ = nullptr;
    ownCanvas_.reset();
}

MapWindowAutoDCT::MapWindowAutoDCT()
    : VaskWindowAutoDCT(CoordTransform::MapWindowCT::Shared().GetWindow()) {}

MapEventDCT::MapEventDCT(const MapEventInfo& event) : BaseDCT(event.canvas), event_(event) {}

bool MapEventDCT::Transform(const Coord& from, Coord& to) {
    return event_.TransformCoords(from, to);
}

bool MapEventDCT::IsPrinting() const {
    return !event_.IsScreen();
}

double MapEventDCT::GetDeviceScale() const {
    return event_.DeviceScale();
}

bool GetPixelSize(BaseDCT& transformer, double& size) {
    // Zone 0 lets the engine pick the zone of the first point; the second uses the same one.
    Coord first{VSK_KIND_GK, 0, 0, 0};
    if (!transformer.Transform(Coord{VSK_KIND_CLIENTPIXEL, 0, 0, 0}, first))
        return false;
    Coord second{VSK_KIND_GK, first.context, 0, 0};
    if (!transformer.Transform(Coord{VSK_KIND_CLIENTPIXEL, 0, 1, 1}, second))
        return false;
    const double dx = second.x - first.x;
    const double dy = second.y - first.y;
    // The step from (0, 0) to (1, 1) is a pixel's diagonal, hence the division by 2 under the
    // root: dx = 5 and dy = -5 give sqrt(50 / 2) = 5 m. Using the length keeps the result right
    // when the grid is turned against the screen.
    size = std::sqrt((dx * dx + dy * dy) / 2);
    return true;
}

} // namespace DrawCoordTransformer

double DevicePixelSizeMetres(const Platform::DeviceContext& device) {
    return PixelMetres(device.Caps().dpiX);
}

double MapScaleOfEvent(const MapEventInfo& event) {
    DrawCoordTransformer::MapEventDCT transformer(event);
    double pixelSize = 0;
    if (!DrawCoordTransformer::GetPixelSize(transformer, pixelSize))
        return 0;
    double devicePixel = 0;
    if (event.canvas) {
        devicePixel = DevicePixelSizeMetres(*event.canvas);
    } else {
        const Modul::Basis* basis = Modul::Basis::Instance();
        const TMainWindow* mainWindow = basis ? basis->MainWindow() : nullptr;
        if (mainWindow)
            devicePixel = PixelMetres(mainWindow->logicalDpiX());
    }
    // A pixel covering 2.646 m on a 96 dpi device gives a scale of about 1 : 10000.
    return devicePixel == 0 ? 0.0 : pixelSize / devicePixel;
}
