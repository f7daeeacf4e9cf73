// Map events: the message table, the listener list and its walks, the order in which the map
// page hands events to the current map function and the listeners, the Escape watcher, map
// functions and the map-change listener.

#include "map/window/EscapeWatcher.h"
#include "map/window/MapFunction.h"
#include "map/window/MapTabCard.h"
#include "map/window/MapWindowModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace MapMessages;
using Handler = MapEventInfo::Handler;

namespace {

// Writes "<name>:<operation>" for every call into a shared log; an action may run on a call.
class Recorder : public MapFunction {
public:
    // The log is borrowed, not owned. Recorders given the same string append to it in call order,
    // so one comparison checks the order across all of them. The string must outlive them.
    Recorder(std::string name, std::string* log) : name_(std::move(name)), log_(log) {}

    // None of these handlers calls its base version, so a recorder ends the chain: an event it
    // receives goes to the log and is not passed on to a delegate.
    void OnMouseMove(MapEventInfo&) override { Note("move"); }
    void OnButtonDown(MapEventInfo& e) override { Note(e.doubleClick ? "dbl" : "down"); }
    void OnButtonUp(MapEventInfo&) override { Note("up"); }
    void OnChar(MapEventInfo& e) override { Note(std::string("char ") + e.character); }
    void OnRightButtonDown(MapEventInfo&) override { Note("right"); }
    void OnPaint(MapEventInfo&) override { Note("paint"); }
    void OnMapNotify(MapEventInfo&) override { Note("notify"); }

    bool CanActivate(MapFunction*) override {
        Note("can");
        return agreeToStart;
    }
    // The call is logged before the answer is worked out, so a refusal shows up too. On a refusal
    // the short-circuit skips the base class, and with it whatever a delegate would have been
    // asked.
    bool Deactivate(MapFunction* next) override {
        Note("deactivate");
        return agreeToStop && MapFunction::Deactivate(next);
    }
    void Activated(MapFunction*) override { Note("activated"); }

    std::function<void()> action;
    bool agreeToStart = true;
    bool agreeToStop = true;

private:
    // The entry is written before the action runs, so a listener that removes itself in its action
    // still appears for that call. Each entry ends with a space, which is why the expected strings
    // do as well.
    void Note(const std::string& what) {
        *log_ += name_ + ":" + what + " ";
        // Calling an empty std::function throws, and recorders have no action unless a test sets
        // one.
        if (action)
            action();
    }
    std::string name_;
    std::string* log_;
};

// The module, its map page frame (built without a page manager) and a watcher that tests set.
class MapPageTest : public ::testing::Test {
protected:
    MapPageTest() : module(nullptr) {
        Interface::SetMapWindow(&module);
        SetEscapeWatcher(&escape);
        card = static_cast<TMapTabCard*>(module.Page().frameFactory(nullptr));
        card->resize(200, 150);
        card->show();
        // The current map function is shared by the whole process, so each test starts by setting
        // it to none.
        MapFunction::Activate(nullptr);
    }
    // Recorders declared in a test body are already gone here. The watcher is unhooked before the
    // member it points to is destroyed, and the card, held by a raw pointer, is deleted in the
    // body while the module that built it still exists.
    ~MapPageTest() override {
        MapFunction::Activate(nullptr);
        SetEscapeWatcher(nullptr);
        delete card;
    }

    // Calls the page's handler directly instead of posting to the event queue, so the log can be
    // compared as soon as this returns.
    void Message(UINT msg, uint32_t wParam = 0, int x = 0, int y = 0) {
        card->wndMapMessage(*card->wndMap, TMessage{msg, wParam, TMessage::PointParam(x, y)});
    }
    void Paint() {
        TVaskWindow::PaintStruct ps;
        card->wndMapPaint(*card->wndMap, ps);
    }

    std::string log;
    Modul::MapWindow module;
    EscapeWatcher escape;
    TMapTabCard* card;
};

} // namespace

