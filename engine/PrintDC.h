#pragma once
// The printer DCs of running prints while their host draws a band, each with the map area on
// the page, so that the host can tell a printed band from a window paint and find the area it
// draws into.

#include "engine/vaskview32.h"

#include <optional>

namespace Engine {

// Registers the DC for its lifetime.
class PrintDCRegistration {
public:
    PrintDCRegistration(HDC dc, const RECT& mapArea);
    ~PrintDCRegistration();
    PrintDCRegistration(const PrintDCRegistration&) = delete;
    PrintDCRegistration& operator=(const PrintDCRegistration&) = delete;

private:
    HDC dc_;
};

// The map area on the page of a registered print DC, in device pixels; nothing for any other DC.
std::optional<RECT> PrintedMapArea(HDC dc);

} // namespace Engine
