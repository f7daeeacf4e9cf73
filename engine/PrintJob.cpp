/*
 * Prints the map of one window on a single page, working on a duplicate so that zooming leaves the
 * window as it was. Run makes the duplicate, asks for the printer, has Place work out the geometry
 * and then hands over to PrintBands. Place leaves its results in page_, area_, origin_,
 * metresPerPixel_ and denominator_, which PrintBands reads, so it has to run first. Each band gets
 * the map, the host's overlay and the footer, in that order.
 */
#include "PrintJob.h"

#include "PrintDC.h"
#include "PrintFooter.h"

#include "platform/DialogOwner.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "platform/WaitCursor.h"
#include "platform/WindowHandles.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

// The page's background: a printer starts every page on white paper.
constexpr COLORREF kPaper = TALVORA_RGB(255, 255, 255);

void ShowPrintError(const QString& text) {
    Platform::ShowMessage(QStringLiteral("Fehler beim Drucken"), text, Platform::MsgButtons::Ok,
                          Platform::MsgIcon::Error);
}

// A printer takes the page in one band.
class WholePage : public BandSource {
public:
    explicit WholePage(const QRect& page) : page_(page) {}
    // The first call hands out the page and leaves an empty rectangle behind, which the second
    // call returns as the end of the page.
    std::optional<QRect> NextBand() override { return std::exchange(page_, QRect()); }

private:
    QRect page_;
};

RECT ToRect(const QRect& r) {
    // QRect's right and bottom are inclusive, RECT's exclusive: 100 pixels from 0 have right() 99
    // and become 100.
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

int Rounded(double v) {
    // Halves go up, also below zero: 2.5 gives 3, -2.5 gives -2. A value without a 32-bit result
    // becomes 0.
    return Platform::DoubleToInt32(std::floor(v + 0.5)).value_or(0);
}

} // namespace

PrintJob::PrintJob(const PrintParams& params, PrintedWindow* window)
    : params_(params), window_(window) {}

PrintJob::~PrintJob() {
    VSK_Close(copy_);
}

bool PrintJob::Run(BandSource* bands) {
    // The print dialog and the messages belong to the owner window.
    const Platform::DialogOwner owner(Platform::FindWindow(params_.owner));
    // The print changes the zoom of a copy, never the window's map.
    const VSK_MapHandle map = window_ ? window_->Map() : 0;
    copy_ = map ? VSK_Duplicate(map) : 0;
    // A null window ends here too, as its map counts as 0; Place and PrintBands therefore use
    // window_ unchecked.
    if (!copy_) {
        ShowPrintError(QStringLiteral("Nicht genügend Arbeitsspeicher"));
        return false;
    }

    QPrinter printer;
    printer.setCopyCount(1);
    printer.setDocName(QStringLiteral("Karte"));
    if (!Platform::Prompts().Print(printer))
        return false;
    Platform::PrinterDeviceContext dc(printer);
    // Asked only after the device context exists, because a QPrinter is Active only while it is
    // being painted on.
    if (printer.printerState() != QPrinter::Active) {
        ShowPrintError(QString());
        return false;
    }
    const Platform::WaitCursor wait;
    const Platform::DeviceCaps caps = dc.Caps();
    Place(caps);
    WholePage wholePage(QRect(0, 0, caps.width, caps.height));
    if (PrintBands(dc, bands ? *bands : wholePage))
        return true;
    printer.abort();
    return false;
}

