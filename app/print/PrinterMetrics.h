#pragma once
// The program's one printer and what the map print needs to know about it: page, printable area
// and offsets in tenths of a millimetre, read again when the user changes the printer; its name,
// paper and orientation as texts; and the form print area, the part of the printable area a map
// print may use, limited to the largest paper of the print defaults.

#include "frame/NotifyEvent.h"
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <QString>

#include <optional>

class QPrinter;

namespace MapPrint {

// The printer every print of the program goes to. Without an installed printer Qt's printer is
// a PDF file, which needs a name before it can print.
QPrinter& Printer();

struct PrinterMetrics {
    int horzRes = 0; // printable area in printer pixels
    int vertRes = 0;
    int dpiX = 0;
    int dpiY = 0;
    // Tenths of a millimetre.
    int printableWidth = 0;
    int printableHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// The metrics of a printer's capabilities: each length value x 254 / resolution.
PrinterMetrics MetricsOf(const Platform::DeviceCaps& caps);

// Reads the metrics of the printer as it is set up now.
void ReadPrinterMetrics();
// Reads them once.
void EnsurePrinterMetrics();
const PrinterMetrics& Metrics();
// Reads them again and tells the printer-change handlers (event data null).
void NotifyPrinterChanged();
void AddPrinterChangeHandler(NotifyEvent::Method method, void* data);
void RemovePrinterChangeHandler(NotifyEvent::Method method, void* data);

// "PDF-Datei" for Qt's PDF printer, else the printer's name.
QString PrinterNameText();
// "A3", "A4", "A5" or "A6" for their paper codes; none for others.
std::optional<QString> PaperSizeName(int paperCode);
// The paper's name, else its size: "21,6cm x 27,9cm".
QString PaperText();
// "Hochformat" for 1, "Querformat" for 2, else empty.
QString OrientationName(int orientation);
QString OrientationText();

// Each coordinate scaled by printable pixels over printable tenths of a millimetre of its axis,
// or the inverse.
RECT TenthMMToPrinterPixels(const RECT& r);
RECT PrinterPixelsToTenthMM(const RECT& r);

// The form print area in tenths of a millimetre for the metrics: (0, 0) to the printable size,
// each side limited by the largest paper turned as the printable area (the longer side of the
// paper limits the longer side of the area).
RECT ComputeFormPrintArea(const PrinterMetrics& metrics, int maxWidthTenth, int maxHeightTenth);

// Computes the form print area of the printer's metrics and the defaults.
void ComputeFormPrintArea();
// The form print area of the printer and the defaults, in tenths of a millimetre and in printer
// pixels; computed by InitMapFormPrintData and on every printer change.
const RECT& FormPrintAreaTenth();
const RECT& FormPrintAreaPixels();
// Once: reads the metrics, follows printer changes (which recompute the form print area and then
// tell the form-print handlers, event data null) and computes the area.
void InitMapFormPrintData();
void AddFormPrintChangeHandler(NotifyEvent::Method method, void* data);

// A size of printer pixels shown in centimetres: "21,0 cm x 29,7 cm".
QString PrintSizeText(int widthPixels, int heightPixels);

// Asks for the file of a PDF printer that has none yet; false when the user cancelled.
bool EnsurePrintTarget(QPrinter& printer);

} // namespace MapPrint
