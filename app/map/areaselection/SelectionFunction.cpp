/*
 * Draws the strategy's area over the main map and lets the user change it by dragging or clicking.
 * Input goes to the strategy as client pixels, the strategy stores new corners in the area, and
 * the area's dispatchers come back through AreaChanged and VisibilityChanged to repaint the map. A
 * drag ends in OnRect; a click opens the popup, whose answer reaches Chosen later and uses the
 * point kept in lastClick_. The strategy must be replaced or reset here before it or its area is
 * freed.
 */
#include "SelectionFunction.h"

#include "PointPopup.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/LineDrawer.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include "platform/DeviceContext.h"
#include "platform/PromptService.h"

#include <QPointer>

namespace AreaSelection {

namespace {

constexpr COLORREF kFuchsia = TALVORA_RGB(255, 0, 255);

void RepaintMap() {
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->Invalidate();
}

// The popup, made once for the window that shows it first and freed with that window.
TAreaSel_PointPopup& Popup(QWidget* control) {
    static QPointer<TAreaSel_PointPopup> popup;
    if (!popup)
        popup = new TAreaSel_PointPopup(control ? control->window() : nullptr);
    return *popup;
}

Coord ClientPixel(const QPoint& at) {
    Coord c{0, 0, double(at.x()), double(at.y())};
    SetCoordSystem(CoordTransform::MapWindowCT::Shared(), c, kKindWindowClientPixel);
    return c;
}

} // namespace

SelectionFunction::SelectionFunction() {
    cursor = QCursor(Qt::ArrowCursor);
    lastClick_ = ClientPixel(QPoint());
}

void SelectionFunction::Subscribe(Area* area, bool add) {
    if (!area)
        return;
    const auto changed = NotifyEvent::MethodOf<&SelectionFunction::AreaChanged>();
    const auto visibility = NotifyEvent::MethodOf<&SelectionFunction::VisibilityChanged>();
    if (add) {
        area->changeDispatcher.Add(changed, this);
        area->visibilityDispatcher.Add(visibility, this);
    } else {
        area->changeDispatcher.Remove(changed, this);
        area->visibilityDispatcher.Remove(visibility, this);
    }
}

void SelectionFunction::SetStrategy(Strategy::GraphicPixelStrategy* strategy) {
    if (strategy == strategy_)
        return;
    // Read before strategy_ changes, since CurrentArea goes through it. When both strategies share
    // one area, the subscription stays as it is.
    Area* oldArea = CurrentArea();
    Area* newArea = strategy ? strategy->GetArea() : nullptr;
    if (oldArea != newArea) {
        Subscribe(oldArea, false);
        Subscribe(newArea, true);
    }
    strategy_ = strategy;
    // The old area's frame has to vanish and the new one's appear, so either being visible is
    // enough.
    if ((oldArea && oldArea->IsVisible()) || (newArea && newArea->IsVisible()))
        RepaintMap();
}

void SelectionFunction::AreaChanged(void*) {
    RepaintIfVisible();
}

// The flag is already changed when this runs; a check for visibility would leave the frame of a
// just hidden area on the map.
void SelectionFunction::VisibilityChanged(void*) {
    RepaintMap();
}

void SelectionFunction::RepaintIfVisible() {
    if (Area* area = CurrentArea(); area && area->IsVisible())
        RepaintMap();
}

// Needs a strategy to be set. An origin of (1000, 2000) in map pixels and a client area of 800 x
// 600 give a rectangle up to (1800, 2600).
void SelectionFunction::FillWithClientArea() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    if (!window || !window->Map())
        return;
    Coord origin{VSK_KIND_MAPPIXEL, window->Map(), 0, 0};
    if (!window->TransformCoords(Coord{VSK_KIND_CLIENTPIXEL, 0, 0, 0}, origin))
        return;
    const QSize client = window->viewport()->size();
    CoordRect rect;
    rect.Init(origin);
    rect.Extend(
        Coord{origin.kind, origin.context, origin.x + client.width(), origin.y + client.height()});
    strategy_->SetCorners(Quadrangle::FromRect(rect));
}

void SelectionFunction::OnPaint(MapEventInfo& event) {
    PointRectFunction::OnPaint(event);
    Area* area = CurrentArea();
    if (!area || !area->IsVisible() || !event.canvas)
        return;
    // A visible area without corners starts out as what the window shows; once stored, the corners
    // stay put when the map is scrolled.
    if (area->IsEmpty())
        FillWithClientArea();
    Quadrangle corners; // kind 0: the world system
    if (!strategy_->GetCorners(corners))
        return;
    DrawCoordTransformer::MapEventDCT transformer(event);
    Platform::DeviceContext& dc = *event.canvas;
    // Save and Restore keep the magenta pen from reaching later drawing; the early returns come
    // before Save, so the pair stays balanced.
    dc.Save();
    dc.SetPen({Platform::PenStyle::Solid, 3, kFuchsia});
    // The closed frame and the diagonal from corner 0 to 2, then the other diagonal.
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    for (size_t i : {0, 1, 2, 3, 0, 2})
        drawer.AddPoint(corners[i]);
    drawer.Draw(false);
    drawer.SetTransformer(&transformer);
    drawer.AddPoint(corners[1]);
    drawer.AddPoint(corners[3]);
    drawer.Draw(false);
    dc.Restore();
}

void SelectionFunction::OnRect() {
    if (!strategy_) {
        Platform::MessageBeep();
        return;
    }
    CoordRect rect;
    rect.Init(ClientPixel(Start()));
    rect.Extend(ClientPixel(End()));
    if (!strategy_->SetCorners(Quadrangle::FromRect(rect)))
        Platform::MessageBeep();
    RepaintMap();
}

void SelectionFunction::OnClick(bool) {
    if (!strategy_) {
        Platform::MessageBeep();
        return;
    }
    lastClick_ = ClientPixel(Start());
    // The click is a pixel of the map control's client area, its viewport.
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    QWidget* control = window ? window->viewport() : nullptr;
    TAreaSel_PointPopup& popup = Popup(control);
    popup.setWindowTitle(title_);
    // Show returns at once; the choice arrives with a later mouse release.
    popup.Show(control, Start(), [this](int value) { Chosen(value); });
}

void SelectionFunction::Chosen(int value) {
    // Drops -1 (no entry) and 255 (cancel). The strategy is checked again because it may have been
    // taken away while the popup was open.
    if (value < 0 || value > 10 || !strategy_)
        return;
    if (!strategy_->MoveTo(lastClick_, value))
        Platform::MessageBeep();
}

void SelectionFunction::Activated(MapFunction* previous) {
    PointRectFunction::Activated(previous);
    RepaintIfVisible();
}

bool SelectionFunction::Deactivate(MapFunction* next) {
    if (!PointRectFunction::Deactivate(next))
        return false;
    // Reached only when the base agrees to leave, so that the map can be drawn again without the
    // frame.
    RepaintIfVisible();
    return true;
}

SelectionFunction& GetSelectionFunction() {
    // Never freed: users' areas and the map window may go first at the end of the process.
    static SelectionFunction* function = new SelectionFunction;
    return *function;
}

} // namespace AreaSelection
