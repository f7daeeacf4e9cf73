#pragma once
// Context menus of tree nodes, put together from the contributions of handlers that modules
// register under group names. Only one context menu exists at a time: every builder fills the
// same shared popup.

#include <QString>

#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QTreeWidgetItem;
class QWidget;

class PopupMenuBuilder;

class PopupMenuHandler {
public:
    virtual ~PopupMenuHandler() = default;
    // Adds this handler's items for the node through PopupMenuBuilder::AddItem (and
    // PopupMenuBuilder::AddSubmenu) and connects their click handlers.
    virtual void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) = 0;
};

class PopupMenuBuilder {
public:
    virtual ~PopupMenuBuilder() = default;

    // Handlers are not owned. Groups are ordered by the bytes of their names, handlers within a
    // group by registration.
    void RegisterHandler(const std::string& group, PopupMenuHandler* handler);

    // Appends an item to the shared popup, or to one of its submenus; "-" appends a separator.
    // The item stays valid until the next popup is built.
    QAction* AddItem(const QString& caption, QMenu* submenu = nullptr);
    // Appends a submenu to the shared popup, for AddItem to fill; valid as long as its items.
    QMenu* AddSubmenu(const QString& caption);

    // Each group opens with a separator, then its handlers add their items.
    virtual void Build(QTreeWidgetItem* node);

    // Builds the menu afresh and shows it at the screen point without waiting for a choice.
    // False, and nothing shown, when no handler added a visible item.
    bool Popup(QTreeWidgetItem* node, const QPoint& screenPoint);
    bool PopupAtClientPoint(QTreeWidgetItem* node, QWidget* control, const QPoint& point);

private:
    std::map<std::string, std::vector<PopupMenuHandler*>> groups_;
};

// The one popup every builder fills, created on first use.
QMenu* GetSharedPopupMenu();
