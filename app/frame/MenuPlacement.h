#pragma once
// Builds the main menu from the menu paths of the modular actions. The items of a menu live in a
// container: the menu bar at the top, an item's submenu below it. Inside each container, items
// are grouped: a group is closed by its own separator, groups appear in the order of their first
// use and items within a group in the order they were added.

#include <QString>

class QAction;
class QMenuBar;
class QPixmap;
class QWidget;
class TModularAction;

// Walks the action's menu path from the menu bar, creating missing items, and binds the last
// item to the action. A path that ends in a group piece creates its items but binds nothing.
void PlaceActionInMenu(QMenuBar& root, TModularAction& action);

// The child of the container whose caption equals the caption (accelerator marks and letter
// case ignored); a new item directly before the group's separator when there is none.
QAction* FindOrInsertMenuItem(QWidget& container, const QString& group, const QString& caption);

// Gives the item the picture, only when there is one and the application shows menu bitmaps.
void SetMenuItemBitmap(QAction& item, const QPixmap& bitmap);
