/*
 * Lends the shared area selection this function's own area and strategy while the function is
 * current, and keeps the export dialog's estimate up to date. Activation creates the strategy
 * before the dialog, because the selection and the frame both borrow that one object. Dialog and
 * frame are built once, then only hidden and shown. Map events and area changes both end in the
 * frame's UpdateEstimate.
 */
#include "ExportPDAFunction.h"

#include "map/areaselection/SelectionFunction.h"
#include "map/areaselection/Strategies.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"

#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/ModuleResources.h"

namespace {

QPointer<TMapFunctionAction> exportAction;

} // namespace

ExportPDAFunction::ExportPDAFunction() {
    cursor = ModuleResources::Cursor(QStringLiteral("Modul_Export_PDA"));
}

ExportPDAFunction::~ExportPDAFunction() {
    AreaSelection::SelectionFunction& selection = AreaSelection::GetSelectionFunction();
    // The selection is shared, so the strategy is withdrawn only if it is still this one; another
    // function's strategy stays. Otherwise the selection would keep a pointer to a destroyed
    // object.
    if (strategy_ && selection.GetStrategy() == strategy_.get())
        selection.SetStrategy(nullptr);
}

void ExportPDAFunction::Activated(MapFunction* previous) {
    if (!strategy_)
        strategy_ = std::make_unique<AreaSelection::Strategy::MapPixelStrategy>(&area_);
    AreaSelection::SelectionFunction& selection = AreaSelection::GetSelectionFunction();
    selection.SetStrategy(strategy_.get());
    selection.SetTitle(QStringLiteral("Exportbereich ausrichten"));
    SetDelegate(&selection);
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->ShowMapPage();
    MapFunction::Activated(previous);
    ShowDialog();
}

bool ExportPDAFunction::Deactivate(MapFunction* next) {
    // When the base class refuses the change, the function stays current and its dialog stays
    // open.
    if (!MapFunction::Deactivate(next))
        return false;
    if (dialog_)
        dialog_->hide();
    return true;
}

void ExportPDAFunction::OnMapNotify(MapEventInfo& event) {
    MapFunction::OnMapNotify(event);
    AreaChanged();
}

void ExportPDAFunction::AreaChanged() {
    // A hidden dialog gets no estimate, which spares the work on map events; ShowDialog catches up
    // after showing it.
    if (frame_ && frame_->isVisible())
        frame_->UpdateEstimate();
}

void ExportPDAFunction::ShowDialog() {
    if (!dialog_) {
        const Modul::Basis* basis = Modul::Basis::Instance();
        dialog_ =
            new TFrameDialog(basis ? basis->MainWindow() : nullptr, QStringLiteral("PDA-Export"));
        frame_ = new TExportPDAFrame(dialog_, area_, strategy_.get());
        dialog_->SetFrame(frame_);
        dialog_->SetCloseCallback([](QObject*, CloseAction&) { ActivateDefaultMapFunction(); });
        if (BaseDataPageManager* pages = DataPageManager())
            pages->PlaceOverPages(dialog_);
    }
    dialog_->show();
    frame_->UpdateEstimate();
}

namespace Modul::Export::PDA {

void Create() {
    TMapFunctionAction* action = RegisterMapFunction(
        QStringLiteral("PDA-Export"), std::make_unique<ExportPDAFunction>(),
        QStringLiteral("Modul_Export_PDA"), QStringLiteral("Karte auf PDA exportieren"));
    exportAction = action;
}

TMapFunctionAction* Action() {
    return exportAction;
}

} // namespace Modul::Export::PDA
