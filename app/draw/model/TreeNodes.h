#pragma once
// Drawing-tree nodes: a node of the tree view carries its element in an item data role and shows
// a picture of the drawing tree's own set by index (0 to 15: 0 none, 1 folder, 2 open folder,
// 3 drawing, 4 to 15 the element kinds, odd ones with custom attributes). The add operations put
// a new empty node at a given place.

#include <QIcon>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace UD4 {

class ElementInfo;

namespace TreeNodes {

constexpr int kPictureCount = 16;

// The node's element; null for a node that has none.
ElementInfo* GetElement(const QTreeWidgetItem* node);
void SetElement(QTreeWidgetItem* node, ElementInfo* element);

// The node's picture index (normal and selected alike); -1 before one is set.
int GetPicture(const QTreeWidgetItem* node);
void SetPicture(QTreeWidgetItem* node, int index);
// The picture of an index; an empty icon outside 0 to 15.
QIcon Picture(int index);

// The node and every node below it, each before its children, children first to last. Trees
// are walked with a stack of their own here and below: a drawing may nest folders far deeper
// than the call stack could follow.
std::vector<QTreeWidgetItem*> Subtree(QTreeWidgetItem* node);
// Takes the node out of its tree and deletes it with its subtree, the deepest nodes first.
void DeleteSubtree(QTreeWidgetItem* node);

QTreeWidgetItem* AddFirstChild(QTreeWidgetItem* parent);
QTreeWidgetItem* AddLastChild(QTreeWidgetItem* parent);
// After the last sibling of the node (a top-level node's siblings are the top-level nodes).
QTreeWidgetItem* AddLastSibling(QTreeWidgetItem* node);
QTreeWidgetItem* AddFirstTopLevel(QTreeWidget* tree);
QTreeWidgetItem* AddLastTopLevel(QTreeWidget* tree);

} // namespace TreeNodes
} // namespace UD4
