/*
 * Translates Qt key codes and mouse event state into the numbers that Windows messages carry, by
 * comparison and a small table, without keeping any state.
 */
#include "InputMessages.h"

#include <QMouseEvent>

namespace Platform {

uint32_t VirtualKey(int qtKey) {
    // Qt's codes for digits and letters equal their ASCII values, as the virtual-key codes do, so
    // Key_A passes through as 0x41.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return uint32_t(qtKey);
    static constexpr struct {
        int key;
        uint32_t code;
    } codes[] = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},  {Qt::Key_Control, 0x11},
        {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},  {Qt::Key_PageUp, 0x21},
        {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},    {Qt::Key_Home, 0x24},
        {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},     {Qt::Key_Right, 0x27},
        {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
    };
    for (const auto& c : codes)
        if (c.key == qtKey)
            return c.code;
    return 0;
}

uint32_t MouseKeyState(const QMouseEvent& event) {
    // buttons() already includes the button of a press and no longer that of a release. A left
    // press with Ctrl held gives 0x01 | 0x08 = 0x09.
    const Qt::MouseButtons buttons = event.buttons();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    uint32_t keys = 0;
    keys |= buttons.testFlag(Qt::LeftButton) ? 0x01u : 0;
    keys |= buttons.testFlag(Qt::RightButton) ? 0x02u : 0;
    keys |= modifiers.testFlag(Qt::ShiftModifier) ? 0x04u : 0;
    keys |= modifiers.testFlag(Qt::ControlModifier) ? 0x08u : 0;
    keys |= buttons.testFlag(Qt::MiddleButton) ? 0x10u : 0;
    return keys;
}

} // namespace Platform
