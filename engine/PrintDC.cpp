#include "PrintDC.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// Printing runs on the GUI thread, and a print registers one DC at a time; a vector is enough.
std::vector<std::pair<HDC, RECT>>& Registered() {
    static std::vector<std::pair<HDC, RECT>> registered;
    return registered;
}

} // namespace

PrintDCRegistration::PrintDCRegistration(HDC dc, const RECT& mapArea) : dc_(dc) {
    Registered().emplace_back(dc, mapArea);
}

PrintDCRegistration::~PrintDCRegistration() {
    auto& registered = Registered();
    const auto found = std::find_if(registered.rbegin(), registered.rend(),
                                    [this](const auto& entry) { return entry.first == dc_; });
    if (found != registered.rend())
        registered.erase(std::next(found).base());
}

std::optional<RECT> PrintedMapArea(HDC dc) {
    for (const auto& [registeredDc, area] : Registered())
        if (dc && registeredDc == dc)
            return area;
    return std::nullopt;
}

} // namespace Engine
