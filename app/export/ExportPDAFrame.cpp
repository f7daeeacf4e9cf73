/*
 * Lets the user save the tiles under a selected map area as a file of their own and shows the
 * expected size beforehand. A change of the area leads to UpdateEstimate, which opens a reader for
 * the map on show if needed, converts the area to tile numbers and stores tiles and size. Saving
 * uses those stored tiles, so the file covers what the estimate was made for. After a successful
 * cut the path goes out through a shared dispatcher and the selection is cleared.
 */
#include "ExportPDAFrame.h"

#include "map/areaselection/Area.h"
#include "map/areaselection/CenterPaintBox.h"
#include "map/areaselection/Strategies.h"
#include "map/window/MapWindowInterface.h"

#include "formats/xml/FileTypes.h"
#include "frame/Paths.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ExportPDA {

namespace {

// A tile number within what a rectangle holds; the cutter clips it to the map.
LONG TileNumber(double tiles) {
    constexpr double kLargest = std::numeric_limits<LONG>::max();
    // Limits the value before the conversion, because converting a double outside the range of
    // LONG is undefined. Everything left of or above the map becomes -1.
    return LONG(std::clamp(tiles, -1.0, kLargest));
}

} // namespace

NotifyEvent::Dispatcher& MapWrittenDispatcher() {
    // Created at the first call and shared by all callers, so listeners can register before any
    // frame exists.
    static NotifyEvent::Dispatcher dispatcher;
    return dispatcher;
}

// Counts in tenths of a million bytes, cut off rather than rounded: 12345678 gives 123 and thus
// "12,3 MB". Any size above zero shows at least "0,1 MB", so that only an empty result reads "0,0
// MB".
QString EstimateText(long long bytes) {
    long long tenths = bytes > 0 ? bytes / 100000 : 0;
    if (tenths == 0 && bytes > 0)
        tenths = 1;
    const QString digits = QString::number(tenths);
    const QString text = tenths > 9
                             ? digits.left(digits.size() - 1) + QLatin1Char(',') + digits.right(1)
                             : QStringLiteral("0,") + digits;
    return text + QStringLiteral(" MB");
}

std::optional<RECT> TileRectOf(const CoordRect& mapPixels, int tileWidth, int tileHeight) {
    if (tileWidth <= 0 || tileHeight <= 0 || mapPixels.kind == 0)
        return std::nullopt;
    // Exactly the tiles the box touches: the right and bottom ends are the first tiles wholly
    // beyond it.
    const double left = std::floor(mapPixels.minX / tileWidth);
    const double top = std::floor(mapPixels.minY / tileHeight);
    RECT tiles;
    tiles.left = TileNumber(left);
    tiles.top = TileNumber(top);
    // With tiles 256 wide, a box from 300 to 512 gives left 1 and right 2, which is tile 1 alone.
    // A box without width at 512 would give 2 and 2, so left + 1 makes sure that one tile remains.
    tiles.right = TileNumber(std::max(std::ceil(mapPixels.maxX / tileWidth), left + 1));
    tiles.bottom = TileNumber(std::max(std::ceil(mapPixels.maxY / tileHeight), top + 1));
    return tiles;
}

} // namespace ExportPDA

TExportPDAFrame::TExportPDAFrame(QWidget* owner, AreaSelection::Area& area,
                                 AreaSelection::Strategy::Base* strategy)
    : QWidget(owner), area_(area) {
    setObjectName(QStringLiteral("TExportPDAFrame"));
    constexpr int kMargin = 8;
    constexpr int kWidth = 177;
    constexpr int kInner = kWidth - 2 * kMargin;
    CenterFrame = new TAreaSel_CenterFrame(this);
    CenterFrame->setObjectName(QStringLiteral("CenterFrame"));
    CenterFrame->move(kMargin, kMargin);
    CenterFrame->Peer->SetStrategy(strategy);
    // Qt's bottom() is the last row inside the rectangle, hence the 1 added.
    int y = CenterFrame->geometry().bottom() + 1 + kMargin;
    titleSize = new QLabel(QStringLiteral("Geschätzte Dateigröße:"), this);
    titleSize->setObjectName(QStringLiteral("titleSize"));
    titleSize->setGeometry(kMargin, y, kInner, 17);
    y += 17;
    textSize = new QLabel(QStringLiteral("00.000,0 MB"), this);
    textSize->setObjectName(QStringLiteral("textSize"));
    textSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    textSize->setGeometry(kMargin, y, kInner, 17);
    y += 17 + kMargin;
    DoCut = new QPushButton(QStringLiteral("&Ausschnitt speichern"), this);
    DoCut->setObjectName(QStringLiteral("DoCut"));
    DoCut->setGeometry(kMargin, y, kInner, 25);
    y += 25 + kMargin;
    chkShowArea = new QCheckBox(QStringLiteral("Ausschnitt anzeigen"), this);
    chkShowArea->setObjectName(QStringLiteral("chkShowArea"));
    chkShowArea->setGeometry(kMargin, y, kInner, 20);
    chkShowArea->setChecked(true);
    y += 20 + kMargin / 2;
    pshDeleteArea = new QPushButton(QStringLiteral("&Ausschnitt löschen"), this);
    pshDeleteArea->setObjectName(QStringLiteral("pshDeleteArea"));
    pshDeleteArea->setGeometry(kMargin, y, kInner, 25);
    resize(kWidth, y + 25 + kMargin);

    area_.changeDispatcher.Add(NotifyEvent::MethodOf<&TExportPDAFrame::AreaChanged>(), this);
    area_.visibilityDispatcher.Add(NotifyEvent::MethodOf<&TExportPDAFrame::VisibilityChanged>(),
                                   this);
    chkShowArea->setChecked(area_.IsVisible());
    // The clicked signal comes from the user and not from setChecked, so VisibilityChanged can
    // update the box without setting the area's visibility again.
    connect(chkShowArea, &QCheckBox::clicked, this, [this] { chkShowAreaClick(); });
    connect(pshDeleteArea, &QPushButton::clicked, this, [this] { pshDeleteAreaClick(); });
    connect(DoCut, &QPushButton::clicked, this, [this] { DoCutClick(); });
}