TEST(MapEventInfo, FromMessages) {
    struct Case {
        UINT msg;
        uint32_t wParam;
        Handler handler;
        int button;
        bool doubleClick;
        char character;
    } cases[] = {
        {WM_MOUSEMOVE, 0, Handler::MouseMove, 0, false, 0},
        {WM_LBUTTONDOWN, 0, Handler::ButtonDown, 0, false, 0},
        {WM_LBUTTONDBLCLK, 0, Handler::ButtonDown, 0, true, 0},
        {WM_LBUTTONUP, 0, Handler::ButtonUp, 0, false, 0},
        {WM_MBUTTONDOWN, 0, Handler::ButtonDown, 2, false, 0},
        {WM_MBUTTONDBLCLK, 0, Handler::ButtonDown, 2, true, 0},
        {WM_MBUTTONUP, 0, Handler::ButtonUp, 2, false, 0},
        {WM_RBUTTONDOWN, 0, Handler::RightButtonDown, 0, false, 0},
        {WM_CHAR, 0x1234, Handler::Char, 0, false, 0x34},
        {WM_RBUTTONUP, 0, Handler::None, 0, false, 0},
        {WM_RBUTTONDBLCLK, 0, Handler::None, 0, false, 0},
        {WM_KEYDOWN, 0x1B, Handler::None, 0, false, 0},
        {WM_KEYUP, 0x1B, Handler::None, 0, false, 0},
        {WM_VSCROLL, SB_ENDSCROLL, Handler::None, 0, false, 0},
    };
    // The character row shows that only the low byte is kept: 0x1234 gives 0x34. Button 0 stands
    // for the left button but is also the value for right-button and unhandled messages, so it
    // means something only together with the handler.
    for (const Case& c : cases) {
        // A drag that left the window to the left and above gives negative values.
        const MapEventInfo event(TMessage{c.msg, c.wParam, TMessage::PointParam(-5, -32768)});
        SCOPED_TRACE(c.msg);
        EXPECT_EQ(event.handler, c.handler);
        EXPECT_EQ(event.button, c.button);
        EXPECT_EQ(event.doubleClick, c.doubleClick);
        EXPECT_EQ(event.character, c.character);
        // The position is checked for rows with no handler too, so it is filled in whatever the
        // message. The coordinates must be read as signed 16-bit values: -5 is 0xFFFB, which read
        // as unsigned would give 65531, and -32768 is the lowest value that fits.
        EXPECT_EQ(event.position.kind, VSK_KIND_CLIENTPIXEL);
        EXPECT_EQ(event.position.context, 0u);
        EXPECT_EQ(event.position.x, -5);
        EXPECT_EQ(event.position.y, -32768);
    }
}

TEST(MapEventListener, DefaultsPassToTheDelegate) {
    std::string log;
    Recorder target("t", &log);
    MapEventListener plain;
    // SetDelegate returns the delegate it replaces, here none; further down, clearing it hands
    // back the recorder.
    EXPECT_EQ(plain.SetDelegate(&target), nullptr);
    MapEventInfo event;
    plain.OnMouseMove(event);
    plain.OnButtonDown(event);
    plain.OnButtonUp(event);
    event.character = 'x';
    plain.OnChar(event);
    plain.OnRightButtonDown(event);
    plain.OnPaint(event);
    plain.OnMapNotify(event);
    EXPECT_EQ(log, "t:move t:down t:up t:char x t:right t:paint t:notify ");
    EXPECT_EQ(plain.SetDelegate(nullptr), &target);
    // With no delegate the default handler does nothing, so the log stays as it was.
    plain.OnPaint(event);
    EXPECT_EQ(log, "t:move t:down t:up t:char x t:right t:paint t:notify ");
}

