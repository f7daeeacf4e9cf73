#include "TopInfoLayer.h"

#include "frame/ModuleResources.h"
#include "frame/Paths.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/AreaDrawer.h"
#include "map/drawutils/HitTests.h"
#include "map/window/EscapeWatcher.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"
#include "platform/DeviceContext.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"
#include "tables/TQDBDataSet.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFar = 1e8;

bool Aborted() {
    return GetEscapeWatcher().IsSet();
}

// The event's transformer for points that are client pixels already: the area painter converts
// each vertex once and hands the drawer the pixel.
class ClientPixelDCT : public DrawCoordTransformer::MapEventDCT {
public:
    using MapEventDCT::MapEventDCT;
    bool Transform(const Coord& from, Coord& to) override {
        to = from;
        return true;
    }
};

// A client pixel of an area vertex: both values less than 32000 from 0 (never a non-number).
bool VertexPixel(const Coord& c) {
    return std::fabs(c.x) < 32000 && std::fabs(c.y) < 32000;
}

} // namespace

TopInfoFrameClickableObject::TopInfoFrameClickableObject(TopInfoPage* page, std::string key,
                                                         const std::string& title)
    : page_(page), key_(std::move(key)), title_(Platform::FromAnsi(Platform::TrimBlanks(title))) {}

bool TopInfoFrameClickableObject::Click() {
    page_->SelectKey(key_);
    page_->ShowFramePage();
    return true;
}

TopInfoClickableRect::TopInfoClickableRect(TopInfoPage* page, std::string key,
                                           const std::string& title, int left, int top, int right,
                                           int bottom)
    : TopInfoFrameClickableObject(page, std::move(key), title), left_(left), top_(top),
      right_(right), bottom_(bottom) {}

bool TopInfoClickableRect::HitTest(int x, int y) {
    return left_ <= x && x < right_ && top_ <= y && y < bottom_;
}

bool TopInfoClickableArea::HitTest(int x, int y) {
    DrawUtils2::PointOnLine onLine(x, y, 3);
    for (const QPoint& p : polygon_)
        if (onLine.AddPoint(p.x(), p.y()))
            return true;
    DrawUtils2::PointInPoly inPoly;
    inPoly.Start(x, y);
    for (const QPoint& p : polygon_)
        inPoly.AddVertex(p.x(), p.y());
    return inPoly.IsInside();
}

TopInfoClickableLayer::TopInfoClickableLayer(TopInfoPage* page) : page_(page) {}

TopInfoClickableLayer::~TopInfoClickableLayer() = default;

