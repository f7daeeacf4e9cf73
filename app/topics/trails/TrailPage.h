#pragma once
// What the trail painter and its clickable objects need of the trail page they draw for. The
// page's topic frame implements it; tests use doubles.

class MapEventInfo;
class TopInfoPage;
namespace DrawUtils2 {
class LineDrawer;
}
namespace Platform {
class DeviceContext;
}

namespace Wanderweg {

class LineDataManager;

// The page's walk along the selected trail, as the map paint meets it.
class TrailAnimation {
public:
    // Painting the map erases the live drawing: the next drawing starts again from the start
    // point, markers included.
    virtual void SetRestart() = 0;
    virtual bool IsRunning() const = 0;
    // Draws the start and end markers and the walked part during a map paint, with the drawer
    // and canvas the trail was drawn with.
    virtual void DrawOnMapPaint(DrawUtils2::LineDrawer& drawer, Platform::DeviceContext* canvas,
                                const MapEventInfo& event) = 0;

protected:
    ~TrailAnimation() = default;
};

class TrailPage {
public:
    // Each is none while the page does not exist.
    virtual LineDataManager* GetLineDataManager() = 0;
    virtual TrailAnimation* GetAnimationPainter() = 0;
    // The topic frame that lists the page's trails.
    virtual TopInfoPage* GetTopicFrame() = 0;

protected:
    ~TrailPage() = default;
};

} // namespace Wanderweg
