/*
 * Keeps callback pairs in a vector sorted by ever-growing serials, so that a running dispatch can
 * find its place again after callbacks have changed the list.
 */
#include "NotifyEvent.h"

#include <algorithm>

namespace NotifyEvent {

void Dispatcher::Add(Method method, void* data) {
    entries_.push_back({nextSerial_++, method, data});
}

bool Dispatcher::Remove(Method method, void* data) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.method == method && e.data == data;
    });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

void Dispatcher::Dispatch(void* event) {
    if (suppressed)
        return;
    // Walks by serial rather than by index, so that callbacks may add and remove pairs.
    const uint64_t end = nextSerial_;
    uint64_t last = 0;
    for (;;) {
        // If pair 1 removes pair 2 while it runs, the search after serial 1 lands on 3.
        const auto it = std::upper_bound(entries_.begin(), entries_.end(), last,
                                         [](uint64_t s, const Entry& e) { return s < e.serial; });
        if (it == entries_.end() || it->serial >= end)
            return;
        last = it->serial;
        // Copied first, because the callback may change the vector and so move or destroy the
        // element.
        const Entry entry = *it;
        entry.method(entry.data, event);
    }
}

} // namespace NotifyEvent
