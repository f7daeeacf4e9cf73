/*
 * Lets subscribers append to one shared log, so a single string shows who a
 * NotifyEvent::Dispatcher called, in which order and with which event. The table test runs each
 * case through two dispatches: the first shows what a change made by a running callback does at
 * once, the second what it leaves behind. The other tests cover suppression, the matching of pairs
 * on removal, and a plain function used where a method is expected.
 */
#include "frame/NotifyEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>

namespace {

// A subscriber that writes its name into the log and then runs its action.
struct Subscriber {
    std::string name;
    std::string* log;
    std::function<void(Subscriber&)> action;
    NotifyEvent::Dispatcher* dispatcher = nullptr;

    // The event is read as a C string, so tests that use kOn must dispatch a char array. The name
    // is logged before the action runs, which puts b1 ahead of the entries of a nested dispatch
    // that b starts.
    void On(void* event) {
        *log += name + *static_cast<const char*>(event) + " ";
        if (action)
            action(*this);
    }
};

const NotifyEvent::Method kOn = NotifyEvent::MethodOf<&Subscriber::On>();

} // namespace

TEST(NotifyEventDispatcher, OrderAndReentrancy) {
    // Subscribers a, b, c are added in this order; the case may give them actions to run when
    // they are called, and changes the dispatcher before the first dispatch.
    using Setup = std::function<void(NotifyEvent::Dispatcher&, std::list<Subscriber>&)>;
    struct Case {
        const char* name;
        Setup setup;
        const char* first;  // log of the first dispatch (event "1")
        const char* second; // log of the second dispatch (event "2")
    };
    auto find = [](std::list<Subscriber>& s, const char* name) -> Subscriber& {
        for (Subscriber& x : s)
            if (x.name == name)
                return x;
        // A misspelt name in a case ends the test with that name instead of running on without a
        // subscriber.
        throw std::logic_error(name);
    };
    const Case cases[] = {
        {"insertion order", [](auto&, auto&) {}, "a1 b1 c1 ", "a2 b2 c2 "},
        {"a callback removes its own pair",
         [&](auto&, auto& s) {
             find(s, "b").action = [](Subscriber& me) { me.dispatcher->Remove(kOn, &me); };
         },
         "a1 b1 c1 ", "a2 c2 "},
        {"a callback removes an earlier pair",
         [&](auto&, auto& s) {
             Subscriber* a = &find(s, "a");
             find(s, "c").action = [a](Subscriber& me) { me.dispatcher->Remove(kOn, a); };
         },
         "a1 b1 c1 ", "b2 c2 "},
        {"a pair removed before its turn is not called",
         [&](auto&, auto& s) {
             Subscriber* c = &find(s, "c");
             find(s, "a").action = [c](Subscriber& me) { me.dispatcher->Remove(kOn, c); };
         },
         "a1 b1 ", "a2 b2 "},
        {"a pair added during a dispatch waits for the next one",
         [&](auto&, auto& s) {
             Subscriber* c = &find(s, "c");
             find(s, "a").action = [c](Subscriber& me) {
                 me.dispatcher->Add(kOn, c);
                 // Keeps the second dispatch from adding yet another pair. It comes last because
                 // it destroys the closure that holds c.
                 me.action = nullptr;
             };
         },
         "a1 b1 c1 ", "a2 b2 c2 c2 "},
        {"a duplicate is called twice; removing removes the first",
         [&](auto& d, auto& s) {
             Subscriber* a = &find(s, "a");
             d.Add(kOn, a);
             // The pairs are a b c a. Taking out the first one during c's turn leaves b c a, and
             // the last a still gets its call in the same dispatch.
             find(s, "c").action = [a](Subscriber& me) {
                 me.dispatcher->Remove(kOn, a);
                 // Without this, c would remove the remaining a pair in the second dispatch before
                 // its turn, and a2 would be missing.
                 me.action = nullptr;
             };
         },
         "a1 b1 c1 a1 ", "b2 c2 a2 "},
        {"a nested dispatch calls everyone once more",
         [&](auto&, auto& s) {
             find(s, "b").action = [](Subscriber& me) {
                 // Cleared before the nested dispatch, or b would start another one each time it
                 // is called, without end.
                 me.action = nullptr;
                 static char nested[] = "n";
                 me.dispatcher->Dispatch(nested);
             };
         },
         "a1 b1 an bn cn c1 ", "a2 b2 c2 "},
    };
    for (const Case& c : cases) {
        std::string log;
        NotifyEvent::Dispatcher dispatcher;
        // A list keeps its elements in place as it grows; the dispatcher and the actions hold
        // their addresses.
        std::list<Subscriber> subscribers;
        for (const char* name : {"a", "b", "c"}) {
            subscribers.push_back({name, &log, nullptr, &dispatcher});
            dispatcher.Add(kOn, &subscribers.back());
        }
        c.setup(dispatcher, subscribers);
        char one[] = "1", two[] = "2";
        dispatcher.Dispatch(one);
        EXPECT_EQ(log, c.first) << c.name;
        log.clear();
        dispatcher.Dispatch(two);
        EXPECT_EQ(log, c.second) << c.name;
    }
}

TEST(NotifyEventDispatcher, SuppressedAndRemove) {
    std::string log;
    Subscriber a{"a", &log, nullptr}, b{"b", &log, nullptr};
    NotifyEvent::Dispatcher dispatcher;
    dispatcher.Add(kOn, &a);
    dispatcher.Add(kOn, &b);
    char x[] = "x";

    dispatcher.suppressed = true;
    dispatcher.Dispatch(x);
    EXPECT_EQ(log, "");
    dispatcher.suppressed = false;
    // The log then holds one round only: the event dispatched while suppressed was dropped, not
    // kept for later.
    dispatcher.Dispatch(x);
    EXPECT_EQ(log, "ax bx ");

    // A pair is the method and the data together.
    Subscriber other{"o", &log, nullptr};
    EXPECT_FALSE(dispatcher.Remove(kOn, &other));
    EXPECT_FALSE(dispatcher.Remove(NotifyEvent::MethodOf<&NotifyFunctionClass::Call>(), &a));
    EXPECT_TRUE(dispatcher.Remove(kOn, &a));
    EXPECT_FALSE(dispatcher.Remove(kOn, &a));
}

TEST(NotifyFunctionClass, StandsForAMethod) {
    // Static, so the lambda can write to it without a capture.
    static void* received = nullptr;
    NotifyFunctionClass function([](void* argument) { received = argument; });
    NotifyEvent::Dispatcher dispatcher;
    dispatcher.Add(NotifyEvent::MethodOf<&NotifyFunctionClass::Call>(), &function);
    int event = 0;
    dispatcher.Dispatch(&event);
    EXPECT_EQ(received, &event);
}
