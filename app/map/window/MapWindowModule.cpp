/*
 * Implements the map window interface by forwarding to the map control, which exists only after
 * CreateFrame has run. Changes of centre, zoom or map share one sequence: the requested place is
 * converted to a default coordinate before the change and stored after it. The module also owns
 * the listener list that the frame walks, and the free functions at the end reach that list
 * through the instance pointer.
 */
#include "MapWindowModule.h"

#include "MapFunction.h"
#include "MapTabCard.h"

#include <cmath>

using namespace MapMessages;

namespace Modul {

namespace {
MapWindow* instance = nullptr;
} // namespace

MapWindow::MapWindow(BaseDataPageManager* pages) : pages_(pages) {
    page_.side = DataPageInfo::kRight;
    page_.path = "Karte";
    page_.frameFactory = [this](QWidget* owner) { return CreateFrame(owner); };
    // Without a page manager nothing here asks for the frame, and ShowMapPage returns null until
    // one exists.
    if (pages_)
        pages_->AddPage(page_);
    instance = this;
}

MapWindow::~MapWindow() {
    if (Interface::GetMapWindow() == this)
        Interface::SetMapWindow(nullptr);
    if (instance == this)
        instance = nullptr;
}

MapWindow* MapWindow::Create() {
    static std::unique_ptr<MapWindow> module;
    // The new module is constructed before the assignment destroys the old one. By then instance
    // points at the new module, which is why the destructor compares before clearing.
    module = std::make_unique<MapWindow>(DataPageManager());
    return module.get();
}

MapWindow* MapWindow::Instance() {
    return instance;
}

QWidget* MapWindow::CreateFrame(QWidget* owner) {
    auto* card = new TMapTabCard(owner, listeners_);
    frame_ = card;
    // Taken out of the member before the calls. As frame_ is already set, a function that calls
    // AddFrameFactory itself runs the added one at once and does not alter the list being walked.
    const std::vector<FrameFunction> pending = std::move(pendingFrameFunctions_);
    pendingFrameFunctions_.clear();
    for (const FrameFunction& function : pending)
        function(*card);
    return card;
}

// Runs the function once, now or when the first frame is created; a later frame does not get it
// again.
void MapWindow::AddFrameFactory(FrameFunction function) {
    if (frame_)
        function(*frame_);
    else
        pendingFrameFunctions_.push_back(std::move(function));
}

void MapWindow::EnsureMapFunction() {
    if (!MapFunction::Current())
        ActivateDefaultMapFunction();
}

TVaskWindow* MapWindow::GetVaskWindow() {
    return frame_ ? frame_->wndMap : nullptr;
}

QWidget* MapWindow::GetMapControl() {
    TVaskWindow* window = GetVaskWindow();
    return window ? window->viewport() : nullptr;
}

TVaskWindow* MapWindow::ShowMapPage() {
    if (pages_)
        pages_->ShowPage(page_);
    return GetVaskWindow();
}

std::string MapWindow::GetMapPath() {
    TVaskWindow* window = GetVaskWindow();
    return window ? window->PathName() : std::string();
}

void MapWindow::SetMapPath(const std::string& path, bool showPage) {
    // The path is kept by the control, so the page is shown to create one if needed, even when
    // showPage is false.
    TVaskWindow* window = GetVaskWindow();
    if (!window)
        window = ShowMapPage();
    if (!window)
        return;
    window->SetPathName(path);
    if (showPage)
        ShowMapPage();
}

bool MapWindow::GetPos(Coord& out, int anchor) {
    TVaskWindow* window = GetVaskWindow();
    return window && window->GetPos(out, anchor);
}

void MapWindow::SetCenter(const Coord& center, bool showPage) {
    TVaskWindow* window = GetVaskWindow();
    // Unlike SetMapPath and SetMap, this does not create the page; without a frame the centre is
    // dropped.
    if (!window)
        return;
    const std::optional<Coord> taken = DefaultCoordBeforeChange(center);
    window->SetCenterPos(center);
    StoreAfterChange(taken);
    if (showPage)
        ShowMapPage();
}

double MapWindow::GetZoomFactor() {
    TVaskWindow* window = GetVaskWindow();
    return window ? window->GetZoomFactor() : 1.0;
}

double MapWindow::ClampedZoom(double zoom) const {
    if (zoom < MinZoom)
        return MinZoom;
    // A MaxZoom of 0 or less means no upper limit: with MinZoom 1 and MaxZoom 0, a zoom of 500
    // stays 500 and 0.5 becomes 1.
    if (MaxZoom > 0 && zoom > MaxZoom)
        return MaxZoom;
    return zoom;
}

void MapWindow::SetZoomFactor(double zoom, const std::optional<Coord>& center) {
    TVaskWindow* window = GetVaskWindow();
    if (!window)
        return;
    const std::optional<Coord> taken = DefaultCoordBeforeChange(center);
    // Zoom 0 has no special meaning here and is clamped like any other value, whereas SetMap
    // passes it through.
    window->SetZoomFactor(ClampedZoom(zoom), center);
    StoreAfterChange(taken);
    ShowMapPage();
}

void MapWindow::SetMap(const std::string& path, double zoom, const std::optional<Coord>& center,
                       bool showPage) {
    TVaskWindow* window = GetVaskWindow();
    if (!window)
        window = ShowMapPage();
    if (!window)
        return;
    // Zoom 0 keeps the zoom asked for last; any other stays in the program's range, whoever
    // asks (map links come from online pages too).
    if (zoom != 0)
        zoom = ClampedZoom(zoom);
    const std::optional<Coord> taken = DefaultCoordBeforeChange(center);
    // An empty path keeps the open map and changes only zoom and centre. The control is called
    // directly because this class's own SetZoomFactor would clamp a zoom of 0 and show the page
    // regardless of showPage.
    if (!path.empty())
        window->SetMap(path, zoom, center);
    else
        window->SetZoomFactor(zoom, center);
    StoreAfterChange(taken);
    if (showPage)
        ShowMapPage();
}

bool MapWindow::TransformCoords(const Coord& from, Coord& to) {
    TVaskWindow* window = GetVaskWindow();
    return window && window->TransformCoords(from, to);
}

HRESULT MapWindow::TransformCoordsEx(const Coord& from, Coord& to) {
    TVaskWindow* window = GetVaskWindow();
    return window ? window->TransformCoordsEx(from, to) : TALVORA_E_FAIL;
}

void MapWindow::Invalidate() {
    if (TVaskWindow* window = GetVaskWindow())
        window->Invalidate();
}

bool MapWindow::GetDefaultCoord(Coord& out) const {
    // Both values at 0 stand for "not set"; a single 0 is still a valid coordinate.
    if (DefCoordX == 0 && DefCoordY == 0)
        return false;
    out = Coord{VSK_KIND_GK, 0, DefCoordX, DefCoordY};
    return true;
}

// Converts to VSK_KIND_GK in up to two steps and answers nothing for NaN or a failed conversion. A
// coordinate already of that kind is returned as it is, so it works without a frame.
std::optional<Coord> MapWindow::ToDefaultCoord(const Coord& coordinate) {
    if (std::isnan(coordinate.x) || std::isnan(coordinate.y))
        return std::nullopt;
    if (coordinate.kind == VSK_KIND_GK)
        return coordinate;
    // VSK_KIND_KEEP does not ask for a particular kind, so the kind that comes back decides
    // whether the second conversion is needed.
    Coord world{VSK_KIND_KEEP, 0, 0, 0};
    if (!TransformCoords(coordinate, world))
        return std::nullopt;
    if (world.kind == VSK_KIND_GK)
        return world;
    Coord gk{VSK_KIND_GK, 0, 0, 0};
    if (!VSK_TransformCoords(&world, &gk))
        return std::nullopt;
    return gk;
}

bool MapWindow::StoreDefaultCoord(const std::optional<Coord>& coordinate) {
    const std::optional<Coord> gk = coordinate ? ToDefaultCoord(*coordinate) : std::nullopt;
    // On failure the coordinate stored earlier stays in place.
    if (!gk)
        return false;
    DefCoordX = gk->x;
    DefCoordY = gk->y;
    return true;
}

// A pixel given for a change means the place it shows before the change; after it, the same
// pixel shows another place.
std::optional<Coord> MapWindow::DefaultCoordBeforeChange(const std::optional<Coord>& coordinate) {
    // Nothing taken here means nothing stored afterwards, so a fixed default coordinate survives
    // every change of the view.
    if (!DefCoordDynamic || !coordinate)
        return std::nullopt;
    return ToDefaultCoord(*coordinate);
}

void MapWindow::StoreAfterChange(const std::optional<Coord>& taken) {
    // The value is already VSK_KIND_GK, so storing it involves no conversion through the view that
    // has just changed.
    if (DefCoordDynamic && taken)
        StoreDefaultCoord(taken);
}

// Called for each message before the map functions see it, so their handlers already find the
// clicked place as the default coordinate.
void MapWindow::TrackDefaultCoord(const TMessage& message, const MapEventInfo& event) {
    if (!DefCoordDynamic)
        return;
    Coord at{VSK_KIND_KEEP, 0, 0, 0};
    switch (message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll message has no mouse position, so the place is asked from the control.
        if (GetPos(at, 5))
            StoreDefaultCoord(at);
        break;
    // Covers double-clicks of all three buttons, including the right one, for which the event has
    // no handler.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (TransformCoords(event.position, at))
            StoreDefaultCoord(at);
        break;
    default:
        break;
    }
}

void MapWindow::AddMapChangeHandler(NotifyEvent::Method method, void* data) {
    if (!mapChange_) {
        // Starts from the path open now, so the first handler is called for the next change and
        // not for the map already shown.
        mapChange_ = std::make_unique<MapChangeListener>(GetMapPath());
        listeners_.Add(mapChange_.get());
    }
    mapChange_->dispatcher.Add(method, data);
}

void MapWindow::RemoveMapChangeHandler(NotifyEvent::Method method, void* data) {
    // The listener itself stays registered even when its last handler is gone, and later handlers
    // reuse it.
    if (mapChange_)
        mapChange_->dispatcher.Remove(method, data);
}

} // namespace Modul

// A call made before the module exists is not remembered; the listener has to be added again
// later.
void AddMapEventListener(MapEventListener* listener) {
    if (Modul::MapWindow* module = Modul::MapWindow::Instance())
        module->Listeners().Add(listener);
}

// The list holds plain pointers, so a listener must be removed before it is destroyed. This may
// happen during a walk, even from the listener's own callback.
void RemoveMapEventListener(MapEventListener* listener) {
    if (Modul::MapWindow* module = Modul::MapWindow::Instance())
        module->Listeners().Remove(listener);
}

void AddMapChangeHandler(NotifyEvent::Method method, void* data) {
    if (Modul::MapWindow* module = Modul::MapWindow::Instance())
        module->AddMapChangeHandler(method, data);
}
