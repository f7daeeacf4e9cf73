#pragma once
// The device contexts that draw on a window of the engine's classes while it paints, or on a
// page while the engine prints, each with the rectangle its drawing fills: the window's client
// rectangle or the printed page area. VSK_DC_GetClientRect answers from here.

#include "engine/vaskview32.h"

#include <optional>

namespace Engine {

// Registers the device context with its rectangle; registering it again replaces the rectangle.
void RegisterDc(HDC dc, const RECT& clientRect);
// Forgets the device context; one that is not registered is ignored.
void UnregisterDc(HDC dc);
// The rectangle of a registered device context.
std::optional<RECT> FindDcClientRect(HDC dc);

} // namespace Engine
