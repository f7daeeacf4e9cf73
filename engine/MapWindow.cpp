/*
 * Runs the map windows: Qt events on the client area, the scroll bars and the window become
 * messages, which VskWnd::WndProc handles itself or offers to the host callback. Painting goes
 * into a backing image, and the client widget copies the exposed parts from it; the invalid region
 * holds what must be drawn again first. Scrolling reads the old origin, moves the axes and then
 * shifts or repaints the frame. Opening and closing a map reset the axes and refit the bars, and
 * destruction tells the host before the map is closed.
 */
#include "MapWindow.h"

#include "CoordTransform.h"
#include "DcRegistry.h"
#include "EngineDialogs.h"
#include "MapHandle.h"
#include "MosaicSource.h"
#include "PaletteGroups.h"
#include "RegionDrawer.h"

#include "platform/DeviceContext.h"
#include "platform/InputMessages.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "platform/WindowHandles.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace Engine {

namespace {

constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMaximized = 2;

struct RegisteredClass {
    const char* name;
    WindowClass windowClass;
    ATOM atom;
};

struct ClassTable {
    std::mutex mutex;
    std::vector<RegisteredClass> classes;
};

// Built on first use, so registration during library load finds the table whatever order static
// objects are initialised in.
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

// The library registers its classes as it loads.
[[maybe_unused]] const ATOM loadRegistration = RegisterWindowClasses();

// The live windows in the order they were made.
std::vector<HWND>& WindowOrder() {
    static std::vector<HWND> order;
    return order;
}

// QRect's right() and bottom() name the last pixel inside, while a RECT ends one past it: a 100 x
// 50 rectangle at 0, 0 has right() 99 and becomes 0, 0, 100, 50.
RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// x goes into the low 16 bits and y into the high 16. The casts through uint16_t keep the sign
// bits of a negative x out of y: (-1, 2) gives 0x0002FFFF.
LPARAM PointParam(QPoint at) {
    return LPARAM(uint32_t(uint16_t(int16_t(at.x()))) |
                  (uint32_t(uint16_t(int16_t(at.y()))) << 16));
}

// The mouse message of a button event: column 0 down, 1 up, 2 double click.
UINT ButtonMessage(Qt::MouseButton button, int column) {
    static constexpr UINT left[3] = {VSK_WM_LBUTTONDOWN, VSK_WM_LBUTTONUP, VSK_WM_LBUTTONDBLCLK};
    static constexpr UINT right[3] = {VSK_WM_RBUTTONDOWN, VSK_WM_RBUTTONUP, VSK_WM_RBUTTONDBLCLK};
    static constexpr UINT middle[3] = {VSK_WM_MBUTTONDOWN, VSK_WM_MBUTTONUP, VSK_WM_MBUTTONDBLCLK};
    switch (button) {
    case Qt::LeftButton:
        return left[column];
    case Qt::RightButton:
        return right[column];
    case Qt::MiddleButton:
        return middle[column];
    // Other buttons answer 0, for which ClientArea::Button sends nothing.
    default:
        return 0;
    }
}

// Key and mouse messages that the host leaves alone are the ones WndProc passes up to the parent
// map window.
bool IsKeyMessage(UINT message) {
    return message >= 0x100 && message <= 0x108;
}

bool IsMouseMessage(UINT message) {
    return message >= 0x200 && message <= 0x209;
}

// The client area: its paint and its mouse and key events become the window's messages.
class ClientArea : public QWidget {
public:
    explicit ClientArea(VskWnd& window) : QWidget(&window), window_(window) {
        // Qt need not clear the background, because PaintClient copies the backing image over the
        // exposed rectangles.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, Qt reports mouse moves only while a button is held.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override { window_.PaintClient(event->region()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        window_.WndProc(VSK_WM_MOUSEMOVE, Platform::MouseKeyState(*event),
                        PointParam(event->position().toPoint()));
    }
    void mousePressEvent(QMouseEvent* event) override { Button(*event, 0); }
    void mouseReleaseEvent(QMouseEvent* event) override { Button(*event, 1); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { Button(*event, 2); }
    void keyPressEvent(QKeyEvent* event) override {
        window_.WndProc(VSK_WM_KEYDOWN, Platform::VirtualKey(event->key()), 1);
        // A key that yields no text sends only the key-down message. The cast to uint8_t keeps a
        // character such as 0xE4 at 228 where char is signed, instead of a sign-extended value.
        for (const char c : Platform::ToAnsi(event->text()))
            window_.WndProc(VSK_WM_CHAR, WPARAM(uint8_t(c)), 1);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        // As in Windows, the two top bits say that the key was down before and is now being
        // released; the low part is a repeat count of 1.
        window_.WndProc(VSK_WM_KEYUP, Platform::VirtualKey(event->key()), LPARAM(0xC0000001u));
    }

private:
    void Button(const QMouseEvent& event, int column) {
        if (const UINT message = ButtonMessage(event.button(), column))
            window_.WndProc(message, Platform::MouseKeyState(event),
                            PointParam(event.position().toPoint()));
    }

    VskWnd& window_;
};

// A scroll bar of the window: its actions become scroll messages, and the release of the mouse
// ends the scroll action.
class WindowScrollBar : public QScrollBar {
public:
    WindowScrollBar(Qt::Orientation orientation, VskWnd& window)
        : QScrollBar(orientation, &window), window_(window) {
        // A click on a bar leaves the keyboard focus where it is, so keys keep reaching the client
        // area.
        setFocusPolicy(Qt::NoFocus);
        // Qt emits this signal after it has adjusted sliderPosition() but before value() follows,
        // so sliderPosition() is the place the action asks for.
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
            const UINT code = Code(action);
            if (code != kNoCode)
                window_.BarMessage(this->orientation(), code, sliderPosition());
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            window_.BarMessage(this->orientation(), VSK_SB_THUMBPOSITION, sliderPosition());
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class goes first because it emits sliderReleased: after a drag the thumb
        // position message must arrive before the message that ends the scroll.
        QScrollBar::mouseReleaseEvent(event);
        window_.BarMessage(orientation(), VSK_SB_ENDSCROLL, 0);
    }
    // The wheel scrolls nothing here: it would move the thumb without ending a scroll action.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    static constexpr UINT kNoCode = 0xFFFF;

