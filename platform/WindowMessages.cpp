#include "WindowMessages.h"

#include "HandleRegistry.h"

#include <QCoreApplication>

#include <mutex>

namespace Platform {

namespace {

HandleRegistry<QObject>& Windows() {
    static HandleRegistry<QObject> registry;
    return registry;
}

// Held from a post's look-up to its posting, so that a window unregistered meanwhile (before it is
// destroyed) never receives the event.
std::mutex& PostMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

WindowMessageEvent::WindowMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
    : QEvent(EventType()), message(message), wParam(wParam), lParam(lParam) {}

QEvent::Type WindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

uint32_t RegisterMessageWindow(QObject* window) {
    return Windows().Add(window);
}

void UnregisterMessageWindow(uint32_t id) {
    std::lock_guard lock(PostMutex());
    Windows().Remove(id);
}

bool PostWindowMessage(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(PostMutex());
    QObject* target = Windows().Find(window);
    if (!target)
        return false;
    QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

} // namespace Platform
