/*
 * Draws point, line, area, icon and text elements on the map, draws their marks and rubber bands,
 * and finds which element lies under the mouse. A painter borrows points and attributes from its
 * element through ElementData, turns coordinates into device pixels with ToDevice, and skips
 * points that cannot be turned. Lines and areas hand their points to clipping drawers, while
 * symbols are drawn point by point. Symbol painters first run Prepare, which caches pixel sizes
 * that drawing and hit testing then read, so it must run again for each new transformer. Only the
 * drawers kept for printing are shared between painters.
 */
#include "Painters.h"

#include "ElementInfo.h"
#include "SymbolIcon.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/AreaDrawer.h"
#include "map/drawutils/HitTests.h"
#include "map/drawutils/LineDrawer.h"
#include "map/drawutils/TransparentBitmapDrawer.h"
#include "map/window/MapEvents.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace UD4 {

namespace {

// Symbols further from the origin are not drawn; marks further out not marked.
constexpr double kSymbolLimit = 30000;
// The symbol limit is inclusive but this one is not: a mark at exactly 32000 on either axis is
// already left out.
constexpr double kMarkLimit = 32000;
// Device pixels. The hit tests pass the tolerance as it is to the segment test and put its square
// into the hit record.
constexpr double kLineTolerance = 3;
constexpr double kAreaTolerance = 5;
constexpr int kBandWidth = 5;

constexpr COLORREF kMarkBlack = TALVORA_RGB(0, 0, 0);
constexpr COLORREF kMarkGreen = TALVORA_RGB(0, 255, 0);
constexpr COLORREF kMarkRed = TALVORA_RGB(255, 0, 0);

// A map event's transformer drawing onto a canvas other than the event's.
class CanvasDCT : public DrawCoordTransformer::MapEventDCT {
public:
    // The base is built from the event, then its canvas is replaced, so that code asking the
    // transformer for a canvas draws on the band's canvas even when the event carries none.
    CanvasDCT(const MapEventInfo& event, Platform::DeviceContext* canvas) : MapEventDCT(event) {
        canvas_ = canvas;
    }
};

// The element's points and model, or nothing for a painter without an element.
struct ElementData {
    // Both pointers are borrowed from the element and hold only as long as its list and model do,
    // so an ElementData is made afresh in each method and not stored.
    const PointList* points = nullptr;
    const Attribute::Model* model = nullptr;
    explicit ElementData(const Painter::Base& painter) {
        if (const ElementInfo* element = painter.Element()) {
            points = element->GetPointList();
            model = &element->GetModel();
        }
    }
    // The points alone decide. The model is set whenever they are, so after this test both may be
    // dereferenced.
    explicit operator bool() const { return points != nullptr; }
};

// Writes x and y only on success. Infinite and NaN results count as failures because callers cast
// the position to int, which is undefined for such values.
bool ToDevice(DrawCoordTransformer::BaseDCT& transformer, const Coord& c, double& x, double& y) {
    Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!transformer.Transform(c, device) || !std::isfinite(device.x) || !std::isfinite(device.y))
        return false;
    x = device.x;
    y = device.y;
    return true;
}

// Whether two fonts measure texts alike (the angle plays no part in measuring).
bool SameMetrics(const Platform::FontSpec& a, const Platform::FontSpec& b) {
    // The text colour is left out too, because SetupFont hands it back separately and it does not
    // change an extent.
    return a.family == b.family && a.pixelHeight == b.pixelHeight && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline;
}

// The limit holds for each axis by itself and includes the boundary: with 30000, the position
// (30000, -30000) passes and (30001, 0) does not.
bool Within(double x, double y, double limit) {
    return std::abs(x) <= limit && std::abs(y) <= limit;
}

// The mouse position in whole pixels.
int MouseX(const MapEventInfo& event) {
    // The cast cuts towards zero, so 10.9 becomes 10.
    return static_cast<int>(event.position.x);
}
int MouseY(const MapEventInfo& event) {
    return static_cast<int>(event.position.y);
}

// The main map control; null without a map window.
TVaskWindow* MapControl() {
    ::Interface::MapWindow* mapWindow = ::Interface::GetMapWindow();
    return mapWindow ? mapWindow->GetVaskWindow() : nullptr;
}

// Where a rubber band is drawn: the event's canvas, or outside a paint the map control's backing
// image. Inverting, without antialiasing, so that drawing it twice restores every pixel; the
// canvas's state comes back when the band is done.
class BandCanvas {
public:
    // canvas_ stays null when the event has no canvas and there is no map control. The state is
    // saved before the hint is changed, and the destructor undoes both in reverse order.
    explicit BandCanvas(const MapEventInfo& event) : canvas_(event.canvas) {
        if (!canvas_) {
            if (TVaskWindow* control = MapControl())
                own_ = control->Canvas();
            canvas_ = own_.get();
        }
        if (canvas_) {
            level_ = canvas_->Save();
            antialiased_ = canvas_->Painter().testRenderHint(QPainter::Antialiasing);
            canvas_->Painter().setRenderHint(QPainter::Antialiasing, false);
        }
    }
    // Runs before own_ is destroyed, so a canvas made by this object is still alive while its
    // state is put back.
    ~BandCanvas() {
        if (canvas_) {
            canvas_->Painter().setRenderHint(QPainter::Antialiasing, antialiased_);
            canvas_->Restore(level_);
        }
    }
    // A copy would restore the same saved level a second time.
    BandCanvas(const BandCanvas&) = delete;
    BandCanvas& operator=(const BandCanvas&) = delete;