    // Both orientations share these codes; BarMessage tells them apart by sending the horizontal
    // or the vertical scroll message.
    static UINT Code(int action) {
        switch (action) {
        case SliderSingleStepSub:
            return VSK_SB_LINEUP;
        case SliderSingleStepAdd:
            return VSK_SB_LINEDOWN;
        case SliderPageStepSub:
            return VSK_SB_PAGEUP;
        case SliderPageStepAdd:
            return VSK_SB_PAGEDOWN;
        case SliderToMinimum:
            return VSK_SB_TOP;
        case SliderToMaximum:
            return VSK_SB_BOTTOM;
        case SliderMove:
            return VSK_SB_THUMBTRACK;
        default:
            return kNoCode;
        }
    }

    VskWnd& window_;
};

// The host asked after every drawn tile.
class HostAbortQuery : public AbortQuery {
public:
    explicit HostAbortQuery(VskWnd& window) : window_(window) {}
    // The host is looked up for each query, so a change of host during a long drawing counts at
    // once. Without a host the drawing runs to its end.
    bool ShouldStop() override {
        const VSK_HostCallback host = window_.Host();
        return host && host(window_.Id(), VSK_WM_COMMAND, VSK_CMD_QUERYABORT, 0) != 0;
    }

private:
    VskWnd& window_;
};

// Climbs over plain Qt widgets to the nearest map window. Answers 0 for an unknown id and for a
// window with no map window above it, which is how BroadcastPalette recognises a top-level one.
HWND ParentOf(HWND window) {
    const VskWnd* w = VskWnd::Find(window);
    if (!w)
        return 0;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* parent = dynamic_cast<VskWnd*>(p))
            return parent->Id();
    return 0;
}

} // namespace

ATOM RegisterWindowClasses() {
    static constexpr struct {
        const char* name;
        WindowClass windowClass;
    } kinds[] = {{"VaskGraphicWindow", WindowClass::Graphic},
                 {"VaskHelpWindow", WindowClass::Help},
                 {"VaskMfcWindow", WindowClass::Mfc}};
    constexpr ATOM kFirstAtom = 0xC0A0;
    ClassTable& table = Classes();
    std::lock_guard lock(table.mutex);
    // Filled once; later calls find the table full and answer the same atom. The size read before
    // each insertion numbers the atoms 0xC0A0, 0xC0A1 and 0xC0A2, and the last is the answer.
    if (table.classes.empty())
        for (const auto& k : kinds)
            table.classes.push_back(
                {k.name, k.windowClass, ATOM(kFirstAtom + table.classes.size())});
    return table.classes.back().atom;
}

