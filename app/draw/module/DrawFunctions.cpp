/*
 * Lets the user draw on the map with the mouse. MasterFunction receives the map events and either
 * hands them to its ChangeElement editor, which is its delegate while an element is edited, or
 * opens a popup to select the clicked element or create a new one. An edit runs from press over
 * move to release: the press fills edit_ and the drag state, moves redraw the rubber band, and the
 * release asks the veto hook, changes the point list and reports a ChangeRecord. Module, page and
 * map window are looked up at each use and checked for null.
 */
#include "DrawFunctions.h"

#include "DrawingFrame.h"
#include "ZeichnenV3.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/ModuleResources.h"
#include "map/window/MapMessage.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

// The drawing page, or null while there is no module or the module has no page. Callers ask again
// each time instead of keeping the pointer, since a popup action may run after the page has gone.
UD4::Interface::DrawingFrame* Frame() {
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    return module ? module->GetFrame() : nullptr;
}

TVaskWindow* MapControlWindow() {
    Interface::MapWindow* map = Interface::GetMapWindow();
    return map ? map->GetVaskWindow() : nullptr;
}

QWidget* MapControl() {
    Interface::MapWindow* map = Interface::GetMapWindow();
    return map ? map->GetMapControl() : nullptr;
}

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

// A canvas on the map control's backing image for drawing outside a paint, made when first asked
// for; what is drawn shows at once.
class MapCanvasHolder {
public:
    // Null without a map control.
    Platform::DeviceContext* Canvas() {
        // Only a missing canvas is asked for, so later calls on the same holder give the same
        // canvas and keep the state set on it.
        if (!canvas_)
            if (TVaskWindow* window = MapControlWindow())
                canvas_ = window->Canvas();
        return canvas_.get();
    }
    // A map event at the position of `event` that draws on the canvas.
    MapEventInfo Event(const MapEventInfo& event) {
        MapEventInfo onCanvas;
        onCanvas.position = event.position;
        // The event only borrows the canvas, so it must not be used after the holder is gone.
        onCanvas.canvas = Canvas();
        return onCanvas;
    }

private:
    std::unique_ptr<Platform::DeviceContext> canvas_;
};

// The conversion to int cuts off any fraction. The result serves the drag threshold and the popup
// position, while points are placed from the unrounded event position.
QPoint Pixel(const MapEventInfo& event) {
    return QPoint(int(event.position.x), int(event.position.y));
}

// Hit class 2 (a segment) or 3 (a point).
bool HitsSegmentOrPoint(UD4::Painter::Base& painter, const MapEventInfo& event, UD4::HitInfo& hit) {
    return painter.HitTest(event, hit) && (hit.hitClass == 2 || hit.hitClass == 3);
}

} // namespace

