#pragma once
// Drawing on the map: the drawing map function, whose left click starts editing the selected
// element or offers new elements, and the point editor it hands the map events to while an
// element is edited (clicks append points, a drag moves or inserts one, a right click on a point
// offers to delete it). Every edit is reported as a change record.

#include "draw/model/Painter.h"

#include "frame/NotifyEvent.h"
#include "frame/PopupMenu.h"
#include "map/window/MapFunction.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QTreeWidgetItem;

namespace UD4 {

class ElementInfo;

// What one point edit changed: kind 0 a point moved, 1 a point inserted, 2 a point removed (no
// point then).
struct ChangeRecord {
    ElementInfo* element = nullptr;
    uint8_t kind = 0;
    int32_t index = 0;
    Coord point{};
};

namespace Function {

// Lets other code add items to the point popup and forbid edits.
class HookManager {
public:
    using PopupHook = void (*)(void* data, ElementInfo* element, const HitInfo& hit, QMenu* menu);
    using VetoHook = void (*)(void* data, ElementInfo* element, const PointEdit& edit, bool& veto);

    void AddPopupHook(PopupHook hook, void* data) { popupHooks_.emplace_back(hook, data); }
    // Replaces the veto hook; a null hook removes it.
    void SetVetoHook(VetoHook hook, void* data) { veto_ = {hook, data}; }

    // Every popup hook, in the order added.
    void AddPopupItems(ElementInfo* element, const HitInfo& hit, QMenu* menu);
    // The veto hook when one is set; `veto` is left alone otherwise.
    void CallVeto(ElementInfo* element, const PointEdit& edit, bool& veto);

private:
    std::vector<std::pair<PopupHook, void*>> popupHooks_;
    std::pair<VetoHook, void*> veto_{nullptr, nullptr};
};

// Edits the points of one element with the mouse. Drag states: 0 idle, 1 pressed on a point or
// segment, 2 dragging or placing a new point.
class ChangeElement : public MapFunction {
public:
    explicit ChangeElement(HookManager& hooks);
    ~ChangeElement() override;

    // Starts editing the element (or stops with none); any edit in progress is dropped.
    void SetElement(ElementInfo* element);
    ElementInfo* Element() const { return element_; }
    void SetCursor(const std::optional<QCursor>& shape) { cursor = shape; }
    // Called with a change record after each edit, or with none when the picture may have
    // changed in ways no record describes.
    void SetChangeNotification(NotifyEvent::Method method, void* data);

    const PointEdit& Edit() const { return edit_; }
    uint8_t DragState() const { return dragState_; }
    // The point popup; null before the first right click on a point.
    QMenu* PointPopup() const { return popup_; }

    void OnMouseMove(MapEventInfo& event) override;
    void OnButtonDown(MapEventInfo& event) override;
    void OnButtonUp(MapEventInfo& event) override;
    void OnRightButtonDown(MapEventInfo& event) override;
    void OnPaint(MapEventInfo& event) override;

private:
    // The event's position in the map's own georeference; false when it does not convert.
    static bool MapPosition(const MapEventInfo& event, Coord& position);
    // Draws the rubber band (or erases it) on a canvas of the map control.
    void RubberBand(const MapEventInfo& event, bool erase);
    void Notify(ChangeRecord* record);
    void DeletePoint();

    HookManager& hooks_;
    ElementInfo* element_ = nullptr;
    PointEdit edit_;
    uint8_t dragState_ = 0;
    QPoint pressed_;
    QPoint current_;
    HitInfo rightClickHit_;
    QPointer<QMenu> popup_;
    NotifyEvent::Method notify_ = nullptr;
    void* notifyData_ = nullptr;
};

} // namespace Function
} // namespace UD4

namespace UserDraw3 {

// The element under the last click that opened the map popup; offers to select it.
class MasterFunction_ClickedElement : public PopupMenuHandler {
public:
    // Remembers the first visible element the event hits.
    void Find(const MapEventInfo& event);
    UD4::ElementInfo* Element() const { return element_; }
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;

private:
    UD4::ElementInfo* element_ = nullptr;
};

// The drawing map function.
class MasterFunction : public MapFunction, public PopupMenuHandler {
public:
    explicit MasterFunction(UD4::Function::HookManager& hooks);
    ~MasterFunction() override;

    // Edits the element (null: none). Elements without a painter are ignored; an element the
    // drawing page refuses is not edited.
    void SetEditedElement(UD4::ElementInfo* element);
    void FinishEditing();
    // Creates an element of the kind tag (0 line, 1 circles, 2 squares, 3 symbols, 4 area,
    // 5 text), places it and edits it.
    void NewElementClick(int tag);

    UD4::Function::ChangeElement& PointEditor() { return editor_; }
    PopupMenuBuilder& MapPopupBuilder() { return popupBuilder_; }

    void Activated(MapFunction* previous) override;
    bool Deactivate(MapFunction* next) override;
    void OnButtonDown(MapEventInfo& event) override;
    void OnRightButtonDown(MapEventInfo& event) override;
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;

private:
    PopupMenuBuilder popupBuilder_;
    MasterFunction_ClickedElement clicked_;
    UD4::Function::ChangeElement editor_;
};

// The first selected element the event hits, else the first visible one; null when none.
UD4::ElementInfo* HitTestElement(const MapEventInfo& event);

} // namespace UserDraw3
