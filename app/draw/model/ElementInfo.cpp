/*
 * Holds the parts of a tree node together and keeps the back pointers of its painter and view on
 * the owning element. The model is made late: readers share one default model, and the first write
 * or exchange gives the element its own.
 */
#include "ElementInfo.h"

#include "TreeAttrViews.h"

#include "map/window/MapWindowInterface.h"

namespace UD4 {

ElementInfo::ElementInfo(std::unique_ptr<Painter::Base> painter)
    : painter_(std::move(painter)), points_(std::make_unique<PointList>()) {
    painter_->SetElement(this);
}

std::unique_ptr<ElementInfo>
ElementInfo::ElementInfoFromTreeView(std::unique_ptr<TreeAttrView::Base> view) {
    std::unique_ptr<ElementInfo> element(new ElementInfo());
    element->SetTreeAttrView(std::move(view));
    return element;
}

ElementInfo::~ElementInfo() {
    model_.reset();
    points_.reset();
    view_.reset();
    painter_.reset();
}

void ElementInfo::SetTreeAttrView(std::unique_ptr<TreeAttrView::Base> view) {
    if (view)
        view->SetElement(this);
    // Without the release, the parameter's destructor would delete the view that the element still
    // holds.
    if (view.get() == view_.get()) {
        // The element owns it already.
        static_cast<void>(view.release());
        return;
    }
    view_ = std::move(view);
}

TreeAttrView::Base* ElementInfo::GetTreeAttrView() {
    // Only an element with a painter gets a view here; otherwise the result may be null.
    if (!view_ && painter_)
        SetTreeAttrView(std::make_unique<TreeAttrView::DrawElement>());
    return view_.get();
}

const Attribute::Model& ElementInfo::GetModel() const {
    if (model_)
        return *model_;
    // This reference does not follow a model created later, so fetch it again after
    // GetOrCreateModel or SetModel.
    static const Attribute::Model defaults;
    return defaults;
}

Attribute::Model& ElementInfo::GetOrCreateModel() {
    if (!model_)
        model_ = std::make_unique<Attribute::Model>();
    return *model_;
}

// A null handle leaves the element without a point list.
void ElementInfo::SetPointList(std::unique_ptr<PointList>& list) {
    points_.swap(list);
}

void ElementInfo::SetModel(std::unique_ptr<Attribute::Model>& model) {
    // A null handle thus receives a default model, while the element is left without one and reads
    // the shared defaults again.
    GetOrCreateModel();
    model_.swap(model);
}

std::unique_ptr<ElementInfo> ElementInfo::Clone() const {
    std::unique_ptr<ElementInfo> copy(new ElementInfo());
    if (painter_) {
        copy->painter_ = painter_->Create();
        // The new painter must point to the copy, not to the element being cloned.
        copy->painter_->SetElement(copy.get());
    }
    if (points_)
        copy->points_ = points_->Clone();
    if (model_)
        copy->model_ = model_->Clone();
    if (view_)
        copy->SetTreeAttrView(view_->Clone());
    return copy;
}

void ElementInfo::CenterMapOnElement() const {
    Interface::MapWindow* map = Interface::GetMapWindow();
    if (map && points_ && points_->Count() > 0)
        map->SetCenter(points_->Get(0), true);
}

} // namespace UD4
