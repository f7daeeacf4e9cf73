#pragma once
// The data of every drawing-tree node. A drawn element (line, area, circle, square, symbol,
// text) has a painter, a point list and an attribute model; a folder or a drawing has only its
// node view. The element owns all of them and is their back pointer.

#include "AttributeModel.h"
#include "Painter.h"
#include "PointList.h"
#include "TreeAttrView.h"

#include <memory>

namespace UD4 {

class ElementInfo {
public:
    // A drawn element: takes the painter, with an empty point list, no view and no model.
    explicit ElementInfo(std::unique_ptr<Painter::Base> painter);
    // A folder or a drawing: only the view.
    static std::unique_ptr<ElementInfo>
    ElementInfoFromTreeView(std::unique_ptr<TreeAttrView::Base> view);
    // Destroys the model, the point list, the view and the painter, in that order.
    ~ElementInfo();
    ElementInfo(const ElementInfo&) = delete;
    ElementInfo& operator=(const ElementInfo&) = delete;

    Painter::Base* GetPainter() const { return painter_.get(); }
    // Null for folders and drawings.
    PointList* GetPointList() const { return points_.get(); }

    // Takes the view (passing the current one again keeps it).
    void SetTreeAttrView(std::unique_ptr<TreeAttrView::Base> view);
    // A drawn element without a view gets an element view here.
    TreeAttrView::Base* GetTreeAttrView();

    // For reading: the element's model, or the shared default model while it has none.
    const Attribute::Model& GetModel() const;
    // For writing: a model with the defaults is made on first use.
    Attribute::Model& GetOrCreateModel();
    bool HasModel() const { return model_ != nullptr; }

    // Exchange with the handle: the element takes its list, the handle gets the previous one.
    void SetPointList(std::unique_ptr<PointList>& list);
    // Makes sure the element has a model, then exchanges it with the handle, which therefore
    // always gets a model back.
    void SetModel(std::unique_ptr<Attribute::Model>& model);

    // A copy: the view's clone, a new empty painter of the same kind, copies of the point list
    // and of the model when there is one. Every back pointer refers to the copy.
    std::unique_ptr<ElementInfo> Clone() const;

    // Centres the map on the first point and shows the map page; nothing without points.
    void CenterMapOnElement() const;

private:
    ElementInfo() = default;

    std::unique_ptr<Painter::Base> painter_;
    std::unique_ptr<TreeAttrView::Base> view_;
    std::unique_ptr<PointList> points_;
    std::unique_ptr<Attribute::Model> model_;
};

} // namespace UD4
