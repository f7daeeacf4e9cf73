#include "VaskWindow.h"

#include "frame/Paths.h"
#include "platform/InputMessages.h"
#include "platform/LibraryLoader.h"
#include "platform/ScreenWriter.h"
#include "platform/Text.h"
#include "platform/WindowHandles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

using namespace MapMessages;

namespace {

constexpr DWORD kFlagBits = 0xF0;

// The overlay plug-in's draw function: the arguments of VSK_Draw and the overlay list.
using OverlayDrawFunction = void (*)(VSK_MapHandle map, Platform::DeviceContext* dc,
                                     const RECT* dest, const RECT* clip, int x, int y,
                                     void* overlayList);

OverlayDrawFunction overlayDraw = nullptr;

// Once per process: registers the engine's window classes, then binds the overlay plug-in
// beside the program. A missing plug-in or entry leaves painting to VSK_Draw and is not
// reported.
void InitUnit() {
    static std::once_flag once;
    std::call_once(once, [] {
        VSK_Wnd_Init();
        static Platform::LibraryLoader overlay = Platform::LibraryLoader::BesideModule(
            "VSK_Overlay", reinterpret_cast<const void*>(&InitUnit));
        overlayDraw = overlay.Function<OverlayDrawFunction>("VSK_Overlay_Draw");
    });
}

// Whether the region holds all of the rectangle (QRegion::contains answers overlap).
bool Holds(const QRegion& region, const QRect& rect) {
    return QRegion(rect).subtracted(region).isEmpty();
}

RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Client pixels, the second pixel kind of a window, lie above 0xC000 once the flags are off.
bool IsClientPixelKind(DWORD kind) {
    return (kind & ~kFlagBits) > VSK_KIND_WINDOWPIXEL;
}

// Calls f(piece, shift) for the parts of a client rectangle that lie unbroken in a wrapped-around
// image of `size` whose client origin lies at `origin`: the piece lies at piece + shift there.
template <class F>
void ForEachPiece(const QRect& rect, const QSize& size, const QPoint& origin, F&& f) {
    const int splitX = size.width() - origin.x();
    const int splitY = size.height() - origin.y();
    const int w = size.width(), h = size.height();
    const QRect quadrants[4] = {QRect(0, 0, splitX, splitY), QRect(splitX, 0, w - splitX, splitY),
                                QRect(0, splitY, splitX, h - splitY),
                                QRect(splitX, splitY, w - splitX, h - splitY)};
    const QPoint shifts[4] = {origin, origin - QPoint(w, 0), origin - QPoint(0, h),
                              origin - QPoint(w, h)};
    for (int i = 0; i < 4; ++i)
        if (const QRect piece = rect.intersected(quadrants[i]); !piece.isEmpty())
            f(piece, shifts[i]);
}

} // namespace

TVaskWindow::TPaintStrategy::~TPaintStrategy() = default;

// The head of the chain by default: draws into the window's frame, or straight onto the screen.
class TVaskWindow::DefaultPaintStrategy : public TVaskWindow::TPaintStrategy {
public:
    Platform::DeviceContext* BeginStaticPaint(TVaskWindow& window,
                                              TVaskWindow::PaintStruct& ps) override {
        dc_ = std::make_unique<Platform::ImageDeviceContext>(*window.target_);
        dc_->IntersectClipRect(ps.rcPaint);
        return dc_.get();
    }
    void EndStaticPaint(TVaskWindow&, TVaskWindow::PaintStruct&) override { dc_.reset(); }
    void DynamicPaintAll(TVaskWindow&) override {}
    bool DrawsAsDefault() const override { return true; }

private:
    std::unique_ptr<Platform::ImageDeviceContext> dc_;
};

TVaskWindow::TVaskWindow(QWidget* owner)
    : QAbstractScrollArea(owner), strategy_(std::make_unique<DefaultPaintStrategy>()) {
    InitUnit();
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QScrollBar* bars[2] = {horizontalScrollBar(), verticalScrollBar()};
    for (int bar = 0; bar < 2; ++bar) {
        bars[bar]->installEventFilter(this);
        connect(bars[bar], &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
            if (action != QAbstractSlider::SliderNoAction)
                UserScrolled(bar);
        });
    }
    RecalcScrollBars();
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &TVaskWindow::Settle);
}