HWND VskWnd::Create(const char* className, QWidget* parent, DWORD style, void* createParam,
                    const std::optional<QRect>& geometry) {
    if (!className)
        return 0;
    std::optional<WindowClass> windowClass;
    {
        // The lock covers the lookup alone. The host runs during VSK_WM_NCCREATE below and may
        // create another window, which would lock this mutex a second time on the same thread.
        ClassTable& table = Classes();
        std::lock_guard lock(table.mutex);
        for (const RegisteredClass& c : table.classes)
            if (Platform::EqualsNoCase(c.name, className))
                windowClass = c.windowClass;
    }
    if (!windowClass)
        return 0;
    auto* window = new VskWnd(*windowClass, parent);
    if (geometry)
        window->setGeometry(*geometry);
    const HWND id = window->id_;
    const CREATESTRUCT create{createParam, ParentOf(id), style, className};
    if (!window->WndProc(VSK_WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        window->Destroy();
        return 0;
    }
    // Must follow VSK_WM_NCCREATE, which stores the style bits that decide which bars are allowed.
    window->UpdateScrollBars();
    if (style & VSK_WS_VISIBLE)
        window->show();
    return id;
}

// Answers null also for an id that belongs to a widget of another kind. Code that runs after a
// host call can use this to learn whether a window still exists.
VskWnd* VskWnd::Find(HWND id) {
    return dynamic_cast<VskWnd*>(Platform::FindWindow(id));
}

// The client area and the bars are children of the window, so Qt deletes them with it. The id
// enters the window order here and leaves it in Destroy or the destructor.
VskWnd::VskWnd(WindowClass windowClass, QWidget* parent)
    : QWidget(parent), class_(windowClass), client_(new ClientArea(*this)),
      horizontal_(new WindowScrollBar(Qt::Horizontal, *this)),
      vertical_(new WindowScrollBar(Qt::Vertical, *this)) {
    horizontal_->hide();
    vertical_->hide();
    id_ = Platform::WindowHandle(this);
    WindowOrder().push_back(id_);
}

VskWnd::~VskWnd() {
    // Reached with the flag unset when Qt deletes the window directly, for instance along with its
    // parent. The host then still gets its destroy message, once.
    if (!destroyed_) {
        destroyed_ = true;
        WndProc(VSK_WM_DESTROY, 0, 0);
        Platform::ForgetWindow(this);
        std::erase(WindowOrder(), id_);
    }
    // The registry holds plain pointers to these contexts, so they are taken out before the member
    // vector frees them.
    for (const auto& dc : dcs_)
        UnregisterDc(dc.get());
}

void VskWnd::Destroy() {
    if (destroyed_)
        return;
    // Set before the message goes out, so that a host which destroys the window again while
    // answering returns at once instead of recursing.
    destroyed_ = true;
    WndProc(VSK_WM_DESTROY, 0, 0);
    // The id is forgotten only after VSK_WM_DESTROY, so the host can still use it while it handles
    // that message.
    Platform::ForgetWindow(this);
    std::erase(WindowOrder(), id_);
    hide();
    // Deletion is deferred because Destroy can run inside the window's own event handler, as it
    // does from closeEvent, and the callers still return through this object.
    deleteLater();
}

double VskWnd::Zoom() const {
    double zoom = 1.0;
    return map_ && VSK_GetZoomFactor(map_, &zoom) ? zoom : 1.0;
}

QSize VskWnd::ClientSize() const {
    return client_->size();
}

RECT VskWnd::ClientRect() const {
    return ToRect(client_->rect());
}

QScrollBar* VskWnd::Bar(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? horizontal_ : vertical_;
}

const ScrollAxis& VskWnd::Axis(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? x_ : y_;
}

VSK_HostCallback VskWnd::SetHost(VSK_HostCallback host) {
    return std::exchange(host_, host);
}

int VskWnd::Tell(UINT message, WPARAM wParam, LPARAM lParam) {
    return host_ ? host_(id_, message, wParam, lParam) : 0;
}

VskWnd* VskWnd::EngineParent() const {
    return Find(ParentOf(id_));
}

// Help windows answer their own queries first, then the switch handles what the engine acts on,
// and the rest goes to the host and possibly the parent. Some cases act before telling the host,
// so it sees the new state; others ask it first.
LRESULT VskWnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (class_ == WindowClass::Help) {
        // Other values of wParam fall through and reach the host like an ordinary message.
        if (message == VSK_WM_HELP_QUERY && (wParam == 1 || wParam == 2))
            return 0;
        if (message == VSK_WM_HELP_SIZE) {
            if (auto* size = reinterpret_cast<POINT*>(lParam)) {
                size->x = client_->width();
                size->y = client_->height();
            }
            return 0;
        }
        if (message == VSK_WM_HELP_PALETTE) {
            const MapHandle* map = MapHandle::Find(map_);
            return map ? reinterpret_cast<LRESULT>(map->paletteGroup.get()) : 0;
        }
    }
    switch (message) {
    case VSK_WM_NCCREATE:
        return OnNcCreate(*reinterpret_cast<const CREATESTRUCT*>(lParam));
    case VSK_WM_DESTROY:
        OnDestroy();
        return 0;
    case VSK_WM_SIZE:
        // Without a map, resizeEvent has already fitted the bars. The host is told afterwards and
        // so finds the new client size.
        if (map_ && (wParam == kSizeRestored || wParam == kSizeMaximized))
            UpdateScrollBars();
        Tell(message, wParam, lParam);
        return 0;
    case VSK_WM_PAINT:
        Paint();
        return 0;
    case VSK_WM_CLOSE:
        // Without a map the host is not asked. With one, its veto makes CloseMap answer false and
        // the window stays open.
        if (!map_ || CloseMap(1))
            Destroy();
        return 0;
    case VSK_WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            dc->FillRect(dc->ClipBox(),
                         Platform::ToColorRef(client_->palette().color(QPalette::Window)));
        return 1;
    case VSK_WM_COMMAND:
        return OnCommand(wParam, lParam);
    case VSK_WM_HSCROLL:
    case VSK_WM_VSCROLL:
        OnScroll(message == VSK_WM_HSCROLL ? Qt::Horizontal : Qt::Vertical, wParam);
        Tell(message, wParam, lParam);
        return 0;
    case VSK_WM_QUERYNEWPALETTE: {
        // Output is true colour: realising the palette changes no colour.
        const LRESULT answer = Tell(message, wParam, lParam);
        // The two answers are joined bit by bit, so a non-zero one from either the host or the
        // palette call ends BroadcastPalette's round.
        return map_ ? answer | VSK_NewPalette(map_, id_, answer != 0) : answer;
    }
    case VSK_WM_PALETTECHANGED:
        // wParam names the window that caused the change; that window does not react to its own
        // message.
        if (map_ && HWND(wParam) != id_)
            VSK_NewPalette(map_, id_, TRUE);
        Tell(message, wParam, lParam);
        return 0;
    default:
        break;
    }
    // Cleared first, so a host that handles the message without setting a result answers 0 and not
    // the value left by an earlier message.
    result_ = 0;
    if (Tell(message, wParam, lParam))
        return result_;
    if (IsKeyMessage(message) || IsMouseMessage(message))
        if (VskWnd* parent = EngineParent())
            return parent->WndProc(message, wParam, lParam);
    return 0;
}

