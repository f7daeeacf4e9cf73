#pragma once
// The map listener that paints every visible drawn element of the drawing page and answers the
// object-click function's hints and clicks for them. Painting runs from the last node to the
// first, so the first node of the tree lies on top; hints and clicks run from the first, so the
// element on top answers.

#include "draw/model/ElementTarget.h"

#include "map/functions/ClickableLayer.h"

namespace UD4 {
class ElementInfo;
namespace Interface {
class DrawingFrame;
}
} // namespace UD4

namespace UserDraw3 {

class DrawLayer : public ClickableLayerWithHint {
public:
    // The frame is borrowed; the layer lives with it.
    explicit DrawLayer(UD4::Interface::DrawingFrame& frame);

    // Every visible element but the edited one, which the point editor paints; the canvas keeps
    // its font.
    void OnPaint(MapEventInfo& event) override;
    // The text of the node of the element under the event.
    bool HintAtEvent(const MapEventInfo& event, QString& hint) override;
    // Selects the node of the element under the event and shows the drawing page with the
    // drawing function current.
    bool ClickAtEvent(const MapEventInfo& event) override;

private:
    class Painter : public UD4::Interface::ElementTarget {
    public:
        Painter(const MapEventInfo& event, UD4::ElementInfo* edited)
            : event_(event), edited_(edited) {}
        bool Visit(UD4::ElementInfo* element) override;

    private:
        const MapEventInfo& event_;
        UD4::ElementInfo* edited_;
    };

    // The first visible element the event hits; null when none.
    UD4::ElementInfo* Find(const MapEventInfo& event);

    UD4::Interface::DrawingFrame& frame_;
};

} // namespace UserDraw3
