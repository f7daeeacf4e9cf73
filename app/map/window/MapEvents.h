#pragma once
// Map events and the listeners that react to the map or draw over it. The map page turns the
// map control's messages, paints and notifications into MapEventInfo objects and hands them to
// the current map function and to the registered listeners, in a fixed order per kind of event.

#include "MapMessage.h"

#include "engine/vaskview32.h"
#include "frame/NotifyEvent.h"

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QMenu;
namespace Platform {
class DeviceContext;
}

class MapEventListener;

class MapEventInfo {
public:
    // Which listener operation the event is for.
    enum class Handler { None, MouseMove, ButtonDown, ButtonUp, Char, RightButtonDown, Paint };

    MapEventInfo() = default;
    // The event of a mouse, key or scroll message; messages without an operation get none.
    explicit MapEventInfo(const TMessage& message);
    virtual ~MapEventInfo() = default;

    Handler handler = Handler::None;
    Coord position{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    int button = 0; // 0 left, 2 middle
    bool doubleClick = false;
    uint32_t keys = 0; // mouse events: the message's key state (MapMessages::MK_...)
    char character = 0;
    Platform::DeviceContext* canvas = nullptr; // paint events only

    // The map control's client rectangle.
    virtual QRect GetClientRect() const;
    virtual bool TransformCoords(const Coord& from, Coord& to) const;
    virtual bool IsScreen() const { return true; }

    // The position converted into the kind `out` names.
    bool GetPos(Coord& out) const;
    // Vertical pixels per inch of the canvas / 100 when that is at least 1, else 1.
    double DeviceScale() const;
    // The position in whole pixels, on the screen.
    QPoint ScreenPoint() const;
    void PopupMenu(QMenu& menu) const;

    // Calls the listener's operation for this event's handler; nothing without one.
    void Dispatch(MapEventListener& listener);
};

// Reacts to map events. Every operation passes the event on to the delegate when one is set.
class MapEventListener {
public:
    MapEventListener() = default;
    MapEventListener(const MapEventListener&) = delete;
    MapEventListener& operator=(const MapEventListener&) = delete;
    virtual ~MapEventListener() = default;

    virtual void OnMouseMove(MapEventInfo& event);
    virtual void OnButtonDown(MapEventInfo& event);
    virtual void OnButtonUp(MapEventInfo& event);
    virtual void OnChar(MapEventInfo& event);
    virtual void OnRightButtonDown(MapEventInfo& event);
    virtual void OnPaint(MapEventInfo& event);
    virtual void OnMapNotify(MapEventInfo& event);

    // Answers the previous delegate. The delegate is not owned.
    MapEventListener* SetDelegate(MapEventListener* delegate);
    MapEventListener* Delegate() const { return delegate_; }

private:
    MapEventListener* delegate_ = nullptr;
};

class IteratorGeneric {
public:
    virtual ~IteratorGeneric() = default;
    virtual bool HasNext() = 0;
    // The next item, null when the walk is over.
    virtual MapEventListener* Next() = 0;
};

// The ordered listeners of the map window; not owned. A listener removed while a walk runs is
// skipped by every walk; one added while a walk runs is met only by later walks.
class MapEventListeners {
public:
    void Add(MapEventListener* listener);
    // Removes every entry equal to the listener.
    void Remove(MapEventListener* listener);
    size_t Count() const;

    std::unique_ptr<IteratorGeneric> Forward();
    std::unique_ptr<IteratorGeneric> Backward();

private:
    friend class GenericListForwardIterator;
    friend class GenericListBackwardIterator;
    void BeginWalk() { ++walks_; }
    void EndWalk();

    std::vector<MapEventListener*> items_; // null: removed during a walk
    int walks_ = 0;
};

// First to last.
class GenericListForwardIterator : public IteratorGeneric {
public:
    explicit GenericListForwardIterator(MapEventListeners& list);
    ~GenericListForwardIterator() override;
    bool HasNext() override;
    MapEventListener* Next() override;

private:
    MapEventListeners& list_;
    size_t index_ = 0;
    size_t end_;
};

// Last to first.
class GenericListBackwardIterator : public IteratorGeneric {
public:
    explicit GenericListBackwardIterator(MapEventListeners& list);
    ~GenericListBackwardIterator() override;
    bool HasNext() override;
    MapEventListener* Next() override;

private:
    MapEventListeners& list_;
    size_t index_; // one past the next item
};

// Appends to / removes from the map window's listeners (nothing before the map window exists).
void AddMapEventListener(MapEventListener* listener);
void RemoveMapEventListener(MapEventListener* listener);

// Dispatches the map event when the open map's path changes.
class MapChangeListener : public MapEventListener {
public:
    explicit MapChangeListener(std::string path);
    void OnMapNotify(MapEventInfo& event) override;

    NotifyEvent::Dispatcher dispatcher;

private:
    std::string path_;
};

// Adds the pair to the dispatcher of the map window's one map-change listener, created and
// registered on first use; the callback receives the MapEventInfo.
void AddMapChangeHandler(NotifyEvent::Method method, void* data);
