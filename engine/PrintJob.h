#pragma once
// Printing the map of an engine map window on one page: at a scale around the window's centre,
// or the window's view fitted to the page. The window's host draws its own overlay on every
// printer band through its callback; the engine adds the page text and the scale.

#include "PrintMetrics.h"

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace Engine {

// A map window as printing sees it.
class PrintedWindow {
public:
    // Anchor bits of Position: the horizontal and the vertical centre of the client area;
    // without them the left and top edge.
    static constexpr unsigned kCentreX = 0x4;
    static constexpr unsigned kCentreY = 0x1;

    virtual ~PrintedWindow() = default;
    // The map shown, 0 for none.
    virtual VSK_MapHandle Map() const = 0;
    virtual QSize ClientSize() const = 0;
    // The zoomed map pixel at the point of the client area the anchor bits name: the applied
    // scroll origin plus half the client extent (integer halves) on a centred axis.
    virtual QPoint Position(unsigned anchor) const = 0;
    // Lets the host draw over the printed map: its callback receives WM_PAINT with window 0,
    // wParam 0 and lParam pointing to a PAINTSTRUCT whose DC is `dc` and whose other fields
    // are 0.
    virtual void PaintHost(HDC dc) = 0;
};

// The printed window of a window id (the engine's map window), null for an id that names no
// map window.
PrintedWindow* FindPrintedWindow(HWND window);

// The bands a page is printed in, top to bottom.
class BandSource {
public:
    virtual ~BandSource() = default;
    // The next band in device pixels; an empty rectangle ends the page, nothing means the
    // printer failed.
    virtual std::optional<QRect> NextBand() = 0;
};

// One print of a window's map.
class PrintJob {
public:
    PrintJob(const PrintParams& params, PrintedWindow* window);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Asks for the printer and prints the page, in the bands given or in one band for the whole
    // page. False when nothing was printed: the window has no map or it cannot be copied (after
    // a message), the print dialog was cancelled (silently), the printer cannot be drawn on
    // (after a message with no text) or a band failed (the document is aborted).
    bool Run(BandSource* bands = nullptr);

private:
    // Sets the print copy's zoom, the map area and its origin, and the scale the page shows.
    void Place(const Platform::DeviceCaps& caps);
    // Prints the page band by band; false when a band failed.
    bool PrintBands(Platform::DeviceContext& dc, BandSource& bands);

    PrintParams params_;
    PrintedWindow* window_;
    VSK_MapHandle copy_ = 0;
    PrintedPage page_;
    QRect area_;
    QPoint origin_;
    double metresPerPixel_ = 0;
    // Nothing for a map without a georeference, which prints without a scale.
    std::optional<long> denominator_;
};

} // namespace Engine