void TopInfoClickableLayer::SetShowMode(int mode) {
    if (mode == showMode_)
        return;
    showMode_ = mode;
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

void TopInfoClickableLayer::RegisterPainter(const std::string& key,
                                            TopInfoBaseCatPainter* painter) {
    painters_[key] = painter;
}

TopInfoBaseCatPainter* TopInfoClickableLayer::FindPainter(const std::string& key) const {
    auto it = painters_.upper_bound(key);
    if (it == painters_.begin())
        return nullptr;
    --it;
    return key.starts_with(it->first) ? it->second : nullptr;
}

bool TopInfoClickableLayer::GetShownKey(std::string& key) const {
    switch (showMode_) {
    case 1:
        key = page_->GetSelectedKey();
        return true;
    case 2:
        key = page_->GetCategoryPrefix();
        return true;
    case 3:
        key.clear();
        return true;
    default:
        return false;
    }
}

bool TopInfoClickableLayer::PaintPrefix(MapEventInfo& event, const std::string& prefix,
                                        bool selected, bool exact) {
    TopInfoDataSource* source = page_->GetDataSource();
    std::unique_ptr<TopInfoDataSource::RangeIterator> it =
        source ? source->CreateIterator(prefix) : nullptr;
    if (!it)
        return true;
    do {
        const std::string key = it->GetKey();
        // A key that merely begins with the selected one ("120" for "12") is another object.
        const bool other = exact && Platform::TrimBlanks(key) != Platform::TrimBlanks(prefix);
        if (TopInfoBaseCatPainter* painter = other ? nullptr : FindPainter(key)) {
            TopInfoPaintContext context{event, *it, selected};
            std::unique_ptr<TopInfoClickableObject> object = painter->Paint(context);
            if (object && event.IsScreen())
                objects_.push_back(std::move(object));
        }
        // Objects left out count too: a walk over many of them can still be cut short.
        if (Aborted())
            return false;
    } while (it->Next());
    return true;
}

void TopInfoClickableLayer::OnPaint(MapEventInfo& event) {
    if (event.IsScreen())
        objects_.clear();
    if (showMode_ < 1 || showMode_ > 3)
        return;
    if (showMode_ == 2 && !PaintPrefix(event, page_->GetCategoryPrefix(), false, false))
        return;
    if (showMode_ == 3 && !PaintPrefix(event, std::string(), false, false))
        return;
    const std::string& selected = page_->GetSelectedKey();
    if (!selected.empty())
        PaintPrefix(event, selected, true, true);
}

TopInfoClickableObject* TopInfoClickableLayer::HitObject(int x, int y) {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if ((*it)->HitTest(x, y))
            return it->get();
    return nullptr;
}

bool TopInfoClickableLayer::IsHit(int x, int y) {
    return HitObject(x, y) != nullptr;
}

bool TopInfoClickableLayer::GetHint(int x, int y, QString& hint) {
    TopInfoClickableObject* object = HitObject(x, y);
    if (!object)
        return false;
    hint = object->GetTitle();
    return true;
}

bool TopInfoClickableLayer::Click(int x, int y) {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if ((*it)->HitTest(x, y) && (*it)->Click())
            return true;
    return false;
}

bool TopInfoClickableLayer::ClickAtEvent(const MapEventInfo& event) {
    // The object list of the topic pages has no double-click handler: double clicks are left
    // to others.
    if (event.doubleClick)
        return false;
    return ClickableLayer::ClickAtEvent(event);
}

TopInfoBitmapCatPainter::TopInfoBitmapCatPainter(TopInfoPage* page, QString bitmapName)
    : page_(page), bitmapName_(std::move(bitmapName)) {}

std::unique_ptr<TopInfoClickableObject>
TopInfoBitmapCatPainter::Paint(TopInfoPaintContext& context) {
    MapEventInfo& event = context.event;
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!event.TransformCoords(context.object.GetPosition(), pixel))
        return nullptr;
    const std::optional<QPoint> at = MarkerPixel(pixel);
    if (!at)
        return nullptr;
    if (!bitmap_)
        bitmap_ = ModuleResources::Bitmap(bitmapName_);
    if (bitmap_->isNull() || !event.canvas)
        return nullptr;
    // Centred by the size on the device: the symbol keeps its place on a printer.
    const double s = event.DeviceScale();
    const int w = int(bitmap_->width() * s);
    const int h = int(bitmap_->height() * s);
    const int left = at->x() - w / 2;
    const int top = at->y() - h / 2;
    const int right = left + w;
    const int bottom = top + h;
    Platform::DeviceContext& canvas = *event.canvas;
    // On the screen the symbol keeps its size: it is put as it is, without the pen and brush
    // a painter call takes along, which cost more than the symbol's pixels.
    if (w == bitmap_->width() && h == bitmap_->height())
        canvas.DrawImage(QPoint(left, top), *bitmap_);
    else
        canvas.Painter().drawImage(QRect(left, top, w, h), *bitmap_);
    if (context.selected) {
        const int saved = canvas.Save();
        canvas.SetPen(Platform::Pen{Platform::PenStyle::Solid, int(3 * s), TALVORA_RGB(255, 0, 0)});
        const QPoint frame[] = {{left - 2, top - 2},
                                {right + 1, top - 2},
                                {right + 1, bottom + 1},
                                {left - 2, bottom + 1},
                                {left - 2, top - 2}};
        canvas.Polyline(frame);
        canvas.Restore(saved);
    }
    if (!event.IsScreen())
        return nullptr;
    return std::make_unique<TopInfoClickableRect>(
        page_, context.object.GetKey(), context.object.GetTitle(), left, top, right, bottom);
}

