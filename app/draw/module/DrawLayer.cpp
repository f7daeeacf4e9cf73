/*
 * Paints the drawing page's visible elements on the map and finds the one under the mouse for
 * hints and clicks. Painting visits the elements backward and searching forward, and the two
 * directions must stay opposite for the topmost element to be the one that answers.
 */
#include "DrawLayer.h"

#include "DrawingFrame.h"
#include "ZeichnenV3.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"

#include "platform/DeviceContext.h"

#include <QTreeWidget>

#include <optional>

namespace UserDraw3 {

DrawLayer::DrawLayer(UD4::Interface::DrawingFrame& frame) : frame_(frame) {}

bool DrawLayer::Painter::Visit(UD4::ElementInfo* element) {
    if (element != edited_)
        if (UD4::Painter::Base* painter = element->GetPainter())
            painter->Paint(event_);
    // True keeps the enumeration going; skipped elements must not end it either.
    return true;
}

void DrawLayer::OnPaint(MapEventInfo& event) {
    // Text painters change the font; the listeners after this one expect the canvas's own.
    std::optional<Platform::FontSpec> font;
    if (event.canvas)
        font = event.canvas->GetFont();
    // The edited element is read anew for each paint, so a change of editing shows with the next
    // one.
    Painter painter(event, frame_.EditedElement());
    frame_.ForEachVisibleElement(event, painter, true);
    if (event.canvas)
        event.canvas->SetFont(*font);
}

UD4::ElementInfo* DrawLayer::Find(const MapEventInfo& event) {
    UD4::HitInfo hit;
    UD4::Utils::HitTestTarget tester(event, hit);
    frame_.ForEachVisibleElement(event, tester, false);
    return tester.Found();
}

bool DrawLayer::HintAtEvent(const MapEventInfo& event, QString& hint) {
    UD4::ElementInfo* element = Find(event);
    if (!element)
        return false;
    // An element without a node still counts as hit: the answer is true and `hint` keeps what the
    // caller put in.
    if (UD4::TreeAttrView::Base* view = element->GetTreeAttrView(); view && view->Node())
        hint = view->Node()->text(0);
    return true;
}

bool DrawLayer::ClickAtEvent(const MapEventInfo& event) {
    UD4::ElementInfo* element = Find(event);
    UD4::TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
    QTreeWidgetItem* node = view ? view->Node() : nullptr;
    if (!node)
        return false;
    // Selecting comes before showing the page, so the page appears with the node already current.
    if (QTreeWidget* tree = node->treeWidget())
        tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        module->ShowPage(true);
    return true;
}

} // namespace UserDraw3
