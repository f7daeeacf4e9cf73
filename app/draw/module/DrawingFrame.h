#pragma once
// What the drawing module, the draw layer, the drawing map functions and the editor's add-ons ask
// of the drawing page: the elements it shows, its selection, its edited element, the placing and
// loading of elements, and its load and save commands. The drawing page implements it.

#include <memory>
#include <string>

class MapEventInfo;
class QTreeWidgetItem;
class QWidget;
class TModularAction;

namespace UD4 {

class ElementInfo;

namespace Interface {

class ElementTarget;

class DrawingFrame {
public:
    virtual ~DrawingFrame() = default;

    // The page as a control.
    virtual QWidget* Widget() = 0;
    // The enumerations call the target's Begin and End around the visits.
    // Visits the elements of the shown nodes whose drawing admits the event's map scale: forward
    // in tree order (a node before its children), or backward (the last top-level node first, a
    // node before its children, children last to first).
    virtual void ForEachVisibleElement(const MapEventInfo& event, ElementTarget& target,
                                       bool backward) = 0;
    // Visits the selected elements until the target answers false; the last answer.
    virtual bool ForEachSelected(ElementTarget& target) = 0;
    // Places a new element (in the first drawing when nothing is selected), optionally opening
    // its name for editing. On success the tree owns the element and the handle is empty; on
    // failure the handle keeps it.
    virtual bool InsertElement(std::unique_ptr<ElementInfo>& element, bool renameInPlace) = 0;
    // Marks the element (or none) as the one being edited; refuses elements of locked drawings.
    virtual void SetEditedElement(ElementInfo* element) = 0;
    virtual ElementInfo* EditedElement() const = 0;
    // Makes the element's node the only selection.
    virtual void SelectElement(ElementInfo* element) = 0;
    // Loads a drawing file into the tree and answers its node; a file that fails to load leaves
    // no node (null).
    virtual QTreeWidgetItem* LoadDrawingFile(const std::string& path) = 0;
    // Appends the action to the page's own tool bar.
    virtual void AddToolbarAction(TModularAction& action) = 0;
    // The page's load command: asks for a drawing file and loads it.
    virtual void btnLoadClick() = 0;
    // The page's save command for the drawing of `sender`, or of the single selected node
    // without one.
    virtual void btnSaveClick(QTreeWidgetItem* sender = nullptr) = 0;
};

} // namespace Interface
} // namespace UD4
