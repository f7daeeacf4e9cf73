#pragma once
// Drawing coordinate transformers: they turn world coordinates into device pixels of one canvas
// (kind VSK_KIND_CLIENTPIXEL, context 0) and tell painters whether they draw on paper and how
// large a device pixel is compared with a screen pixel. Map events painted on the screen and on
// the printer both reach painters through a MapEventDCT.

#include "engine/vaskview32.h"
#include "frame/NotifyEvent.h"

#include <memory>

class MapEventInfo;
class TVaskWindow;
namespace Platform {
class DeviceContext;
}

namespace DrawCoordTransformer {

// Converts through the engine alone.
class BaseDCT {
public:
    // The canvas is borrowed; painters draw on it.
    explicit BaseDCT(Platform::DeviceContext* canvas) : canvas_(canvas) {}
    BaseDCT(const BaseDCT&) = delete;
    BaseDCT& operator=(const BaseDCT&) = delete;

    // Converts `from` into the system of `to`; true only on plain success.
    virtual bool Transform(const Coord& from, Coord& to);
    virtual bool IsPrinting() const { return false; }
    // Device pixels per screen-sized pixel; painters multiply pen widths and symbol sizes by it.
    virtual double GetDeviceScale() const { return 1.0; }
    // Dispatches the destroy dispatcher with the transformer's address first; by then only the
    // address is of use, as a key.
    virtual ~BaseDCT();

    Platform::DeviceContext* Canvas() const { return canvas_; }

    // Called with the transformer when it is destroyed; caches keyed by transformer subscribe.
    NotifyEvent::Dispatcher destroyDispatcher;

protected:
    Platform::DeviceContext* canvas_;
};

// Converts through a map control; both are borrowed.
class VaskWindowDCT : public BaseDCT {
public:
    VaskWindowDCT(TVaskWindow* window, Platform::DeviceContext* canvas)
        : BaseDCT(canvas), window_(window) {}
    bool Transform(const Coord& from, Coord& to) override;
    TVaskWindow* Window() const { return window_; }

private:
    TVaskWindow* window_;
};

// Draws onto a map control outside a paint, through a canvas of its own on the window's backing
// image; nothing to draw on without a window.
class VaskWindowAutoDCT : public VaskWindowDCT {
public:
    explicit VaskWindowAutoDCT(TVaskWindow* window);
    ~VaskWindowAutoDCT() override;

private:
    std::unique_ptr<Platform::DeviceContext> ownCanvas_;
};

// VaskWindowAutoDCT on the main map window.
class MapWindowAutoDCT : public VaskWindowAutoDCT {
public:
    MapWindowAutoDCT();
};

// Draws for one map event (borrowed, and outlived by it) on the event's canvas.
class MapEventDCT : public BaseDCT {
public:
    explicit MapEventDCT(const MapEventInfo& event);
    bool Transform(const Coord& from, Coord& to) override;
    bool IsPrinting() const override;
    double GetDeviceScale() const override;

private:
    const MapEventInfo& event_;
};

// The ground size in metres of one device pixel of the transformer, from the Gauss-Krueger
// points of the device pixels (0, 0) and (1, 1); false when a conversion fails.
bool GetPixelSize(BaseDCT& transformer, double& size);

} // namespace DrawCoordTransformer

// 0.0254 divided by the device's horizontal pixels per inch; 0 when the device reports 0.
double DevicePixelSizeMetres(const Platform::DeviceContext& device);

// The scale denominator of the map as the event's device shows it: the ground size of a device
// pixel over its size on the device (without a canvas, the main window's screen). 0 when it
// cannot be worked out.
double MapScaleOfEvent(const MapEventInfo& event);
