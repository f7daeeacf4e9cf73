#pragma once
// The drawing page "Zeichnen": a tool bar, the drawing tree and below it the attribute list. The
// tree holds every open drawing: the unsaved default drawing "Neue Zeichnung" and one top-level
// node per drawing file, with folders and drawn elements inside. The page owns
// the nodes' elements and the draw layer that paints them; it creates folders, ends edits,
// deletes elements and closes drawings, loads and saves drawing files through the file-type
// registries, switches visibility and renames nodes in place.
//
// A drawing whose scale range is set (MinValue or MaxValue not 0) is locked: its elements are
// neither edited on the map nor deleted, and nothing new goes into it; the drawing itself can
// still be closed and saved through the save command.

#include "draw/module/DrawingFrame.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class MapEventInfo;
class ModularActionToolbar;
class QAction;
class QPoint;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TUD3_AttrValueFrame;

namespace UserDraw3 {
class DrawLayer;
}

class TZeichnenV3Frame : public QWidget, public UD4::Interface::DrawingFrame {
public:
    explicit TZeichnenV3Frame(QWidget* owner);
    // Ends a running edit, leaves the map listeners and frees every element of the tree.
    ~TZeichnenV3Frame() override;

    // Makes this page the drawing module's frame.
    static void Register();

    QWidget* Widget() override { return this; }
    void ForEachVisibleElement(const MapEventInfo& event, UD4::Interface::ElementTarget& target,
                               bool backward) override;
    // The same with or without an event: the scale is the event's map scale, 0 without one. A
    // drawing is shown when MinValue <= scale and (MaxValue is 0 or scale <= MaxValue).
    bool ForEachVisibleElement(UD4::Interface::ElementTarget& target, const MapEventInfo* event,
                               bool backward);
    // From the last selected node to the first; nodes without an element count as a true
    // answer. The last answer.
    bool ForEachSelected(UD4::Interface::ElementTarget& target) override;
    // Places the element next to or into the node selected last, or into the first drawing when
    // that node lies in a locked drawing; selects it alone and, with `renameInPlace`, opens its
    // name for editing. False when the first drawing is locked too.
    bool InsertElement(std::unique_ptr<UD4::ElementInfo>& element, bool renameInPlace) override;
    void SetEditedElement(UD4::ElementInfo* element) override;
    UD4::ElementInfo* EditedElement() const override { return edited_; }
    // Selects the element's node alone.
    void SelectElement(UD4::ElementInfo* element) override;
    // Loads the file through the loader its name picks into a new last drawing node, which is
    // selected and returned. A file that does not load leaves no node and is reported.
    QTreeWidgetItem* LoadDrawingFile(const std::string& path) override;
    void AddToolbarAction(TModularAction& action) override;

    // Shows the selection's attributes again.
    void RefreshAttributes();
    // Whether the node lies in (or is) a locked drawing.
    static bool IsLockedNode(const QTreeWidgetItem* node);
    // Asks for a file name and writes the drawing node's contents there. The path goes in as the
    // proposal and comes out as the name saved to. False when cancelled or when the save failed
    // (which is reported).
    bool SaveDrawingAs(QTreeWidgetItem* drawing, std::string& path);

    // Dragging within the tree: only a drag from the tree itself is taken. A drop on a node goes
    // to the drop handling, whose folder menu pops up at the point (of the tree's viewport)
    // without waiting; a drop where no node lies does nothing.
    bool AcceptsDrag(const QObject* source) const;
    void DropOnTree(const QObject* source, const QPoint& point);

    // The commands of the tool bar, also called by the drawing popups and menus.
    void btnCreateFolderClick();
    void btnFinishClick();
    void btnDeleteClick();
    void btnLoadClick() override;
    // Saves the drawing of `sender`, or of the single selected node without one.
    void btnSaveClick(QTreeWidgetItem* sender = nullptr) override;

    QWidget* ButtonPanel;
    QToolBar* ToolBar;
    QAction* btnCreateFolder;
    QAction* btnFinish;
    QAction* btnDelete;
    QAction* btnLoad;
    QAction* btnSave;
    QWidget* TreeAttrPanel;
    QWidget* TreePanel;
    QTreeWidget* Tree;
    QSplitter* TreeAttrSplitter;
    TUD3_AttrValueFrame* AttrValueFrame;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class NameDelegate;

    // Adds an empty default drawing as the first top-level node.
    void AddDefaultDrawing();
    // Announces and frees the elements of the node and its subtree, then deletes the nodes.
    void DeleteNode(QTreeWidgetItem* node);
    // Asks about the set and deletes it on Yes. False when the box was closed without an answer.
    bool ConfirmAndDeleteNodes(const std::vector<QTreeWidgetItem*>& nodes, bool drawings,
                               std::vector<QTreeWidgetItem*>& parents);
    void OnSelectionChanged();
    // The drag over and drop of the tree's viewport; false for other events.
    bool HandleDragEvent(QEvent* event);
    void OnItemChanged(QTreeWidgetItem* node);
    // The node double-clicked, which the click selected.
    void OnDoubleClick(QTreeWidgetItem* node);
    void UpdateSaveButton();
    // A warning box with the program's name as caption.
    static void ReportFailure(const QString& text);
    // Whether the chosen path can be held as the drawing's path; reports it when not.
    static bool KeepsItsName(const QString& path);

    ModularActionToolbar* toolbarActions_; // owned by the tool bar
    std::unique_ptr<UserDraw3::DrawLayer> layer_;
    UD4::ElementInfo* edited_ = nullptr;
    bool resized_ = false;
};
