/*
 * Map function for choosing the print area, and the action that starts it. While active it
 * delegates to the shared selection function, which it equips with its own strategy and title, and
 * shows the print dialog beside it. Strategy and dialog are made on first use and kept for later
 * activations. Both ways of ending the dialog activate the default map function, and Deactivate
 * does the hiding.
 */
#include "SelectPrintAreaFunction.h"

#include "MapAreaPrintData.h"
#include "MapAreaPrintFrame.h"
#include "PrintAreaStrategy.h"

#include "map/areaselection/SelectionFunction.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"

#include "forms/FrameDialog.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/ModuleResources.h"

namespace {

QPointer<TMapFunctionAction> printAreaAction;

} // namespace

SelectPrintAreaFunction::SelectPrintAreaFunction() {
    cursor = QCursor(Qt::ArrowCursor);
}

SelectPrintAreaFunction::~SelectPrintAreaFunction() {
    // The selection function is shared and was given a bare pointer to the strategy, which is
    // destroyed with this object. It is cleared only if it is still this one, so that a strategy
    // set by another function stays.
    AreaSelection::SelectionFunction& selection = AreaSelection::GetSelectionFunction();
    if (strategy_ && selection.GetStrategy() == strategy_.get())
        selection.SetStrategy(nullptr);
}

void SelectPrintAreaFunction::Activated(MapFunction* previous) {
    // The print data is initialised before strategy and dialog are created.
    MapPrint::MapAreaPrintData::Instance().Init();
    if (!strategy_)
        strategy_ = std::make_unique<AreaSelection::Strategy::PrintAreaStrategy>();
    AreaSelection::SelectionFunction& selection = AreaSelection::GetSelectionFunction();
    // Strategy, title and delegate are set on each activation, since another function may have
    // changed the shared selection meanwhile. All three are in place before the base class
    // activates.
    selection.SetStrategy(strategy_.get());
    selection.SetTitle(QStringLiteral("Druckbereich ausrichten"));
    SetDelegate(&selection);
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->ShowMapPage();
    MapFunction::Activated(previous);
    ShowDialog();
}

bool SelectPrintAreaFunction::Deactivate(MapFunction* next) {
    // The base class may refuse the change; the function then stays active and its dialog stays
    // open.
    if (!MapFunction::Deactivate(next))
        return false;
    if (dialog_)
        dialog_->hide();
    return true;
}

void SelectPrintAreaFunction::ShowDialog() {
    // Built once and only hidden afterwards, so callbacks and placement are set up a single time.
    // Without a Basis instance the dialog has no parent window.
    if (!dialog_) {
        const Modul::Basis* basis = Modul::Basis::Instance();
        dialog_ =
            new TFrameDialog(basis ? basis->MainWindow() : nullptr, QStringLiteral("Drucken"));
        frame_ = new TMapAreaPrintFrame(dialog_);
        dialog_->SetFrame(frame_);
        // Finishing in the frame and closing the window take the same way out, through the change
        // to the default function.
        frame_->OnDone = [] { ActivateDefaultMapFunction(); };
        dialog_->SetCloseCallback([](QObject*, CloseAction&) { ActivateDefaultMapFunction(); });
        if (BaseDataPageManager* pages = DataPageManager())
            pages->PlaceOverPages(dialog_);
    }
    dialog_->show();
}

namespace Modul::Print {

void CreatePrintAreaFunction() {
    auto* action = new TMapFunctionAction(QStringLiteral("&Druckbereich wählen"),
                                          std::make_unique<SelectPrintAreaFunction>());
    SetActionToolbarBitmap(*action, QStringLiteral("Modul_Print_MapArea"));
    action->SetHint(QStringLiteral("Druckbereich für Karte festlegen"));
    action->ToolbarCategory = QStringLiteral("CAT_FUNCTION");
    RegisterModularAction(*action);
    printAreaAction = action;
}

// Null until CreatePrintAreaFunction has run, and again after the action is deleted; callers have
// to test it.
TMapFunctionAction* PrintAreaAction() {
    return printAreaAction;
}

} // namespace Modul::Print
