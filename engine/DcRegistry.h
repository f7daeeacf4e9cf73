#pragma once
// The device contexts that draw on a window of the engine's classes while it paints, or between
// VSK_Wnd_GetDC and VSK_Wnd_ReleaseDC, each with the window it draws on, so that
// VSK_DC_GetClientRect answers the window's client area as it is at the time of asking.

#include "engine/vaskview32.h"

namespace Engine {

// Registers the device context as drawing on the window; registering it again replaces it.
void RegisterDc(HDC dc, HWND window);
// Forgets the device context; one that is not registered is ignored.
void UnregisterDc(HDC dc);
// The window a registered device context draws on, 0 for one not registered.
HWND FindDcWindow(HDC dc);

} // namespace Engine
