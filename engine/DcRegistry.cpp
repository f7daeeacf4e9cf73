/*
 * Keeps one process-wide map from device context to window. Registering, forgetting and lookup
 * each hold the same mutex, so threads can mix these calls freely, and a window is copied out
 * under the lock.
 */
#include "DcRegistry.h"

#include <map>
#include <mutex>

namespace Engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<HDC, HWND> windows;
};

Registry& Dcs() {
    static Registry registry;
    return registry;
}

} // namespace

void RegisterDc(HDC dc, HWND window) {
    Registry& r = Dcs();
    std::lock_guard lock(r.mutex);
    r.windows[dc] = window;
}

void UnregisterDc(HDC dc) {
    Registry& r = Dcs();
    std::lock_guard lock(r.mutex);
    r.windows.erase(dc);
}

HWND FindDcWindow(HDC dc) {
    Registry& r = Dcs();
    std::lock_guard lock(r.mutex);
    const auto it = r.windows.find(dc);
    return it == r.windows.end() ? 0 : it->second;
}

} // namespace Engine
