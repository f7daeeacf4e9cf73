/*
 * Adds cut, copy and paste items to the tree's popup menu and carries them out when they are
 * clicked. AddItems stores the node the menu is built for and connects each item to CutOrCopy or
 * Paste, which read that node again when the click comes, so AddItems must have run first. The
 * clipboard is one shared instance: CutOrCopy refills it, AddItems offers paste while it holds
 * something, and Paste hands it the target node.
 */
#include "CutCopyPaste.h"

#include "Clipboard.h"
#include "ZeichnenV3Frame.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"

#include "util/TreeUtils.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <vector>

namespace Modul::ZeichnenV3::CutCopyPaste {

namespace {

using UD4::TreeAttrView::Base;

TZeichnenV3Frame* Page() {
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    return module ? dynamic_cast<TZeichnenV3Frame*>(module->GetFrame()) : nullptr;
}

} // namespace

void Class::AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) {
    node_ = node;
    // kCut and kPasteInto are both 0, kCopy and kPasteAfter both 1, so a tag has a meaning only
    // together with the command bound beside it.
    const auto item = [this](QAction* action, int tag, void (Class::*command)(int)) {
        action->setData(tag);
        QObject::connect(action, &QAction::triggered,
                         [this, tag, command] { (this->*command)(tag); });
    };
    if (node->isSelected()) {
        item(builder.AddItem("&Ausschneiden"), kCut, &Class::CutOrCopy);
        item(builder.AddItem("&Kopieren"), kCopy, &Class::CutOrCopy);
    }
    UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    Base* view = element ? element->GetTreeAttrView() : nullptr;
    if (UD4::ClipboardClass::Instance().IsEmpty() || !view)
        return;
    const QString paste = QString::fromUtf8("&Einfügen");
    // Tested first, so a node with both flags gets the single item that pastes into it.
    if (view->GetFlags() & Base::kTopLevel) {
        item(builder.AddItem(paste), kPasteInto, &Class::Paste);
    } else if (view->GetFlags() & Base::kContainer) {
        QMenu* submenu = builder.AddSubmenu(paste);
        item(builder.AddItem("&in diesen Ordner", submenu), kPasteInto, &Class::Paste);
        item(builder.AddItem("&unterhalb des Ordners", submenu), kPasteAfter, &Class::Paste);
    } else {
        item(builder.AddItem(paste), kPasteAfter, &Class::Paste);
    }
}

void Class::CutOrCopy(int tag) {
    QTreeWidget* tree = node_ ? node_->treeWidget() : nullptr;
    if (!tree)
        return;
    TreeUtils::NodeSorter sorter;
    sorter.AddSelection(tree);
    std::vector<QTreeWidgetItem*> nodes;
    sorter.GetSortedChildren(nodes, false);
    UD4::ClipboardClass& clipboard = UD4::ClipboardClass::Instance();
    clipboard.Clear();
    // Last to first: pasting as first children or directly after a node gives the order back.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (!TZeichnenV3Frame::IsLockedNode(*it))
            clipboard.AddNode(*it);
    // The clipboard is filled before btnDeleteClick, which may free the nodes; answering its
    // question with No leaves the result of a plain copy.
    if (tag == kCut && !nodes.empty())
        if (TZeichnenV3Frame* page = Page())
            page->btnDeleteClick();
}

void Class::Paste(int tag) {
    if (!node_)
        return;
    if (tag == kPasteInto)
        UD4::ClipboardClass::Instance().PasteInto(node_);
    else
        UD4::ClipboardClass::Instance().PasteAfter(node_);
}

void Create() {
    // Static, since it is registered by address and must outlive this call.
    static Class handler;
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        module->GetTreePopupBuilder().RegisterHandler("CutCopyPaste", &handler);
}

} // namespace Modul::ZeichnenV3::CutCopyPaste
