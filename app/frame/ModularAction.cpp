#include "ModularAction.h"

#include "Basis.h"
#include "MainWindow.h"
#include "MenuPlacement.h"
#include "ModularActionToolbar.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

std::vector<TModularAction*>& LiveActions() {
    static std::vector<TModularAction*> actions;
    return actions;
}

// Qt has no idle event: the actions are refreshed each time the event loop is about to wait.
// Changes they make post events, which wake the loop again at once.
void ConnectIdleUpdate() {
    static bool connected = false;
    if (connected || !QCoreApplication::instance())
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         QCoreApplication::instance(), &UpdateModularActions);
        connected = true;
    }
}

} // namespace

TModularAction::TModularAction(QAction* inner) : QAction(Modul::Basis::Instance()), inner_(inner) {
    if (inner_)
        inner_->setParent(this);
    connect(this, &QAction::triggered, this, [this] { Execute(); });
    LiveActions().push_back(this);
    ConnectIdleUpdate();
}

TModularAction::~TModularAction() {
    std::erase(LiveActions(), this);
}

void TModularAction::SetHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

void TModularAction::Execute() {
    if (inner_)
        inner_->trigger();
}

TModularFunctionAction::TModularFunctionAction(Callback callback)
    : callback_(std::move(callback)) {}

void TModularFunctionAction::Execute() {
    if (callback_)
        callback_(*this);
}

void RegisterModularAction(TModularAction& action) {
    Modul::Basis* basis = Modul::Basis::Instance();
    if (!basis)
        return;
    TMainWindow* window = basis->MainWindow();
    // The main toolbar's placement dies with the tool bar it belongs to.
    static QPointer<ModularActionToolbar> mainToolbar;
    if (!mainToolbar || &mainToolbar->ToolBar() != window->tbToolbar())
        mainToolbar = new ModularActionToolbar(*window->tbToolbar());
    PlaceActionInMenu(*window->menuMain(), action);
    mainToolbar->AddAction(action);
}

void UpdateModularActions() {
    // An update may create or destroy actions; only those alive at the start are asked, and
    // only while they live.
    std::vector<QPointer<TModularAction>> actions(LiveActions().begin(), LiveActions().end());
    for (const QPointer<TModularAction>& action : actions)
        if (action)
            action->Update();
}