// The dispatchers hold this frame's address, so both entries must go before it does. The area is
// held by reference and has to outlive the frame.
TExportPDAFrame::~TExportPDAFrame() {
    area_.changeDispatcher.Remove(NotifyEvent::MethodOf<&TExportPDAFrame::AreaChanged>(), this);
    area_.visibilityDispatcher.Remove(NotifyEvent::MethodOf<&TExportPDAFrame::VisibilityChanged>(),
                                      this);
    CloseReader();
}

void TExportPDAFrame::CloseReader() {
    VaskCut_Close(reader_);
    // A null reader makes the next UpdateEstimate open the map again.
    reader_ = nullptr;
}

// A hidden frame skips the work, which may include opening the map file.
void TExportPDAFrame::AreaChanged(void*) {
    if (isVisible())
        UpdateEstimate();
}

void TExportPDAFrame::VisibilityChanged(void*) {
    chkShowArea->setChecked(area_.IsVisible());
}

// Gives the tiles under the area's bounding box, or nothing without a reader, a map window, an
// area, usable bounds or a positive zoom.
std::optional<RECT> TExportPDAFrame::ComputeTiles() const {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    if (!reader_ || !mapWindow || area_.IsEmpty())
        return std::nullopt;
    int tileSize[2] = {0, 0};
    VaskCut_GetTileSize(reader_, tileSize);
    // The corners in pixels of the zoomed map the window shows, then of the map itself.
    CoordRect rect;
    // Kind and context tell GetBounds in which coordinates the bounds are wanted, so they are set
    // before the call.
    rect.kind = kKindWindowMapPixel;
    rect.context = CoordTransform::MapWindowCT::Shared().Id();
    const double zoom = mapWindow->GetZoomFactor();
    if (!area_.Corners().GetBounds(rect) || !(zoom > 0))
        return std::nullopt;
    // At zoom 2, window pixel 600 is pixel 300 of the map, the scale in which the tile size is
    // given.
    rect.minX /= zoom;
    rect.maxX /= zoom;
    rect.minY /= zoom;
    rect.maxY /= zoom;
    return ExportPDA::TileRectOf(rect, tileSize[0], tileSize[1]);
}

void TExportPDAFrame::UpdateEstimate() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    const std::string path = mapWindow ? mapWindow->GetMapPath() : std::string();
    // A missing reader also leads here, so a map that could not be opened is tried again at the
    // next update.
    if (path != mapPath_ || !reader_) {
        mapPath_ = path;
        CloseReader();
        if (const auto file = Singletons::Paths::Instance().File(path))
            reader_ = VaskCut_Open(file->string().c_str());
    }
    // Needs the reader opened above, since the tile size comes from it.
    tiles_ = ComputeTiles();
    size_ = tiles_ ? VaskCut_EstimateFinalSize(reader_, &*tiles_) : 0;
    textSize->setText(ExportPDA::EstimateText(size_));
    // A size of zero, with no tiles or no estimate, greys out the texts and blocks saving.
    const bool some = size_ != 0;
    titleSize->setEnabled(some);
    textSize->setEnabled(some);
    DoCut->setEnabled(some);
}

void TExportPDAFrame::chkShowAreaClick() {
    area_.SetVisible(chkShowArea->isChecked());
}

void TExportPDAFrame::pshDeleteAreaClick() {
    area_.SetVisible(false);
    area_.Clear();
}

void TExportPDAFrame::DoCutClick() {
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Save;
    request.title = QStringLiteral("Ausschnitt speichern");
    request.filter = QString::fromLatin1(kSaveFilter);
    request.defaultExt = QStringLiteral("vsk");
    request.fileName = saveName_;
    const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
    if (!answer)
        return;
    // Kept before writing, so the next dialog proposes this name even if the cut fails.
    saveName_ = answer->path;
    std::string path = Platform::ToAnsi(answer->path);
    bool written = false;
    // Without a reader or tiles nothing is written, and the user gets the same message as for a
    // failed cut.
    if (reader_ && tiles_) {
        const Platform::WaitCursor wait;
        written = VaskCut_CutTiles(reader_, &*tiles_, UserDraw::LocalPath(path).string().c_str()) !=
                  FALSE;
    }
    if (!written) {
        Platform::ShowMessage(QStringLiteral("Ausschnitt speichern"),
                              QStringLiteral("Fehler beim Schreiben des Ausschnitts"),
                              Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
        return;
    }
    // Listeners receive the address of a local string, which is valid only during the call. The
    // area is cleared after success alone; a failed cut leaves it in place for another try.
    ExportPDA::MapWrittenDispatcher().Dispatch(&path);
    area_.SetVisible(false);
    area_.Clear();
}
