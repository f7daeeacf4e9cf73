/*
 * Feeds the line being edited into a height-profile dialog. Activation starts with an empty line
 * and chart, Changed then hands over the whole line, and deactivation hides the dialog but keeps
 * it, so its options last until the next activation.
 */
#include "DHMProfileFunction.h"

#include "DHMDialog.h"

#include "draw/ud2/UD2Element.h"
#include "frame/ModuleResources.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"

DHMProfileFunction::DHMProfileFunction() {
    cursor = ModuleResources::Cursor("Modul_Function_DHMProfile");
    // Drawn in the line's own style: width 3, fuchsia.
    SetElement(std::make_unique<UD2Element::LineArea>(), nullptr);
}

DHMProfileFunction::~DHMProfileFunction() {
    // The main window may have destroyed the dialog first; the QPointer is then null and the
    // delete does nothing.
    delete dialog_.data();
}

void DHMProfileFunction::Activated(MapFunction* previous) {
    Element()->DeleteAllPoints();
    EditElement::Activated(previous);
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->ShowMapPage();
    if (!dialog_)
        dialog_ = ShowDHMDialog("Höhenprofil", true);
    dialog_->ClearProfile();
    // Needed for a reused dialog, which was left hidden.
    dialog_->show();
}

bool DHMProfileFunction::Deactivate(MapFunction* next) {
    // Hides rather than closes: close() would run closeEvent, which activates the default map
    // function in the middle of this switch.
    if (dialog_)
        dialog_->hide();
    const bool stopped = EditElement::Deactivate(next);
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
    return stopped;
}

void DHMProfileFunction::Changed() {
    if (dialog_)
        dialog_->SetLineArea(*Element());
}

namespace Modul::Function_DHMProfile {

void Create() {
    RegisterMapFunction("&Höhenprofil", std::make_unique<DHMProfileFunction>(),
                        "Modul_Function_DHMProfile", "Höhenprofil");
}

} // namespace Modul::Function_DHMProfile
