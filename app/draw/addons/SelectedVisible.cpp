/*
 * Offers two popup items that show or hide the selected nodes of a drawing tree. Both call
 * SetSelectedVisible, which changes only nodes whose state differs and does the costly follow-up
 * work, repainting the map included, only if at least one did.
 */
#include "SelectedVisible.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "map/window/MapWindowInterface.h"

#include <QAction>
#include <QTreeWidget>

namespace Modul::ZeichnenV3::Popup_SelectedVisible {

void Class::AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) {
    QTreeWidget* tree = node->treeWidget();
    if (!tree || !node->isSelected())
        return;
    // The tree is the context of both connections, so neither lambda can run with a destroyed
    // tree.
    QObject::connect(builder.AddItem(QString::fromUtf8("Gewählte Elemente &sichtbar machen")),
                     &QAction::triggered, tree, [tree] { SetSelectedVisible(*tree, true); });
    QObject::connect(builder.AddItem(QString::fromUtf8("Gewählte Elemente &unsichtbar machen")),
                     &QAction::triggered, tree, [tree] { SetSelectedVisible(*tree, false); });
}

void SetSelectedVisible(QTreeWidget& tree, bool visible) {
    bool changed = false;
    const QList<QTreeWidgetItem*> selected = tree.selectedItems();
    for (QTreeWidgetItem* node : selected) {
        UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
        UD4::TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
        if (!view || view->Visible() == visible)
            continue;
        // Updates stop at the first real change, so the early return below has nothing to switch
        // on again.
        if (!changed)
            tree.setUpdatesEnabled(false);
        changed = true;
        view->SetVisible(visible);
        view->Bind(node); // the state picture
    }
    if (!changed)
        return;
    tree.setUpdatesEnabled(true);
    // Counts the selected nodes and not the changed ones: with three selected and one changed,
    // btnFinishClick is not called.
    if (selected.size() == 1) {
        Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
        if (auto* page = module ? dynamic_cast<TZeichnenV3Frame*>(module->GetFrame()) : nullptr)
            page->btnFinishClick();
    }
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

void Create() {
    // Static because its address is registered and has to stay valid after this call.
    static Class handler;
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        module->GetTreePopupBuilder().RegisterHandler("Selected", &handler);
}

} // namespace Modul::ZeichnenV3::Popup_SelectedVisible
