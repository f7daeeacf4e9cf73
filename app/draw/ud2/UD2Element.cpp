/*
 * Holds an ordered point list that can be edited, hit-tested and painted as a line or an area.
 * What the element counts as is worked out from the point count and the closed flag together, and
 * appending, closing and swapping consult that result. Painting and hit-testing convert the stored
 * points for the given map event on each call, so no device positions are kept. An edited clone
 * can hand its points back through the swap.
 */
#include "UD2Element.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/AreaDrawer.h"
#include "map/drawutils/LineDrawer.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

namespace UD2Element {

namespace {

// A stored style beyond the range leaves the pen's default style in place; width and colour are
// taken over regardless.
Platform::Pen PenOf(const LineStyle& style) {
    Platform::Pen pen;
    // The stored style counts as the platform's pen styles do.
    if (style.style <= uint8_t(Platform::PenStyle::Null))
        pen.style = Platform::PenStyle(style.style);
    pen.width = style.width;
    pen.color = style.colour;
    return pen;
}

} // namespace

std::optional<Coord> AbstractBase::GetPoint(size_t index) const {
    if (index >= points_.size())
        return std::nullopt;
    return points_[index];
}

// The closed flag can outlast its area: deleting one of three points gives kPoints, so appending
// works again, and the third point makes it kArea once more.
int LineArea::GetKind() const {
    if (points_.size() <= 2)
        return kPoints;
    return closed_ ? kArea : kLine;
}

bool LineArea::SetClosed(bool closed) {
    if (closed && GetKind() < kLine)
        return false;
    closed_ = closed;
    return true;
}

bool LineArea::AppendPoint(const Coord& point) {
    if (GetKind() == kArea)
        return false;
    points_.push_back(point);
    return true;
}

// An area still takes points before an existing index; only the position at the end falls under
// the append rule.
bool LineArea::InsertPoint(size_t index, const Coord& point) {
    if (index == points_.size())
        return AppendPoint(point);
    if (index > points_.size())
        return false;
    points_.insert(points_.begin() + std::ptrdiff_t(index), point);
    return true;
}

bool LineArea::SetPoint(size_t index, const Coord& point) {
    if (index >= points_.size())
        return false;
    points_[index] = point;
    return true;
}

bool LineArea::DeletePoint(size_t index) {
    if (index >= points_.size())
        return false;
    points_.erase(points_.begin() + std::ptrdiff_t(index));
    return true;
}

void LineArea::SwapContent(LineArea& other) {
    // Taken first: once the points are exchanged, the other's kind reflects this one's points.
    const bool otherClosed = other.GetKind() == kArea;
    SetName(other.GetName());
    SetVisible(other.GetVisible());
    points_.swap(other.points_);
    // Must follow the swap: closing needs more than two points, which an area has just handed
    // over.
    SetClosed(otherClosed);
}

bool LineArea::AddToFolder(UD2Tree::Node* node) {
    auto* folder = dynamic_cast<UD2Tree::Folder*>(node);
    if (!folder)
        return false;
    // Moving the first child before itself would link the node to itself.
    if (folder->FirstChild() != this)
        MoveTo(folder, nullptr, folder->FirstChild());
    return true;
}

std::unique_ptr<LineArea> LineArea::Clone() const {
    auto copy = std::make_unique<LineArea>();
    copy->SetName(GetName());
    copy->SetVisible(GetVisible());
    copy->points_ = points_;
    // Copied directly, since SetClosed would refuse a set flag with two points or fewer.
    copy->closed_ = closed_;
    copy->lineStyle_ = lineStyle_;
    copy->fillStyle_ = fillStyle_;
    return copy;
}

void LineArea::Paint(const MapEventInfo& event) {
    DrawCoordTransformer::MapEventDCT transformer(event);
    Platform::DeviceContext* canvas = transformer.Canvas();
    if (!canvas || points_.empty())
        return;
    canvas->SetPen(PenOf(lineStyle_));
    bool allConvert = true;
    for (const Coord& point : points_) {
        Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
        allConvert = allConvert && transformer.Transform(point, device);
    }
    if (closed_ && allConvert) {
        DrawUtils2::AreaDrawer area(&transformer);
        for (const Coord& point : points_)
            area.AddPoint(point);
        area.Draw();
        return;
    }
    DrawUtils2::LineDrawer line;
    line.SetTransformer(&transformer);
    for (const Coord& point : points_)
        line.AddPoint(point);
    line.Draw(false);
    // A line that ends in a lone point shows it as a short stroke.
    const DrawUtils2::LineCoords* coords = line.Coords();
    if (!coords || coords->runEnds.empty())
        return;
    const size_t runs = coords->runEnds.size();
    // Run ends are exclusive point indices: with ends 4 and 5 the last run starts at 4 and holds
    // one point.
    const int32_t lastStart = runs > 1 ? coords->runEnds[runs - 2] : 0;
    if (coords->runEnds.back() - lastStart == 1) {
        const QPoint& p = coords->points.back();
        canvas->MoveTo(p.x(), p.y());
        canvas->LineTo(p.x() + 1, p.y());
    }
}

bool LineArea::HitPoint(size_t& index, const MapEventInfo& event) const {
    const int mouseX = int(event.position.x);
    const int mouseY = int(event.position.y);
    for (size_t i = 0; i < points_.size(); ++i) {
        Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
        if (!event.TransformCoords(points_[i], device))
            continue;
        const double dx = device.x - mouseX;
        const double dy = device.y - mouseY;
        // An offset of (2, 2) gives 8 and hits; (3, 0) gives 9 and misses.
        if (dx * dx + dy * dy < 9) {
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace UD2Element