LRESULT VskWnd::OnNcCreate(const CREATESTRUCT& create) {
    // Windows of the other classes start without a host, and Tell answers 0 for them until SetHost
    // is called.
    if (class_ == WindowClass::Graphic)
        host_ = reinterpret_cast<VSK_HostCallback>(create.lpCreateParams);
    flags_ = create.style;
    // Joined before the host hears of the window, because OpenFile refuses to work without a group
    // and the host may open a map right in its answer.
    group_ = &WindowGroupTable::Process().Join(id_, ParentOf);
    result_ = 0;
    // A host that answers non-zero decides through the window's result. As that starts at 0, such
    // a host refuses the window unless it also sets a non-zero result.
    if (Tell(VSK_WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)))
        return result_;
    return TRUE;
}

void VskWnd::OnDestroy() {
    Tell(VSK_WM_DESTROY, 0, 0);
    // The host hears of the destruction while the map is still open; after this line nothing more
    // reaches it, not even messages caused by closing the map.
    host_ = nullptr;
    // The member is zeroed before the close begins, so code that runs meanwhile finds a window
    // without a map.
    if (map_)
        MapHandle::Close(std::exchange(map_, 0));
    if (group_)
        WindowGroupTable::Process().Leave(*std::exchange(group_, nullptr), id_);
}

