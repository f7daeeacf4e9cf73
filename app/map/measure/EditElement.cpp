/*
 * Turns mouse events on the map into changes of one element. A press stores what it hit, and its
 * release appends a point or moves the stored vertex; a right click leads through the shared popup
 * back to DeletePoint or DeleteAllPoints. Changes to the points repaint the map and then call
 * Changed. SetElement starts an edit and Finish ends it, by handing over, swapping or dropping the
 * element.
 */
#include "EditElement.h"

#include "DeletePopup.h"

#include "draw/ud2/UD2Element.h"
#include "map/window/MapMessage.h"
#include "map/window/MapWindowInterface.h"

#include <QWidget>

#include <cstdlib>
#include <utility>

namespace {

// Largest distance in pixels, per axis, between press and release that still counts as a click: a
// press at (100, 100) let go at (105, 95) appends, at (106, 100) it does not.
constexpr int kClickTolerance = 5;

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

QPoint Pixel(const MapEventInfo& event) {
    return QPoint(int(event.position.x), int(event.position.y));
}

} // namespace

namespace UD2Function {

EditElement::~EditElement() {
    // The shared popup may still point here, so it drops this editor first.
    TUD2_DeletePopup::Shared().Forget(this);
    Finish(false);
}

void EditElement::SetElement(std::unique_ptr<UD2Element::LineArea> element, UD2Tree::Node* target,
                             UD2Element::LineArea* source) {
    // Must run before the new pointers are stored, because Finish clears target_ and source_.
    Finish(false);
    element_ = std::move(element);
    target_ = target;
    source_ = source;
}

void EditElement::Finish(bool keep) {
    if (!element_)
        return;
    // Clearing both pointers steers past the two branches below, so the edited element is simply
    // destroyed.
    if (!keep) {
        if (source_)
            source_->SetVisible(element_->GetVisible());
        source_ = nullptr;
        target_ = nullptr;
    }
    if (target_) {
        // The tree owns the element from now on.
        UD2Element::LineArea* element = element_.release();
        if (!element->AddToFolder(target_))
            element->InsertAfter(target_);
    } else if (source_) {
        // After the swap the copy holds the source's old content and takes it along when it is
        // reset.
        source_->SwapContent(*element_);
    }
    element_.reset();
    source_ = nullptr;
    target_ = nullptr;
    pressed_ = kNone;
    RepaintMap();
}

void EditElement::DeletePoint(int index) {
    if (!element_ || index < 0)
        return;
    element_->DeletePoint(size_t(index));
    RepaintMap();
    Changed();
}

void EditElement::DeleteAllPoints() {
    if (!element_)
        return;
    element_->DeleteAllPoints();
    RepaintMap();
    Changed();
}

EditElement::HitClass EditElement::HitClassAt(const MapEventInfo& event, size_t& vertex) const {
    if (!element_ || !element_->IsVisible())
        return kNone;
    // Anything but a vertex counts as kElement, even a spot far from the line, which lets a click
    // on open map append a point.
    return element_->HitPoint(vertex, event) ? kVertex : kElement;
}

void EditElement::SetCursorFor(HitClass hit) {
    Interface::MapWindow* map = Interface::GetMapWindow();
    QWidget* control = map ? map->GetMapControl() : nullptr;
    if (!control)
        return;
    if (hit == kNone)
        control->setCursor(Qt::ForbiddenCursor);
    else if (hit == kVertex)
        control->setCursor(Qt::DragMoveCursor);
    else if (cursor)
        control->setCursor(*cursor);
    else
        control->unsetCursor();
}

void EditElement::OnMouseMove(MapEventInfo& event) {
    // While the left button is down the press goes on; the release decides.
    if (event.keys & MapMessages::MK_LBUTTON)
        return;
    // A press whose release went elsewhere is over.
    pressed_ = kNone;
    size_t vertex = 0;
    SetCursorFor(HitClassAt(event, vertex));
}

void EditElement::OnButtonDown(MapEventInfo& event) {
    if (event.button != 0)
        return;
    pressed_ = HitClassAt(event, vertex_);
    SetCursorFor(pressed_);
    // The press holds the mouse for the map control until its release (Qt's implicit grab).
    if (pressed_ != kNone)
        press_ = Pixel(event);
}

void EditElement::OnButtonUp(MapEventInfo& event) {
    if (event.button != 0)
        return;
    // Taken and cleared in one step, so an early return leaves no press behind.
    const HitClass pressed = std::exchange(pressed_, kNone);
    Coord position{VSK_KIND_KEEP, 0, 0, 0};
    if (pressed == kNone || !element_ || !event.GetPos(position))
        return;
    if (pressed == kElement) {
        const QPoint moved = Pixel(event) - press_;
        if (std::abs(moved.x()) <= kClickTolerance && std::abs(moved.y()) <= kClickTolerance)
            element_->AppendPoint(position);
    } else {
        // vertex_ still holds the vertex hit by the press; the release only supplies the new
        // position.
        element_->SetPoint(vertex_, position);
    }
    // Also a release too far away to append: the picture and its users hear of it.
    RepaintMap();
    Changed();
}

void EditElement::OnRightButtonDown(MapEventInfo& event) {
    size_t vertex = 0;
    const HitClass hit = HitClassAt(event, vertex);
    TUD2_DeletePopup::Shared().PopupAt(event, *this, hit == kVertex ? int(vertex) : -1);
}

void EditElement::OnPaint(MapEventInfo& event) {
    if (element_)
        element_->Paint(event);
}

} // namespace UD2Function
