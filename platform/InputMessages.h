#pragma once
// Qt's keyboard and mouse events in the terms of the window messages the map windows speak: the
// virtual-key code of a key and the key-state bits of a mouse message.

#include <cstdint>

class QMouseEvent;

namespace Platform {

// Letters and digits as their upper-case characters, the control and cursor keys by their codes;
// 0 for keys without one.
uint32_t VirtualKey(int qtKey);

// The buttons held after the event and Shift and Ctrl: 0x01 left, 0x02 right, 0x04 Shift,
// 0x08 Ctrl, 0x10 middle.
uint32_t MouseKeyState(const QMouseEvent& event);

} // namespace Platform