TVaskWindow::~TVaskWindow() {
    if (map_)
        VSK_Close(map_);
}

void TVaskWindow::TakeRequest(double zoom, const std::optional<Coord>& center) {
    if (center && !std::isnan(center->x) && !std::isnan(center->y))
        center_ = center;
    if (zoom != 0)
        requestedZoom_ = zoom;
}

void TVaskWindow::SetMap(const std::string& name, double zoom, const std::optional<Coord>& center) {
    TakeRequest(zoom, center);
    OpenPath(name, name.empty() ? std::nullopt : Singletons::Paths::Instance().File(name));
}

void TVaskWindow::SetMapFile(const std::filesystem::path& file, double zoom,
                             const std::optional<Coord>& center) {
    TakeRequest(zoom, center);
    OpenPath(file.string(), file);
}

void TVaskWindow::SetPathName(const std::string& name, bool keepCenter) {
    Coord current{VSK_KIND_KEEP, 0, 0, 0};
    if (keepCenter && GetCenterPos(current) && !std::isnan(current.x) && !std::isnan(current.y))
        center_ = current;
    else
        center_.reset();
    SetMap(name, requestedZoom_, std::nullopt);
}

void TVaskWindow::OpenPath(const std::string& path,
                           const std::optional<std::filesystem::path>& file) {
    if (!path.empty()) {
        // The text stays the map's name (IsCurrent compares texts); the file is opened.
        const VSK_MapHandle opened = file ? VSK_Open(file->c_str()) : 0;
        if (!opened)
            return; // the old map stays; callers compare PathName
        if (map_)
            VSK_Close(map_);
        map_ = opened;
    } else if (map_) {
        VSK_Close(map_);
        map_ = 0;
    }
    pathName_ = path;
    if (map_) {
        double zoom = requestedZoom_; // the engine may round its own copy
        VSK_SetZoomFactor(map_, &zoom);
    }
    RecalcScrollBars();
    DoNotify(kMapChanged);
}

double TVaskWindow::GetZoomFactor() const {
    double zoom = 1.0;
    if (!map_ || !VSK_GetZoomFactor(map_, &zoom))
        return 1.0;
    return zoom;
}

void TVaskWindow::StoreCenter(const Coord& center) {
    if (std::isnan(center.x) || std::isnan(center.y))
        return; // not a place
    // A pixel of this window keeps its place only as a map pixel: scrolling changes what a
    // client pixel shows.
    if (map_ && center.context == 0 && center.kind >= VSK_KIND_MAPPIXEL) {
        Coord pixel{VSK_KIND_MAPPIXEL | (center.kind & kFlagBits), map_, 0, 0};
        if (TransformCoordsEx(center, pixel) >= 0) {
            center_ = pixel;
            return;
        }
    }
    center_ = center;
}

void TVaskWindow::SetZoomFactor(double zoom, const std::optional<Coord>& center) {
    requestedZoom_ = zoom;
    if (center)
        StoreCenter(*center);
    if (map_ && GetZoomFactor() != zoom) {
        // The place to keep, taken in world terms before the pixels change their meaning.
        std::optional<Coord> keep;
        Coord world{VSK_KIND_KEEP, 0, 0, 0};
        if (center ? TransformCoords(*center, world) : GetCenterPos(world))
            keep = world;
        double used = zoom;
        VSK_SetZoomFactor(map_, &used);
        RecalcScrollBars();
        if (keep) {
            SuspendNotification();
            SetCenterPos(*keep);
            ResumeNotification();
        }
        DoNotify(kZoomChanged);
    } else if (center) {
        SetCenterPos(*center);
    }
}

int TVaskWindow::GetDimmerValue() const {
    return map_ ? VSK_GetDimmer(map_) : 255;
}

void TVaskWindow::SetDimmerValue(int value) {
    if (!map_)
        return;
    VSK_SetDimmer(map_, value);
    Invalidate();
}