void PrintJob::Place(const Platform::DeviceCaps& caps) {
    // Pixels to millimetres: 4960 pixels at 600 dpi are about 210 mm.
    const PrintedPage device{caps.width * 25.4 / caps.dpiX, caps.height * 25.4 / caps.dpiY,
                             caps.width, caps.height};
    const QSize client = window_->ClientSize();
    const std::optional<double> metres = MapPixelMetres(copy_);
    // Without a georeference there is no scale to print at: the view is fitted to the page.
    const bool atScale = metres && params_.scale > 0 && std::isfinite(params_.scale);
    // At scale the paper's own orientation turns the size limits; a fitted view turns them to the
    // window's.
    const bool portrait =
        atScale ? device.widthMm < device.heightMm : client.width() < client.height();
    page_ = LimitToLargestSize(device, params_.largestWidthMm, params_.largestHeightMm, portrait);
    // Millimetres per device pixel.
    const double d = (page_.widthMm / page_.widthPixels + page_.heightMm / page_.heightPixels) / 2;

    double oldZoom = 1;
    VSK_GetZoomFactor(copy_, &oldZoom);
    double zoom;
    if (atScale) {
        // With 10 m per pixel at zoom 1, 0.1 mm per device pixel and scale 50000 the zoom is 10 *
        // 1000 / 0.1 / 50000 = 2: a pixel then covers 5 m, which is 50000 times 0.1 mm.
        zoom = *metres * 1000 / d * oldZoom / params_.scale;
        VSK_SetZoomFactor(copy_, &zoom);
        const QPoint centre = window_->Position(PrintedWindow::kCentreX | PrintedWindow::kCentreY);
        // The window's centre is carried to the new zoom and half the page taken off: centre 1000
        // at doubled zoom on a 1200-pixel page starts at 1400. Near the map's left or top edge the
        // start stays at 0, so the centre shifts.
        origin_ =
            QPoint(std::max(0, Rounded(centre.x() / oldZoom * zoom) - page_.widthPixels / 2),
                   std::max(0, Rounded(centre.y() / oldZoom * zoom) - page_.heightPixels / 2));
        area_ = QRect(0, 0, page_.widthPixels, page_.heightPixels);
    } else {
        // The smaller ratio lets both sides fit: a client area of 800 x 600 on 4000 x 2400 pixels
        // gives min(5, 4) = 4 and an area of 3200 x 2400.
        const double f = std::min(double(page_.widthPixels) / client.width(),
                                  double(page_.heightPixels) / client.height());
        zoom = f * oldZoom;
        VSK_SetZoomFactor(copy_, &zoom);
        const double r = zoom / oldZoom;
        const QPoint topLeft = window_->Position(0);
        origin_ = QPoint(Rounded(r * topLeft.x()), Rounded(r * topLeft.y()));
        area_ = QRect(0, 0, Rounded(r * client.width()), Rounded(r * client.height()));
    }

    // Measured again because the copy's zoom has changed. Without a result metresPerPixel_ stays 0
    // and denominator_ empty.
    const std::optional<double> printed = MapPixelMetres(copy_);
    if (!printed)
        return;
    metresPerPixel_ = *printed;
    // The denominator is printed as a 32-bit number, truncated.
    denominator_ =
        Platform::DoubleToInt32(atScale ? params_.scale : metresPerPixel_ * 1000 / d).value_or(0);
}

bool PrintJob::PrintBands(Platform::DeviceContext& dc, BandSource& bands) {
    // Set before LayoutFooter, whose callback measures text in the current font; at 600 dpi the
    // letters are 83 pixels high.
    const Platform::DeviceCaps caps = dc.Caps();
    // The footer is written in 10-point letters.
    dc.SetFont({.pixelHeight = Rounded(caps.dpiY * 10 / 72.0)});
    FooterInput input;
    input.area = area_;
    input.pageWidth = page_.widthPixels;
    input.pageText = params_.text ? Platform::FromAnsi(params_.text) : QString();
    input.denominator = denominator_;
    input.scaleBar = (params_.flags & VSK_PRINT_SCALEBAR) != 0;
    input.metresPerPixel = metresPerPixel_;
    const FooterLayout footer =
        LayoutFooter(input, [&dc](const QString& text) { return dc.TextExtent(text); });
    const RECT area = ToRect(area_);
    // Spans the full page width; when the map reaches the page's bottom, top exceeds bottom and
    // the rectangle is invalid, so nothing is filled.
    const QRect belowArea(QPoint(0, area_.bottom() + 1), QPoint(caps.width - 1, caps.height - 1));

    for (;;) {
        const std::optional<QRect> band = bands.NextBand();
        if (!band)
            return false;
        if (band->isEmpty())
            return true;
        if (!band->intersects(area_))
            continue;

        dc.Save();
        dc.IntersectClipRect(band->intersected(area_));
        // Area and origin are the same for every band; the clip alone picks the part that prints.
        VSK_Draw(copy_, &dc, &area, nullptr, origin_.x(), origin_.y());
        {
            const PrintDCRegistration registration(&dc, area);
            window_->PaintHost(&dc);
        }
        dc.Restore();

        // The device clips to the band; the footer is drawn without the map area's clip.
        dc.Save();
        dc.SelectClipRegion(QRegion(*band));
        if (belowArea.isValid())
            dc.FillRect(belowArea, kPaper);
        // Drawn after the white fill, which would otherwise cover it, and whole each time, with
        // the clip keeping the band's share.
        DrawFooter(dc, footer, kPaper);
        dc.Restore();
    }
}

} // namespace Engine
