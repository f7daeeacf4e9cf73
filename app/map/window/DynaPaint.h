#pragma once
// Live painting over the main map window. Marks that change often while the map stays (the GPS
// position, the animated trail position, a marker that blinks up after a jump) are drawn by live
// painters on a second buffer over a copy of the painted map, so that a change costs two copies
// of the marks' rectangles instead of a map redraw.
//
// While a live painter is registered, a window paint draws the map into the static buffer; a
// live repaint (DynaPaintManager::Repaint, and the end of every window paint) copies the area
// painted live last time from the static to the live buffer, lets the painters draw on the live
// buffer, copies the old and new marks' area into the window's backing image and shows it at once
// (TVaskWindow::ShowNow). With no painter registered the window paints as without this layer.
//
// The window knows nothing of this layer: it calls the links of its paint chain through its own
// interface TVaskWindow::TPaintStrategy, which DynaPaintStrategy implements.

#include "VaskWindow.h"

#include <QImage>
#include <QRect>

#include <memory>

namespace Platform {
class DeviceContext;
class ImageDeviceContext;
} // namespace Platform

// One live mark. Not owned by the manager.
class DynaPainter {
public:
    virtual ~DynaPainter() = default;
    // Draws the mark on the canvas (the live buffer, in client pixels of the window) and reports
    // every rectangle drawn into through DynaPaintManager::Invalidate.
    virtual void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) = 0;
};

// The link in front of the map window's paint chain that keeps the painted map and the live
// marks in two buffers. Owned by the window's chain.
class DynaPaintStrategy : public TVaskWindow::TPaintStrategy {
public:
    explicit DynaPaintStrategy(TVaskWindow& window);
    ~DynaPaintStrategy() override;

    Platform::DeviceContext* BeginStaticPaint(TVaskWindow& window,
                                              TVaskWindow::PaintStruct& ps) override;
    void EndStaticPaint(TVaskWindow& window, TVaskWindow::PaintStruct& ps) override;
    void DynamicPaintAll(TVaskWindow& window) override;
    // Without live painters this link hands every paint on.
    bool DrawsAsDefault() const override;

    TVaskWindow& Window() const { return window_; }
    // Adds a rectangle (client pixels) to the one being collected; an empty one counts as
    // absent.
    void AddDirty(const QRect& rect);

private:
    TVaskWindow& window_;
    bool passThrough_ = true;
    QImage static_;
    QImage live_;
    std::unique_ptr<Platform::ImageDeviceContext> staticCanvas_;
    QRect liveArea_;
    QRect dirty_;
};

// The one live-painting strategy (on the main map window) and the process-wide ordered list of
// live painters.
class DynaPaintManager {
public:
    // Puts the strategy in front of the window's chain, unless one is installed already. The
    // window owns it; when the window goes, the manager forgets it.
    static void Install(TVaskWindow& window);
    static void Register(DynaPainter* painter);
    // Removes the first entry equal to the painter.
    static void Unregister(DynaPainter* painter);
    // A live repaint now; nothing before Install.
    static void Repaint();
    // Adds a rectangle a painter drew into (client pixels); only its part inside the client area
    // counts. Nothing before Install.
    static void Invalidate(TVaskWindow& window, const QRect& rect);

    // The installed strategy, null before Install or after its window went.
    static DynaPaintStrategy* Strategy();
    static bool HasPainters();

private:
    friend class DynaPaintStrategy;
    static void Forget(DynaPaintStrategy* strategy);
    static void PaintAll(TVaskWindow& window, Platform::DeviceContext& canvas);
};