TopInfoAreaCatPainter::TopInfoAreaCatPainter(TopInfoPage* page, const std::string& vertexTable)
    : page_(page), vertices_(std::make_unique<TQDBDataSet>()) {
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    const auto file = paths.File(paths.GetDataDir() + vertexTable + ".QDB");
    vertices_->SetPathName(file ? file->string() : std::string());
    vertices_->SetCodeword(DatabaseCodeword());
    vertices_->Open();
    index_ = &vertices_->FieldByName("INDEX");
    reWert_ = &vertices_->FieldByName("RE_WERT");
    hoWert_ = &vertices_->FieldByName("HO_WERT");
}

TopInfoAreaCatPainter::~TopInfoAreaCatPainter() = default;

std::unique_ptr<TopInfoClickableObject> TopInfoAreaCatPainter::Paint(TopInfoPaintContext& context) {
    MapEventInfo& event = context.event;
    TopInfoDataSource::RangeIterator& object = context.object;
    Coord min{}, max{};
    if (object.GetBounds(min, max)) {
        QRect box;
        bool any = false;
        for (const Coord& corner : {Coord{min.kind, min.context, min.x, min.y},
                                    Coord{min.kind, min.context, min.x, max.y},
                                    Coord{min.kind, min.context, max.x, min.y},
                                    Coord{min.kind, min.context, max.x, max.y}}) {
            Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
            if (!event.TransformCoords(corner, pixel) || !VertexPixel(pixel))
                continue;
            const QRect point(int(pixel.x), int(pixel.y), 1, 1);
            box = any ? box.united(point) : point;
            any = true;
        }
        if (!any || !box.intersects(event.GetClientRect().adjusted(0, 0, 1, 1)))
            return nullptr;
    }
    const std::string key = Platform::TrimBlanks(object.GetKey());
    vertices_->FindNearest(key);
    if (vertices_->Eof() || Platform::TrimBlanks(index_->AsString()) != key)
        return nullptr;

    auto area = std::make_unique<TopInfoClickableArea>(page_, key, object.GetName());
    std::vector<QPoint>& polygon = area->Polygon();
    ClientPixelDCT transformer(event);
    DrawUtils2::AreaDrawer drawer(&transformer);
    // The area's vertex records follow one another: read in place, one page look-up per page.
    bool aborted = false;
    vertices_->ReadRows(vertices_->RecNo(), [&](const uint8_t* record) {
        if (Platform::TrimBlanks(index_->AsString(record)) != key)
            return false;
        if (Aborted()) {
            aborted = true;
            return false;
        }
        const Coord vertex{1, 0, hoWert_->AsFloat(record), reWert_->AsFloat(record)};
        Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
        if (!event.TransformCoords(vertex, pixel) || !std::isfinite(pixel.x) ||
            !std::isfinite(pixel.y))
            return true;
        // Every vertex is drawn, clipped by the drawer. The click area keeps the unclipped
        // pixels; far beyond the window they only need to stay whole numbers.
        const QPoint point(int(std::clamp(pixel.x, -kFar, kFar)),
                           int(std::clamp(pixel.y, -kFar, kFar)));
        if (!polygon.empty() && polygon.back() == point)
            return true;
        drawer.AddPoint(pixel);
        polygon.push_back(point);
        return true;
    });
    if (aborted)
        return nullptr;
    if (event.canvas) {
        const double s = event.DeviceScale();
        const COLORREF colour = context.selected ? 255 : 128;
        const int saved = event.canvas->Save();
        event.canvas->SetPen(Platform::Pen{Platform::PenStyle::Solid, int(3 * s), colour});
        event.canvas->SetBrush(Platform::Brush{Platform::BrushStyle::BackwardDiagonal, colour});
        drawer.Draw();
        event.canvas->Restore(saved);
    }
    if (!event.IsScreen())
        return nullptr;
    return area;
}
