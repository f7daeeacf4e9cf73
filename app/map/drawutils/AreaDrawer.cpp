/*
 * Turns world polygons into clipped device polygons and fills them. AreaDrawer converts each
 * vertex and pushes it into four chained clip stages, whose last one appends to points_; ending
 * the stream lets every stage clip its closing edge. Draw then paints the result as a polygon or,
 * for a hatch brush on a printer, through AreaFiller. The points stay after Draw, so
 * SetTransformer has to be called before the next area.
 */
#include "AreaDrawer.h"

#include "map/coords/DrawCoordTransformer.h"
#include "platform/DeviceContext.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>

void RectClipper::ClipLineTarget::Link(PointTarget* next) {
    next_ = next;
    side_ = kNone;
}

void RectClipper::ClipLineTarget::PassCrossing(double x, double y) {
    const double dx = x - prevX_;
    // Linear interpolation along the edge: from (-40000, 0) to (-20000, 100) the boundary -30000
    // is met at y = 50. A nearly vertical edge takes the new y instead of dividing by almost zero.
    const double crossY =
        std::abs(dx) < 1e-9 ? y : prevY_ + (boundary_ - prevX_) * (y - prevY_) / dx;
    Pass(boundary_, crossY);
}

void RectClipper::ClipLineTarget::AddPoint(double x, double y) {
    const Side side = SideOf(x);
    if (side_ == kNone) {
        firstX_ = x;
        firstY_ = y;
    } else if (side != side_) {
        // The crossing goes out before the new point, which keeps the outline's order both on
        // entering and on leaving. An edge that stays outside passes nothing on.
        PassCrossing(x, y);
    }
    if (side == kInside)
        Pass(x, y);
    side_ = side;
    prevX_ = x;
    prevY_ = y;
}

void RectClipper::ClipLineTarget::EndStream() {
    if (side_ != kNone && SideOf(firstX_) != side_)
        PassCrossing(firstX_, firstY_);
    // Reset before the call is forwarded, as the crossing just passed may have been the next
    // stage's last point and that stage has its own closing edge to clip.
    side_ = kNone;
    next_->EndStream();
}

void RectClipper::Link(PointTarget& target) {
    for (int i = 0; i < 3; ++i)
        stages_[i].Link(&stages_[i + 1]);
    stages_[3].Link(&target);
}

