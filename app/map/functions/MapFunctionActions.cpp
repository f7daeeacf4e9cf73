/*
 * Connects menu and tool bar actions with the map window. Execute performs the action's work, and
 * Update brings the check mark or the enabled state in line with the current function, the map
 * window or the zoom. The map module and the map window are looked up anew on each call and may be
 * null, so no action keeps a pointer to them.
 */
#include "MapFunctionActions.h"

#include "MapFunctions.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowModule.h"

#include "frame/Basis.h"
#include "frame/ModuleResources.h"

namespace {

TMainWindow* MainForm() {
    Modul::Basis* basis = Modul::Basis::Instance();
    return basis ? basis->MainWindow() : nullptr;
}

} // namespace

TMapFunctionAction::TMapFunctionAction(const QString& caption,
                                       std::unique_ptr<MapFunction> function)
    : function_(std::move(function)) {
    setCheckable(true);
    if (!caption.isEmpty())
        MenuPath = "&Funktion|" + caption;
}

TMapFunctionAction::~TMapFunctionAction() = default;

void TMapFunctionAction::Execute() {
    // The chosen function works on the map, so the map comes to the front.
    if (MapFunction::Activate(function_.get()))
        if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
            mapWindow->ShowMapPage();
    // The mark is not left as the click set it: Update derives it from the function that is really
    // current, which also covers a refused activation.
    setChecked(false);
    Update();
}

void TMapFunctionAction::Update() {
    setChecked(function_ && MapFunction::Current() == function_.get());
}

TMapFunctionAction* RegisterMapFunction(const QString& caption,
                                        std::unique_ptr<MapFunction> function, const QString& key,
                                        const QString& hint) {
    auto* action = new TMapFunctionAction(caption, std::move(function));
    SetActionToolbarBitmap(*action, key);
    action->SetHint(hint);
    action->ToolbarCategory = "CAT_FUNCTION";
    RegisterModularAction(*action);
    return action;
}

ModularAskAction::ModularAskAction(ExecuteCallback execute, EnableCallback enable)
    : execute_(std::move(execute)), enable_(std::move(enable)) {}

void ModularAskAction::Execute() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->ShowMapPage() : nullptr;
    if (window && execute_)
        execute_(*window, MainForm());
}

// Without an enable callback the enabled state stays as it was set elsewhere.
void ModularAskAction::Update() {
    if (!enable_)
        return;
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    setEnabled(window && enable_(*window, MainForm()));
}

ModularZoomAction::ModularZoomAction(double factor, bool relative)
    : factor_(factor), relative_(relative) {}

void ModularZoomAction::Execute() {
    ZoomByFactor(factor_, relative_, std::nullopt);
}

void ModularZoomAction::Update() {
    bool enabled = true;
    Modul::MapWindow* module = Modul::MapWindow::Instance();
    if (relative_ && module) {
        const double zoom = module->GetZoomFactor();
        // The factor divides the zoom, so 0.5 doubles it and is checked against MaxZoom, where 0
        // or less means no upper limit; 2.0 halves it and is checked against MinZoom. Absolute
        // actions stay enabled.
        if (factor_ < 1.0)
            enabled = !(module->MaxZoom > 0 && zoom >= module->MaxZoom);
        else if (factor_ > 1.0)
            enabled = zoom > module->MinZoom;
    }
    setEnabled(enabled);
}
