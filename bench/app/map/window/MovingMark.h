#pragma once
// A live mark of 21 x 21 pixels (the size the GPS marker reports) that moves by a few pixels on
// every live repaint, around a point of the client area.

#include "map/window/DynaPaint.h"

#include "platform/DeviceContext.h"

struct MovingMark : DynaPainter {
    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override {
        const QRect rect(forward ? at : at + QPoint(3, 2), QSize(21, 21));
        canvas.FillRect(rect, TALVORA_RGB(0, 255, 0));
        DynaPaintManager::Invalidate(window, rect);
        forward = !forward;
    }
    QPoint at{900, 500};
    bool forward = true;
};
