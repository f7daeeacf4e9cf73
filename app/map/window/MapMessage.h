#pragma once
// The window messages the map control passes to its owner: mouse, key and end-of-scroll
// messages, with the Windows message numbers and parameter layout that the map events read.

#include "platform/WinTypes.h"

#include <cstdint>

namespace MapMessages {

constexpr UINT WM_KEYDOWN = 0x100;
constexpr UINT WM_KEYUP = 0x101;
constexpr UINT WM_CHAR = 0x102;
constexpr UINT WM_HSCROLL = 0x114;
constexpr UINT WM_VSCROLL = 0x115;
constexpr UINT WM_MOUSEMOVE = 0x200;
constexpr UINT WM_LBUTTONDOWN = 0x201;
constexpr UINT WM_LBUTTONUP = 0x202;
constexpr UINT WM_LBUTTONDBLCLK = 0x203;
constexpr UINT WM_RBUTTONDOWN = 0x204;
constexpr UINT WM_RBUTTONUP = 0x205;
constexpr UINT WM_RBUTTONDBLCLK = 0x206;
constexpr UINT WM_MBUTTONDOWN = 0x207;
constexpr UINT WM_MBUTTONUP = 0x208;
constexpr UINT WM_MBUTTONDBLCLK = 0x209;
constexpr UINT WM_MOUSEWHEEL = 0x20A;

constexpr UINT SB_ENDSCROLL = 8;

// The key state of a mouse message (its wParam): the buttons held and Shift and Ctrl.
constexpr uint32_t MK_LBUTTON = 0x01;
constexpr uint32_t MK_RBUTTON = 0x02;
constexpr uint32_t MK_SHIFT = 0x04;
constexpr uint32_t MK_CONTROL = 0x08;
constexpr uint32_t MK_MBUTTON = 0x10;

// Mouse messages: 0x200 .. 0x20D; key messages: 0x100 .. 0x108.
constexpr bool IsMouseMessage(UINT msg) {
    return msg >= 0x200 && msg <= 0x20D;
}
constexpr bool IsKeyMessage(UINT msg) {
    return msg >= 0x100 && msg <= 0x108;
}

} // namespace MapMessages

// One message: its number and its two parameters. Mouse messages carry x in the low and y in
// the high 16 bits of lParam and the key state in wParam.
struct TMessage {
    UINT Msg = 0;
    uint32_t WParam = 0;
    uint32_t LParam = 0;

    static uint32_t PointParam(int x, int y) {
        return uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16);
    }
    // x and y of a mouse message, each a signed 16-bit number.
    int X() const { return int16_t(LParam & 0xFFFF); }
    int Y() const { return int16_t(LParam >> 16); }
};
