#pragma once
// The drawing page of the started program, for the tests that load and save drawings through it.

#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"

#include <QStringList>
#include <QTreeWidgetItem>

// The page's frame, once the drawing module has made it; null before.
inline TZeichnenV3Frame* DrawingPage() {
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    return module ? dynamic_cast<TZeichnenV3Frame*>(module->GetFrame()) : nullptr;
}

// The texts of a tree node's children, in their order.
inline QStringList ChildTexts(QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}