LRESULT VskWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = UINT(wParam & 0xFFFF);
    // Numbers below VSK_CMD_OPEN belong to the host, and its answer is dropped. Only the low word
    // counts as the command.
    if (command < VSK_CMD_OPEN) {
        Tell(VSK_WM_COMMAND, wParam, lParam);
        return 0;
    }
    MapHandle* map = MapHandle::Find(map_);
    switch (command) {
    case VSK_CMD_OPEN:
        AskOpen();
        break;
    case VSK_CMD_CLOSE:
        CloseMap(0);
        break;
    case VSK_CMD_EXIT:
        // Goes through the close message, so the host can veto this as it can a click on the close
        // button.
        WndProc(VSK_WM_CLOSE, 0, 0);
        break;
    case VSK_CMD_LAYERS:
        if (map && AskLayerActivation(*map, this))
            Invalidate();
        break;
    case VSK_CMD_DIMMER:
        if (map && AskDimmer(*map, this)) {
            WndProc(VSK_WM_QUERYNEWPALETTE, 0, 0);
            Invalidate();
        }
        break;
    default:
        break;
    }
    return 0;
}

void VskWnd::AskOpen() {
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Open;
    request.filter = QStringLiteral("VSK-Dateien (*.VSK)|*.vsk|Alle Dateien (*.*)|*.*");
    const auto answer = Platform::Prompts().File(request);
    // A cancelled prompt gives no answer and changes nothing. The encoded name is a temporary that
    // lives until OpenFile has returned.
    if (answer && !answer->path.isEmpty())
        OpenFile(QFile::encodeName(answer->path).constData());
}