namespace DrawUtils2 {

void AreaDrawer::SetTransformer(DrawCoordTransformer::BaseDCT* transformer) {
    transformer_ = transformer;
    points_.clear();
    clipper_.Link(target_);
}

void AreaDrawer::AddPoint(const Coord& c) {
    Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    // A NaN or infinity would spoil the crossings and has no valid int value. Skipping the vertex
    // joins its two neighbours directly.
    if (!transformer_ || !transformer_->Transform(c, device) || !std::isfinite(device.x) ||
        !std::isfinite(device.y))
        return;
    clipper_.Entry().AddPoint(device.x, device.y);
}

void AreaDrawer::Draw() {
    // Must come first: crossings on the closing edge reach points_ only now.
    clipper_.Entry().EndStream();
    Platform::DeviceContext* canvas = transformer_ ? transformer_->Canvas() : nullptr;
    if (points_.empty() || !canvas)
        return;
    if (transformer_->IsPrinting() && Platform::IsHatch(canvas->GetBrush().style)) {
        AreaFiller(*canvas, points_).Fill();
        // Polyline does not close the outline by itself. The filler holds a span over points_, so
        // it has to finish before this append, which may move the storage.
        if (points_.back() != points_.front())
            points_.push_back(points_.front());
        canvas->Polyline(points_);
    } else {
        canvas->Polygon(points_);
    }
}

namespace {

// a * b / c in whole numbers, toward zero.
int MulDivTrunc(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow; 300 dpi gives 300 * 8 / 100 = 24
    // pixels of spacing.
    return int(int64_t(a) * b / c);
}

// The smallest multiple of step at or above value.
int MultipleAtOrAbove(int value, int step) {
    const int q = value / step;
    // Division truncates toward zero, which already rounds negative values up: with step 24, -50
    // gives -48, while 50 gives 48 first and needs one more step to 72.
    return (q * step < value ? q + 1 : q) * step;
}

} // namespace

AreaFiller::AreaFiller(Platform::DeviceContext& dc, std::span<const QPoint> points)
    : dc_(dc), spacing_(MulDivTrunc(dc.Caps().dpiX, 8, 100)),
      penWidth_(MulDivTrunc(dc.Caps().dpiX, 1, 100)), points_(points) {
    if (points.empty())
        return;
    minX_ = maxX_ = points[0].x();
    minY_ = maxY_ = points[0].y();
    for (const QPoint& p : points) {
        minX_ = std::min(minX_, p.x());
        maxX_ = std::max(maxX_, p.x());
        minY_ = std::min(minY_, p.y());
        maxY_ = std::max(maxY_, p.y());
    }
}

// With spacing 24, pen 3 and a range of 100 to 200, the lines fall at 120, 144, 168 and 192.
// Counting from device zero instead of from low is what keeps neighbouring areas aligned.
template <class Line> void AreaFiller::Family(int low, int high, Line line) {
    // A line whose centre lies just outside the box still reaches into it with half its pen;
    // a neighbouring area draws that line too, so both must.
    for (int c = MultipleAtOrAbove(low - penWidth_, spacing_); c < high + penWidth_;
         c += spacing_) {
        const auto [from, to] = line(c);
        const QPoint segment[] = {from, to};
        dc_.Polyline(segment);
    }
}

void AreaFiller::Fill() {
    // A spacing of 0 would divide by zero in MultipleAtOrAbove and never advance the loop. Leaving
    // before Save keeps Save and Restore paired.
    if (spacing_ < 1 || points_.empty())
        return;
    const int level = dc_.Save();
    const QRegion area(QPolygon(QList<QPoint>(points_.begin(), points_.end())), Qt::OddEvenFill);
    const std::optional<QRegion> clip = dc_.ClipRegion();
    // Intersecting keeps any clip the caller has set; the hatch lines span the whole box and rely
    // on this region to stay inside the polygon.
    dc_.SelectClipRegion(clip ? clip->intersected(area) : area);
    dc_.SetPen(Platform::Pen{Platform::PenStyle::Solid, penWidth_, dc_.GetBrush().color});

    // The lines run a pen width past the bounding box, so that their rounded ends stay outside
    // it and a line is drawn alike in every area it crosses.
    const int x0 = minX_ - penWidth_, x1 = maxX_ + penWidth_;
    const int y0 = minY_ - penWidth_, y1 = maxY_ + penWidth_;
    using Platform::BrushStyle;
    const BrushStyle style = dc_.GetBrush().style;
    if (style == BrushStyle::Horizontal || style == BrushStyle::Cross)
        Family(minY_, maxY_, [&](int y) { return std::pair{QPoint(x0, y), QPoint(x1, y)}; });
    if (style == BrushStyle::Vertical || style == BrushStyle::Cross)
        Family(minX_, maxX_, [&](int x) { return std::pair{QPoint(x, y0), QPoint(x, y1)}; });
    if (style == BrushStyle::BackwardDiagonal || style == BrushStyle::DiagonalCross)
        Family(minX_ + minY_, maxX_ + maxY_, [&](int c) {
            return std::pair{QPoint(x0, c - x0), QPoint(x1, c - x1)};
        });
    if (style == BrushStyle::ForwardDiagonal || style == BrushStyle::DiagonalCross)
        Family(minY_ - maxX_, maxY_ - minX_, [&](int c) {
            return std::pair{QPoint(x0, x0 + c), QPoint(x1, x1 + c)};
        });
    dc_.Restore(level);
}

} // namespace DrawUtils2
