#pragma once
// The map function "&Druckbereich wählen": while current, the map's mouse events and painting go
// to the shared area selection with the print strategy, and the floating dialog "Drucken" shows
// the print frame. Finishing a print, "Abbrechen" and closing the dialog make the default map
// function current again.

#include "MapAreaPrintFrame.h"

#include "forms/FrameDialog.h"
#include "map/window/MapFunction.h"

#include <QPointer>

#include <memory>

class TMapFunctionAction;

namespace AreaSelection::Strategy {
class PrintAreaStrategy;
}

class SelectPrintAreaFunction : public MapFunction {
public:
    SelectPrintAreaFunction();
    ~SelectPrintAreaFunction() override;

    void Activated(MapFunction* previous) override;
    bool Deactivate(MapFunction* next) override;

    // Made on first activation; owned by the main window.
    TFrameDialog* Dialog() const { return dialog_; }
    TMapAreaPrintFrame* Frame() const { return frame_; }

private:
    void ShowDialog();

    std::unique_ptr<AreaSelection::Strategy::PrintAreaStrategy> strategy_;
    QPointer<TFrameDialog> dialog_;
    QPointer<TMapAreaPrintFrame> frame_;
};

namespace Modul::Print {

// Creates the print-area function with its action "&Druckbereich wählen" (tool bar
// "CAT_FUNCTION") and registers it. The form print area follows the print defaults' largest
// paper as they stand when the function is first activated.
void CreatePrintAreaFunction();
// The action of the print-area function, null before it is created.
TMapFunctionAction* PrintAreaAction();

} // namespace Modul::Print
