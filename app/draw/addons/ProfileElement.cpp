/*
 * Feeds the points of one followed line to the height profile window. Show makes the window if
 * needed, follows the element and calls Fill, which rebuilds the profile from the element's
 * current points. Closing the window is caught by the event filter and turned into Close, which
 * hides and empties it and stops following.
 */
#include "ProfileElement.h"

#include "LineAreaKinds.h"

#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "elevation/profile/DHMDialog.h"

#include <QAction>
#include <QEvent>

namespace Modul::ZeichnenV3::DHM {

Class::Class(Modul::ZeichnenV3::Class& module) : FollowedElement(module) {
    module.GetTreePopupBuilder().RegisterHandler("LineArea", this);
}

Class::~Class() {
    // The window sends events while it goes, and the filter would read it as a profile window.
    if (window_)
        window_->removeEventFilter(this);
    // Null if the window is already gone, and deleting null does nothing.
    delete window_.data();
}

void Class::AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) {
    UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    if (!IsLine(element))
        return;
    QAction* item = builder.AddItem(QString::fromUtf8("&Höhenprofil zeigen"));
    // With this as context, the connection ends with the handler. The element is captured as a
    // bare pointer and has to exist when the item is triggered.
    QObject::connect(item, &QAction::triggered, this, [this, element] { Show(element); });
}

void Class::Show(UD4::ElementInfo* element) {
    if (!element)
        return;
    if (!window_) {
        window_ = ShowDHMDialog(QString(), false);
        window_->installEventFilter(this);
    }
    // Fill reads the element back through Element(), so Follow has to come first.
    Follow(element);
    Fill();
}

void Class::Fill() {
    UD4::ElementInfo* element = Element();
    if (!window_ || !element)
        return;
    window_->hide();
    // Points are added one by one, so those of the previous fill have to go first.
    window_->ClearProfile();
    if (const UD4::PointList* points = element->GetPointList())
        for (int i = 0; i < points->Count(); ++i)
            window_->AddProfilePoint(points->Get(i));
    window_->setWindowTitle(NodeText());
    window_->show();
}

void Class::Close() {
    if (window_) {
        window_->hide();
        window_->ClearProfile();
    }
    Forget();
}

bool Class::eventFilter(QObject* watched, QEvent* event) {
    // Ignoring the event tells Qt to keep the window open, and returning true keeps the event from
    // the window itself; Close does the hiding.
    if (watched == window_ && event->type() == QEvent::Close) {
        event->ignore();
        Close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Create() {
    static std::unique_ptr<Class> handler;
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        handler = std::make_unique<Class>(*module);
}

} // namespace Modul::ZeichnenV3::DHM
