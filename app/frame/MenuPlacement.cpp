#include "MenuPlacement.h"

#include "Basis.h"
#include "ModularAction.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <map>
#include <utility>

namespace {

// (container, group) -> the separator that closes the group in that container. A separator is
// owned by its container: an entry whose separator is gone belongs to a container that died.
std::map<std::pair<const QWidget*, QString>, QPointer<QAction>>& GroupTable() {
    static std::map<std::pair<const QWidget*, QString>, QPointer<QAction>> table;
    return table;
}

bool SameCaption(QString a, QString b) {
    return a.remove('&').compare(b.remove('&'), Qt::CaseInsensitive) == 0;
}

// The container of the item's children, created on first need.
QWidget& SubMenu(QAction& item, QMenuBar& root) {
    if (QMenu* menu = item.menu())
        return *menu;
    auto* menu = new QMenu(item.text(), &root);
    item.setMenu(menu);
    return *menu;
}

// Puts the action in the item's place; the item's submenu goes with it.
void Bind(QWidget& container, QAction& item, TModularAction& action) {
    action.setText(item.text());
    if (&item == &action)
        return;
    container.insertAction(&item, &action);
    container.removeAction(&item);
    if (QMenu* menu = item.menu()) {
        item.setMenu(static_cast<QMenu*>(nullptr));
        action.setMenu(menu);
    }
    // A plain item was made by the menu; another modular action only loses its place.
    if (!qobject_cast<TModularAction*>(&item))
        delete &item;
}

} // namespace

void PlaceActionInMenu(QMenuBar& root, TModularAction& action) {
    if (action.MenuPath.isEmpty())
        return;
    QWidget* container = &root;
    QAction* current = nullptr;
    QString group;
    for (const QString& piece : action.MenuPath.split('|', Qt::SkipEmptyParts)) {
        if (piece.startsWith('(')) {
            group = piece;
            continue;
        }
        if (current)
            container = &SubMenu(*current, root);
        current = FindOrInsertMenuItem(*container, group, piece);
        group.clear();
    }
    if (!current || !group.isEmpty())
        return;
    Bind(*container, *current, action);
    SetMenuItemBitmap(action, action.MenuBitmap);
}

QAction* FindOrInsertMenuItem(QWidget& container, const QString& group, const QString& caption) {
    for (QAction* child : container.actions())
        if (!child->isSeparator() && SameCaption(child->text(), caption))
            return child;

    QPointer<QAction>& separator = GroupTable()[{&container, group}];
    if (!separator || !container.actions().contains(separator.data())) {
        // A separator line only: a menu would show a text beside it.
        separator = new QAction(&container);
        separator->setSeparator(true);
        container.addAction(separator);
    }
    auto* item = new QAction(caption, &container);
    container.insertAction(separator, item);
    return item;
}

void SetMenuItemBitmap(QAction& item, const QPixmap& bitmap) {
    Modul::Basis* basis = Modul::Basis::Instance();
    if (bitmap.isNull() || !basis || basis->UseMenuBitmaps() == 0)
        return;
    item.setIcon(QIcon(bitmap));
    item.setIconVisibleInMenu(true);
}
