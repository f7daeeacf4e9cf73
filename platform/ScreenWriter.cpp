/*
 * Copies a rectangle of an image into the X window that shows a widget, or refuses before any
 * pixel is sent. WriteToScreen checks the image and the windows, finds the native window, lets
 * Uncovered move the target into that window's coordinates and hands over to Put. Put keeps the
 * last window's properties, a graphics context and a row buffer between calls, so repeated writes
 * to one window query its visual once. Built without XCB, writing answers false and sending does
 * nothing.
 */
#include "ScreenWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#ifdef TALVORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <vector>
#endif

namespace Platform {

namespace {

#ifdef TALVORA_HAVE_XCB

// The widget whose native window shows the widget.
QWidget* NativeOf(QWidget& widget) {
    // internalWinId() only looks; winId() would create a native window for a widget that has none.
    // The result is null when no parent is native.
    return widget.isWindow() || widget.internalWinId() ? &widget : widget.nativeParentWidget();
}

// Whether the rectangle (in the widget's coordinates) lies inside the widget and its parents up
// to the native one, and under no other widget drawn into the same native window: a child of the
// widget, or a sibling stacked above it or above one of its parents. Answers the rectangle in the
// native widget's coordinates.
bool Uncovered(const QWidget& widget, const QWidget& native, QRect& rect) {
    // `r` must be in the coordinates of the object's parent, because geometry() is. Child objects
    // that are windows of their own do not count, as they are not drawn into this one.
    const auto covers = [](const QObject* object, const QRect& r) {
        if (!object->isWidgetType())
            return false;
        const auto* other = static_cast<const QWidget*>(object);
        return !other->isWindow() && other->isVisible() && other->geometry().intersects(r);
    };
    for (const QObject* child : widget.children())
        if (covers(child, rect))
            return false;
    // Climbs one parent at a time, with `rect` in w's coordinates at the top of each round. A
    // rectangle at (2, 3) in a widget at (10, 20) continues as (12, 23) in the parent, which is
    // the system the siblings' geometry uses.
    for (const QWidget* w = &widget; w != &native; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent || !w->rect().contains(rect))
            return false;
        rect.translate(w->pos());
        const QObjectList& siblings = parent->children();
        // Qt keeps child widgets in stacking order, so only those after `w` in the list can lie
        // over it.
        const auto above = std::find(siblings.begin(), siblings.end(), w);
        if (above == siblings.end())
            return false;
        for (auto s = above + 1; s != siblings.end(); ++s)
            if (covers(*s, rect))
                return false;
    }
    return native.rect().contains(rect);
}

// What is known of the last window written to: whether it takes the image's bytes as they are
// (a true-colour visual of 8 bits per channel in 32-bit pixels, in the host's byte order), and
// a graphics context of its depth. Asked of the server once per window.
struct XWindowInfo {
    xcb_window_t window = 0;
    bool usable = false;
    uint8_t depth = 0;
    xcb_gcontext_t gc = 0;
    // A context works only with drawables of the depth it was made for, so its depth is kept apart
    // from that of the current window.
    uint8_t gcDepth = 0;
};

bool TakesRgb32(xcb_connection_t* connection, xcb_window_t window, uint8_t& depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order !=
        (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return false;
    const xcb_visualid_t visual = attributes->visual;
    // xcb hands replies over as malloc'ed memory that the caller frees; the visual is copied out
    // first.
    std::free(attributes);
    bool found = false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem && !found;
         xcb_screen_next(&screen))
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem && !found;
             xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual) {
                    found = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                            v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                            v.data->blue_mask == 0xff;
                    depth = d.data->depth;
                    break;
                }
    if (!found)
        return false;
    // Depth alone does not tell the storage size: pixels of depth 24 may take 24 or 32 bits. The
    // server's format list decides, and only 32 matches the image's rows.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            return f.data->bits_per_pixel == 32;
    return false;
}

bool Put(xcb_connection_t* connection, xcb_window_t window, const QImage& image,
         const QRect& source, const QPoint& at) {
    static XWindowInfo info;
    // A window found unusable is remembered too, so later calls for it fail without another round
    // trip.
    if (info.window != window) {
        info.window = window;
        info.usable = TakesRgb32(connection, window, info.depth);
    }
    if (!info.usable)
        return false;
    // The context outlives a change of window and is made anew only when the depth differs; 0
    // means none exists yet.
    if (info.gc == 0 || info.gcDepth != info.depth) {
        if (info.gc != 0)
            xcb_free_gc(connection, info.gc);
        info.gc = xcb_generate_id(connection);
        const uint32_t noExposures = 0;
        xcb_create_gc(connection, info.gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        info.gcDepth = info.depth;
    }
    // Rows without padding, in bands that fit one request.
    const size_t rowBytes = size_t(source.width()) * 4;
    // The request limit counts units of four bytes and includes the header. With 65535 units and a
    // 24-byte header, 262116 bytes remain; a source 1000 pixels wide needs 4000 per row, so a band
    // holds 65 rows.
    const size_t maxBytes =
        size_t(xcb_get_maximum_request_length(connection)) * 4 - sizeof(xcb_put_image_request_t);
    const int bandRows = int(std::min<size_t>(size_t(source.height()), maxBytes / rowBytes));
    if (bandRows < 1)
        return false;
    static std::vector<uint8_t> band;
    band.resize(rowBytes * size_t(bandRows));
    // The last band takes what is left: 150 rows in bands of 65 go out as 65, 65 and 20.
    for (int top = 0; top < source.height(); top += bandRows) {
        const int rows = std::min(bandRows, source.height() - top);
        // Each row is copied separately because the image's rows also hold the pixels left and
        // right of `source`.
        for (int y = 0; y < rows; ++y)
            std::memcpy(band.data() + size_t(y) * rowBytes,
                        image.constScanLine(source.top() + top + y) + size_t(source.left()) * 4,
                        rowBytes);
        // xcb has taken the bytes when this returns, so the next round may overwrite `band`.
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, info.gc,
                      uint16_t(source.width()), uint16_t(rows), int16_t(at.x()),
                      int16_t(at.y() + top), 0, info.depth, uint32_t(rowBytes * size_t(rows)),
                      band.data());
    }
    xcb_flush(connection);
    return true;
}

#endif

} // namespace

bool WriteToScreen(QWidget& widget, const QImage& image, const QRect& source, const QPoint& at) {
#ifdef TALVORA_HAVE_XCB
    // Put copies raw four-byte pixels without bounds checks, so the format and the rectangle must
    // be settled here.
    if (image.format() != QImage::Format_RGB32 || !image.rect().contains(source) ||
        source.isEmpty() || !widget.isVisible())
        return false;
    QWidget* native = NativeOf(widget);
    QWindow* handle = native ? native->windowHandle() : nullptr;
    QWindow* top = widget.window()->windowHandle();
    // With a device pixel ratio other than 1, widget coordinates would no longer be the window's
    // pixels.
    if (!handle || !top || !handle->isExposed() || !top->isExposed() ||
        handle->devicePixelRatio() != 1.0)
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    QRect target(at, source.size());
    // On success `target` has been moved into the native widget's coordinates, which Put needs for
    // its position.
    if (!Uncovered(widget, *native, target))
        return false;
    return Put(x11->connection(), xcb_window_t(handle->winId()), image, source, target.topLeft());
#else
    (void)widget;
    (void)image;
    (void)source;
    (void)at;
    return false;
#endif
}

void SendToWindowSystemNow() {
#ifdef TALVORA_HAVE_XCB
    // Under another window system the interface is null and nothing is sent.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection())
            xcb_flush(connection);
#endif
}

} // namespace Platform
