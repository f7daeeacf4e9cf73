/*
 * Turns raw window messages into map events and delivers them to listeners. A MapEventInfo picks
 * its handler from a table, and Dispatch calls the matching listener operation, which by default
 * forwards to a delegate. MapEventListeners keeps the ordered list and counts the iterators alive
 * on it, so that listeners may come and go while a walk is running. Coordinate queries go through
 * the global map window and fail or fall back when there is none.
 */
#include "MapEvents.h"

#include "MapWindowInterface.h"
#include "VaskWindow.h"

#include "platform/DeviceContext.h"

#include <QMenu>

#include <algorithm>

using namespace MapMessages;

MapEventInfo::MapEventInfo(const TMessage& message) {
    struct Row {
        UINT msg;
        Handler handler;
        int button;
        bool doubleClick;
    };
    // Messages without a row, such as WM_RBUTTONDBLCLK or the scroll messages, keep Handler::None
    // and are not dispatched.
    static constexpr Row rows[] = {
        {WM_MOUSEMOVE, Handler::MouseMove, 0, false},
        {WM_LBUTTONDOWN, Handler::ButtonDown, 0, false},
        {WM_LBUTTONDBLCLK, Handler::ButtonDown, 0, true},
        {WM_LBUTTONUP, Handler::ButtonUp, 0, false},
        {WM_MBUTTONDOWN, Handler::ButtonDown, 2, false},
        {WM_MBUTTONDBLCLK, Handler::ButtonDown, 2, true},
        {WM_MBUTTONUP, Handler::ButtonUp, 2, false},
        {WM_RBUTTONDOWN, Handler::RightButtonDown, 0, false},
        {WM_CHAR, Handler::Char, 0, false},
    };
    // Filled for every message, but a real pixel only for mouse messages: LParam 0x0014000A gives
    // x 10 and y 20.
    position.x = message.X();
    position.y = message.Y();
    for (const Row& row : rows) {
        if (row.msg == message.Msg) {
            handler = row.handler;
            button = row.button;
            doubleClick = row.doubleClick;
        }
    }
    if (IsMouseMessage(message.Msg))
        keys = message.WParam;
    if (message.Msg == WM_CHAR)
        character = char(message.WParam & 0xFF);
}

QRect MapEventInfo::GetClientRect() const {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    return window ? window->viewport()->rect() : QRect();
}

bool MapEventInfo::TransformCoords(const Coord& from, Coord& to) const {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    return mapWindow && mapWindow->TransformCoords(from, to);
}

bool MapEventInfo::GetPos(Coord& out) const {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    return mapWindow && mapWindow->TransformCoords(position, out);
}

double MapEventInfo::DeviceScale() const {
    if (!canvas)
        return 1.0;
    // 300 dpi gives 3.0; 96 dpi would give 0.96 and is raised to 1.0, so nothing is drawn smaller
    // than its base size.
    const double scale = canvas->Caps().dpiY / 100.0;
    return scale >= 1.0 ? scale : 1.0;
}

QPoint MapEventInfo::ScreenPoint() const {
    const QPoint at(int(position.x), int(position.y));
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->GetVaskWindow() : nullptr;
    // Without a map window the client position is returned unconverted.
    return window ? window->viewport()->mapToGlobal(at) : at;
}

void MapEventInfo::PopupMenu(QMenu& menu) const {
    // popup() returns before the user has chosen, so the menu must outlive this call.
    menu.popup(ScreenPoint());
}

// Notifications have no Handler value; OnMapNotify is called directly instead.
void MapEventInfo::Dispatch(MapEventListener& listener) {
    switch (handler) {
    case Handler::None:
        break;
    case Handler::MouseMove:
        listener.OnMouseMove(*this);
        break;
    case Handler::ButtonDown:
        listener.OnButtonDown(*this);
        break;
    case Handler::ButtonUp:
        listener.OnButtonUp(*this);
        break;
    case Handler::Char:
        listener.OnChar(*this);
        break;
    case Handler::RightButtonDown:
        listener.OnRightButtonDown(*this);
        break;
    case Handler::Paint:
        listener.OnPaint(*this);
        break;
    }
}