bool TVaskWindow::AskDimmer(QWidget* owner) {
    if (!map_ || !VSK_AskDimmer(map_, Platform::WindowHandle(owner ? owner : this)))
        return false;
    Invalidate();
    return true;
}

bool TVaskWindow::AskLayerActivation(QWidget* owner) {
    if (!map_ || !VSK_AskLayerActivation(map_, Platform::WindowHandle(owner ? owner : this)))
        return false;
    Invalidate();
    return true;
}

bool TVaskWindow::GetPos(Coord& out, int anchor) const {
    if (!map_)
        return false;
    const int ax = anchor & 3;
    const int ay = (anchor >> 2) & 3;
    const Coord at{VSK_KIND_MAPPIXEL, map_, double(viewport()->width() * ax / 2 + HorzScrollPos()),
                   double(viewport()->height() * ay / 2 + VertScrollPos())};
    return TransformCoords(at, out);
}

int TVaskWindow::ComputeCenterScrollPos(double centre, int clientSize, int range, int& flag) {
    int p;
    if (centre > 2147483647.0)
        p = INT_MAX;
    else if (centre < -0.5)
        p = -1;
    else
        p = int(centre); // toward zero; the caller refused values that are not a number
    if (p < 0 || p >= range)
        flag = std::max(flag, 2);
    const int half = clientSize / 2;
    if (p == half)
        return 0;
    if (p < half) {
        flag = std::max(flag, 1);
        return 0;
    }
    if (int64_t(p) - half > int64_t(range) - clientSize) {
        flag = std::max(flag, 1);
        return range - clientSize;
    }
    return p - half;
}

void TVaskWindow::SetCenterPos(const Coord& center, const CenterCallback& callback) {
    if (!map_ || std::isnan(center.x) || std::isnan(center.y))
        return;
    Coord pixel{VSK_KIND_MAPPIXEL, map_, 0, 0};
    // A georeference of no extent gives pixels that are not a number.
    if (TransformCoordsEx(center, pixel) < 0 || std::isnan(pixel.x) || std::isnan(pixel.y))
        return;
    StoreCenter(center);

    const QSize size = MapSize();
    int flag = 0;
    int h = ComputeCenterScrollPos(pixel.x, viewport()->width(), size.width(), flag);
    int v = ComputeCenterScrollPos(pixel.y, viewport()->height(), size.height(), flag);
    if (callback && flag != 0 && !callback(flag))
        return;
    // A map smaller than the window gives negative positions; the scroll bar holds them at 0.
    h = std::clamp(h, 0, horizontalScrollBar()->maximum());
    v = std::clamp(v, 0, verticalScrollBar()->maximum());
    if (h == HorzScrollPos() && v == VertScrollPos())
        return;
    SetScrollBars(h, v);
    DoNotify(kScrolled);
}

HRESULT TVaskWindow::TransformCoordsEx(const Coord& from, Coord& to) const {
    Coord source = from;
    if (from.context == 0 && from.kind >= VSK_KIND_MAPPIXEL) {
        if (!map_)
            return TALVORA_E_FAIL;
        source.kind = VSK_KIND_MAPPIXEL | (from.kind & kFlagBits);
        source.context = map_;
        if (IsClientPixelKind(from.kind)) {
            source.x += HorzScrollPos();
            source.y += VertScrollPos();
        }
    }
    if (to.context != 0 || to.kind < VSK_KIND_MAPPIXEL)
        return VSK_TransformCoordsEx(&source, &to);
    if (!map_)
        return TALVORA_E_FAIL;
    Coord pixel{VSK_KIND_MAPPIXEL | (to.kind & kFlagBits), map_, 0, 0};
    const HRESULT result = VSK_TransformCoordsEx(&source, &pixel);
    if (result < 0)
        return result;
    to.x = pixel.x;
    to.y = pixel.y;
    if (IsClientPixelKind(to.kind)) {
        to.x -= HorzScrollPos();
        to.y -= VertScrollPos();
    }
    return result;
}

void TVaskWindow::setOverlay(void* overlayList) {
    overlayList_ = overlayList;
    Invalidate();
}

void TVaskWindow::ResumeNotification() {
    if (suspended_ > 0)
        --suspended_;
}