namespace UD4::Function {

void HookManager::AddPopupItems(ElementInfo* element, const HitInfo& hit, QMenu* menu) {
    for (const auto& [hook, data] : popupHooks_)
        hook(data, element, hit, menu);
}

void HookManager::CallVeto(ElementInfo* element, const PointEdit& edit, bool& veto) {
    if (veto_.first)
        veto_.first(veto_.second, element, edit, veto);
}

ChangeElement::ChangeElement(HookManager& hooks) : hooks_(hooks) {}

// The menu has the main window as parent, which may delete it first. The QPointer is null then,
// and the delete does nothing.
ChangeElement::~ChangeElement() {
    delete popup_.data();
}

// Resetting the drag state matters as much as the element: a release that arrives after the change
// finds state 0 and is ignored, so an edit begun on one element cannot end on another.
void ChangeElement::SetElement(ElementInfo* element) {
    element_ = element;
    edit_ = PointEdit{};
    dragState_ = 0;
}

void ChangeElement::SetChangeNotification(NotifyEvent::Method method, void* data) {
    notify_ = method;
    notifyData_ = data;
}

void ChangeElement::Notify(ChangeRecord* record) {
    if (notify_)
        notify_(notifyData_, record);
}

bool ChangeElement::MapPosition(const MapEventInfo& event, Coord& position) {
    // Kind 0: the conversion answers in the map's own georeference.
    position = Coord{VSK_KIND_KEEP, 0, 0, 0};
    return event.TransformCoords(event.position, position);
}

// Starts an edit but leaves the point list alone; that changes on release. A press on a point or
// segment begins in state 1 and must first move far enough, while a press elsewhere appends a
// point and is in state 2 at once.
void ChangeElement::OnButtonDown(MapEventInfo& event) {
    Painter::Base* painter = element_ ? element_->GetPainter() : nullptr;
    if (!painter || event.button != 0)
        return;
    PointList& points = *element_->GetPointList();
    pressed_ = current_ = Pixel(event);
    HitInfo hit;
    if (HitsSegmentOrPoint(*painter, event, hit)) {
        const bool ctrl = (event.keys & MapMessages::MK_CONTROL) != 0;
        // Mode 0 moves the point that was hit, mode 1 inserts one. A segment hit inserts, and so
        // does a point hit with Ctrl held.
        edit_.mode = hit.hitClass == 2 || ctrl ? 1 : 0;
        edit_.index = hit.index;
        // The index of a segment hit may lie past the last point, so it is capped for the lookup:
        // with 4 points, index 4 reads point 3. edit_.index itself keeps the 4 as the place to
        // insert.
        edit_.point = points.Get(std::min(hit.index, points.Count() - 1));
        dragState_ = 1;
    } else {
        Coord position;
        // Without a map position no edit starts: edit_ and the drag state are still untouched
        // here, and the release will be ignored.
        if (!MapPosition(event, position))
            return;
        edit_.mode = 1;
        // An index equal to the count means append. OnButtonUp uses the same test to tell whether
        // it can draw just the new part.
        edit_.index = points.Count();
        edit_.point = position;
        dragState_ = 2;
        if (painter->IsClosed()) {
            // A new point of an area changes its closing segment too: the whole picture.
            if (TVaskWindow* window = MapControlWindow()) {
                // edit_ is complete by now, which this repaint needs, as OnPaint draws the rubber
                // band from it. The repaint happens at once instead of waiting for the event loop.
                // The return skips the band below, which would otherwise be drawn a second time.
                window->Invalidate();
                window->viewport()->repaint();
            }
            return;
        }
    }
    if (QWidget* control = MapControl())
        control->setCursor(Qt::DragMoveCursor);
    MapCanvasHolder holder;
    if (holder.Canvas())
        painter->PaintRubberBand(holder.Event(event), edit_);
}

// Moves the rubber band while the left button is down and sets the cursor while it is up. Both can
// happen in one call, when a lost release is noticed here.
void ChangeElement::OnMouseMove(MapEventInfo& event) {
    Painter::Base* painter = element_ ? element_->GetPainter() : nullptr;
    if (!painter)
        return;
    const bool leftDown = (event.keys & MapMessages::MK_LBUTTON) != 0;
    if (dragState_ != 0) {
        if (leftDown) {
            current_ = Pixel(event);
            const QPoint moved = current_ - pressed_;
            // A press becomes a drag at 5 pixels from where it began, compared as squares: a move
            // by (3, 4) gives 9 + 16 = 25 and starts it, (4, 2) gives 20 and does not. Once in
            // state 2 the drag stays one, even if the mouse returns to its start.
            if (dragState_ == 1 && moved.x() * moved.x() + moved.y() * moved.y() >= 25)
                dragState_ = 2;
            Coord position;
            if (dragState_ == 2 && MapPosition(event, position)) {
                MapCanvasHolder holder;
                if (holder.Canvas()) {
                    const MapEventInfo onCanvas = holder.Event(event);
                    // The old band has to be erased while edit_ still holds the point it was drawn
                    // with. Changing the point first would erase in the wrong place and leave the
                    // old band on the map.
                    painter->EraseRubberBand(onCanvas, edit_);
                    edit_.point = position;
                    painter->PaintRubberBand(onCanvas, edit_);
                } else {
                    // Without a canvas nothing can be drawn now, but the point must still follow
                    // the mouse, as the release applies edit_.point.
                    edit_.point = position;
                }
            }
        } else {
            // The button went up where this function did not see it: the edit is dropped
            // as a button-up would end it, so no later paint shows it.
            dragState_ = 0;
            edit_.index = -1;
            RepaintMap();
            Notify(nullptr);
        }
    }
    if (!leftDown) {
        // Shows by the cursor whether a press here would grab a point or segment. Elsewhere the
        // function's own cursor comes back, or the control's default when none was set.
        QWidget* control = MapControl();
        HitInfo hit;
        if (control && HitsSegmentOrPoint(*painter, event, hit))
            control->setCursor(Qt::DragMoveCursor);
        else if (control && cursor)
            control->setCursor(*cursor);
        else if (control)
            control->unsetCursor();
    }
}

// Finishes the edit in a fixed order: erase the band, ask for a veto, change the points, reset the
// edit state, draw, report.
void ChangeElement::OnButtonUp(MapEventInfo& event) {
    Painter::Base* painter = element_ ? element_->GetPainter() : nullptr;
    // Only the release of a press this function took.
    if (!painter || event.button != 0 || dragState_ == 0)
        return;
    PointList& points = *element_->GetPointList();
    // A copy, because edit_.index is set to -1 below before the painting, while the veto hook, the
    // change and the record need the real values.
    const PointEdit edit = edit_;
    // Appending to a line or point symbols draws only what is new.
    const bool incremental = edit.mode == 1 && edit.index == points.Count() &&
                             dynamic_cast<Painter::Area*>(painter) == nullptr;
    // Lives to the end of the method, since onCanvas points to its canvas and is used again after
    // the points have changed.
    MapCanvasHolder holder;
    MapEventInfo onCanvas;
    if (incremental && holder.Canvas()) {
        onCanvas = holder.Event(event);
        Platform::DeviceContext& canvas = *holder.Canvas();
        // Whatever pen or drawing mode the erasing sets is undone by the restore, so the later
        // painting starts from the canvas's own state.
        const int saved = canvas.Save();
        painter->EraseRubberBand(onCanvas, edit);
        canvas.Restore(saved);
    }
    bool veto = false;
    hooks_.CallVeto(element_, edit, veto);
    if (veto) {
        // The map is painted afresh from the unchanged points. No change is reported, and
        // resetting the index and state leaves the editor ready for the next press.
        RepaintMap();
        edit_.index = -1;
        dragState_ = 0;
        return;
    }
    // A press on a point or segment that never reached the drag distance is still in state 1, so a
    // plain click there does not alter the points.
    if (dragState_ == 2)
        ApplyPointEdit(edit, points);
    edit_.index = -1;
    dragState_ = 0;
    if (incremental && holder.Canvas()) {
        // Copy mode makes the pen replace the pixels below it instead of combining with them. As
        // edit_.index is -1 by now, PaintExcept and PaintMarks work without a point being edited.
        holder.Canvas()->SetRop2(Platform::Rop2::CopyPen);
        painter->PaintExcept(onCanvas, edit_);
        painter->PaintMarks(onCanvas, edit_);
    } else {
        RepaintMap();
    }
    // The record lives on the stack, so a listener may use it only during the call.
    ChangeRecord record{element_, edit.mode, edit.index, edit.point};
    Notify(&record);
}

void ChangeElement::OnRightButtonDown(MapEventInfo& event) {
    Painter::Base* painter = element_ ? element_->GetPainter() : nullptr;
    HitInfo hit;
    if (!painter || !painter->HitTest(event, hit) || hit.hitClass != 3)
        return;
    // Kept for DeletePoint, which runs when the menu item is chosen and has no event of its own.
    rightClickHit_ = hit;
    if (!popup_) {
        Modul::Basis* basis = Modul::Basis::Instance();
        popup_ = new QMenu(basis ? basis->MainWindow() : nullptr);
    }
    // The menu is reused. Clearing deletes the actions it owns together with their connections, so
    // items and hooks' additions from an earlier click do not pile up.
    popup_->clear();
    QObject::connect(popup_->addAction(QStringLiteral("Punkt &löschen")), &QAction::triggered,
                     popup_, [this] { DeletePoint(); });
    hooks_.AddPopupItems(element_, hit, popup_);
    popup_->addSeparator();
    popup_->addAction(QStringLiteral("Abbrechen"));
    event.PopupMenu(*popup_);
}

void ChangeElement::DeletePoint() {
    // Nothing is repainted or reported when the list does not remove the point, for example
    // because the index no longer fits.
    if (!element_ || !element_->GetPointList()->Remove(rightClickHit_.index))
        return;
    RepaintMap();
    ChangeRecord record{element_, 2, rightClickHit_.index, Coord{}};
    Notify(&record);
}

void ChangeElement::OnPaint(MapEventInfo& event) {
    Painter::Base* painter = element_ ? element_->GetPainter() : nullptr;
    if (!painter)
        return;
    // Printing and other output off the screen gets the finished element alone, without point
    // marks or rubber band.
    if (!event.IsScreen()) {
        painter->Paint(event);
        return;
    }
    painter->PaintExcept(event, edit_);
    painter->PaintMarks(event, edit_);
    // Index -1 stands for no edit in progress, which is why each end of an edit sets it.
    if (edit_.index != -1)
        painter->PaintRubberBand(event, edit_);
}

} // namespace UD4::Function