// This and the operations below are the forwarding defaults. An override that does not call the
// base version cuts the delegate off from that event.
void MapEventListener::OnMouseMove(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnMouseMove(event);
}

void MapEventListener::OnButtonDown(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnButtonDown(event);
}

void MapEventListener::OnButtonUp(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnButtonUp(event);
}

void MapEventListener::OnChar(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnChar(event);
}

void MapEventListener::OnRightButtonDown(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnRightButtonDown(event);
}

void MapEventListener::OnPaint(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnPaint(event);
}

void MapEventListener::OnMapNotify(MapEventInfo& event) {
    if (delegate_)
        delegate_->OnMapNotify(event);
}

MapEventListener* MapEventListener::SetDelegate(MapEventListener* delegate) {
    // Delegates form a chain that must not lead back to this listener, or forwarding would never
    // end.
    return std::exchange(delegate_, delegate);
}

void MapEventListeners::Add(MapEventListener* listener) {
    // No check for duplicates: a listener added twice is called twice. Walks hold indices, not
    // vector iterators, so growth during a walk does not disturb them.
    items_.push_back(listener);
}

void MapEventListeners::Remove(MapEventListener* listener) {
    // Erasing during a walk would shift the indices the iterators hold. With [A, B, C], removing B
    // leaves [A, null, C], and C is still found at index 2.
    if (walks_ > 0)
        std::replace(items_.begin(), items_.end(), listener,
                     static_cast<MapEventListener*>(nullptr));
    else
        std::erase(items_, listener);
}

size_t MapEventListeners::Count() const {
    return size_t(
        std::count_if(items_.begin(), items_.end(), [](auto* l) { return l != nullptr; }));
}

void MapEventListeners::EndWalk() {
    // Walks can nest, so the null entries are dropped only when the last iterator is destroyed.
    if (--walks_ == 0)
        std::erase(items_, nullptr);
}

std::unique_ptr<IteratorGeneric> MapEventListeners::Forward() {
    return std::make_unique<GenericListForwardIterator>(*this);
}

std::unique_ptr<IteratorGeneric> MapEventListeners::Backward() {
    return std::make_unique<GenericListBackwardIterator>(*this);
}

// The end is fixed here, so entries appended later lie beyond it. The list must outlive the
// iterator, whose destructor still calls EndWalk.
GenericListForwardIterator::GenericListForwardIterator(MapEventListeners& list)
    : list_(list), end_(list.items_.size()) {
    list_.BeginWalk();
}

GenericListForwardIterator::~GenericListForwardIterator() {
    list_.EndWalk();
}

bool GenericListForwardIterator::HasNext() {
    while (index_ < end_ && !list_.items_[index_])
        ++index_;
    return index_ < end_;
}

MapEventListener* GenericListForwardIterator::Next() {
    // Checks again even if the caller just called HasNext, because the entry may have been removed
    // in between.
    return HasNext() ? list_.items_[index_++] : nullptr;
}

GenericListBackwardIterator::GenericListBackwardIterator(MapEventListeners& list)
    : list_(list), index_(list.items_.size()) {
    list_.BeginWalk();
}

GenericListBackwardIterator::~GenericListBackwardIterator() {
    list_.EndWalk();
}

bool GenericListBackwardIterator::HasNext() {
    // With [A, null] the index starts at 2, drops to 1 past the null, and Next then returns entry
    // 0. Entries added during the walk lie above the index and are not met.
    while (index_ > 0 && !list_.items_[index_ - 1])
        --index_;
    return index_ > 0;
}

MapEventListener* GenericListBackwardIterator::Next() {
    return HasNext() ? list_.items_[--index_] : nullptr;
}

MapChangeListener::MapChangeListener(std::string path) : path_(std::move(path)) {}

// Notifications that leave the path unchanged end here. No map window counts as an empty path, and
// the delegate is not called.
void MapChangeListener::OnMapNotify(MapEventInfo& event) {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    const std::string path = mapWindow ? mapWindow->GetMapPath() : std::string();
    if (path == path_)
        return;
    // Stored before dispatching, so a handler that causes another notification for the same path
    // does not start a second round.
    path_ = path;
    dispatcher.Dispatch(&event);
}
