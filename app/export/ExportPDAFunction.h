#pragma once
// The map function "PDA-Export": while current, the map's mouse events and painting go to the
// shared area selection over the export area, and the floating dialog "PDA-Export" shows the
// export frame. Closing the dialog makes the default map function current again.

#include "ExportPDAFrame.h"

#include "forms/FrameDialog.h"
#include "map/areaselection/Area.h"
#include "map/window/MapFunction.h"

#include <QPointer>

#include <memory>

class TMapFunctionAction;

namespace AreaSelection::Strategy {
class MapPixelStrategy;
}

class ExportPDAFunction : public MapFunction {
public:
    ExportPDAFunction();
    ~ExportPDAFunction() override;

    void Activated(MapFunction* previous) override;
    bool Deactivate(MapFunction* next) override;
    // A new map or zoom changes the estimate.
    void OnMapNotify(MapEventInfo& event) override;
    void AreaChanged();

    AreaSelection::Area& Area() { return area_; }
    // Made on first activation; owned by the main window.
    TFrameDialog* Dialog() const { return dialog_; }
    TExportPDAFrame* Frame() const { return frame_; }

private:
    void ShowDialog();

    AreaSelection::Area area_;
    std::unique_ptr<AreaSelection::Strategy::MapPixelStrategy> strategy_;
    QPointer<TFrameDialog> dialog_;
    QPointer<TExportPDAFrame> frame_;
};

namespace Modul::Export::PDA {

// Creates the export function with its action "PDA-Export" (tool bar "CAT_FUNCTION") and
// registers it.
void Create();
// The action, null before it is created.
TMapFunctionAction* Action();

} // namespace Modul::Export::PDA
