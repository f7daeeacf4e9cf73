/*
 * Shows a small second map that mirrors the main map's position and steers the main map by mouse.
 * Each main map notification reaches RefreshOverviewFrame, which stores the centre and corners as
 * world points, re-centres the small map and invalidates it; painting converts those stored points
 * to pixels. Mouse messages travel the other way: CenterAt turns a pixel into a world point and
 * centres the main map there. The module class registers a page whose factory builds the card on
 * demand, and keeps path and colour so that SetMap works before and after the card exists.
 */
#include "Overview.h"

#include "frame/Paths.h"

#include <QCursor>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace MapMessages;

namespace {

// Pixels further away than this are not drawn and do not move the cursor.
constexpr double kFarAway = 30000;

// The main map's anchors: centre, top-left, top-right, bottom-right, bottom-left.
constexpr int kCentreAnchor = 5;
// The order runs round the view, so that consecutive corners are neighbours; the paint code joins
// them by index, and another order would draw crossing lines.
constexpr int kCornerAnchors[4] = {0, 2, 10, 8};

// One coordinate of a mouse message: an unsigned 16-bit value where everything above 0x8000 (a
// point left of or above the control) counts as 0.
int MessageCoordinate(uint32_t value) {
    // Callers pass x with the upper word still attached, so the mask must come first: 0xFFF60014
    // gives x 20, and its upper word 0xFFF6 gives y 0.
    value &= 0xFFFF;
    return value > 0x8000 ? 0 : int(value);
}

bool IsPixelKind(DWORD kind) {
    return kind >= VSK_KIND_MAPPIXEL;
}

} // namespace

void TOverviewTabCard::OverviewMapEventListener::OnMapNotify(MapEventInfo& event) {
    MapEventListener::OnMapNotify(event);
    card_.RefreshOverviewFrame();
}

TOverviewTabCard::TOverviewTabCard(QWidget* owner)
    : QWidget(owner), wndOverview(new TVaskWindow(this)),
      listener_(std::make_unique<OverviewMapEventListener>(*this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wndOverview);
    wndOverview->OnPaint = [this](TVaskWindow& sender, TVaskWindow::PaintStruct& ps) {
        wndOverviewPaint(sender, ps);
    };
    wndOverview->OnMessage = [this](TVaskWindow& sender, const TMessage& message) {
        wndOverviewMessage(sender, message);
    };
    AddMapEventListener(listener_.get());
    RefreshOverviewFrame();
}

TOverviewTabCard::~TOverviewTabCard() {
    // The registration was made with a bare pointer, so it has to end before the members, and with
    // them the listener, are destroyed.
    RemoveMapEventListener(listener_.get());
}

void TOverviewTabCard::RefreshOverviewFrame() {
    Interface::MapWindow* map = Interface::GetMapWindow();
    auto anchor = [map](Coord& out, int which) {
        out = Coord{VSK_KIND_KEEP, 0, 0, 0};
        if (!map || !map->GetPos(out, which))
            out = Coord{VSK_KIND_KEEP, 0, 0, 0};
    };
    for (int i = 0; i < 4; ++i)
        anchor(corners_[i], kCornerAnchors[i]);
    anchor(centre_, kCentreAnchor);
    // The reset value 0, 0 left by a missing main map does not move the overview; it stays where
    // it was.
    if (IsPixelKind(centre_.kind) || (centre_.x != 0 && centre_.y != 0))
        wndOverview->SetCenterPos(centre_);
    wndOverview->Invalidate();
}

std::optional<QPoint> TOverviewTabCard::ClientPixel(const Coord& world) const {
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    // Written as negated comparisons so that NaN fails too; the bound also keeps the rounded
    // values well inside int.
    if (!wndOverview->TransformCoords(world, pixel) || !(std::abs(pixel.x) < kFarAway) ||
        !(std::abs(pixel.y) < kFarAway))
        return std::nullopt;
    return QPoint(int(std::lround(pixel.x)), int(std::lround(pixel.y)));
}

void TOverviewTabCard::wndOverviewPaint(TVaskWindow&, TVaskWindow::PaintStruct& ps) {
    const std::optional<QPoint> centre = ClientPixel(centre_);
    if (!centre)
        return;
    Platform::DeviceContext& dc = *ps.dc;
    dc.SetPen(Platform::Pen{Platform::PenStyle::Solid, 3, FrameColor});

    bool cross = true;
    std::array<QPoint, 5> outline;
    bool cornersShown = true;
    for (int i = 0; i < 4 && cornersShown; ++i) {
        const std::optional<QPoint> corner = ClientPixel(corners_[i]);
        cornersShown = corner.has_value();
        if (corner)
            outline[size_t(i)] = *corner;
    }
    if (cornersShown) {
        outline[4] = outline[0];
        auto squared = [](QPoint d) { return int64_t(d.x()) * d.x() + int64_t(d.y()) * d.y(); };
        // The shorter side decides, in squared pixels: below 5 pixels only the cross is drawn,
        // from 5 to below 16 only the outline, from 16 both. A 40 by 10 outline gives 100, so it
        // appears without the cross. The squares need 64 bits because corners may lie 60000 pixels
        // apart.
        const int64_t a =
            std::min(squared(outline[1] - outline[0]), squared(outline[2] - outline[1]));
        if (a >= 25) {
            dc.Polyline(outline);
            cross = a >= 256;
        }
    }
    if (cross) {
        // Four strokes from 8 to 3 pixels off the centre, leaving the centre itself free.
        const int x = centre->x();
        const int y = centre->y();
        const QPoint strokes[4][2] = {{{x, y - 8}, {x, y - 3}},
                                      {{x, y + 3}, {x, y + 8}},
                                      {{x - 8, y}, {x - 3, y}},
                                      {{x + 3, y}, {x + 8, y}}};
        for (const auto& stroke : strokes)
            dc.Polyline(stroke);
    }
}

