/*
 * Serves the line editors with one shared menu: PopupAt stores the editor and the point index, and
 * the menu's actions later pass the choice to that editor. Because the popup returns before
 * anything is chosen, an editor has to call Forget before it dies.
 */
#include "DeletePopup.h"

#include "EditElement.h"

#include "map/window/MapEvents.h"

#include <QMenu>

TUD2_DeletePopup& TUD2_DeletePopup::Shared() {
    // Lives until the process ends, like the application object that owns it.
    static TUD2_DeletePopup* const popup = new TUD2_DeletePopup;
    return *popup;
}

TUD2_DeletePopup::TUD2_DeletePopup() : Menu(new QMenu) {
    Menu->setObjectName("Menu");
    RemovePoint = Menu->addAction("&Punkt löschen");
    RemovePoint->setObjectName("RemovePoint");
    RemoveAll = Menu->addAction("&Alles löschen");
    RemoveAll->setObjectName("RemoveAll");
    connect(RemovePoint, &QAction::triggered, this, [this] {
        if (editor_)
            editor_->DeletePoint(RemovePoint->data().toInt());
    });
    connect(RemoveAll, &QAction::triggered, this, [this] {
        if (editor_)
            editor_->DeleteAllPoints();
    });
}

void TUD2_DeletePopup::PopupAt(const MapEventInfo& event, UD2Function::EditElement& editor,
                               int pointIndex) {
    editor_ = &editor;
    RemovePoint->setVisible(pointIndex != -1);
    // The index travels in the action's data, so the handler reads the point of the latest popup.
    RemovePoint->setData(pointIndex);
    event.PopupMenu(*Menu);
}

void TUD2_DeletePopup::Forget(const UD2Function::EditElement* editor) {
    // A menu opened for another editor stays up; only the end of the stored one closes it.
    if (editor_ == editor) {
        editor_ = nullptr;
        Menu->hide();
    }
}
