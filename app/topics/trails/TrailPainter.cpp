/*
 * Paints one trail of the category and leaves behind an object that can later be hit and clicked.
 * One drawer serves the whole pass: it draws the line, gives up the coordinates for hit testing,
 * then goes to the walk animation. The clickable object keeps its own key and name and reaches the
 * topic frame through the borrowed page.
 */
#include "TrailPainter.h"

#include "LineDataManager.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"
#include "platform/Text.h"

namespace Wanderweg {

std::unique_ptr<TopInfoClickableObject> CatPainter::Paint(TopInfoPaintContext& context) {
    MapEventInfo& event = context.event;
    DrawCoordTransformer::MapEventDCT transformer(event);
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    const std::string key = context.object.GetKey();
    LineDataManager* lines = page_->GetLineDataManager();
    if (const LineData* line = lines ? lines->GetLineData(key) : nullptr)
        line->Draw(drawer, event.canvas, event.DeviceScale());
    // Taken before the walk uses the same drawer, so that the clickable line is the trail's own.
    std::unique_ptr<DrawUtils2::LineCoords> runs = drawer.TakeCoords();
    if (context.selected) {
        if (TrailAnimation* walk = page_->GetAnimationPainter()) {
            walk->SetRestart();
            // A walk that is already running is not drawn from here.
            if (!walk->IsRunning())
                walk->DrawOnMapPaint(drawer, event.canvas, event);
        }
    }
    return std::make_unique<ClickableObject>(std::move(runs), key, context.object.GetName(), page_);
}

ClickableObject::ClickableObject(std::unique_ptr<DrawUtils2::LineCoords> runs, std::string key,
                                 const std::string& name, TrailPage* page)
    : runs_(std::move(runs)), key_(std::move(key)), name_(Platform::FromAnsi(name)), page_(page) {}

bool ClickableObject::HitTest(int x, int y) {
    return DrawUtils2::IsPointOnPolyline(runs_.get(), x, y, 3);
}

bool ClickableObject::Click() {
    TopInfoPage* frame = page_->GetTopicFrame();
    if (!frame)
        return false;
    frame->SelectKey(key_);
    return frame->GetSelectedKey() == key_;
}

} // namespace Wanderweg