int TVaskWindow::HorzScrollPos() const {
    return horizontalScrollBar()->value();
}

int TVaskWindow::VertScrollPos() const {
    return verticalScrollBar()->value();
}

QSize TVaskWindow::MapSize() const {
    int size[2] = {0, 0};
    if (!map_ || !VSK_GetSize(map_, size))
        return QSize(0, 0);
    return QSize(size[0], size[1]);
}

// The scroll bars reach over the part of the map that does not fit the client area. An arrow
// key or scroll arrow moves a tenth of the visible side, a wheel notch three such lines.
void TVaskWindow::SetScrollRanges() {
    const QSize size = MapSize();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - client.height()));
    verticalScrollBar()->setPageStep(client.height());
    verticalScrollBar()->setSingleStep(std::max(1, client.height() / 10));
}

void TVaskWindow::RecalcScrollBars() {
    SetScrollRanges();
    SetScrollPos();
    Invalidate();
}

void TVaskWindow::SetScrollPos() {
    if (!map_ || !center_)
        return;
    Coord pixel{VSK_KIND_MAPPIXEL, map_, 0, 0};
    // Only a centre inside the map moves the view.
    if (TransformCoordsEx(*center_, pixel) != 0 || std::isnan(pixel.x) || std::isnan(pixel.y))
        return;
    const QSize size = MapSize();
    const QSize client = viewport()->size();
    auto position = [](double centre, int clientSize, int range) {
        const double p = std::floor(centre - clientSize / 2 + 0.5);
        return int(std::clamp(p, 0.0, double(std::max(0, range - clientSize))));
    };
    SetScrollBars(position(pixel.x, client.width(), size.width()),
                  position(pixel.y, client.height(), size.height()));
}

