#include "PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <set>

namespace {

// Hides leading, trailing and doubled separators; answers whether a visible item is left.
bool TidySeparators(QMenu* menu) {
    QAction* pending = nullptr; // a separator that is shown only when an item follows it
    bool any = false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            action->setVisible(false);
            if (any)
                pending = action;
        } else if (action->isVisible()) {
            if (pending)
                pending->setVisible(true);
            pending = nullptr;
            any = true;
        }
    }
    return any;
}

// Index of the character that the caption's "&" marks, -1 when there is none ("&&" is a plain "&").
qsizetype MarkedIndex(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// The first character of the caption that can carry a free accelerator: the first letter or
// digit of a word before any other; -1 when every candidate is taken.
qsizetype FreeIndex(const QString& text, const std::set<QChar>& used) {
    for (const bool wordStartsOnly : {true, false}) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '&') {
                ++i; // skip "&&"
                continue;
            }
            if (!text[i].isLetterOrNumber() || used.count(text[i].toUpper()))
                continue;
            if (!wordStartsOnly || i == 0 || text[i - 1].isSpace())
                return i;
        }
    }
    return -1;
}

// Gives every visible item an accelerator key of its own: marks set by the handlers are kept
// unless an earlier item has the key, the others get the first free letter of their caption.
void AssignAccelerators(QMenu* menu) {
    std::set<QChar> used;
    std::vector<QAction*> unmarked;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QString text = action->text();
        const qsizetype marked = MarkedIndex(text);
        if (marked >= 0 && used.insert(text[marked].toUpper()).second)
            continue;
        if (marked >= 0) {
            text.remove(marked - 1, 1);
            action->setText(text);
        }
        unmarked.push_back(action);
    }
    for (QAction* action : unmarked) {
        QString text = action->text();
        const qsizetype free = FreeIndex(text, used);
        if (free < 0)
            continue;
        used.insert(text[free].toUpper());
        text.insert(free, '&');
        action->setText(text);
    }
}

} // namespace

QMenu* GetSharedPopupMenu() {
    // Lives until the process ends, like the application object that owns it.
    static QMenu* const menu = new QMenu;
    return menu;
}

void PopupMenuBuilder::RegisterHandler(const std::string& group, PopupMenuHandler* handler) {
    groups_[group].push_back(handler);
}

QAction* PopupMenuBuilder::AddItem(const QString& caption, QMenu* submenu) {
    QMenu* menu = submenu ? submenu : GetSharedPopupMenu();
    if (caption == "-")
        return menu->addSeparator();
    return menu->addAction(caption);
}

QMenu* PopupMenuBuilder::AddSubmenu(const QString& caption) {
    return GetSharedPopupMenu()->addMenu(caption);
}

void PopupMenuBuilder::Build(QTreeWidgetItem* node) {
    for (auto& [name, handlers] : groups_) {
        AddItem("-");
        for (PopupMenuHandler* handler : handlers)
            handler->AddItems(node, *this);
    }
}

bool PopupMenuBuilder::Popup(QTreeWidgetItem* node, const QPoint& screenPoint) {
    QMenu* menu = GetSharedPopupMenu();
    menu->hide();
    // An item's click handler may be running this very popup: its item goes when control is
    // back in the event loop.
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        // A submenu owns its own action and items.
        if (QMenu* submenu = action->menu<QMenu*>())
            submenu->deleteLater();
        else
            action->deleteLater();
    }
    Build(node);
    if (!TidySeparators(menu))
        return false;
    AddItem("-");
    AddItem("&Abbrechen"); // choosing it only closes the menu
    AssignAccelerators(menu);
    menu->popup(screenPoint);
    return true;
}

bool PopupMenuBuilder::PopupAtClientPoint(QTreeWidgetItem* node, QWidget* control,
                                          const QPoint& point) {
    return Popup(node, control->mapToGlobal(point));
}
