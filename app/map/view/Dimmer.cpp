/*
 * Provides three actions for the brightness of the map: a dialog, a step 20% darker and full
 * brightness. The last two are one class with different factor and offset; Execute writes the
 * computed value to the map control, and Update disables the action when that value would change
 * nothing.
 */
#include "Dimmer.h"

#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include "frame/MainWindow.h"
#include "frame/ModuleResources.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdint>

namespace {

// Null without a map window, so callers must test the result.
TVaskWindow* MapControl() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    return mapWindow ? mapWindow->GetVaskWindow() : nullptr;
}

void RegisterViewAction(TModularAction& action, const QString& caption, const QString& key) {
    action.setText(caption);
    action.SetHint(caption);
    SetActionToolbarBitmap(action, key);
    action.ToolbarCategory = QStringLiteral("CAT_VIEW");
    RegisterModularAction(action);
}

} // namespace

ModularDimmerAction::ModularDimmerAction(double factor, int offset)
    : factor_(factor), offset_(offset) {}

// Computes value * factor + offset, limited to 0 to 255: 200 with 0.8 and 0 gives 160. A product
// that yields no int32 counts as 0, and the 64-bit sum cannot overflow.
int ModularDimmerAction::NewValue(int value) const {
    const int64_t scaled = Platform::DoubleToInt32(value * factor_).value_or(0);
    return int(std::clamp(scaled + offset_, int64_t(0), int64_t(255)));
}

void ModularDimmerAction::Execute() {
    TVaskWindow* window = MapControl();
    if (!window)
        return;
    window->SetDimmerValue(NewValue(window->GetDimmerValue()));
    // The map window exists here, since MapControl reached the control through it.
    Interface::GetMapWindow()->ShowMapPage();
}

void ModularDimmerAction::Update() {
    const TVaskWindow* window = MapControl();
    setEnabled(window && NewValue(window->GetDimmerValue()) != window->GetDimmerValue());
}

namespace Modul::View_Dimmer {

void Create() {
    auto* ask = new ModularAskAction(
        [](TVaskWindow& window, TMainWindow* form) { window.AskDimmer(form); });
    ask->MenuPath = QStringLiteral("&Anzeige|(CAT_VIEW_MAP)|&Abdunkeln...");
    RegisterViewAction(*ask, QStringLiteral("Abdunkeln (per Dialog)"),
                       QStringLiteral("Modul_View_Dimmer_1"));
    RegisterViewAction(*new ModularDimmerAction(0.8, 0), QStringLiteral("Abdunkeln (um 20%)"),
                       QStringLiteral("Modul_View_Dimmer_2"));
    // Factor 0 drops the current value, leaving the offset 255.
    RegisterViewAction(*new ModularDimmerAction(0, 255), QStringLiteral("Volle Helligkeit"),
                       QStringLiteral("Modul_View_Dimmer_3"));
}

} // namespace Modul::View_Dimmer