    // Callers must test this for null before Invert, which dereferences the canvas without a
    // check.
    Platform::DeviceContext* Get() const { return canvas_; }
    // After the pen is set up: inverting.
    void Invert() { canvas_->SetRop2(Platform::Rop2::Not); }

private:
    // Points either to the event's canvas, which is not owned, or to the one held by own_.
    Platform::DeviceContext* canvas_;
    std::unique_ptr<Platform::DeviceContext> own_;
    int level_ = 0;
    bool antialiased_ = false;
};

// Inverts a frame `width` pixels wide inside the rectangle, each pixel once.
void InvertFrame(Platform::DeviceContext& canvas, const QRect& r, int width) {
    // In a rectangle this small, opposite strips would meet or overlap, and a pixel inverted twice
    // looks untouched. With width 5, anything up to 10 pixels wide or high is inverted whole,
    // while 11 x 11 keeps a single pixel in the middle.
    if (r.width() <= 2 * width || r.height() <= 2 * width) {
        canvas.InvertRect(r);
        return;
    }
    canvas.InvertRect(QRect(r.left(), r.top(), r.width(), width));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: top 0, height 20 and
    // width 5 give 19 + 1 - 5 = 15, so rows 15 to 19 are inverted.
    canvas.InvertRect(QRect(r.left(), r.bottom() + 1 - width, r.width(), width));
    // The side strips cover only the rows between the top and bottom strips, which keeps the
    // corners from being inverted twice. A 20 x 20 frame of width 5 has two 20 x 5 strips and two
    // 5 x 10 strips.
    const QRect middle(r.left(), r.top() + width, r.width(), r.height() - 2 * width);
    canvas.InvertRect(QRect(middle.left(), middle.top(), width, middle.height()));
    canvas.InvertRect(QRect(middle.right() + 1 - width, middle.top(), width, middle.height()));
}

// A square of side 2 x half + 1 centred on the device position.
QRect MarkRect(double x, double y, int half) {
    // The odd side gives the square a true centre pixel: half 4 at x = 100 covers 96 to 104.
    return QRect(static_cast<int>(x) - half, static_cast<int>(y) - half, 2 * half + 1,
                 2 * half + 1);
}

// Feeds points to the clipping line drawer and draws them.
void DrawLine(DrawCoordTransformer::BaseDCT& transformer, const std::vector<Coord>& points,
              bool drawSinglePoints) {
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    for (const Coord& c : points)
        drawer.AddPoint(c);
    drawer.Draw(drawSinglePoints);
}

// Records class 2 or 3 for the point test's answer about visit `index`, when higher than the
// class recorded so far.
void RecordLineHit(DrawUtils2::PointOnLine& test, double x, double y, int index, HitInfo& hit) {
    // Points must come in drawing order, because the test object carries its state from one call
    // to the next.
    if (!test.AddPoint(x, y))
        return;
    const uint8_t hitClass = test.VertexHit() ? 3 : 2;
    // Only a higher class replaces the record, so the first segment hit keeps its index against
    // later segments, a point hit (3) overrides a segment hit (2), and after a point hit nothing
    // changes any more. The distance is set to 0 because lines are not ranked by it.
    if (hitClass > hit.hitClass)
        hit = HitInfo{hitClass, index, 0};
}

// Records in `hit` the nearest point within the hit's squared distance that `accepts` takes by its
// device offset from the mouse; the first of equal distances wins. False when none was found.
template <typename Accepts>
bool HitNearestPoint(const MapEventInfo& event, DrawCoordTransformer::BaseDCT& transformer,
                     const PointList& points, HitInfo& hit, Accepts accepts) {
    // The caller seeds hit.squaredDistance with the search limit and sets the class itself. This
    // function changes only the index and the distance, and neither of them when nothing is found.
    const int mouseX = MouseX(event), mouseY = MouseY(event);
    bool found = false;
    for (int i = 0; i < points.Count(); ++i) {
        double x = 0, y = 0;
        if (!ToDevice(transformer, points.Get(i), x, y))
            continue;
        const double dx = x - mouseX, dy = y - mouseY;
        const double squared = dx * dx + dy * dy;
        // The limit shrinks with each find, and the comparison is strict. With a seed of 100, an
        // offset of (6, 8) gives exactly 100 and misses; (6, 7) gives 85 and is taken, and from
        // then on only points below 85 count.
        if (squared < hit.squaredDistance && accepts(dx, dy)) {
            hit.index = i;
            hit.squaredDistance = squared;
            found = true;
        }
    }
    return found;
}

// Sets the model's pen and brush on the canvas, when there is one.
void SetupPenAndBrush(const Attribute::Model& model, Platform::DeviceContext* canvas) {
    if (!canvas)
        return;
    model.SetupPen(*canvas);
    model.SetupBrush(*canvas);
}