namespace UserDraw3 {

void MasterFunction_ClickedElement::Find(const MapEventInfo& event) {
    // Cleared first, so a click on empty map does not offer the element of an earlier click.
    element_ = nullptr;
    if (UD4::Interface::DrawingFrame* frame = Frame()) {
        UD4::HitInfo hit;
        UD4::Utils::HitTestTarget target(event, hit);
        frame->ForEachVisibleElement(event, target, false);
        element_ = target.Found();
    }
}

void MasterFunction_ClickedElement::AddItems(QTreeWidgetItem*, PopupMenuBuilder& builder) {
    if (!element_)
        return;
    QAction* item = builder.AddItem(QStringLiteral("Objekt &auswählen"));
    GetSharedPopupMenu()->setDefaultAction(item);
    // The element is captured by value because element_ may change with the next click. The page
    // is looked up again when the item is chosen.
    QObject::connect(item, &QAction::triggered, item, [element = element_] {
        if (UD4::Interface::DrawingFrame* frame = Frame())
            frame->SelectElement(element);
    });
}

MasterFunction::MasterFunction(UD4::Function::HookManager& hooks) : editor_(hooks) {
    cursor = ModuleResources::Cursor("Modul_ZeichnenV3");
    popupBuilder_.RegisterHandler("300", &clicked_);
    popupBuilder_.RegisterHandler("700", this);
    // The editor gets its own copy, since it is the editor that sets the cursor while it handles
    // the mouse. The cursor must therefore be loaded before this line.
    editor_.SetCursor(cursor);
}

MasterFunction::~MasterFunction() = default;

// Keeps three things in step: the editor's element, the delegate that routes the events, and the
// page's mark. They are set first and the page's answer is checked afterwards.
void MasterFunction::SetEditedElement(UD4::ElementInfo* element) {
    if (element && !element->GetPainter())
        return;
    editor_.SetElement(element);
    SetDelegate(element ? &editor_ : nullptr);
    // The editor may have left its drag cursor on the map. It is replaced only while this function
    // is current, so another function's cursor is not overwritten.
    if (!element && MapFunction::Current() == this && cursor)
        if (QWidget* control = MapControl())
            control->setCursor(*cursor);
    UD4::Interface::DrawingFrame* frame = Frame();
    if (frame)
        frame->SetEditedElement(element);
    // The page is asked back because it may refuse, as for a locked drawing. Without a page the
    // answer counts as null, so a real element is refused as well. The second call passes null,
    // which matches once the page has no edited element, and so ends the recursion.
    if ((frame ? frame->EditedElement() : nullptr) == element) {
        if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
            module->NotifyChanged();
    } else {
        // The page refused it.
        SetEditedElement(nullptr);
    }
}

void MasterFunction::FinishEditing() {
    if (Delegate() == &editor_)
        SetEditedElement(nullptr);
}

void MasterFunction::NewElementClick(int tag) {
    std::unique_ptr<UD4::Painter::Base> painter;
    switch (tag) {
    case 0:
        painter = std::make_unique<UD4::Painter::Line>();
        break;
    case 1:
        painter = std::make_unique<UD4::Painter::Circle>();
        break;
    case 2:
        painter = std::make_unique<UD4::Painter::RegularPolygon>();
        break;
    case 3:
        painter = std::make_unique<UD4::Painter::IconSymbol>();
        break;
    case 4:
        painter = std::make_unique<UD4::Painter::Area>();
        break;
    case 5:
        painter = std::make_unique<UD4::Painter::Text>();
        break;
    default:
        return;
    }
    auto element = std::make_unique<UD4::ElementInfo>(std::move(painter));
    // Taken before the insertion, because on success the tree owns the element and the handle is
    // empty. On failure the handle still owns it and deletes it on return.
    UD4::ElementInfo* placed = element.get();
    UD4::Interface::DrawingFrame* frame = Frame();
    if (frame && frame->InsertElement(element, true))
        SetEditedElement(placed);
}

void MasterFunction::Activated(MapFunction* previous) {
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance()) {
        // The function is current already: this only shows the page.
        module->ShowPage(true);
        // Passes the editor's records on to the module's dispatcher. The lambda captures nothing,
        // as it has to convert to a plain function pointer; the dispatcher travels as the data
        // argument.
        editor_.SetChangeNotification(
            [](void* dispatcher, void* record) {
                static_cast<NotifyEvent::Dispatcher*>(dispatcher)->Dispatch(record);
            },
            &module->ChangeDispatcher());
    }
    MapFunction::Activated(previous);
}

