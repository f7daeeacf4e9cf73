#include "DcRegistry.h"

#include <map>
#include <mutex>

namespace Engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<HDC, RECT> rects;
};

Registry& Dcs() {
    static Registry registry;
    return registry;
}

} // namespace

void RegisterDc(HDC dc, const RECT& clientRect) {
    Registry& r = Dcs();
    std::lock_guard lock(r.mutex);
    r.rects[dc] = clientRect;
}

void UnregisterDc(HDC dc) {
    Registry& r = Dcs();
    std::lock_guard lock(r.mutex);
    r.rects.erase(dc);
}

std::optional<RECT> FindDcClientRect(HDC dc) {
    Registry& r = Dcs();
    std::lock_guard lock(r.mutex);
    const auto it = r.rects.find(dc);
    if (it == r.rects.end())
        return std::nullopt;
    return it->second;
}

} // namespace Engine
