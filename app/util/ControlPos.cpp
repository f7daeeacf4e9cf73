#include "ControlPos.h"

#include <QMenu>
#include <QWidget>

void SetRelativeCtrlPos(QWidget* control, int anchor, const QPoint& point, QWidget* reference) {
    QPoint p = point;
    if (reference) {
        p = reference->mapToGlobal(point);
        // A child control is placed in its parent's coordinates, a window on the screen.
        if (!control->isWindow() && control->parentWidget())
            p = control->parentWidget()->mapFromGlobal(p);
    }
    const int h = (anchor >> 2) & 3;
    const int v = anchor & 3;
    control->move(p.x() - h * control->width() / 2, p.y() - v * control->height() / 2);
}

void DoButtonPopupMenu(QWidget* button, QMenu* menu) {
    menu->popup(button->mapToGlobal(QPoint(button->width(), 0)));
}