// Answers false so that OpenFile can show the message and fail in one statement. The text is read
// as UTF-8.
bool VskWnd::Refuse(const char* text) {
    Platform::ShowMessage(QStringLiteral("Fehler!"), QString::fromUtf8(text),
                          Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
    return false;
}

// The new map is opened, measured and adopted by the window group before the old one is touched,
// so a failure on the way leaves the old map on show. Each failure after the opening closes the
// new handle again.
bool VskWnd::OpenFile(const char* path) {
    const VSK_MapHandle opened = path ? MapHandle::Open(path) : 0;
    MapHandle* map = MapHandle::Find(opened);
    if (!map)
        return Refuse("Fehler beim Laden der VSK-Datei!");
    // A map exactly as large as the limit still opens; the sizes compared are the zoomed ones.
    if (map->zoomedWidth > maxWidth_ || map->zoomedHeight > maxHeight_) {
        MapHandle::Close(opened);
        return Refuse("Grafik zu groß!");
    }
    // Takes an id and looks it up, so a window that is already gone is skipped.
    const auto invalidate = [](HWND w) {
        if (VskWnd* window = Find(w))
            window->Invalidate();
    };
    if (!group_ || !WindowGroupTable::Process().Adopt(*group_, *map, invalidate)) {
        MapHandle::Close(opened);
        return Refuse("Fehler beim Einrichten der Grafik!");
    }
    // The old map goes whatever the host answers to its closing.
    if (map_ && !CloseMap(0))
        MapHandle::Close(std::exchange(map_, 0));
    map_ = opened;
    // Follows the assignment of map_, since this window's answer to the palette message depends on
    // the map it holds.
    BroadcastPalette();
    Invalidate();
    // Reset before the bars are fitted, so the new map starts at its top-left corner and not at
    // the old map's position.
    x_ = ScrollAxis{};
    y_ = ScrollAxis{};
    UpdateScrollBars();
    Tell(VSK_WM_COMMAND, VSK_CMD_OPEN, reinterpret_cast<LPARAM>(path));
    return true;
}

bool VskWnd::CloseMap(LPARAM fromClose) {
    // The host is asked with VSK_CMD_CLOSE and a non-zero answer keeps the map. Once the map is
    // gone, VSK_CMD_EXIT reports it, and that answer is ignored.
    if (!map_ || Tell(VSK_WM_COMMAND, VSK_CMD_CLOSE, fromClose))
        return false;
    MapHandle::Close(std::exchange(map_, 0));
    x_ = ScrollAxis{};
    y_ = ScrollAxis{};
    UpdateScrollBars();
    Invalidate();
    Tell(VSK_WM_COMMAND, VSK_CMD_EXIT, fromClose);
    return true;
}

QSize VskWnd::MapSize() const {
    int size[2] = {0, 0};
    if (!map_ || !VSK_GetSize(map_, size))
        return {0, 0};
    return {size[0], size[1]};
}

void VskWnd::UpdateScrollBars() {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool horizontalAllowed = flags_ & VSK_WS_HSCROLL;
    const bool verticalAllowed = flags_ & VSK_WS_VSCROLL;
    const ScrollFit fit =
        FitScrollBars(MapSize(), size(), horizontalAllowed, verticalAllowed, extent, extent);
    // Taken before the ranges change, so that ApplyOrigin at the end can tell how far the new
    // ranges have moved the picture.
    const QPoint old = Origin();
    x_.SetRange(fit.rangeX);
    y_.SetRange(fit.rangeY);
    // A negative width or height, such as -6 in a very small window, becomes 0, because the bars
    // are placed by these numbers.
    const QSize client(std::max(fit.client.width(), 0), std::max(fit.client.height(), 0));
    client_->setGeometry(QRect(QPoint(0, 0), client));
    horizontal_->setVisible(horizontalAllowed && fit.rangeX > 0);
    horizontal_->setGeometry(0, client.height(), client.width(), extent);
    vertical_->setVisible(verticalAllowed && fit.rangeY > 0);
    vertical_->setGeometry(client.width(), 0, extent, client.height());
    horizontal_->setRange(0, x_.BarMaximum());
    // The page step is in the bar's units, not in pixels: a client 800 wide with a shift of 2
    // gives 200. It stays at least 1 when the shift leaves nothing.
    horizontal_->setPageStep(std::max(1, client.width() >> x_.shift));
    vertical_->setRange(0, y_.BarMaximum());
    vertical_->setPageStep(std::max(1, client.height() >> y_.shift));
    ShowBarPositions();
    ApplyOrigin(old);
}

void VskWnd::ShowBarPositions() {
    horizontal_->setSliderPosition(x_.BarPosition());
    vertical_->setSliderPosition(y_.BarPosition());
}

void VskWnd::OnScroll(Qt::Orientation orientation, WPARAM wParam) {
    const UINT code = UINT(wParam & 0xFFFF);
    // The test also keeps the cast to ScrollCode below within the known codes.
    if (code > VSK_SB_ENDSCROLL)
        return;
    ScrollAxis& axis = orientation == Qt::Horizontal ? x_ : y_;
    const int extent = orientation == Qt::Horizontal ? client_->width() : client_->height();
    const QPoint old = Origin();
    const bool applied = axis.Scroll(ScrollCode(code), int((wParam >> 16) & 0xFFFF), extent);
    // While the user drags the thumb, the bar shows where it is dragged.
    if (code != VSK_SB_THUMBTRACK)
        Bar(orientation)->setSliderPosition(axis.BarPosition());
    // The picture moves only when the axis reports its origin as applied; until then a scroll
    // action moves nothing but the bar.
    if (applied)
        ApplyOrigin(old);
}

// Packs the code into the low word and the thumb position into the high word, where OnScroll reads
// them back. Positions up to 65535 survive the cut to 16 bits.
void VskWnd::BarMessage(Qt::Orientation orientation, UINT code, int thumb) {
    WndProc(orientation == Qt::Horizontal ? VSK_WM_HSCROLL : VSK_WM_VSCROLL,
            WPARAM(code) | (WPARAM(uint16_t(thumb)) << 16), 0);
}

void VskWnd::ApplyOrigin(QPoint old) {
    // The picture moves against the origin: from 100 to 130 gives -30, a shift to the left.
    const QPoint moved = old - Origin();
    if (moved.isNull())
        return;
    const QRect client = client_->rect();
    // With a frame of another size, or a move of a full client or more, no part of the old frame
    // can be kept.
    if (backing_.size() != client.size() || std::abs(moved.x()) >= client.width() ||
        std::abs(moved.y()) >= client.height()) {
        Invalidate();
        return;
    }
    // The frame moves with the map; only the strips it uncovers are painted again.
    QImage frame(backing_.size(), backing_.format());
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.drawImage(moved, backing_);
    }
    {
        // The held contexts draw into the backing image, so they must stop before it is replaced.
        // The inner block ends the pause as soon as the new frame is in place.
        const auto paused = PauseHeldDcs();
        backing_ = std::move(frame);
    }
    // Parts that were waiting to be painted move along with the picture. For a client 200 wide and
    // a move of -30, the uncovered strip added here is x 170 to 199.
    invalid_ = invalid_.translated(moved).intersected(client) +
               (QRegion(client) - QRegion(client.translated(moved)));
    client_->update();
}

