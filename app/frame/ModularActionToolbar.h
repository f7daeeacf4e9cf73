#pragma once
// Places modular actions on one tool bar by category: every category is followed by its own
// separator, categories appear in the order of their first use and buttons within a category in
// the order they were added. The main toolbar has one; a page with its own tool bar makes its
// own. Owned by the tool bar.

#include <QObject>
#include <QString>

#include <map>

class QAction;
class QToolBar;
class TModularAction;

class ModularActionToolbar : public QObject {
    Q_OBJECT
public:
    explicit ModularActionToolbar(QToolBar& toolbar);

    QToolBar& ToolBar() const { return toolbar_; }

    // A tool button for the action before its category's separator; nothing for an action
    // without a tool bar picture.
    void AddAction(TModularAction& action);
    // The separator that closes the category, appended to the tool bar on first use.
    QAction* GetCategorySeparator(const QString& category);

private:
    QToolBar& toolbar_;
    std::map<QString, QAction*> separators_;
};
