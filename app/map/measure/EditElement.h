#pragma once
// Editing the points of one older-model line or area with the mouse: a click appends a point, a
// vertex dragged and let go moves there, a right click offers to delete the point under the
// mouse or all points. The height-profile function builds on it.

#include "map/window/MapFunction.h"

#include <QPoint>

#include <cstddef>
#include <memory>

namespace UD2Element {
class LineArea;
}
namespace UD2Tree {
class Node;
}

namespace UD2Function {

class EditElement : public MapFunction {
public:
    // What lies under the mouse.
    enum HitClass { kNone = 0, kElement = 1, kVertex = 2 };

    // Finishes without keeping.
    ~EditElement() override;

    // Finishes the element being edited without keeping it, then edits this one (owned from now
    // on; never a node of a tree). A target node receives the element when it is finished and
    // kept; a source is the element the edited one is a copy of, and takes over its content then.
    void SetElement(std::unique_ptr<UD2Element::LineArea> element, UD2Tree::Node* target,
                    UD2Element::LineArea* source = nullptr);
    // Ends the edit. Kept with a target: the element joins the tree (first child of a folder,
    // else right after the target). Otherwise it is deleted, a source first taking over its
    // content when kept; not kept, the source gets back the copy's visible flag. The map is
    // repainted.
    void Finish(bool keep);
    UD2Element::LineArea* Element() const { return element_.get(); }

    // Called after every change of the points.
    virtual void Changed() {}
    // Remove the point (all points), repaint the map and report the change.
    void DeletePoint(int index);
    void DeleteAllPoints();

    // The class under the event's position, with the vertex for kVertex.
    HitClass HitClassAt(const MapEventInfo& event, size_t& vertex) const;

    void OnMouseMove(MapEventInfo& event) override;
    void OnButtonDown(MapEventInfo& event) override;
    void OnButtonUp(MapEventInfo& event) override;
    void OnRightButtonDown(MapEventInfo& event) override;
    void OnPaint(MapEventInfo& event) override;

private:
    void SetCursorFor(HitClass hit);

    std::unique_ptr<UD2Element::LineArea> element_;
    UD2Element::LineArea* source_ = nullptr;
    UD2Tree::Node* target_ = nullptr;
    HitClass pressed_ = kNone;
    size_t vertex_ = 0;
    QPoint press_;
};

} // namespace UD2Function