void TOverviewTabCard::wndOverviewMessage(TVaskWindow&, const TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        // Qt grabs the mouse for the control while a button is down.
        captured_ = true;
        CenterAt(message);
        break;
    case WM_MOUSEMOVE:
        if (!captured_)
            break;
        // Moving the cursor in CenterAt produces a mouse move of its own, which would otherwise
        // centre the map again. The mark serves for one move only, and a move that ends elsewhere
        // is handled as the user's.
        if (cursorMovedTo_) {
            const QPoint own = *cursorMovedTo_;
            cursorMovedTo_.reset();
            const QPoint at(MessageCoordinate(message.LParam),
                            MessageCoordinate(message.LParam >> 16));
            if (wndOverview->viewport()->mapToGlobal(at) == own)
                break; // the move the card made itself
        }
        // Asks for the real button state, so a drag whose release never arrived here ends at the
        // next move.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            captured_ = false;
            break;
        }
        CenterAt(message);
        break;
    case WM_LBUTTONUP:
        if (captured_) {
            captured_ = false;
            CenterAt(message);
        }
        break;
    default:
        break;
    }
}

void TOverviewTabCard::CenterAt(const TMessage& message) {
    const QPoint click(MessageCoordinate(message.LParam), MessageCoordinate(message.LParam >> 16));
    Coord world{VSK_KIND_KEEP, 0, 0, 0};
    // The world point must be taken before SetCenter, since afterwards the same pixel shows a
    // different place.
    if (!wndOverview->TransformCoords(
            Coord{VSK_KIND_CLIENTPIXEL, 0, double(click.x()), double(click.y())}, world))
        return;
    Interface::MapWindow* map = Interface::GetMapWindow();
    if (!map)
        return;
    // The main map's notification re-centres this control under the mouse.
    map->SetCenter(world, true);
    wndOverview->viewport()->repaint();
    // Keep the cursor on the map point it pointed at.
    const std::optional<QPoint> now = ClientPixel(world);
    // If centring brings a point clicked at (30, 40) to (100, 50), the cursor follows to (100,
    // 50). When the pixel is unchanged, no mark is set that could swallow a later move.
    if (!now || *now == click)
        return;
    const QPoint screen = wndOverview->viewport()->mapToGlobal(*now);
    cursorMovedTo_ = screen;
    QCursor::setPos(screen);
}

namespace Modul {

Overview::Overview(BaseDataPageManager* pages, const std::string& pagePath, bool sizeAllCursor)
    : sizeAllCursor_(sizeAllCursor) {
    page_.side = DataPageInfo::kLeft;
    page_.path = pagePath;
    page_.frameFactory = [this](QWidget* owner) { return CreateFrame(owner); };
    if (pages)
        pages->AddPage(page_);
}

Overview::~Overview() {
    if (Interface::GetOverview() == this)
        Interface::SetOverview(nullptr);
}

Overview* Overview::Create(const std::string& pagePath, bool sizeAllCursor) {
    static std::unique_ptr<Overview> module;
    // On a repeated call the old module is destroyed by this assignment and clears the interface
    // pointer, so SetOverview has to come after it.
    module = std::make_unique<Overview>(DataPageManager(), pagePath, sizeAllCursor);
    Interface::SetOverview(module.get());
    return module.get();
}

QWidget* Overview::CreateFrame(QWidget* owner) {
    auto* card = new TOverviewTabCard(owner);
    // Set before ApplyMap, which uses it without a check. The QPointer turns null when Qt deletes
    // the card, and SetMap then merely stores its values.
    card_ = card;
    if (sizeAllCursor_)
        card->wndOverview->viewport()->setCursor(Qt::SizeAllCursor);
    if (!path_.empty())
        ApplyMap();
    return card;
}

void Overview::SetMap(const std::string& path, uint32_t frameColor) {
    path_ = path;
    frameColor_ = frameColor;
    if (card_)
        ApplyMap();
}

void Overview::ApplyMap() {
    card_->wndOverview->SetPathName(Singletons::Paths::Instance().GetMapDir() + path_);
    card_->FrameColor = frameColor_;
    card_->RefreshOverviewFrame();
}

} // namespace Modul
