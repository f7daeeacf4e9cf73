/*
 * Derives the scale and rectangle of the map print from a private duplicate of the shown map. A
 * printer or area change leads through the scale range and the automatic scale to SetPrintScale,
 * which computes the rectangle and then tells the listeners. The steps share the duplicate's zoom:
 * measuring the range or the automatic scale changes it, so SetPrintScale has to run last for zoom
 * and rectangle to match the current scale.
 */
#include "MapAreaPrintData.h"

#include "PrintDefaults.h"
#include "PrintScale.h"
#include "PrinterMetrics.h"

#include "map/areaselection/Strategies.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include <algorithm>
#include <cmath>

namespace MapPrint {

MapAreaPrintData& MapAreaPrintData::Instance() {
    static MapAreaPrintData data;
    return data;
}

MapAreaPrintData::~MapAreaPrintData() {
    VSK_Close(copy_);
}

void MapAreaPrintData::Init() {
    if (initialised_)
        return;
    initialised_ = true;
    InitMapFormPrintData();
    AddFormPrintChangeHandler(NotifyEvent::MethodOf<&MapAreaPrintData::FormPrintChanged>(), this);
    area_.changeDispatcher.Add(NotifyEvent::MethodOf<&MapAreaPrintData::AreaChanged>(), this);
    // Without a copy, the next line duplicates the map shown now and measures its scale range.
    ReleasePrintMap();
    RecomputeAutoScale();
}

void MapAreaPrintData::FormPrintChanged(void*) {
    ReinitPrintMapScale();
    RecomputeAutoScale();
}

VSK_MapHandle MapAreaPrintData::GetPrintMap() {
    if (copy_)
        return copy_;
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    // A duplicate, so that zooming for print leaves the window's map alone. A 0 is not remembered
    // as a failure: the next call tries again.
    copy_ = window && window->Map() ? VSK_Duplicate(window->Map()) : 0;
    if (copy_)
        PrintScaleRange();
    return copy_;
}

void MapAreaPrintData::RenewPrintMap() {
    // GetPrintMap would otherwise return the existing copy.
    ReleasePrintMap();
    GetPrintMap();
    SetPrintScale(CurrentPrintScale());
}

void MapAreaPrintData::ReleasePrintMap() {
    VSK_Close(copy_);
    copy_ = 0;
    DropPrintRect();
}

void MapAreaPrintData::ReinitPrintMapScale() {
    if (copy_)
        PrintScaleRange();
    else
        GetPrintMap();
}

void MapAreaPrintData::PrintScaleRange() {
    EnsurePrinterMetrics();
    double zoom = 1.0;
    VSK_SetZoomFactor(copy_, &zoom);
    scaleAtZoom1_ = PrintScaleOfMap(copy_, Metrics().dpiX);
    double limits[2] = {0, 0};
    if (VSK_GetZoomInfo(copy_, limits) && limits[0] > 0 && limits[1] > 0) {
        smallestZoom_ = limits[0];
        largestZoom_ = limits[1];
        // Scale falls as zoom rises, so the smallest zoom gives the largest scale. With 50000 at
        // zoom 1 and zooms from 0.25 to 4, the range is 12500 to 200000.
        maxScale_ = ToUnsignedScale(std::ceil(scaleAtZoom1_ / smallestZoom_));
        minScale_ = ToUnsignedScale(std::floor(scaleAtZoom1_ / largestZoom_));
    } else {
        smallestZoom_ = largestZoom_ = 0;
        maxScale_ = minScale_ = ToUnsignedScale(scaleAtZoom1_);
    }
    minScale_ = std::max(minScale_, Defaults().minScale);
    // Raising the minimum to the default may lift it above the maximum; this keeps the range from
    // being inverted.
    maxScale_ = std::max(maxScale_, minScale_);
}

void MapAreaPrintData::SetManualScale(uint32_t scale) {
    if (scale == manualScale_)
        return;
    // 0 hands control back to the automatic scale.
    manualScale_ = scale;
    SetPrintScale(CurrentPrintScale());
}

void MapAreaPrintData::SetFillPage(bool fill) {
    if (fill == fillPage_)
        return;
    fillPage_ = fill;
    SetPrintScale(CurrentPrintScale());
}

void MapAreaPrintData::SetPrintScale(uint32_t scale) {
    if (scale == 0 || !copy_) {
        DropPrintRect();
    } else {
        // With 50000 at zoom 1, scale 25000 needs zoom 2. The zoom must be set before the
        // rectangle is computed, as its bounds are pixels at that zoom.
        double zoom = scaleAtZoom1_ / scale;
        VSK_SetZoomFactor(copy_, &zoom);
        int size[2] = {0, 0};
        if (MapAreaToPrintRect() && fillPage_ && VSK_GetSize(copy_, size)) {
            const RECT& form = FormPrintAreaPixels();
            FitPrintRange(rect_.minX, rect_.maxX, form.right - form.left, size[0],
                          AreaSelection::AnchorHorizontal(alignment_));
            FitPrintRange(rect_.minY, rect_.maxY, form.bottom - form.top, size[1],
                          AreaSelection::AnchorVertical(alignment_));
        }
    }
    // Also without a scale, so that the dialog shows none and refuses to print.
    printDataDispatcher.Dispatch(nullptr);
    if (area_.IsVisible())
        area_.visibilityDispatcher.Dispatch(&area_);
}

bool MapAreaPrintData::MapAreaToPrintRect() {
    rect_ = CoordRect{};
    rect_.kind = VSK_KIND_MAPPIXEL;
    rect_.context = copy_;
    if (!copy_ || !area_.Corners().GetBounds(rect_)) {
        DropPrintRect();
        return false;
    }
    // Rounds halves upwards, also below zero: 10.5 becomes 11, -2.5 becomes -2.
    for (double* v : {&rect_.minX, &rect_.maxX, &rect_.minY, &rect_.maxY})
        *v = std::floor(*v + 0.5);
    return true;
}

bool MapAreaPrintData::PrintRectTooBig() const {
    if (rect_.kind == 0)
        return false;
    const RECT& form = FormPrintAreaPixels();
    // A rectangle exactly as large as the form area still fits.
    return rect_.maxX - rect_.minX > form.right - form.left ||
           rect_.maxY - rect_.minY > form.bottom - form.top;
}

uint32_t MapAreaPrintData::ComputeAutoPrintScale() {
    if (!GetPrintMap())
        return 0;
    double zoom = 1.0;
    VSK_SetZoomFactor(copy_, &zoom);
    if (!MapAreaToPrintRect())
        return 0;
    const RECT& form = FormPrintAreaPixels();
    // The tighter side decides: 1000 x 2000 pixels on a form of 4000 x 6000 allow 4 and 3, so 3 is
    // tried first.
    zoom = std::min(double(form.bottom - form.top) / (rect_.maxY - rect_.minY),
                    double(form.right - form.left) / (rect_.maxX - rect_.minX));
    const auto tryZoom = [this](double& z) -> std::optional<bool> {
        VSK_SetZoomFactor(copy_, &z);
        if (!MapAreaToPrintRect())
            return std::nullopt;
        // True means the area fits at this zoom, false that it is too big, and no value that it
        // could not be converted.
        return !PrintRectTooBig();
    };
    if (!FitZoomDownwards(zoom, smallestZoom_, tryZoom))
        return 0;
    return ToUnsignedScale(std::floor(PrintScaleOfMap(copy_, Metrics().dpiX) + 0.5));
}

void MapAreaPrintData::RecomputeAutoScale() {
    // A failed computation gives 0 and so ends at the default minimum.
    autoScale_ = std::max(ComputeAutoPrintScale(), Defaults().minScale);
    SetPrintScale(CurrentPrintScale());
}

uint32_t MapAreaPrintData::DefaultPrintScale() const {
    Modul::Kartenfolge::Info info;
    const int index = Modul::Kartenfolge::CurrentMapSequenceIndex();
    // Only a positive index with a positive scale counts; otherwise the default applies.
    if (index > 0 && Modul::Kartenfolge::GetMapSequenceInfo(index, info) && info.Scale > 0)
        return uint32_t(info.Scale);
    return Defaults().defaultScale;
}

} // namespace MapPrint
