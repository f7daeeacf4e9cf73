#pragma once
// Every command of the program is a modular action: it carries its place in the main menu (a
// path text) and on the main toolbar (a category and a picture). Modules hand their actions to
// RegisterModularAction; the main menu and the toolbar are built from these registrations, in
// registration order. Caption, hint, enabled state and check mark live in the action; Update
// refreshes them whenever the event loop is about to wait.

#include <QAction>
#include <QPixmap>
#include <QString>

#include <functional>

class TModularAction : public QAction {
    Q_OBJECT
public:
    // Owned by the application object when one exists. The inner action, when given, is owned
    // by this action and executed in its place.
    explicit TModularAction(QAction* inner = nullptr);
    ~TModularAction() override;

    QAction* Action() const { return inner_; }

    // Caption and tool tip of the action.
    void SetHint(const QString& hint);

    // Executes the inner action; without one only the triggered signal reports the execution.
    virtual void Execute();
    // Refreshes caption, enabled state and check mark; nothing by default.
    virtual void Update() {}

    // Place in the main menu: pieces separated by "|", a piece in parentheses names the group
    // of the next piece. Empty: no menu item.
    QString MenuPath;
    // Shown in the menu only when the application's UseMenuBitmaps is non-zero.
    QPixmap MenuBitmap;
    // The tool bar group; the empty text is a group of its own.
    QString ToolbarCategory;
    // None: no tool button.
    QPixmap ToolbarBitmap;

private:
    QAction* inner_;
};

// Calls a plain callback.
class TModularFunctionAction : public TModularAction {
    Q_OBJECT
public:
    using Callback = std::function<void(TModularFunctionAction& action)>;
    explicit TModularFunctionAction(Callback callback);
    void Execute() override;

private:
    Callback callback_;
};

// Places the action in the main menu and on the main toolbar of the application object.
void RegisterModularAction(TModularAction& action);

// Runs Update on every modular action; the event loop does it each time before it waits.
void UpdateModularActions();
