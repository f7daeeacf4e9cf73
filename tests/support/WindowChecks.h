#pragma once
// Helpers of the window tests run under Xvfb: showing the main window and looking for marks in a
// control's picture.

#include <QImage>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace TestSupport {

// Shows the window in its normal state at 1000 x 700 pixels (without a window manager a
// maximised window keeps its small size) and waits until it is exposed.
inline bool ShowWindow(QWidget* window) {
    window->setWindowState(Qt::WindowNoState);
    window->resize(1000, 700);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// The pure red pixels of the control's picture in the square of 20 pixels around the point.
inline int RedPixelsAround(QWidget* control, QPoint at) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = at.y() - 20; y <= at.y() + 20; ++y)
        for (int x = at.x() - 20; x <= at.x() + 20; ++x)
            count += image.valid(x, y) && image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

} // namespace TestSupport
