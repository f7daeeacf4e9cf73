#pragma once
// Placing controls and popup menus relative to a point or a button.

class QMenu;
class QPoint;
class QWidget;

// Moves the control so that the point lies on the edges chosen by `anchor`: bits 2-3 pick the
// control's left edge (0), centre (1) or right edge (2), bits 0-1 its top (0), middle (1) or
// bottom (2). With a reference control, the point is in that control's client coordinates.
// The control keeps its size.
void SetRelativeCtrlPos(QWidget* control, int anchor, const QPoint& point, QWidget* reference);

// Shows the menu with its top-left corner at the button's top-right corner.
void DoButtonPopupMenu(QWidget* button, QMenu* menu);