// The rectangle of width x height centred on the device position, rounded to whole pixels.
QRect CentredRect(double x, double y, int width, int height) {
    // Floor rather than a plain cast keeps the rounding the same on both sides of zero. Width 4 at
    // x = 100 starts at floor(98.5) = 98 and at x = -3 at floor(-4.5) = -5, two pixels before the
    // centre each time; a cast would give -4.
    return QRect(static_cast<int>(std::floor(x - width / 2.0 + 0.5)),
                 static_cast<int>(std::floor(y - height / 2.0 + 0.5)), width, height);
}

bool SupportsCommon(int id) {
    // Every id from 1 upwards is accepted for all kinds, so the further tests in the
    // SupportsAttribute methods make a difference only for ids below 1.
    return id == Attribute::kKind || id == Attribute::kName || id == Attribute::kFolderName ||
           id == Attribute::kFileName || id >= 1;
}
bool IsLineAttribute(int id) {
    return id == Attribute::kLineWidth || id == Attribute::kLineStyle ||
           id == Attribute::kLineColour;
}
bool IsFillAttribute(int id) {
    return id == Attribute::kFillStyle || id == Attribute::kFillColour;
}

// The transparent-bitmap drawers of printing transformers, built once per transformer and
// dropped when the transformer is destroyed.
using DrawerTable =
    std::unordered_map<const void*, std::unique_ptr<DrawUtils::TransparentBitmapDrawer>>;
// The key is the transformer's address, which a later transformer may reuse. An entry must
// therefore go when its transformer does, or the newcomer would find a drawer made for another
// picture.
DrawerTable& Drawers() {
    static DrawerTable table;
    return table;
}
// Erasing a key that is not in the table does nothing, so it does not matter whether the entry has
// already been removed.
void DropDrawer(void* transformer) {
    Drawers().erase(transformer);
}
// One static object serves all transformers, since their dispatchers keep its address until they
// are destroyed.
NotifyFunctionClass& DrawerDropper() {
    static NotifyFunctionClass dropper(&DropDrawer);
    return dropper;
}

// The picture stretched to width x height, destination pixel X showing source pixel
// floor((X + 0.5) x source width / width) as the bitmap copies do, with every pixel of the
// bottom-left pixel's colour transparent.
QImage StretchTransparent(const QImage& picture, int width, int height) {
    // RGB32 sets every alpha to opaque, so the comparison with the transparent colour looks at the
    // colour alone, and the pixels kept are copied as opaque ones.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // Reads a pixel unconditionally, so the picture must not be empty.
    const QRgb transparent = source.pixel(0, source.height() - 1);
    QImage out(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Doubling both sides keeps the half pixel in whole numbers, and the 64-bit product cannot
        // overflow for image sizes. Stretching 2 rows to 4 takes source rows 0, 0, 1, 1; shrinking
        // 4 rows to 2 takes rows 1 and 3.
        const int sy = std::min(static_cast<int>((2LL * y + 1) * source.height() / (2LL * height)),
                                source.height() - 1);
        for (int x = 0; x < width; ++x) {
            const int sx =
                std::min(static_cast<int>((2LL * x + 1) * source.width() / (2LL * width)),
                         source.width() - 1);
            const QRgb pixel = source.pixel(sx, sy);
            out.setPixel(x, y, pixel == transparent ? qRgba(0, 0, 0, 0) : pixel);
        }
    }
    return out;
}

} // namespace

// The index is not checked here; the result is that of the list's own Set or Insert. An unknown
// mode returns false and leaves the points alone.
bool ApplyPointEdit(const PointEdit& edit, PointList& points) {
    switch (edit.mode) {
    case 0:
        return points.Set(edit.index, edit.point);
    case 1:
        return points.Insert(edit.index, edit.point);
    default:
        return false;
    }
}