void TVaskWindow::SetScrollBars(int h, int v) {
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void TVaskWindow::DoNotify(int level) {
    if (suspended_ == 0 && OnNotify)
        OnNotify(*this, level);
}

void TVaskWindow::Invalidate() {
    Invalidate(viewport()->rect());
}

void TVaskWindow::Invalidate(const QRect& rect) {
    valid_ -= rect;
    viewport()->update(rect);
}

std::unique_ptr<Platform::DeviceContext> TVaskWindow::Canvas() {
    CompleteFrame();
    drawnOutsidePaint_ = true;
    return std::make_unique<Platform::WindowDeviceContext>(viewport(), backing_);
}

QImage& TVaskWindow::Backing() {
    CompleteFrame();
    return backing_;
}

void TVaskWindow::ShowNow(const QRect& rect) {
    const QRect r = rect.intersected(viewport()->rect());
    if (r.isEmpty())
        return;
    // A paint shows its own region through the backing store anyway, and a large rectangle goes
    // faster through the backing store's shared memory than through the connection.
    bool written = !painting_ && qint64(r.width()) * r.height() <= kDirectPixels &&
                   backing_.size() == viewport()->size() && Holds(valid_, r);
    ForEachPiece(r, backing_.size(), origin_, [&](const QRect& piece, const QPoint& shift) {
        written = written && Platform::WriteToScreen(*viewport(), backing_, piece.translated(shift),
                                                     piece.topLeft());
    });
    if (!written) {
        viewport()->update(r);
        return;
    }
    unsettled_ |= r;
    // The window whose exposes show this part of the backing store.
    QWidget* native = viewport()->nativeParentWidget();
    if (QWindow* shown = native ? native->windowHandle() : nullptr; shown != exposeWatched_) {
        if (exposeWatched_)
            exposeWatched_->removeEventFilter(this);
        exposeWatched_ = shown;
        if (shown)
            shown->installEventFilter(this);
    }
    if (!settle_.isActive())
        settle_.start();
}

// A window that is not shown keeps the rectangle: showing it again repaints it whole, and an
// expose settles it first.
void TVaskWindow::Settle() {
    if (unsettled_.isEmpty() || !viewport()->isVisible())
        return;
    const QRect rect = unsettled_;
    unsettled_ = QRect();
    viewport()->repaint(rect);
}

// Paints what the frame is missing into it, unwrapped, so that it holds the whole client area.
void TVaskWindow::CompleteFrame() {
    const QRect client = viewport()->rect();
    if (backing_.size() != client.size()) {
        backing_ = QImage(client.size(), QImage::Format_RGB32);
        origin_ = QPoint();
        valid_ = QRegion();
    }
    UnwrapFrame();
    const QRegion missing = QRegion(client) - valid_;
    // Complete before painting: a link of the chain may ask for the frame while it paints.
    valid_ = client;
    for (const QRect& r : missing)
        DoPaint(r);
}

// Turns the wrapped-around frame in place so that its origin lies at the image's corner again.
void TVaskWindow::UnwrapFrame() {
    if (origin_.isNull())
        return;
    auto* bits = reinterpret_cast<QRgb*>(backing_.bits());
    const int w = backing_.width();
    const int h = backing_.height();
    if (origin_.x() != 0)
        for (int y = 0; y < h; ++y)
            std::rotate(bits + size_t(y) * size_t(w), bits + size_t(y) * size_t(w) + origin_.x(),
                        bits + size_t(y + 1) * size_t(w));
    if (origin_.y() != 0)
        std::rotate(bits, bits + size_t(origin_.y()) * size_t(w), bits + size_t(h) * size_t(w));
    origin_ = QPoint();
}

// Copies a client rectangle of the frame into an image of the client area's geometry, or back.
void TVaskWindow::CopyFrame(const QRect& rect, QImage& screen, bool intoFrame) {
    ForEachPiece(rect, backing_.size(), origin_, [&](const QRect& piece, const QPoint& shift) {
        const size_t bytes = size_t(piece.width()) * 4;
        for (int y = piece.top(); y <= piece.bottom(); ++y) {
            uchar* frame = backing_.scanLine(y + shift.y()) + size_t(piece.left() + shift.x()) * 4;
            uchar* shown = screen.scanLine(y) + size_t(piece.left()) * 4;
            if (intoFrame)
                std::memcpy(frame, shown, bytes);
            else
                std::memcpy(shown, frame, bytes);
        }
    });
}

// The screen's buffer under the viewport, as an image over the same memory, while the paint goes
// into a 32-bit image of one pixel per pixel: drawing into it draws what drawing into the frame
// would. None otherwise (a scaled screen, another format, a printer or picture).
std::optional<QImage> TVaskWindow::ScreenImage() {
    QPainter painter(viewport());
    const QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    painter.end();
    if (!device || device->devType() != QInternal::Image ||
        transform.type() > QTransform::TxTranslate)
        return std::nullopt;
    const auto* image = static_cast<const QImage*>(device);
    const QPoint at(int(transform.dx()), int(transform.dy()));
    const QRect area = viewport()->rect().translated(at);
    // The map's pixels are opaque, and an opaque pixel has the same bytes in all three formats.
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || QPointF(at) != transform.map(QPointF()) ||
        !image->rect().contains(area))
        return std::nullopt;
    // Written as it stands, shared or not, as the painter would.
    uchar* bits = const_cast<uchar*>(image->constBits()) +
                  qsizetype(at.y()) * image->bytesPerLine() + qsizetype(at.x()) * 4;
    return QImage(bits, area.width(), area.height(), image->bytesPerLine(), QImage::Format_RGB32);
}

void TVaskWindow::InsertPaintStrategy(std::unique_ptr<TPaintStrategy> strategy) {
    strategy->next = std::move(strategy_);
    strategy_ = std::move(strategy);
}

