#pragma once
// The drop of nodes dragged within the drawing tree. Folders and elements dropped on an element
// go before it, dropped on a drawing to its top; dropped on a folder, a menu asks whether into
// or before it. Dragged drawings are reordered before the target's drawing, but nothing ever
// goes before the first drawing. Moved nodes are new tree nodes that keep their elements.
//
// Nodes of locked drawings are not dragged, and no folder or element goes into a locked
// drawing: a locked drawing cannot give them up again. A drop into one of the dragged subtrees
// is refused.
//
// The drop menus belong to the drawing page: the page hands its drops here, and the moves follow
// the page's lock rule (TZeichnenV3Frame::IsLockedNode). The two are one unit inside the page's
// library, kept in two files for size.

#include <QPointer>

#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class TZeichnenV3Popups {
public:
    // Created on first use, kept until the process ends.
    static TZeichnenV3Popups& Instance();

    // Takes the tree's selection as the dragged nodes and drops them on the target. The menu to
    // show at the drop point when the target is a folder; null when the drop is done or nothing
    // can be dropped.
    QMenu* GetDropMenu(QTreeWidget* tree, QTreeWidgetItem* target);

    QMenu* DropOnFolderMenu;
    QAction* MoveIntoFolder;
    QAction* MoveOutOfFolder;
    QAction* Cancel;

private:
    TZeichnenV3Popups();

    // Moves the dragged folders and elements to the top of the target, or before it.
    void Move(bool into);
    // Moves the dragged drawings before the target's drawing (behind the first one), then lets
    // them join the moved nodes.
    void ReorderDrawings();
    // Reorders the drawings, selects the moved nodes, lets the page answer the new selection,
    // resumes the tree's updates and announces the change.
    void FinishDrop();
    void Clear();

    QPointer<QTreeWidget> tree_;
    QTreeWidgetItem* target_ = nullptr;
    std::vector<QTreeWidgetItem*> moved_;    // folders and elements
    std::vector<QTreeWidgetItem*> drawings_; // top-level nodes
};