namespace Painter {

void Base::PaintMarks(const MapEventInfo& event, const PointEdit& edit) {
    const ElementData data(*this);
    if (!data || !event.canvas)
        return;
    DrawCoordTransformer::MapEventDCT transformer(event);
    for (int i = data.points->Count() - 1; i >= 0; --i) {
        // Only a replaced point is left out. When inserting, the point at the index stays where it
        // is and keeps its mark.
        if (edit.mode == 0 && i == edit.index)
            continue;
        double x = 0, y = 0;
        if (!ToDevice(transformer, data.points->Get(i), x, y) || std::abs(x) >= kMarkLimit ||
            std::abs(y) >= kMarkLimit)
            continue;
        event.canvas->FillRect(MarkRect(x, y, 4), kMarkBlack);
    }
}

// The base marks must come first: these 5 x 5 squares are painted into the black 9 x 9 ones and
// leave a black border two pixels wide.
void LineArea::PaintMarks(const MapEventInfo& event, const PointEdit& edit) {
    Base::PaintMarks(event, edit);
    const ElementData data(*this);
    if (!data || !event.canvas)
        return;
    DrawCoordTransformer::MapEventDCT transformer(event);
    const int count = data.points->Count();
    auto mark = [&](int index, COLORREF colour) {
        double x = 0, y = 0;
        if (index == edit.index || !ToDevice(transformer, data.points->Get(index), x, y) ||
            std::abs(x) >= kMarkLimit || std::abs(y) >= kMarkLimit)
            return;
        event.canvas->FillRect(MarkRect(x, y, 2), colour);
    };
    // A single point is both last and first. It gets the green mark only, because the red one
    // needs at least two points.
    if (count >= 1)
        mark(count - 1, kMarkGreen);
    if (count >= 2)
        mark(0, kMarkRed);
}

// --- Line ---

std::string Line::GetName() const {
    return "Linie";
}

bool Line::SupportsAttribute(int id) const {
    return SupportsCommon(id) || IsLineAttribute(id);
}

void Line::Paint(const MapEventInfo& event) {
    const ElementData data(*this);
    if (!data)
        return;
    DrawCoordTransformer::MapEventDCT transformer(event);
    if (event.canvas)
        data.model->SetupPen(*event.canvas);
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    for (int i = 0; i < data.points->Count(); ++i)
        drawer.AddPoint(data.points->Get(i));
    drawer.Draw(true);
}

// Draws two separate runs, leaving a gap where the rubber band goes. With five points and index 2,
// replacing draws 0-1 and 3-4, and inserting draws 0-1 and 2-3-4, without the segment from 1 to 2.
void Line::PaintExcept(const MapEventInfo& event, const PointEdit& edit) {
    const ElementData data(*this);
    if (!data)
        return;
    if (edit.index < 0) {
        Paint(event);
        return;
    }
    DrawCoordTransformer::MapEventDCT transformer(event);
    if (event.canvas)
        data.model->SetupPen(*event.canvas);
    const int count = data.points->Count();
    DrawUtils2::LineDrawer drawer;
    drawer.SetTransformer(&transformer);
    // When appending, the index equals the count: this loop takes every point, the one after the
    // break takes none, and the whole line stays.
    for (int i = 0; i < std::min(edit.index, count); ++i)
        drawer.AddPoint(data.points->Get(i));
    drawer.BreakLine();
    for (int i = edit.mode == 0 ? edit.index + 1 : edit.index; i < count; ++i)
        drawer.AddPoint(data.points->Get(i));
    drawer.Draw(true);
}

// The band runs from the point before the edit through the edited point to the one after it. With
// five points, replacing index 2 joins 1, the new point and 3; inserting at 2 joins 1, the new
// point and 2; appending at 5 joins 4 and the new point.
void Line::PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) {
    const ElementData data(*this);
    if (!data || edit.index < 0)
        return;
    BandCanvas band(event);
    if (!band.Get())
        return;
    data.model->SetupPen(*band.Get());
    band.Invert();
    const int count = data.points->Count();
    std::vector<Coord> points;
    // The first point has no predecessor, so an edit at index 0 starts the band at the edited
    // point itself.
    if (edit.index > 0 && edit.index - 1 < count)
        points.push_back(data.points->Get(edit.index - 1));
    points.push_back(edit.point);
    const int next = edit.mode == 0 ? edit.index + 1 : edit.index;
    if (next < count)
        points.push_back(data.points->Get(next));
    CanvasDCT transformer(event, band.Get());
    DrawLine(transformer, points, false);
}

bool Line::HitTest(const MapEventInfo& event, HitInfo& hit) {
    const ElementData data(*this);
    if (!data)
        return false;
    DrawCoordTransformer::MapEventDCT transformer(event);
    // The record must start at class 0. RecordLineHit only ever raises the class, and
    // HitTestTarget passes the same record from element to element, so a class left over would
    // hide hits here.
    hit = HitInfo{0, -1, kLineTolerance * kLineTolerance};
    DrawUtils2::PointOnLine test(MouseX(event), MouseY(event), kLineTolerance);
    for (int i = 0; i < data.points->Count(); ++i) {
        double x = 0, y = 0;
        // A point without a device position is skipped, and the test then gets its neighbours in
        // succession. The index recorded is still the one in the element's list.
        if (ToDevice(transformer, data.points->Get(i), x, y))
            RecordLineHit(test, x, y, i, hit);
    }
    return hit.hitClass != 0;
}

// --- Area ---

std::string Area::GetName() const {
    // The literal is split because a hex escape takes in all hex digits that follow; unsplit, the
    // c of the second half would become part of the character code.
    return "Fl\xE4"
           "che";
}

bool Area::SupportsAttribute(int id) const {
    return SupportsCommon(id) || IsLineAttribute(id) || IsFillAttribute(id);
}

bool Area::IsClosed() const {
    const ElementData data(*this);
    // Two points enclose nothing, so an area counts as closed from three points on.
    return data && data.points->Count() > 2;
}

void Area::Paint(const MapEventInfo& event) {
    const ElementData data(*this);
    if (!data || data.points->Count() == 0)
        return;
    DrawCoordTransformer::MapEventDCT transformer(event);
    SetupPenAndBrush(*data.model, event.canvas);
    DrawUtils2::AreaDrawer drawer(&transformer);
    const int count = data.points->Count();
    // Starting with the last point closes the outline: three points are fed as 2, 0, 1, 2.
    drawer.AddPoint(data.points->Get(count - 1));
    for (int i = 0; i < count; ++i)
        drawer.AddPoint(data.points->Get(i));
    drawer.Draw();
}

