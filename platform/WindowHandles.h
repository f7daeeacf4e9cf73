#pragma once
// Windows named across library boundaries by 32-bit ids, as the C interfaces take them (the owner
// of a dialog, an engine map window): one registry for the process, so the program and the
// libraries name the same widget by the same id. 0 is none.

#include "WinTypes.h"

class QWidget;

namespace Platform {

// The widget's id, given at the first call and forgotten when the widget is destroyed or
// ForgetWindow is called; 0 for null.
DWORD WindowHandle(QWidget* widget);
// Forgets the widget's id before the widget goes (a window closed, its deletion posted).
void ForgetWindow(QWidget* widget);
// The live widget an id names, or null.
QWidget* FindWindow(DWORD id);

} // namespace Platform
