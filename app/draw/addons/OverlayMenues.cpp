/*
 * Two main menu commands that drive the drawing page's own load and save buttons and bring the map
 * page forward. Both reach the page through the drawing module and do nothing without it.
 */
#include "OverlayMenues.h"

#include "draw/module/DrawingFrame.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"

#include "frame/ModularAction.h"
#include "map/window/MapWindowInterface.h"

#include <QTreeWidget>

namespace Modul::ZeichnenV3::OverlayMenues {

namespace {

void ShowMapPage() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->ShowMapPage();
}

void AddItem(const char* path, void (*command)()) {
    auto* action = new TModularFunctionAction([command](TModularFunctionAction&) { command(); });
    action->MenuPath = QString::fromUtf8(path);
    RegisterModularAction(*action);
}

} // namespace

void LoadOverlay() {
    Class* module = Class::Instance();
    if (!module)
        return;
    module->ShowPage(false);
    if (UD4::Interface::DrawingFrame* frame = module->GetFrame())
        frame->btnLoadClick();
    ShowMapPage();
}

void SaveOverlay() {
    Class* module = Class::Instance();
    if (!module)
        return;
    // Read before ShowPage changes the answer: the selection decides what is saved only if the
    // page was already showing.
    const bool wasVisible = module->IsPageVisible();
    if (!wasVisible)
        module->ShowPage(false);
    ShowMapPage();
    UD4::Interface::DrawingFrame* frame = module->GetFrame();
    auto* page = dynamic_cast<TZeichnenV3Frame*>(frame);
    if (!page)
        return;
    // With two nodes selected, or none, the first drawing of the tree is saved. An empty tree has
    // no first drawing, and nothing is saved.
    if (wasVisible && page->Tree->selectedItems().size() == 1)
        frame->btnSaveClick();
    else if (QTreeWidgetItem* first = page->Tree->topLevelItem(0))
        frame->btnSaveClick(first);
}

void Create() {
    AddItem("&Karte|(CAT_OVERLAY)|Overlay &laden...", &LoadOverlay);
    AddItem("&Karte|(CAT_OVERLAY)|Overlay &speichern...", &SaveOverlay);
}

} // namespace Modul::ZeichnenV3::OverlayMenues