void Area::PaintExcept(const MapEventInfo& event, const PointEdit& edit) {
    const ElementData data(*this);
    if (!data || !event.canvas)
        return;
    data.model->SetupPen(*event.canvas);
    data.model->SetupBrush(*event.canvas);
    DrawUtils::LineDrawer& drawer = DrawUtils::GetLineDrawer();
    drawer.SetEvent(event);
    const int count = data.points->Count();
    if (edit.index < 0) {
        for (int i = 0; i < count; ++i)
            drawer.AddPoint(data.points->Get(i));
        if (count > 0)
            drawer.AddPoint(data.points->Get(0));
        drawer.Finish(true);
        return;
    }
    // The points before the edit are drawn as a run of their own, and the drawer is reset so that
    // the next run does not join on to it. Replacing index 2 of five points draws 0-1, then 3-4-0.
    if (edit.index > 0) {
        for (int i = 0; i < std::min(edit.index, count); ++i)
            drawer.AddPoint(data.points->Get(i));
        drawer.Finish(true);
        drawer.Reset();
    }
    for (int i = edit.mode == 0 ? edit.index + 1 : edit.index; i < count; ++i)
        drawer.AddPoint(data.points->Get(i));
    // The closing edge belongs to the second run except at index 0. There, the edge from the last
    // point is one that the edit replaces, and the rubber band shows it instead.
    if (edit.index > 0 && count > 0)
        drawer.AddPoint(data.points->Get(0));
    drawer.Finish(true);
}

void Area::PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) {
    const ElementData data(*this);
    const int count = data ? data.points->Count() : 0;
    if (count == 0 || edit.index < 0)
        return;
    BandCanvas band(event);
    if (!band.Get())
        return;
    data.model->SetupPen(*band.Get());
    data.model->SetupBrush(*band.Get());
    band.Invert();
    std::vector<Coord> points;
    // The outline is a ring, so the point before index 0 is the last one. With four points,
    // replacing 0 joins 3, the new point and 1; replacing 3 joins 2, the new point and 0.
    const int before = edit.index == 0 ? count - 1 : edit.index - 1;
    if (before < count)
        points.push_back(data.points->Get(before));
    points.push_back(edit.point);
    int next = edit.mode == 0 ? edit.index + 1 : edit.index;
    if (next >= count)
        next = 0;
    // With too few points, the neighbours before and after are the same point. The band would then
    // run over one segment twice, and the second inversion would remove the first.
    if (edit.mode == 0 ? count > 2 : count >= 2)
        points.push_back(data.points->Get(next));
    CanvasDCT transformer(event, band.Get());
    DrawLine(transformer, points, false);
}

bool Area::HitTest(const MapEventInfo& event, HitInfo& hit) {
    const ElementData data(*this);
    if (!data || data.points->Count() == 0)
        return false;
    DrawCoordTransformer::MapEventDCT transformer(event);
    const int mouseX = MouseX(event), mouseY = MouseY(event);
    hit = HitInfo{0, -1, kAreaTolerance * kAreaTolerance};
    DrawUtils2::PointOnLine onLine(mouseX, mouseY, kAreaTolerance);
    DrawUtils2::PointInPoly inPoly;
    inPoly.Start(mouseX, mouseY);
    const int count = data.points->Count();
    // The extra visit goes back to point 0 to test the closing edge. A hit there is recorded with
    // index = count, so with four points it is 4, the index at which an inserted point is
    // appended.
    for (int visit = 0; visit <= count; ++visit) {
        double x = 0, y = 0;
        if (!ToDevice(transformer, data.points->Get(visit % count), x, y))
            continue;
        RecordLineHit(onLine, x, y, visit, hit);
        // The polygon test gets each corner once; the repeated first point is meant for the edge
        // test only.
        if (visit < count)
            inPoly.AddVertex(x, y);
    }
    // Edges and points take precedence over the inside. An inside hit keeps index -1, since it
    // belongs to no point.
    if (inPoly.IsInside() && hit.hitClass == 0)
        hit.hitClass = 1;
    return hit.hitClass != 0;
}

// --- Circle ---

std::string Circle::GetName() const {
    return "Kreis";
}

bool Circle::SupportsAttribute(int id) const {
    return SupportsCommon(id) || id == Attribute::kRadius || IsLineAttribute(id) ||
           IsFillAttribute(id);
}

void Circle::Prepare(DrawCoordTransformer::BaseDCT& transformer) {
    const ElementData data(*this);
    if (!data)
        return;
    SetupPenAndBrush(*data.model, transformer.Canvas());
    // The fraction is cut off, so 7.9 becomes 7. Drawing and hit testing both use this whole
    // radius.
    radius_ = static_cast<int32_t>(SizeValueToPixels(data.model->radius, transformer));
}

void Circle::DrawSymbol(Platform::DeviceContext& canvas, double x, double y) {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    // The size of 2 x radius + 1 keeps the centre pixel in the middle: radius 3 at x = 10 covers 7
    // to 13.
    canvas.Ellipse(QRect(cx - radius_, cy - radius_, 2 * radius_ + 1, 2 * radius_ + 1));
}

