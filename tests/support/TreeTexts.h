#pragma once
// Helpers of the tree view tests: nodes found, selected and read by their texts.

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace TestSupport {

// The first node with the text, in tree order; a failure and null when there is none.
inline QTreeWidgetItem* NodeWithText(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    ADD_FAILURE() << "no node " << text.toStdString();
    return nullptr;
}

// Selects the nodes with the texts, and no others.
inline void SelectTexts(QTreeWidget* tree, const QStringList& texts) {
    tree->clearSelection();
    for (const QString& text : texts)
        NodeWithText(tree, text)->setSelected(true);
}

// The texts of the selected nodes, sorted.
inline QStringList SelectedTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItem* node : tree->selectedItems())
        texts << node->text(0);
    texts.sort();
    return texts;
}

} // namespace TestSupport