// Walks the list, letting the listener met at `at` run `change` first.
std::string Walk(MapEventListeners& list, bool forward, MapEventListener* at,
                 const std::function<void()>& change, const std::vector<MapEventListener*>& all) {
    // Each listener becomes a letter by its index in `all`: the first is 'a', the fifth 'e'. The
    // change runs after Next has returned the item but before its letter is added, so an item that
    // removes itself is still listed. A null `at` goes with an empty `change`, since the walk
    // yields no null item while HasNext is true.
    std::string order;
    const auto walk = forward ? list.Forward() : list.Backward();
    while (walk->HasNext()) {
        MapEventListener* item = walk->Next();
        if (item == at)
            change();
        order += char('a' + (std::find(all.begin(), all.end(), item) - all.begin()));
    }
    // A finished walk answers null when asked again.
    EXPECT_EQ(walk->Next(), nullptr);
    return order;
}

TEST(MapEventListeners, WalksStayWholeWhenTheListChanges) {
    MapEventListener a, b, c, d, extra;
    const std::vector<MapEventListener*> all = {&a, &b, &c, &d, &extra};
    struct Case {
        const char* name;
        bool forward;
        MapEventListener* at;
        std::function<void(MapEventListeners&)> change;
        const char* order;
        const char* after; // a forward walk afterwards
    } cases[] = {
        {"forward", true, nullptr, {}, "abcd", "abcd"},
        {"backward", false, nullptr, {}, "dcba", "abcd"},
        {"forward, b removes itself", true, &b, [&](auto& l) { l.Remove(&b); }, "abcd", "acd"},
        {"backward, c removes itself", false, &c, [&](auto& l) { l.Remove(&c); }, "dcba", "abd"},
        {"forward, b removes c", true, &b, [&](auto& l) { l.Remove(&c); }, "abd", "abd"},
        {"backward, c removes b", false, &c, [&](auto& l) { l.Remove(&b); }, "dca", "acd"},
        {"backward, d removes itself first", false, &d, [&](auto& l) { l.Remove(&d); }, "dcba",
         "abc"},
        {"forward, an addition waits", true, &b, [&](auto& l) { l.Add(&extra); }, "abcd", "abcde"},
        {"backward, an addition waits", false, &b, [&](auto& l) { l.Add(&extra); }, "dcba",
         "abcde"},
    };
    // A walk skips entries removed ahead of it and leaves out entries added during it. In
    // "backward, c removes b" it has returned d and c when b goes, so it continues with a: "dca",
    // and a later forward walk gives "acd".
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MapEventListeners list;
        for (MapEventListener* l : {&a, &b, &c, &d})
            list.Add(l);
        EXPECT_EQ(Walk(
                      list, k.forward, k.at, [&] { k.change(list); }, all),
                  k.order);
        EXPECT_EQ(Walk(list, true, nullptr, {}, all), k.after);
        // One letter stands for one entry, so the length of the expected walk is also the expected
        // count.
        EXPECT_EQ(list.Count(), strlen(k.after));
    }

    // Removal takes every entry equal to the listener.
    MapEventListeners list;
    // Adding does not filter duplicates: the list holds a, b, a, c until a single Remove takes
    // both entries of a.
    for (MapEventListener* l : {&a, &b, &a, &c})
        list.Add(l);
    list.Remove(&a);
    EXPECT_EQ(Walk(list, true, nullptr, {}, all), "bc");
}