std::shared_ptr<void> VskWnd::PauseHeldDcs() {
    for (const auto& dc : dcs_)
        dc->PauseDrawing();
    // A shared_ptr calls its deleter even for a null pointer, which a unique_ptr would not, so
    // this one serves as a guard that resumes the contexts when the last copy goes.
    return std::shared_ptr<void>(nullptr, [this](void*) {
        for (const auto& dc : dcs_)
            dc->ResumeDrawing();
    });
}

void VskWnd::Invalidate() {
    InvalidateRect(client_->rect());
}

// Draws nothing itself: the area is noted and Qt is asked for a paint event, where PaintClient
// brings the frame up to date.
void VskWnd::InvalidateRect(const QRect& rect) {
    invalid_ += rect;
    client_->update(rect);
}

void VskWnd::PaintClient(const QRegion& exposed) {
    if (backing_.size() != client_->size() || !invalid_.isEmpty()) {
        // Tells Paint that the copy to the screen follows at once. Otherwise it would request an
        // update from inside the paint event, causing one needless event more.
        inPaintEvent_ = true;
        WndProc(VSK_WM_PAINT, 0, 0);
        inPaintEvent_ = false;
    }
    QPainter painter(client_);
    for (const QRect& r : exposed)
        painter.drawImage(r, backing_, r);
}