void TVaskWindow::paintEvent(QPaintEvent* event) {
    const QScopedValueRollback<bool> painting(painting_, true);
    const QRect client = viewport()->rect();
    if (backing_.size() != client.size()) {
        backing_ = QImage(client.size(), QImage::Format_RGB32);
        origin_ = QPoint();
        valid_ = QRegion();
    }
    const QRegion exposed = event->region().intersected(client);
    // The strips a scroll uncovered are painted one by one; any other change as one rectangle.
    const QRegion missing = exposed - valid_;
    const QRegion fresh = shifted_ || missing.isEmpty() ? missing : QRegion(missing.boundingRect());
    // After scrolling by lines the frame keeps what is drawn, so that the next lines copy it
    // rather than draw it again; after a page or a full repaint that would be a second pass over
    // the window, so the frame goes without it until it is needed.
    const bool keep = shifted_ && 2 * uncovered_ <= qint64(client.width()) * client.height();
    shifted_ = false;
    uncovered_ = 0;
    std::optional<QImage> screen;
    if (strategy_->DrawsAsDefault())
        screen = ScreenImage();
    paintedOnScreen_ = screen.has_value();
    if (screen) {
        // Every exposed pixel is written once: the fresh part drawn onto the screen, the rest
        // copied from the frame.
        target_ = &*screen;
        for (const QRect& r : fresh)
            DoPaint(r);
        target_ = &backing_;
        for (const QRect& r : exposed - fresh)
            CopyFrame(r, *screen, false);
        if (keep) {
            for (const QRect& r : fresh)
                CopyFrame(r, *screen, true);
            valid_ += fresh;
        } else {
            valid_ -= fresh;
        }
        if (Holds(exposed, unsettled_))
            unsettled_ = QRect();
        return;
    }
    UnwrapFrame();
    valid_ += fresh;
    for (const QRect& r : fresh)
        DoPaint(r);
    QPainter painter(viewport());
    for (const QRect& r : exposed)
        painter.drawImage(r, backing_, r);
    if (Holds(exposed, unsettled_))
        unsettled_ = QRect();
}

void TVaskWindow::DoPaint(const QRect& rect) {
    if (rect.contains(viewport()->rect()))
        drawnOutsidePaint_ = false;
    PaintStruct ps;
    ps.rcPaint = rect;
    ps.dc = strategy_->BeginStaticPaint(*this, ps);
    if (ps.dc) {
        // Hatches are laid out from map pixel (0, 0), so that a moved frame shows them as a
        // repaint would.
        ps.dc->Painter().setBrushOrigin(-HorzScrollPos(), -VertScrollPos());
        PaintBackground(*ps.dc, ps.rcPaint);
        const RECT client = ToRect(viewport()->rect());
        if (overlayList_ && overlayDraw)
            overlayDraw(map_, ps.dc, &client, nullptr, HorzScrollPos(), VertScrollPos(),
                        overlayList_);
        else if (map_)
            VSK_Draw(map_, ps.dc, &client, nullptr, HorzScrollPos(), VertScrollPos());
        if (OnPaint)
            OnPaint(*this, ps);
    }
    strategy_->EndStaticPaint(*this, ps);
    strategy_->DynamicPaintAll(*this);
}

void TVaskWindow::PaintBackground(Platform::DeviceContext& dc, const QRect& rect) {
    const QSize size = MapSize();
    const COLORREF colour = Platform::ToColorRef(viewport()->palette().color(QPalette::Window));
    const int mapRight = size.width() - HorzScrollPos();
    const int mapBottom = size.height() - VertScrollPos();
    const QRect right(QPoint(std::max(rect.left(), mapRight), rect.top()), rect.bottomRight());
    const QRect below(QPoint(rect.left(), std::max(rect.top(), mapBottom)), rect.bottomRight());
    if (right.isValid())
        dc.FillRect(right, colour);
    if (below.isValid())
        dc.FillRect(below, colour);
}

// The stored centre stays in the middle of the client area: a map opened before the window had
// its size shows its centre once the window has it.
void TVaskWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    RecalcScrollBars();
}

void TVaskWindow::scrollContentsBy(int dx, int dy) {
    if (!ShiftFrame(dx, dy))
        Invalidate();
}