TEST_F(MapPageTest, EventOrders) {
    Recorder function("f", &log);
    Recorder first("1", &log);
    Recorder second("2", &log);
    Recorder third("3", &log);
    for (Recorder* r : {&first, &second, &third})
        AddMapEventListener(r);
    ASSERT_TRUE(MapFunction::Activate(&function));
    // Drops the "f:can f:activated " that the activation has just written.
    log.clear();

    struct Case {
        const char* name;
        std::function<void()> send;
        const char* log;
    } cases[] = {
        {"mouse move", [&] { Message(WM_MOUSEMOVE, 0, 3, 4); }, "f:move 3:move 2:move 1:move "},
        {"left down", [&] { Message(WM_LBUTTONDOWN); }, "f:down 3:down 2:down 1:down "},
        {"left double-click", [&] { Message(WM_LBUTTONDBLCLK); }, "f:dbl 3:dbl 2:dbl 1:dbl "},
        {"middle up", [&] { Message(WM_MBUTTONUP); }, "f:up 3:up 2:up 1:up "},
        {"right down", [&] { Message(WM_RBUTTONDOWN); }, "f:right 3:right 2:right 1:right "},
        {"character", [&] { Message(WM_CHAR, 'q'); }, "f:char q 3:char q 2:char q 1:char q "},
        {"right double-click", [&] { Message(WM_RBUTTONDBLCLK); }, ""},
        {"key down", [&] { Message(WM_KEYDOWN, 0x41); }, ""},
        {"end of scroll", [&] { Message(WM_HSCROLL, SB_ENDSCROLL); }, ""},
        {"paint", [&] { Paint(); }, "1:paint 2:paint 3:paint f:paint "},
        {"notify", [&] { card->wndMapNotify(*card->wndMap, 2); },
         "f:notify 1:notify 2:notify 3:notify "},
        {"resize", [&] { card->resize(220, 160); }, "f:notify 1:notify 2:notify 3:notify "},
    };
    // Input goes to the function first and then to the listeners, newest first. Painting runs the
    // listeners oldest first and the function last, so what the function draws lies on top.
    // Notifications go to the function, then to the listeners oldest first. The resize row needs a
    // size other than the fixture's 200 x 150, because Qt sends no resize event for an unchanged
    // size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.send();
        EXPECT_EQ(log, c.log);
    }

    // Without a current function only the listeners hear.
    MapFunction::Activate(nullptr);
    // Deactivating the function logged "f:deactivate ", which is not part of the orders checked
    // next.
    log.clear();
    Paint();
    Message(WM_LBUTTONUP);
    EXPECT_EQ(log, "1:paint 2:paint 3:paint 3:up 2:up 1:up ");
}

TEST_F(MapPageTest, ListenerRemovingItselfDuringDispatch) {
    Recorder first("1", &log), second("2", &log), third("3", &log);
    for (Recorder* r : {&first, &second, &third})
        AddMapEventListener(r);
    // The input walk runs backward, so the removal happens in the middle of it: listener 1 must
    // still be reached, and only later events miss listener 2.
    second.action = [&] { RemoveMapEventListener(&second); };
    Message(WM_LBUTTONDOWN);
    EXPECT_EQ(log, "3:down 2:down 1:down ");
    log.clear();
    Paint();
    EXPECT_EQ(log, "1:paint 3:paint ");

    // Removed on its first paint, before the walk reaches the next one.
    log.clear();
    // Here the removed listener is the first one of a forward walk; stepping on by index over the
    // shortened list would skip listener 3.
    first.action = [&] { RemoveMapEventListener(&first); };
    Paint();
    EXPECT_EQ(log, "1:paint 3:paint ");
    log.clear();
    Paint();
    EXPECT_EQ(log, "3:paint ");
}

TEST_F(MapPageTest, EscapeStopsThePaintBetweenListeners) {
    Recorder function("f", &log), first("1", &log), slow("2", &log), third("3", &log);
    for (Recorder* r : {&first, &slow, &third})
        AddMapEventListener(r);
    MapFunction::Activate(&function);
    log.clear();

    // Escape pressed while the slow listener paints: the rest is skipped, the function paints.
    slow.action = [&] { escape.Set(); };
    Paint();
    EXPECT_EQ(log, "1:paint 2:paint f:paint ");

    // An Escape seen between paints is cleared when the next paint starts.
    slow.action = nullptr;
    // The flag is set before the paint begins, yet every listener is reached, so the page must
    // clear it before it walks the listeners.
    escape.Set();
    log.clear();
    Paint();
    EXPECT_EQ(log, "1:paint 2:paint 3:paint f:paint ");
}