bool MasterFunction::Deactivate(MapFunction* next) {
    // The base class decides first: if it refuses, the function stays current and the edit goes
    // on.
    if (!MapFunction::Deactivate(next))
        return false;
    FinishEditing();
    return true;
}

// A click on the selected element starts editing it, and the same click then goes to the editor,
// so one press can both begin the editing and grab a point. Without an edited element the popup
// opens instead.
void MasterFunction::OnButtonDown(MapEventInfo& event) {
    if (event.button != 0)
        return;
    if (UD4::Interface::DrawingFrame* frame = Frame()) {
        UD4::Utils::SingleElementTarget selected;
        frame->ForEachSelected(selected);
        UD4::ElementInfo* element = selected.Result();
        UD4::HitInfo hit;
        if (element && element->GetPainter() && element->GetPainter()->HitTest(event, hit))
            SetEditedElement(element);
    }
    if (Delegate() == &editor_) {
        editor_.OnButtonDown(event);
        return;
    }
    // The element has to be known before the popup is built, since clicked_ adds its item only
    // when it has one.
    clicked_.Find(event);
    popupBuilder_.Popup(nullptr, event.ScreenPoint());
}

void MasterFunction::OnRightButtonDown(MapEventInfo& event) {
    // While an element is edited the right click belongs to its points, and the element's own menu
    // is not offered.
    if (Delegate() == &editor_) {
        editor_.OnRightButtonDown(event);
        return;
    }
    UD4::ElementInfo* element = HitTestElement(event);
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    QWidget* control = MapControl();
    if (!element || !module || !control)
        return;
    UD4::TreeAttrView::Base* view = element->GetTreeAttrView();
    module->GetMapElementPopupBuilder().PopupAtClientPoint(view ? view->Node() : nullptr, control,
                                                           Pixel(event));
}

