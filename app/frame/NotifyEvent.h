#pragma once
// Lets modules that do not know each other hear of changes: a publisher owns a dispatcher and
// calls it; every subscriber adds a (method, object) pair. The event data is a pointer whose
// meaning each publisher fixes.

#include <cstdint>
#include <vector>

namespace NotifyEvent {

// A method as a plain function over its object: the callback data is the object.
using Method = void (*)(void* data, void* event);

template <class> struct MemberClass;
template <class C> struct MemberClass<void (C::*)(void*)> { using Type = C; };

// The plain function that calls `M` on the object given as callback data.
template <auto M> Method MethodOf() {
    return [](void* data, void* event) {
        using Class = typename MemberClass<decltype(M)>::Type;
        (static_cast<Class*>(data)->*M)(event);
    };
}

class Dispatcher {
public:
    // Duplicates are allowed; each one is called.
    void Add(Method method, void* data);
    // Removes the first pair equal in method and data; false when there is none.
    bool Remove(Method method, void* data);
    // Calls every pair in insertion order unless suppressed. A pair removed while the dispatch
    // runs is not called any more; a pair added while it runs waits for the next dispatch.
    void Dispatch(void* event);

    bool suppressed = false;

private:
    struct Entry {
        uint64_t serial;
        Method method;
        void* data;
    };
    std::vector<Entry> entries_; // ordered by serial
    uint64_t nextSerial_ = 1;
};

} // namespace NotifyEvent

// Lets a free function stand where a (method, object) pair is expected:
// dispatcher.Add(NotifyEvent::MethodOf<&NotifyFunctionClass::Call>(), &functionObject).
class NotifyFunctionClass {
public:
    using Function = void (*)(void* argument);
    explicit NotifyFunctionClass(Function function) : function_(function) {}
    void Call(void* argument) { function_(argument); }

private:
    Function function_;
};