TEST(TEscapeThread, PollsItsProbe) {
    // Both are atomic because the probe runs on the watcher's thread. Declared before the watcher,
    // they are destroyed after it.
    std::atomic<bool> down = false;
    std::atomic<int> polls = 0;
    TEscapeThread watcher(
        [&] {
            ++polls;
            return down.load();
        },
        std::chrono::milliseconds(2));
    // Polls are counted at their start, so a count of three means that at least two have already
    // returned false.
    while (polls < 3)
        std::this_thread::yield();
    EXPECT_FALSE(watcher.IsSet());
    down = true;
    while (!watcher.IsSet())
        std::this_thread::yield();
    // Only the paint clears the flag; a key let go does not.
    down = false;
    // Waiting for two more polls guarantees that a whole one saw the key up. If `seen` is 7, poll
    // 8 starts after the key was let go, and the start of poll 9 shows that the result of poll 8
    // has been handled.
    const int seen = polls;
    while (polls < seen + 2)
        std::this_thread::yield();
    EXPECT_TRUE(watcher.IsSet());
    watcher.Clear();
    EXPECT_FALSE(watcher.IsSet());

    // Without a keyboard query (offscreen here) nothing is polled and the flag is never set.
    EXPECT_FALSE(TEscapeThread::PlatformProbe());
    TEscapeThread blind(nullptr, std::chrono::milliseconds(1));
    EXPECT_FALSE(blind.IsSet());
}

TEST(MapFunction, ActivationProtocol) {
    std::string log;
    Recorder first("a", &log); // the first constructed is the default
    Recorder second("b", &log);
    Modul::MapWindow module(nullptr);
    MapFunction::Activate(nullptr);
    EXPECT_EQ(MapFunction::Default(), &first);

    // With no function current, this activates the default one through the usual question and
    // notice.
    module.EnsureMapFunction();
    EXPECT_EQ(MapFunction::Current(), &first);
    EXPECT_EQ(log, "a:can a:activated ");

    struct Case {
        const char* name;
        Recorder* target;
        bool startAgrees;
        bool stopAgrees;
        bool result;
        Recorder* current;
        const char* log;
    } cases[] = {
        {"the current again", &first, true, true, true, &first, ""},
        {"refuses to start", &second, false, true, false, &first, "b:can "},
        {"current refuses to stop", &second, true, false, false, &first, "b:can a:deactivate "},
        {"both agree", &second, true, true, true, &second, "b:can a:deactivate b:activated "},
    };
    // The rows build on each other: the first three leave `first` current, and only the last one
    // moves on to `second`. The candidate is asked before the current function, so a refusal to
    // start leaves the current one undisturbed, with nothing but "b:can " logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        second.agreeToStart = c.startAgrees;
        first.agreeToStop = c.stopAgrees;
        EXPECT_EQ(MapFunction::Activate(c.target), c.result);
        EXPECT_EQ(MapFunction::Current(), c.current);
        EXPECT_EQ(log, c.log);
    }

    log.clear();
    ActivateDefaultMapFunction();
    EXPECT_EQ(MapFunction::Current(), &first);
    {
        // The inner scope destroys the function while it is current. The current pointer must not
        // be left dangling, and the default function does not step in by itself.
        Recorder temporary("t", &log);
        MapFunction::Activate(&temporary);
        EXPECT_EQ(MapFunction::Current(), &temporary);
    }
    EXPECT_EQ(MapFunction::Current(), nullptr); // its destruction leaves none current
}

TEST(MapFunction, DelegateIsAskedToo) {
    std::string log;
    Recorder inner("i", &log);
    MapFunction outer;
    // `outer` has no overrides of its own, so every log entry comes from the delegate, whose
    // refusal counts as a refusal by `outer`.
    outer.SetDelegate(&inner);
    MapFunction::Activate(nullptr);
    inner.agreeToStart = false;
    EXPECT_FALSE(MapFunction::Activate(&outer));
    inner.agreeToStart = true;
    EXPECT_TRUE(MapFunction::Activate(&outer));
    inner.agreeToStop = false;
    EXPECT_FALSE(MapFunction::Activate(nullptr));
    // The two "i:can" entries are the refused and the accepted start, and only the accepted one is
    // followed by "i:activated". The final deactivation logs once more, but after this comparison.
    EXPECT_EQ(log, "i:can i:can i:activated i:deactivate ");
    inner.agreeToStop = true;
    EXPECT_TRUE(MapFunction::Activate(nullptr));
}
