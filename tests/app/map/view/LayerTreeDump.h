#pragma once
// The layer dialog's tree written out as text, for comparing whole trees in the tests.

#include "map/view/LayerFrame.h"

#include <QTreeWidgetItem>

#include <string>

// The tree below the node, "*" marking ticked nodes: "Karte*(Linien*(Straßen* Wege) Gelände*)".
inline std::string Dump(const QTreeWidgetItem* node) {
    std::string out = node->text(0).toStdString() + (TLayerTree::IsTicked(node) ? "*" : "");
    if (node->childCount() == 0)
        return out;
    out += "(";
    for (int i = 0; i < node->childCount(); ++i)
        out += (i ? " " : "") + Dump(node->child(i));
    return out + ")";
}