// Moves the frame by (dx, dy) as the map moves, by moving the origin of the wrapped-around image,
// and leaves only the uncovered strips to be painted, when the moved frame holds nothing but what
// painting would draw there again: the default paint chain, no overlay, no drawing made outside
// a paint, and an OnPaint that follows the map (or none). When paints go onto the screen, the
// whole window is shown again, the kept part copied from the frame once; otherwise the screen
// moves its own pixels and only the strips are shown, as the frame must be unwrapped first. The
// screen's pixels move only where its backing store holds what is shown (nothing unsettled).
bool TVaskWindow::ShiftFrame(int dx, int dy) {
    const QRect client = viewport()->rect();
    if (backing_.size() != client.size() || drawnOutsidePaint_ || overlayList_ ||
        (OnPaint && !OnPaintFollowsMap) || !strategy_->DrawsAsDefault() ||
        std::abs(dx) >= client.width() || std::abs(dy) >= client.height())
        return false;
    const QSize size = backing_.size();
    origin_ = QPoint((origin_.x() - dx + size.width()) % size.width(),
                     (origin_.y() - dy + size.height()) % size.height());
    valid_ = valid_.translated(dx, dy).intersected(client);
    shifted_ = true;
    uncovered_ += qint64(std::abs(dx)) * client.height() + qint64(std::abs(dy)) * client.width();
    if (paintedOnScreen_ || !unsettled_.isEmpty())
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
    return true;
}

void TVaskWindow::Message(const TMessage& message) {
    if (OnMessage)
        OnMessage(*this, message);
}

bool TVaskWindow::viewportEvent(QEvent* event) {
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    UINT msg = 0;
    switch (event->type()) {
    case QEvent::MouseMove:
        msg = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int column = event->type() == QEvent::MouseButtonPress     ? 0
                           : event->type() == QEvent::MouseButtonRelease ? 1
                                                                         : 2;
        static constexpr UINT left[3] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
        static constexpr UINT right[3] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
        static constexpr UINT middle[3] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
        if (mouse->button() == Qt::LeftButton)
            msg = left[column];
        else if (mouse->button() == Qt::RightButton)
            msg = right[column];
        else if (mouse->button() == Qt::MiddleButton)
            msg = middle[column];
        break;
    }
    default:
        break;
    }
    if (msg) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        Message(
            TMessage{msg, Platform::MouseKeyState(*mouse), TMessage::PointParam(at.x(), at.y())});
    }
    return handled;
}

void TVaskWindow::keyPressEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyPressEvent(event);
    Message(TMessage{WM_KEYDOWN, Platform::VirtualKey(event->key()), 0});
    const std::string text = Platform::ToAnsi(event->text());
    for (const char c : text)
        Message(TMessage{WM_CHAR, uint8_t(c), 0});
}

void TVaskWindow::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
    Message(TMessage{WM_KEYUP, Platform::VirtualKey(event->key()), 0});
}

bool TVaskWindow::eventFilter(QObject* watched, QEvent* event) {
    // Before the window shows its backing store again: an exposed window is told of a part to
    // show again by a paint event.
    if (watched == exposeWatched_ &&
        (event->type() == QEvent::Expose || event->type() == QEvent::Paint))
        Settle();
    const int bar = watched == horizontalScrollBar() ? 0 : watched == verticalScrollBar() ? 1 : -1;
    if (bar >= 0) {
        if (event->type() == QEvent::MouseButtonPress) {
            barPressed_[bar] = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            barPressed_[bar] = false;
            // After the bar has handled the release (a drag ends there).
            QMetaObject::invokeMethod(
                this, [this, bar] { EndScroll(bar); }, Qt::QueuedConnection);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// A scroll the user made: by the bar's arrows, page areas or handle, the mouse wheel or the
// keyboard. It ends when the mouse lets go of the bar, else as soon as the step is taken.
void TVaskWindow::UserScrolled(int bar) {
    scrollPending_[bar] = true;
    if (barPressed_[bar])
        return;
    QMetaObject::invokeMethod(
        this, [this, bar] { EndScroll(bar); }, Qt::QueuedConnection);
}

void TVaskWindow::EndScroll(int bar) {
    if (!scrollPending_[bar] || barPressed_[bar])
        return;
    scrollPending_[bar] = false;
    // The place the user scrolled to is the centre a resize keeps.
    Coord centre{VSK_KIND_KEEP, 0, 0, 0};
    if (GetCenterPos(centre))
        StoreCenter(centre);
    Message(TMessage{bar == 0 ? WM_HSCROLL : WM_VSCROLL, SB_ENDSCROLL, 0});
    DoNotify(kScrolled);
}
