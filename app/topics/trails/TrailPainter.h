#pragma once
// Trails on the map: the category painter that the trail page registers with its topic layer
// under the empty key, so that it paints every trail the layer shows, and the clickable object
// of each painted trail.

#include "TrailPage.h"

#include "map/drawutils/LineDrawer.h"
#include "topics/topinfo/TopInfoLayer.h"

#include <memory>
#include <string>

namespace Wanderweg {

class CatPainter : public TopInfoBaseCatPainter {
public:
    // The page is borrowed and outlives the painter.
    explicit CatPainter(TrailPage* page) : page_(page) {}
    // Draws the object's line in its colour and, for the selected trail, lets the page's walk
    // draw over it; answers the trail's clickable object (never hit when nothing was drawn).
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& context) override;

private:
    TrailPage* page_;
};

class ClickableObject : public TopInfoClickableObject {
public:
    ClickableObject(std::unique_ptr<DrawUtils2::LineCoords> runs, std::string key,
                    const std::string& name, TrailPage* page);
    // Within 3 pixels of the drawn line.
    bool HitTest(int x, int y) override;
    // The trail's name.
    QString GetTitle() override { return name_; }
    // Selects the trail in the page's topic frame; whether the frame's selection is then this
    // trail (false while the page does not exist). The page is not brought to front.
    bool Click() override;

private:
    std::unique_ptr<DrawUtils2::LineCoords> runs_;
    std::string key_;
    QString name_;
    TrailPage* page_;
};

} // namespace Wanderweg
