#pragma once
// The state of the map print, one set for the program: the print area the user chose, a copy of
// the shown map zoomed so that one map pixel is one printer pixel at the print scale, the print
// rectangle (the area's bounds in that copy's pixels), the range of printable scales, the
// automatic scale that fits the area onto the form print area and the manual scale, the fill-page
// flag with its alignment, and the print-data dispatcher that tells the print dialog.

#include "map/areaselection/Area.h"

#include "engine/vaskview32.h"
#include "frame/NotifyEvent.h"

#include <cstdint>

namespace MapPrint {

class MapAreaPrintData {
public:
    static MapAreaPrintData& Instance();

    MapAreaPrintData(const MapAreaPrintData&) = delete;
    MapAreaPrintData& operator=(const MapAreaPrintData&) = delete;
    ~MapAreaPrintData();

    // Once: the form print data; printer changes renew the scale range and the automatic scale,
    // area changes the automatic scale; then the print copy is renewed.
    void Init();

    AreaSelection::Area& PrintArea() { return area_; }
    // Kind VSK_KIND_MAPPIXEL with whole bounds in the copy's pixels, or kind 0 for none.
    const CoordRect& PrintRect() const { return rect_; }

    // The copy of the main map control's map, made on first need with its scale range; 0 when
    // there is no map.
    VSK_MapHandle GetPrintMap();
    // The copy as it is (0 when none was made).
    VSK_MapHandle PrintMap() const { return copy_; }
    // A fresh copy of the main map with the current scale applied.
    void RenewPrintMap();
    // Closes the copy and drops the print rectangle.
    void ReleasePrintMap();
    // The scale range of the copy again; makes the copy when there is none.
    void ReinitPrintMapScale();

    double ScaleAtZoom1() const { return scaleAtZoom1_; }
    // The engine's zoom limits of the copy; the smallest is also the zoom step. 0 when unknown.
    double SmallestZoom() const { return smallestZoom_; }
    double LargestZoom() const { return largestZoom_; }
    uint32_t MinPrintScale() const { return minScale_; }
    uint32_t MaxPrintScale() const { return maxScale_; }
    uint32_t AutoScale() const { return autoScale_; }
    uint32_t ManualScale() const { return manualScale_; }
    // The manual scale when it is not 0, else the automatic one.
    uint32_t CurrentPrintScale() const { return manualScale_ ? manualScale_ : autoScale_; }
    bool FillPage() const { return fillPage_; }
    // The reference point that anchors the filled page (vertical + 4 x horizontal).
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment) { alignment_ = alignment; }

    // Store a changed value and apply the current scale.
    void SetManualScale(uint32_t scale);
    void SetFillPage(bool fill);
    // Zooms the copy to the scale and computes the print rectangle (filled to the page when asked),
    // then tells the print-data handlers and, while the area shows, repaints its frame. Scale 0
    // drops the rectangle.
    void SetPrintScale(uint32_t scale);
    // The automatic scale: the greater of the computed one and the defaults' minimum; then the
    // current scale is applied.
    void RecomputeAutoScale();
    // The scale at which the area fits the form print area, reached from the largest zoom that
    // might fit by steps of the smallest zoom (the copy is made when needed); 0 without map or
    // when the area cannot be converted.
    uint32_t ComputeAutoPrintScale();
    // The print rectangle from the area at the copy's zoom; false (and none) when the area cannot
    // be converted.
    bool MapAreaToPrintRect();
    // Whether the print rectangle is wider or taller than the form print area.
    bool PrintRectTooBig() const;
    // The shown map's scale in the map sequence, else the defaults' print scale.
    uint32_t DefaultPrintScale() const;

    // Dispatched with null whenever the print data changed.
    NotifyEvent::Dispatcher printDataDispatcher;

private:
    MapAreaPrintData() = default;
    void PrintScaleRange();
    void DropPrintRect() { rect_ = CoordRect{}; }
    void AreaChanged(void*) { RecomputeAutoScale(); }
    void FormPrintChanged(void*);

    AreaSelection::Area area_;
    CoordRect rect_;
    VSK_MapHandle copy_ = 0;
    double scaleAtZoom1_ = 0;
    double smallestZoom_ = 0;
    double largestZoom_ = 0;
    uint32_t minScale_ = 0;
    uint32_t maxScale_ = 0;
    uint32_t autoScale_ = 0;
    uint32_t manualScale_ = 0;
    bool fillPage_ = false;
    int alignment_ = 5;
    bool initialised_ = false;
};

} // namespace MapPrint
