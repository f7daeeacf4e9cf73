#include "PrintMapArea.h"

#include "MapAreaPrintData.h"
#include "MapAreaPrintEventInfo.h"
#include "PrintDefaults.h"
#include "PrintFooter.h"
#include "PrintScale.h"
#include "PrinterMetrics.h"

#include "map/window/MapWindowInterface.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"

#include "platform/LibraryLoader.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QPrinter>

#include <cmath>

namespace MapPrint {

namespace {

constexpr COLORREF kPaper = TALVORA_RGB(255, 255, 255);

// The overlay plug-in's draw function: the arguments of VSK_Draw and the overlay list.
using OverlayDrawFunction = void (*)(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip,
                                     int x, int y, void* overlayList);

int Whole(double v) {
    return int(std::lround(v));
}

// Fills the parts of the printable page around the form print area with white.
void FillAroundFormArea(Platform::DeviceContext& dc, const RECT& form) {
    const Platform::DeviceCaps caps = dc.Caps();
    const QRect page(0, 0, caps.width, caps.height);
    const QRect area(QPoint(form.left, form.top), QPoint(form.right - 1, form.bottom - 1));
    for (const QRect& part : QRegion(page).subtracted(QRegion(area)))
        dc.FillRect(part, kPaper);
}

void PrintPage(Platform::PrinterDeviceContext& dc, const QRect& rect, VSK_MapHandle copy,
               bool scaleBar, uint32_t scale) {
    // All zero until ComputeFormPrintArea has run, so the form data must be initialised before a
    // page is printed.
    const RECT& form = FormPrintAreaPixels();
    dc.SetViewportOrigin(QPoint(form.left, form.top));
    FooterInfo footer;
    footer.canvas = &dc;
    footer.right = rect.width();
    footer.bottom = rect.height();
    footer.formArea = &form;
    footer.scaleBar = scaleBar;
    footer.scale = scale;
    LayoutPrintFooter(footer, Platform::FromAnsi(Defaults().copyright));
    // Built only after LayoutPrintFooter has had the footer, because map, clip and listeners all
    // use the box as it stands then. QRect counts its last pixel as inside while RECT does not,
    // hence the - 1.
    const QRect box(QPoint(footer.left, footer.top), QPoint(footer.right - 1, footer.bottom - 1));

    dc.Save();
    dc.IntersectClipRect(box);
    const RECT dest{footer.left, footer.top, footer.right, footer.bottom};
    DrawPrintMap(copy, &dc, &dest, nullptr, rect.left(), rect.top());
    MapAreaPrintEventInfo event(dc, box, copy, rect);
    PaintMapListeners(event);
    dc.Restore();

    if (scale != 0)
        DrawPrintScale(footer, PrintPixelGroundSize(copy));
    DrawPrintCopyright(footer, Platform::FromAnsi(Defaults().copyright));
    // Back to page coordinates, which FillAroundFormArea needs; the next page sets its own origin
    // again.
    dc.SetViewportOrigin(QPoint(0, 0));
    FillAroundFormArea(dc, form);
}

// False when the document did not start or a page could not be added.
bool PrintPages(Platform::PrinterDeviceContext& dc, const QPrinter& printer, const QRect& rect,
                VSK_MapHandle copy, bool scaleBar, uint32_t scale, int pages) {
    if (printer.printerState() != QPrinter::Active)
        return false;
    for (int page = 0; page < pages; ++page) {
        // The first pass draws on the page that is already open, so 3 pages need only two NewPage
        // calls.
        if (page > 0 && !dc.NewPage())
            return false;
        PrintPage(dc, rect, copy, scaleBar, scale);
    }
    return true;
}

void ShowInternalError() {
    Platform::ShowMessage(QStringLiteral("Karte ausdrucken"), QStringLiteral("Interner Fehler"),
                          Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
}

} // namespace

bool PrintMapArea(bool scaleBar, int copies) {
    QPrinter& printer = Printer();
    printer.setDocName(QStringLiteral("Karte"));
    // Copies are made in one of two ways: the printer repeats a single page, or it is set to one
    // copy and the page is drawn `copies` times. With copies = 3 that is 1 page and a copy count
    // of 3, or 3 pages and a count of 1.
    int pages = 1;
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
    } else {
        printer.setCopyCount(1);
        pages = copies;
    }

    MapAreaPrintData& data = MapAreaPrintData::Instance();
    // Must come before the rectangle and the handle are read, so that both belong to the renewed
    // copy.
    data.RenewPrintMap();
    const CoordRect& r = data.PrintRect();
    const VSK_MapHandle copy = data.PrintMap();
    if (!copy || r.kind == 0 || pages < 1)
        return false;
    // Both edges are rounded before the width is formed: minX 10.4 and maxX 110.6 become 10 and
    // 111, and the inclusive right edge 110 gives a width of 101.
    const QRect rect(QPoint(Whole(r.minX), Whole(r.minY)),
                     QPoint(Whole(r.maxX) - 1, Whole(r.maxY) - 1));
    const uint32_t scale = data.CurrentPrintScale();

    Platform::PrinterDeviceContext dc(printer);
    bool printed = false;
    // An exception is treated like a failed page, so the abort and the message below cover both.
    try {
        printed = PrintPages(dc, printer, rect, copy, scaleBar, scale, pages);
    } catch (...) {
        printed = false;
    }
    if (!printed) {
        printer.abort();
        ShowInternalError();
    }
    return printed;
}

void DrawPrintMap(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip, int x, int y) {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    if (void* overlays = window ? window->Overlay() : nullptr) {
        // Built once, on the first print that has an overlay list; the function is asked for on
        // each such print. A null answer falls through to VSK_Draw, which is not given the list.
        static Platform::LibraryLoader plugin = Platform::LibraryLoader::BesideModule(
            "VSK_Overlay", reinterpret_cast<const void*>(&DrawPrintMap));
        if (const auto draw = plugin.Function<OverlayDrawFunction>("VSK_Overlay_Draw")) {
            draw(map, dc, dest, clip, x, y, overlays);
            return;
        }
    }
    VSK_Draw(map, dc, dest, clip, x, y);
}

void PaintMapListeners(MapEventInfo& event) {
    Modul::MapWindow* module = Modul::MapWindow::Instance();
    if (!module)
        return;
    const auto walk = module->Listeners().Forward();
    while (MapEventListener* listener = walk->Next())
        listener->OnPaint(event);
}

} // namespace MapPrint
