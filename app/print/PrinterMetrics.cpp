/*
 * Keeps the program's single printer together with what was measured from it: the metrics and the
 * form print area derived from them. One State object holds these values and both handler lists. A
 * printer change runs as a chain: NotifyPrinterChanged reads the metrics, the handler set up by
 * InitMapFormPrintData recomputes the form area, and then the form handlers are told. Metrics and
 * form area are zero until they have been read or computed, so EnsurePrinterMetrics or
 * InitMapFormPrintData has to come first.
 */
#include "PrinterMetrics.h"

#include "PrintDefaults.h"

#include "platform/Numbers.h"
#include "platform/PromptService.h"

#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cstdint>

namespace MapPrint {

namespace {

// Two separate flags: the metrics may be read long before the form area is needed, and the form
// area must hook into printer changes only once.
struct State {
    PrinterMetrics metrics;
    bool metricsRead = false;
    NotifyEvent::Dispatcher printerChanged;
    RECT formTenth{};
    RECT formPixels{};
    bool formInitialised = false;
    NotifyEvent::Dispatcher formChanged;
};

State& Unit() {
    static State state;
    return state;
}

// value x numerator / denominator in whole numbers, toward zero; 0 for a denominator of 0.
int Scaled(int value, int numerator, int denominator) {
    // The product is formed in 64 bits, as a pixel count times another length can leave the int
    // range. A zero denominator occurs with metrics that were not read, and the result is then 0.
    return denominator == 0 ? 0 : int(int64_t(value) * numerator / denominator);
}

QString Centimetres(int tenths) {
    // 100 tenths of a millimetre are one centimetre, so 2100 becomes "21,0".
    return QString::fromStdString(Platform::FormatGerman(tenths / 100.0, 1));
}

} // namespace

QPrinter& Printer() {
    static QPrinter printer;
    return printer;
}

PrinterMetrics MetricsOf(const Platform::DeviceCaps& caps) {
    PrinterMetrics m;
    m.horzRes = caps.width;
    m.vertRes = caps.height;
    m.dpiX = caps.dpiX;
    m.dpiY = caps.dpiY;
    // An inch has 254 tenths of a millimetre: 4960 pixels at 600 dpi give 4960 x 254 / 600 = 2099,
    // the fraction dropped. Each axis uses its own resolution.
    m.printableWidth = Scaled(caps.width, 254, caps.dpiX);
    m.printableHeight = Scaled(caps.height, 254, caps.dpiY);
    m.pageWidth = Scaled(caps.physicalWidth, 254, caps.dpiX);
    m.pageHeight = Scaled(caps.physicalHeight, 254, caps.dpiY);
    m.offsetX = Scaled(caps.offsetX, 254, caps.dpiX);
    m.offsetY = Scaled(caps.offsetY, 254, caps.dpiY);
    return m;
}

void ReadPrinterMetrics() {
    Unit().metrics = MetricsOf(Platform::PrinterDeviceContext::CapsOf(Printer()));
    Unit().metricsRead = true;
}

void EnsurePrinterMetrics() {
    if (!Unit().metricsRead)
        ReadPrinterMetrics();
}

const PrinterMetrics& Metrics() {
    return Unit().metrics;
}

void NotifyPrinterChanged() {
    // Reading comes before the dispatch so that the handlers already find the new metrics.
    ReadPrinterMetrics();
    Unit().printerChanged.Dispatch(nullptr);
}

void AddPrinterChangeHandler(NotifyEvent::Method method, void* data) {
    Unit().printerChanged.Add(method, data);
}

void RemovePrinterChangeHandler(NotifyEvent::Method method, void* data) {
    Unit().printerChanged.Remove(method, data);
}

QString PrinterNameText() {
    const QPrinter& printer = Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF-Datei");
    return printer.printerName();
}

std::optional<QString> PaperSizeName(int paperCode) {
    // Several Windows paper codes stand for one sheet size, among them the small, transverse and
    // rotated variants, and share its name.
    switch (paperCode) {
    case 8:
    case 76:
        return QStringLiteral("A3");
    case 9:
    case 10:
    case 77:
        return QStringLiteral("A4");
    case 11:
    case 78:
        return QStringLiteral("A5");
    case 70:
    case 83:
        return QStringLiteral("A6");
    default:
        return std::nullopt;
    }
}

QString PaperText() {
    EnsurePrinterMetrics();
    // Named sizes win; other paper is described by the page size from the metrics, which is why
    // they are ensured first.
    if (auto name = PaperSizeName(Printer().pageLayout().pageSize().windowsId()))
        return *name;
    return Centimetres(Metrics().pageWidth) + QStringLiteral("cm x ") +
           Centimetres(Metrics().pageHeight) + QStringLiteral("cm");
}

QString OrientationName(int orientation) {
    switch (orientation) {
    case 1:
        return QStringLiteral("Hochformat");
    case 2:
        return QStringLiteral("Querformat");
    default:
        return QString();
    }
}

QString OrientationText() {
    return OrientationName(Printer().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1);
}

RECT TenthMMToPrinterPixels(const RECT& r) {
    const PrinterMetrics& m = Metrics();
    // With 4800 pixels across 2032 tenths, 1016 tenths become 1016 x 4800 / 2032 = 2400 pixels.
    // The full printable width maps exactly to horzRes, without a rounding gap at the edge.
    return RECT{Scaled(r.left, m.horzRes, m.printableWidth),
                Scaled(r.top, m.vertRes, m.printableHeight),
                Scaled(r.right, m.horzRes, m.printableWidth),
                Scaled(r.bottom, m.vertRes, m.printableHeight)};
}

RECT PrinterPixelsToTenthMM(const RECT& r) {
    const PrinterMetrics& m = Metrics();
    // Truncation happens in both directions, so a value converted there and back can come out one
    // unit smaller.
    return RECT{Scaled(r.left, m.printableWidth, m.horzRes),
                Scaled(r.top, m.printableHeight, m.vertRes),
                Scaled(r.right, m.printableWidth, m.horzRes),
                Scaled(r.bottom, m.printableHeight, m.vertRes)};
}

RECT ComputeFormPrintArea(const PrinterMetrics& metrics, int maxWidthTenth, int maxHeightTenth) {
    const int longer = std::max(maxWidthTenth, maxHeightTenth);
    const int shorter = std::min(maxWidthTenth, maxHeightTenth);
    // Limits of 2100 x 2970 on a printable area of 4100 x 2870 are turned to 2970 x 2100, and both
    // of them apply. A square area counts as upright.
    const bool wide = metrics.printableWidth > metrics.printableHeight;
    return RECT{0, 0, std::min(metrics.printableWidth, wide ? longer : shorter),
                std::min(metrics.printableHeight, wide ? shorter : longer)};
}

void ComputeFormPrintArea() {
    const PrintDefaults& defaults = Defaults();
    // The defaults in millimetres, held in tenths within the int range.
    const auto tenths = [](int mm) { return int(std::min<int64_t>(int64_t(mm) * 10, INT32_MAX)); };
    // Works on the metrics as last read and does not read them itself. The pixel area is derived
    // from the tenths, so the two have to be updated together in this order.
    Unit().formTenth = ComputeFormPrintArea(Metrics(), tenths(defaults.maxPaperWidthMm),
                                            tenths(defaults.maxPaperHeightMm));
    Unit().formPixels = TenthMMToPrinterPixels(Unit().formTenth);
}

const RECT& FormPrintAreaTenth() {
    return Unit().formTenth;
}

const RECT& FormPrintAreaPixels() {
    return Unit().formPixels;
}

void InitMapFormPrintData() {
    if (Unit().formInitialised)
        return;
    // Set before the handler is added, so a repeated call cannot register it twice.
    Unit().formInitialised = true;
    EnsurePrinterMetrics();
    // Static because the dispatcher is given its address and calls it on later printer changes,
    // long after this function has returned. The area is recomputed before the form handlers run,
    // so they read the new one.
    static NotifyFunctionClass onPrinterChange([](void*) {
        ComputeFormPrintArea();
        Unit().formChanged.Dispatch(nullptr);
    });
    AddPrinterChangeHandler(NotifyEvent::MethodOf<&NotifyFunctionClass::Call>(), &onPrinterChange);
    ComputeFormPrintArea();
}

void AddFormPrintChangeHandler(NotifyEvent::Method method, void* data) {
    Unit().formChanged.Add(method, data);
}

QString PrintSizeText(int widthPixels, int heightPixels) {
    // A rectangle starting at (0, 0) makes right and bottom of the result the converted width and
    // height.
    const RECT tenths = PrinterPixelsToTenthMM(RECT{0, 0, widthPixels, heightPixels});
    return Centimetres(tenths.right) + QStringLiteral(" cm x ") + Centimetres(tenths.bottom) +
           QStringLiteral(" cm");
}

bool EnsurePrintTarget(QPrinter& printer) {
    // Real printers and PDF printers that already have a file pass without a question.
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Save;
    request.title = QStringLiteral("Drucken in PDF-Datei");
    request.filter = QStringLiteral("PDF-Dateien (*.pdf)|*.pdf");
    request.defaultExt = QStringLiteral("pdf");
    const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
    if (!answer || answer->path.isEmpty())
        return false;
    // The name stays on the printer, so a later call with the same setting passes the check above.
    printer.setOutputFileName(answer->path);
    return true;
}

} // namespace MapPrint
