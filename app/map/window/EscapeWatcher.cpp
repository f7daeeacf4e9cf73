/*
 * Lets a long map paint notice the Escape key. A background thread asks a key probe at a fixed
 * interval and raises an atomic flag, which the painting side clears before it draws and reads as
 * it goes. GetEscapeWatcher hands out a replacement if one was set, else one shared thread-backed
 * watcher.
 */
#include "EscapeWatcher.h"

#include <QGuiApplication>

#include <condition_variable>
#include <mutex>

#ifdef TALVORA_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

TEscapeThread::TEscapeThread(KeyProbe probe, std::chrono::milliseconds interval) {
    if (!probe)
        return; // nothing can see the key: the flag is never set
    thread_ = std::jthread([this, probe = std::move(probe), interval](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!stop.stop_requested()) {
            if (probe())
                Set();
            // The predicate is never true, so this sleeps the whole interval, yet a stop request
            // ends it at once and destruction need not wait out the interval.
            wake.wait_for(lock, stop, interval, [] { return false; });
        }
    });
}

// thread_ belongs to the derived class, so it is joined before the base's flag_, which the loop
// writes, is destroyed.
TEscapeThread::~TEscapeThread() = default; // the jthread stops and joins

TEscapeThread::KeyProbe TEscapeThread::PlatformProbe() {
#ifdef TALVORA_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // The thread's own connection: Xlib connections must not be shared across threads unlocked.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    if (escape == 0) {
        XCloseDisplay(display);
        return {};
    }
    // std::function needs a copyable callable; the connection closes when the last copy of the
    // probe goes.
    auto shared = std::shared_ptr<Display>(display, [](Display* d) { XCloseDisplay(d); });
    return [shared, escape] {
        char keys[32] = {};
        XQueryKeymap(shared.get(), keys);
        // One bit per key code: code 9 is bit 1 of byte 1.
        return (keys[escape / 8] & (1 << (escape % 8))) != 0;
    };
#else
    return {};
#endif
}

namespace {
EscapeWatcher* replacement = nullptr;
}

EscapeWatcher& GetEscapeWatcher() {
    if (replacement)
        return *replacement;
    static TEscapeThread watcher(TEscapeThread::PlatformProbe(), std::chrono::milliseconds(500));
    return watcher;
}

void SetEscapeWatcher(EscapeWatcher* watcher) {
    replacement = watcher;
}