void Circle::DrawAt(DrawCoordTransformer::BaseDCT& transformer, double x, double y) {
    if (Platform::DeviceContext* canvas = transformer.Canvas())
        DrawSymbol(*canvas, x, y);
}

void Circle::PaintPoints(const MapEventInfo& event, int except) {
    const ElementData data(*this);
    if (!data)
        return;
    DrawCoordTransformer::MapEventDCT transformer(event);
    Prepare(transformer);
    // Going from last to first leaves point 0 on top where symbols overlap. One Prepare before the
    // loop is enough, as all points share the element's attributes.
    for (int i = data.points->Count() - 1; i >= 0; --i) {
        double x = 0, y = 0;
        if (i != except && ToDevice(transformer, data.points->Get(i), x, y) &&
            Within(x, y, kSymbolLimit))
            DrawAt(transformer, x, y);
    }
}

void Circle::Paint(const MapEventInfo& event) {
    PaintPoints(event, -1);
}

void Circle::PaintExcept(const MapEventInfo& event, const PointEdit& edit) {
    // Without an edit the index is -1, which matches no point, so everything is drawn.
    PaintPoints(event, edit.index);
}

void Circle::PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) {
    BandCanvas band(event);
    if (!band.Get() || !Element())
        return;
    CanvasDCT transformer(event, band.Get());
    Prepare(transformer);
    // Must follow Prepare, which sets the element's own pen and brush on this canvas. The null
    // brush then limits the inversion to the outline.
    band.Invert();
    band.Get()->SetBrush(Platform::Brush{Platform::BrushStyle::Null, 0});
    double x = 0, y = 0;
    if (ToDevice(transformer, edit.point, x, y) && Within(x, y, kSymbolLimit))
        DrawSymbol(*band.Get(), x, y);
}

bool Circle::HitTest(const MapEventInfo& event, HitInfo& hit) {
    const ElementData data(*this);
    if (!data)
        return false;
    DrawCoordTransformer::MapEventDCT transformer(event);
    Prepare(transformer);
    hit.hitClass = 3;
    // The squared radius is the search limit. As the comparison is strict, a mouse position
    // exactly one radius away misses. The class is set even on a miss, so callers must go by the
    // return value.
    hit.squaredDistance = static_cast<double>(radius_) * radius_;
    return HitNearestPoint(event, transformer, *data.points, hit,
                           [](double, double) { return true; });
}

// --- RegularPolygon ---

std::string RegularPolygon::GetName() const {
    return "Quadrat";
}

bool RegularPolygon::SupportsAttribute(int id) const {
    return SupportsCommon(id) || id == Attribute::kSideLength || IsLineAttribute(id) ||
           IsFillAttribute(id);
}

void RegularPolygon::Prepare(DrawCoordTransformer::BaseDCT& transformer) {
    const ElementData data(*this);
    if (!data)
        return;
    SetupPenAndBrush(*data.model, transformer.Canvas());
    // Unlike the circle's radius, the side keeps its fraction; rounding is left to DrawSymbol.
    side_ = SizeValueToPixels(data.model->sideLength, transformer);
}

void RegularPolygon::DrawSymbol(Platform::DeviceContext& canvas, double x, double y) {
    const double half = side_ / 2;
    // Each edge is rounded by itself and the size taken from the difference. Side 5 at x = 10
    // gives left 8 and right 13, so pixels 8 to 12 are covered.
    const int left = static_cast<int>(x - half + 0.5), top = static_cast<int>(y - half + 0.5);
    const int right = static_cast<int>(x + half + 0.5), bottom = static_cast<int>(y + half + 0.5);
    canvas.Rectangle(QRect(left, top, right - left, bottom - top));
}

bool RegularPolygon::HitTest(const MapEventInfo& event, HitInfo& hit) {
    const ElementData data(*this);
    if (!data)
        return false;
    DrawCoordTransformer::MapEventDCT transformer(event);
    Prepare(transformer);
    const double half = side_ / 2;
    hit.hitClass = 3;
    // The limit is the squared distance to a corner, wide enough for the whole square, and the
    // callback then cuts it to shape. With side 10 the limit is 50: offset (5, 4) gives 41 and
    // hits, while (6, 0) gives 36 but is refused because 6 exceeds 5.
    hit.squaredDistance = 2 * half * half;
    return HitNearestPoint(event, transformer, *data.points, hit, [half](double dx, double dy) {
        return std::abs(dx) <= half && std::abs(dy) <= half;
    });
}

// --- IconSymbol ---

std::string IconSymbol::GetName() const {
    return "Bildsymbol";
}

bool IconSymbol::SupportsAttribute(int id) const {
    return SupportsCommon(id) || id == Attribute::kSymbolIcon;
}

// Counts over all icon painters, as they share one table.
size_t IconSymbol::KeptDrawerCount() {
    return Drawers().size();
}

