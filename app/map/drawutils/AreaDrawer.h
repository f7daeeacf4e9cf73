#pragma once
// Areas from world coordinates onto a transformer's canvas: the polygon is clipped to the device
// window -30000 .. 30000 and filled with the canvas's pen and brush; on a printer a hatch brush
// is drawn by hatching the polygon itself, so that the hatch lines have a size on paper.

#include "engine/vaskview32.h"

#include <QPoint>

#include <span>
#include <vector>

namespace DrawCoordTransformer {
class BaseDCT;
}
namespace Platform {
class DeviceContext;
}

// Clips a closed polygon, given as a stream of points, to -30000 .. 30000 on both axes. Each of
// four stages keeps x >= -30000 and passes its points on turned a quarter, (x, y) -> (y, -x),
// so that the stages clip against the four boundaries in turn and the last one delivers the
// starting orientation.
class RectClipper {
public:
    class PointTarget {
    public:
        virtual void AddPoint(double x, double y) = 0;
        // The stream is over: the polygon closes from its last point back to its first.
        virtual void EndStream() {}
        virtual ~PointTarget() = default;
    };

    class ClipLineTarget : public PointTarget {
    public:
        void AddPoint(double x, double y) override;
        // Clips the closing edge from the last point back to the first, then ends the stream
        // of the next stage; the stage is ready for a new polygon.
        void EndStream() override;
        void Link(PointTarget* next);

    private:
        enum Side { kNone, kInside, kOutside };
        Side SideOf(double x) const { return x >= boundary_ ? kInside : kOutside; }
        // Passes on the point where the edge from the previous point to (x, y) meets the
        // boundary.
        void PassCrossing(double x, double y);
        void Pass(double x, double y) { next_->AddPoint(y, -x); }

        PointTarget* next_ = nullptr;
        double boundary_ = -30000;
        Side side_ = kNone;
        double prevX_ = 0;
        double prevY_ = 0;
        double firstX_ = 0;
        double firstY_ = 0;
    };

    // The clipped polygon goes to the target (borrowed).
    explicit RectClipper(PointTarget& target) { Link(target); }
    // Re-links the stages to the target and forgets any polygon begun.
    void Link(PointTarget& target);
    // Where the points go in; end the stream there too.
    PointTarget& Entry() { return stages_[0]; }

private:
    ClipLineTarget stages_[4];
};

namespace DrawUtils2 {

class AreaDrawer {
public:
    explicit AreaDrawer(DrawCoordTransformer::BaseDCT* transformer) : clipper_(target_) {
        SetTransformer(transformer);
    }

    // Binds the transformer (borrowed) and starts a new area.
    void SetTransformer(DrawCoordTransformer::BaseDCT* transformer);
    // The next vertex; one the transformer cannot convert is left out.
    void AddPoint(const Coord& c);
    // Ends the outline and draws the clipped polygon: on a printing transformer with a hatch
    // brush, hatched by AreaFiller and outlined with the pen; otherwise filled as a polygon.
    void Draw();

    // The clipped device points.
    const std::vector<QPoint>& Points() const { return points_; }

private:
    class PointTarget : public RectClipper::PointTarget {
    public:
        explicit PointTarget(std::vector<QPoint>& points) : points_(points) {}
        void AddPoint(double x, double y) override { points_.emplace_back(int(x), int(y)); }

    private:
        std::vector<QPoint>& points_;
    };

    DrawCoordTransformer::BaseDCT* transformer_ = nullptr;
    std::vector<QPoint> points_;
    PointTarget target_{points_};
    RectClipper clipper_;
};

// Hatches a polygon in the brush style and colour of the device context, with lines 8/100 inch
// apart and 1/100 inch wide. The lines lie on multiples of the spacing in device pixels, so
// adjacent areas hatch in register. A device of fewer than 13 pixels per inch has no room for
// hatch lines and gets none.
class AreaFiller {
public:
    AreaFiller(Platform::DeviceContext& dc, std::span<const QPoint> points);
    void Fill();

private:
    // Lines c = k * spacing, for every whole k whose line's pen reaches into [low, high), each
    // drawn from `line(c)` across the bounding box.
    template <class Line> void Family(int low, int high, Line line);

    Platform::DeviceContext& dc_;
    int spacing_;
    int penWidth_;
    std::span<const QPoint> points_;
    int minX_ = 0;
    int minY_ = 0;
    int maxX_ = 0;
    int maxY_ = 0;
};

} // namespace DrawUtils2