void VskWnd::Paint() {
    // Comes before the size and the invalid region are read, so whatever the host changes in its
    // answer is included in this paint.
    Tell(VSK_WM_USER, 0, 0);
    const QRect client = client_->rect();
    const auto paused = PauseHeldDcs();
    if (backing_.size() != client.size()) {
        backing_ = QImage(client.size(), QImage::Format_RGB32);
        invalid_ = QRegion(client);
    }
    // One rectangle around all invalid parts is painted: two small spots in opposite corners
    // repaint the whole client.
    const QRect rect = invalid_.boundingRect().intersected(client);
    // Emptied before the drawing, so that anything invalidated meanwhile is kept for the next
    // paint.
    invalid_ = QRegion();
    if (rect.isEmpty())
        return;
    {
        // The inner block destroys this context before the held ones resume, as the image takes
        // one painter at a time. Background, map and host drawing follow in that order, each over
        // the last.
        Platform::ImageDeviceContext dc(backing_);
        dc.IntersectClipRect(rect);
        PAINTSTRUCT paint{&dc, TRUE, ToRect(rect)};
        WndProc(VSK_WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        PaintMap(paint);
        Tell(VSK_WM_PAINT, 0, reinterpret_cast<LPARAM>(&paint));
        AfterPaint(&dc);
    }
    // A paint asked for by message, as GetDC does, has no paint event around it, so the result
    // must still be brought to the screen.
    if (!inPaintEvent_)
        client_->update(rect);
}

bool VskWnd::PaintMap(const PAINTSTRUCT& paint) {
    if (!paint.hdc)
        return false;
    // Registration and wait cursor come before the test for a map, so AfterPaint is due even when
    // the answer is false for lack of one. Only a null device context leaves nothing to undo.
    RegisterDc(paint.hdc, id_);
    savedCursor_ = client_->cursor();
    client_->setCursor(Qt::WaitCursor);
    MapHandle* map = MapHandle::Find(map_);
    if (!map)
        return false;
    HostAbortQuery abort(*this);
    const RECT dest = ToRect(client_->rect());
    if (map->mosaic)
        DrawMosaic(*map, *paint.hdc, dest, &paint.rcPaint, x_.applied, y_.applied, &abort);
    else
        DrawRegion(*map, *paint.hdc, dest, &paint.rcPaint, x_.applied, y_.applied, &abort);
    return true;
}

void VskWnd::AfterPaint(HDC dc) {
    client_->setCursor(savedCursor_);
    UnregisterDc(dc);
}

HDC VskWnd::GetDC() {
    // The new context draws into the backing image as well, so that image must first have the
    // client's size.
    if (backing_.size() != client_->size())
        WndProc(VSK_WM_PAINT, 0, 0);
    dcs_.push_back(std::make_unique<Platform::WindowDeviceContext>(client_, backing_));
    // The pointer stays valid while the vector grows, because each context has its own allocation.
    HDC dc = dcs_.back().get();
    RegisterDc(dc, id_);
    return dc;
}

void VskWnd::ReleaseDC(HDC dc) {
    const auto it = std::find_if(dcs_.begin(), dcs_.end(),
                                 [dc](const auto& owned) { return owned.get() == dc; });
    if (it == dcs_.end())
        return;
    // Must precede the erase, which frees the context. A context that this window does not own was
    // ignored above.
    UnregisterDc(dc);
    dcs_.erase(it);
}

bool VskWnd::SetPos(const Coord& at, int anchor) {
    const QSize size = MapSize();
    Coord pixel{VSK_KIND_MAPPIXEL, map_, 0, 0};
    if (!map_ || !TransformCoords(at, pixel))
        return false;
    const double x = std::floor(pixel.x + 0.5);
    const double y = std::floor(pixel.y + 0.5);
    // Written as a negation so that a value that is not a number is refused too. On a map 1000
    // wide, 999.4 rounds to 999 and passes, while 999.5 rounds to 1000 and fails.
    if (!(x >= 0 && x < size.width() && y >= 0 && y < size.height()))
        return false;
    const QPoint offset = AnchorOffset(anchor, client_->size());
    const QPoint old = Origin();
    // The anchor's offset is taken off to get the corner: pixel 1000 at an offset of 400 asks for
    // origin 600. Both axes move before ApplyOrigin, so the frame is shifted once.
    x_.MoveTo(int(x) - offset.x());
    y_.MoveTo(int(y) - offset.y());
    ShowBarPositions();
    ApplyOrigin(old);
    return true;
}

QPoint VskWnd::Position(unsigned anchor) const {
    return Origin() + AnchorOffset(int(anchor), client_->size());
}

void VskWnd::PaintHost(HDC dc) {
    if (!host_)
        return;
    // The host receives the id 0 and an empty paint rectangle here, unlike a paint of the window
    // itself, which carries both.
    PAINTSTRUCT paint{};
    paint.hdc = dc;
    host_(0, VSK_WM_PAINT, 0, reinterpret_cast<LPARAM>(&paint));
}

PrintedWindow* FindPrintedWindow(HWND window) {
    return VskWnd::Find(window);
}

bool VskWnd::GetPos(Coord& inout, int anchor) const {
    if (!map_)
        return false;
    const QPoint at = Position(unsigned(anchor));
    return TransformCoords(Coord{VSK_KIND_MAPPIXEL, map_, double(at.x()), double(at.y())}, inout);
}

bool VskWnd::SetZoom(double& inout) {
    // Zoom and centre are read before the change, since both are in terms of the old zoom: origin
    // 300 with a client 400 wide gives centre 500.
    const double oldZoom = Zoom();
    const QPoint centre = Origin() + QPoint(client_->width() / 2, client_->height() / 2);
    if (!map_ || !VSK_SetZoomFactor(map_, &inout))
        return false;
    // Comes before the axes are moved, because the new map size changes their ranges and may show
    // or hide bars, which changes the client size used below.
    UpdateScrollBars();
    const QSize client = client_->size();
    x_.MoveTo(OriginAfterZoom(centre.x(), client.width(), oldZoom, inout, x_.range));
    y_.MoveTo(OriginAfterZoom(centre.y(), client.height(), oldZoom, inout, y_.range));
    ShowBarPositions();
    // The old frame has another scale, so it is repainted in full and not shifted by ApplyOrigin.
    Invalidate();
    return true;
}

int VskWnd::SetMaxSize(const int* size) {
    maxWidth_ = size ? size[0] : 0x7FFFFFFF;
    maxHeight_ = size ? size[1] : 0x7FFFFFFF;
    return maxHeight_;
}

void VskWnd::BroadcastPalette() {
    // A window may go while it answers; the list is walked by ids.
    const std::vector<HWND> order = WindowOrder();
    for (const HWND id : order) {
        VskWnd* window = Find(id);
        if (window && ParentOf(id) == 0 && window->WndProc(VSK_WM_QUERYNEWPALETTE, 0, 0))
            break;
    }
}

void VskWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // VSK_WM_SIZE fits the bars only when there is a map, so an empty window has its client area
    // laid out here.
    if (!map_)
        UpdateScrollBars();
    WndProc(VSK_WM_SIZE, kSizeRestored, PointParam(QPoint(width(), height())));
}

void VskWnd::closeEvent(QCloseEvent* event) {
    // The window procedure decides; it destroys the window itself when it closes.
    event->ignore();
    WndProc(VSK_WM_CLOSE, 0, 0);
}

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    VskWnd* w = VskWnd::Find(window);
    return w ? w->WndProc(message, wParam, lParam) : 0;
}

} // namespace Engine
