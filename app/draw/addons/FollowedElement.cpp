/*
 * Links a window to one element through two dispatchers of the drawing module. Change reports lead
 * to Fill and deletion reports to Close, both supplied by the derived class; while no element is
 * followed, reports are ignored.
 */
#include "FollowedElement.h"

#include "draw/model/ElementInfo.h"
#include "draw/module/DrawFunctions.h"
#include "draw/module/ZeichnenV3.h"

#include <QTreeWidgetItem>

namespace Modul::ZeichnenV3 {

FollowedElement::FollowedElement(Class& module) : module_(module) {
    module_.ChangeDispatcher().Add(NotifyEvent::MethodOf<&FollowedElement::Changed>(), this);
    module_.ElementDeletedDispatcher().Add(NotifyEvent::MethodOf<&FollowedElement::Deleted>(),
                                           this);
}

FollowedElement::~FollowedElement() {
    // Removal names the same method and object pairs as the constructor, so no dispatcher is left
    // calling a destroyed object.
    module_.ChangeDispatcher().Remove(NotifyEvent::MethodOf<&FollowedElement::Changed>(), this);
    module_.ElementDeletedDispatcher().Remove(NotifyEvent::MethodOf<&FollowedElement::Deleted>(),
                                              this);
}

QString FollowedElement::NodeText() const {
    // The node is looked up through the view on each call and never stored, since it can be
    // replaced.
    UD4::TreeAttrView::Base* view = element_ ? element_->GetTreeAttrView() : nullptr;
    QTreeWidgetItem* node = view ? view->Node() : nullptr;
    return node ? node->text(0) : QString();
}

void FollowedElement::Changed(void* record) {
    if (!element_)
        return;
    // A change record names its element; none means "something changed".
    const auto* change = static_cast<const UD4::ChangeRecord*>(record);
    if (!change || change->element == element_)
        Fill();
}

void FollowedElement::Deleted(void* element) {
    // The pointer is only compared, not dereferenced.
    if (element_ && element == element_)
        Close();
}

} // namespace Modul::ZeichnenV3
