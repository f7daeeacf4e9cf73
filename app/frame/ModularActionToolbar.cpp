#include "ModularActionToolbar.h"

#include "ModularAction.h"

#include <QActionEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// A tool button bound to an action that shows the action's tool bar picture, not its icon (the
// icon belongs to the menu item).
class ToolButton : public QToolButton {
public:
    ToolButton(TModularAction& action, QWidget* parent)
        : QToolButton(parent), image_(action.ToolbarBitmap) {
        setAutoRaise(true);
        setDefaultAction(&action);
        setIcon(image_);
    }

protected:
    void actionEvent(QActionEvent* event) override {
        QToolButton::actionEvent(event);
        if (event->type() == QEvent::ActionChanged)
            setIcon(image_);
    }

private:
    QIcon image_;
};

} // namespace

ModularActionToolbar::ModularActionToolbar(QToolBar& toolbar)
    : QObject(&toolbar), toolbar_(toolbar) {}

QAction* ModularActionToolbar::GetCategorySeparator(const QString& category) {
    QAction*& separator = separators_[category];
    if (!separator)
        separator = toolbar_.addSeparator();
    return separator;
}

void ModularActionToolbar::AddAction(TModularAction& action) {
    if (action.ToolbarBitmap.isNull())
        return;
    QAction* separator = GetCategorySeparator(action.ToolbarCategory);
    toolbar_.insertWidget(separator, new ToolButton(action, &toolbar_));
}