void IconSymbol::Prepare(DrawCoordTransformer::BaseDCT& transformer) {
    const ElementData data(*this);
    if (!data)
        return;
    const SymbolIcon::AbstractSI* icon = data.model->symbolIcon;
    // Only the picture's address is kept, so the icon has to stay alive until drawing is done. An
    // element without an icon, or whose icon has a null picture, shows the pseudo picture instead.
    picture_ = icon && !icon->GetPicture().isNull() ? &icon->GetPicture()
                                                    : &SymbolIcon::GetPseudoPicture();
    width_ = picture_->width();
    height_ = picture_->height();
    // Without a canvas, as in mouse events, the size stays that of the picture in its own pixels.
    if (const Platform::DeviceContext* canvas = transformer.Canvas()) {
        width_ = ScaleToCanvas(*canvas, width_);
        height_ = ScaleToCanvas(*canvas, height_);
    }
    DrawerTable& drawers = Drawers();
    if (!transformer.IsPrinting()) {
        // An entry left under this address would make DrawAt take the printing path, so it is
        // removed.
        drawers.erase(&transformer);
        return;
    }
    // The drawer is replaced at each Prepare because the picture may have changed, but the destroy
    // notification is added only with a new entry. Otherwise every further Prepare would register
    // it again.
    auto [entry, made] = drawers.try_emplace(&transformer);
    entry->second = std::make_unique<DrawUtils::TransparentBitmapDrawer>(*picture_);
    if (made)
        transformer.destroyDispatcher.Add(NotifyEvent::MethodOf<&NotifyFunctionClass::Call>(),
                                          &DrawerDropper());
}

void IconSymbol::DrawAt(DrawCoordTransformer::BaseDCT& transformer, double x, double y) {
    Platform::DeviceContext* canvas = transformer.Canvas();
    if (!picture_ || !canvas || width_ <= 0 || height_ <= 0)
        return;
    const QRect dest = CentredRect(x, y, width_, height_);
    const auto kept = Drawers().find(&transformer);
    if (kept != Drawers().end()) {
        kept->second->Draw(*canvas, dest);
        return;
    }
    // Stretching works pixel by pixel, so the result is kept and used for all points until the
    // picture's address or the target size changes.
    if (screenSource_ != picture_ || screenPicture_.size() != dest.size()) {
        screenPicture_ = StretchTransparent(*picture_, width_, height_);
        screenSource_ = picture_;
    }
    canvas->DrawImage(dest.topLeft(), screenPicture_);
}

void IconSymbol::PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) {
    BandCanvas band(event);
    if (!band.Get() || !Element())
        return;
    CanvasDCT transformer(event, band.Get());
    // Called for width_ and height_, which the frame is built from; the picture itself is not
    // drawn in the band.
    Prepare(transformer);
    double x = 0, y = 0;
    if (!ToDevice(transformer, edit.point, x, y) || !Within(x, y, kSymbolLimit))
        return;
    const QRect frame = CentredRect(x, y, width_, height_);
    if (!frame.isEmpty())
        InvertFrame(*band.Get(), frame, kBandWidth);
}

bool IconSymbol::HitTest(const MapEventInfo& event, HitInfo& hit) {
    const ElementData data(*this);
    if (!data)
        return false;
    DrawCoordTransformer::MapEventDCT transformer(event);
    Prepare(transformer);
    // Whole-number halves: a picture 33 pixels wide accepts offsets of up to 16 on either side.
    const int halfWidth = width_ / 2, halfHeight = height_ / 2;
    hit.hitClass = 3;
    hit.squaredDistance = static_cast<double>(width_) * height_ / 2;
    return HitNearestPoint(event, transformer, *data.points, hit,
                           [halfWidth, halfHeight](double dx, double dy) {
                               return std::abs(dx) <= halfWidth && std::abs(dy) <= halfHeight;
                           });
}

// --- Text ---

std::string Text::GetName() const {
    return "Text";
}

bool Text::SupportsAttribute(int id) const {
    // Relies on the text attributes having consecutive ids from kTextRotation to kText. An
    // attribute numbered within that range counts as supported by texts.
    return SupportsCommon(id) || IsLineAttribute(id) ||
           (id >= Attribute::kTextRotation && id <= Attribute::kText);
}

// Splits measuredText_ at line feeds and stores offsets instead of copies. The text ab, CR LF, CR
// LF, cd gives start and length 0/2, 4/0 and 6/2; a carriage return is dropped only directly
// before a line feed.
void Text::MeasureLines(Platform::DeviceContext& canvas) {
    lines_.clear();
    const std::string& text = measuredText_;
    int32_t top = 0;
    size_t start = 0;
    // The comparison includes the end, so a text that ends in a line feed, or is empty, still
    // yields a last line of length 0, which the trimming below removes.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        size_t length = end - start;
        if (!last && length > 0 && text[end - 1] == '\r')
            --length;
        const QSize size = canvas.TextExtent(Platform::FromAnsi(text.substr(start, length)));
        lines_.push_back(TextLineInfo{top, static_cast<int32_t>(start),
                                      static_cast<int32_t>(length), size.width(), size.height()});
        top += size.height();
        start = end + 1;
    }
    // Blank lines at the end add nothing to the height, while those in between stay and keep the
    // following lines in place. A text of blank lines only leaves the list empty.
    while (!lines_.empty() && lines_.back().length == 0)
        lines_.pop_back();
}

