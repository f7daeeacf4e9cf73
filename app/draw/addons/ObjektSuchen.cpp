/*
 * Runs the shared search form as a chooser over the drawing page's tree and carries an accepted
 * choice back to the page. Create ties this run to a tool bar action.
 */
#include "ObjektSuchen.h"

#include "ObjSearchForm.h"

#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"

#include "frame/ModularAction.h"
#include "frame/ModuleResources.h"
#include "platform/PromptService.h"

namespace Modul::ZeichnenV3::ObjektSuchen {

void Execute() {
    Class* module = Class::Instance();
    auto* page = module ? dynamic_cast<TZeichnenV3Frame*>(module->GetFrame()) : nullptr;
    if (!page)
        return;
    TUD3_ObjSearchForm& form = TUD3_ObjSearchForm::Instance();
    // The shared form may last have served as a browser, so its buttons are set before each run.
    form.SetModal(true);
    form.SetTree(page->Tree);
    if (Platform::Prompts().Dialog(form) != QDialog::Accepted)
        return;
    if (UD4::ElementInfo* element = UD4::TreeNodes::GetElement(form.ChosenNode()))
        page->SelectElement(element);
}

void Create(bool center) {
    Class* module = Class::Instance();
    if (!module)
        return;
    // Has to come before the first use of the form, whose constructor reads the value.
    TUD3_ObjSearchForm::SetCenterOnSelectDefault(center);
    auto* action = new TModularFunctionAction([](TModularFunctionAction&) { Execute(); });
    SetActionToolbarBitmap(*action, "Modul_ZeichnenV3_ObjektSuchen");
    action->SetHint("Objekt suchen");
    action->ToolbarCategory = "CAT_SEARCH";
    module->AddFrameToolbarAction(*action);
}

} // namespace Modul::ZeichnenV3::ObjektSuchen