void MasterFunction::AddItems(QTreeWidgetItem*, PopupMenuBuilder& builder) {
    // The tags are those of the switch in NewElementClick and do not follow the menu order: the
    // second item, the area, carries tag 4. A new kind needs an entry in both places.
    static const struct {
        const char* caption;
        int tag;
    } items[] = {
        {"Neue &Linie", 0},
        {"Neue &Fläche", 4},
        {"Neue &Punkte (Kreis)", 1},
        {"Neue &Punkte (Quadrat)", 2},
        {"Neue &Punkte (Bildsymbol)", 3},
        {"Neuer Text", 5},
    };
    for (const auto& item : items) {
        QAction* action = builder.AddItem(QString::fromUtf8(item.caption));
        QObject::connect(action, &QAction::triggered, action,
                         [this, tag = item.tag] { NewElementClick(tag); });
    }
}

UD4::ElementInfo* HitTestElement(const MapEventInfo& event) {
    UD4::Interface::DrawingFrame* frame = Frame();
    if (!frame)
        return nullptr;
    UD4::HitInfo hit;
    // The selection is tried first, so a selected element answers even where another visible one
    // lies on top of it.
    UD4::Utils::HitTestTarget selected(event, hit);
    frame->ForEachSelected(selected);
    if (selected.Found())
        return selected.Found();
    UD4::Utils::HitTestTarget visible(event, hit);
    frame->ForEachVisibleElement(event, visible, false);
    return visible.Found();
}

} // namespace UserDraw3