void Text::Prepare(DrawCoordTransformer::BaseDCT& transformer) {
    const ElementData data(*this);
    if (!data)
        return;
    const Attribute::Model& model = *data.model;
    Platform::DeviceContext* canvas = transformer.Canvas();
    // Mouse events carry no canvas: the text is measured on a canvas of the map control, made
    // only when the lines must be measured, at the resolution such a canvas has.
    TVaskWindow* control = canvas ? nullptr : MapControl();
    if (canvas) {
        model.SetupCanvasFont(*canvas);
        // A rotated text gets no frame, so it needs no pen; DrawAt skips the rectangle under the
        // same condition.
        if (model.textRotation != 0)
            canvas->SetPen(Platform::Pen{Platform::PenStyle::Null, 1, 0});
        else
            model.SetupPen(*canvas);
        // A background of -1 stands for none, and the frame then leaves the map visible behind the
        // text.
        if (model.textBackground != -1)
            canvas->SetBrush(Platform::Brush{Platform::BrushStyle::Solid,
                                             static_cast<COLORREF>(model.textBackground)});
        else
            canvas->SetBrush(Platform::Brush{Platform::BrushStyle::Null, 0});
    }
    width_ = height_ = 0;
    if (!canvas && !control) {
        lines_.clear();
        // Nothing can be measured here, so the cache is marked invalid and the next call that has
        // a canvas measures afresh.
        measured_ = false;
    } else {
        // Measuring is the slow part of a hit test: the lines are measured again only when
        // the text or the font differs from the last time.
        Platform::FontSpec font;
        COLORREF colour = 0;
        model.SetupFont(font, colour,
                        canvas ? canvas->Caps().dpiX : control->viewport()->logicalDpiX());
        if (!measured_ || model.text != measuredText_ || !SameMetrics(font, measuredFont_)) {
            measuredText_ = model.text;
            measuredFont_ = font;
            measured_ = true;
            std::unique_ptr<Platform::DeviceContext> own;
            if (!canvas) {
                own = control->Canvas();
                canvas = own.get();
                // The control's canvas is a new one, so it needs the font before measuring. It is
                // destroyed at the end of this block, and canvas must not be used after that.
                model.SetupCanvasFont(*canvas);
            }
            MeasureLines(*canvas);
        }
        for (const TextLineInfo& line : lines_)
            width_ = std::max(width_, line.width);
        if (!lines_.empty())
            height_ = lines_.back().top + lines_.back().height;
    }
    // The reference packs two choices as horizontal x 4 + vertical, where 1 starts the text at the
    // point, 2 ends it there and other values centre it. Value 6 is horizontal 1 and vertical 2:
    // the text begins at the point and lies above it.
    const int horizontal = model.textReference / 4, vertical = model.textReference % 4;
    xOffset_ = horizontal == 1 ? 0 : horizontal == 2 ? -width_ : -(width_ / 2);
    yOffset_ = vertical == 1 ? 0 : vertical == 2 ? -height_ : -(height_ / 2);
}

void Text::DrawAt(DrawCoordTransformer::BaseDCT& transformer, double x, double y) {
    const ElementData data(*this);
    Platform::DeviceContext* canvas = transformer.Canvas();
    if (!data || !canvas)
        return;
    const Attribute::Model& model = *data.model;
    const int left = static_cast<int>(std::floor(x + xOffset_ + 0.5));
    const int top = static_cast<int>(std::floor(y + yOffset_ + 0.5));
    if (model.textRotation == 0 && model.lineStyle != 5) {
        const int margin = model.lineWidth + 1;
        // A QRect made from two points includes both, hence the - 1. With left 10, width 40 and
        // line width 1 the margin is 2, and the frame covers 8 to 51, two pixels beyond the text
        // on each side.
        canvas->Rectangle(QRect(QPoint(left - margin, top - margin),
                                QPoint(left + width_ + margin - 1, top + height_ + margin - 1)));
    }
    canvas->SetBkMode(Platform::BkMode::Transparent);
    // The offsets were measured on measuredText_ but cut from the model's text, so Prepare must
    // have run since the text last changed. substr throws when a start lies past the end.
    for (const TextLineInfo& line : lines_)
        canvas->TextOut(left, top + line.top,
                        Platform::FromAnsi(model.text.substr(static_cast<size_t>(line.start),
                                                             static_cast<size_t>(line.length))));
}

} // namespace Painter

namespace Utils {

// The first element hit wins, so the visiting order decides between overlapping ones. The visit
// that finds it still returns true and the next returns false, before another HitTest could
// overwrite hit_.
bool HitTestTarget::Visit(ElementInfo* element) {
    if (!element || found_)
        return false;
    if (Painter::Base* painter = element->GetPainter(); painter && painter->HitTest(event_, hit_))
        found_ = element;
    return true;
}

// Keeps the first element even after a second arrives, so moreThanOne_ has to be checked before
// element_ is taken as the only one.
bool SingleElementTarget::Visit(ElementInfo* element) {
    if (!element_) {
        element_ = element;
        return true;
    }
    moreThanOne_ = true;
    return false;
}

} // namespace Utils
} // namespace UD4
