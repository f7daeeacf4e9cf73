#pragma once
// The point popup of the older line editor, one for the whole program: "&Punkt löschen" for the
// point under the mouse and "&Alles löschen". It pops up without waiting for a choice.

#include <QObject>

class MapEventInfo;
class QAction;
class QMenu;

namespace UD2Function {
class EditElement;
}

class TUD2_DeletePopup : public QObject {
    Q_OBJECT
public:
    // Made on first use; lives until the process ends.
    static TUD2_DeletePopup& Shared();

    // Pops the menu up at the event's position for the editor (borrowed); a point index of -1
    // hides "&Punkt löschen".
    void PopupAt(const MapEventInfo& event, UD2Function::EditElement& editor, int pointIndex);
    // An editor that goes away is forgotten.
    void Forget(const UD2Function::EditElement* editor);

    QMenu* Menu;
    QAction* RemovePoint;
    QAction* RemoveAll;

private:
    TUD2_DeletePopup();

    UD2Function::EditElement* editor_ = nullptr;
};
