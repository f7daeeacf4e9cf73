/*
 * Draws a path's height profile into an image and then copies it to the widget in one step.
 */
#include "DHMProfileWindow.h"

#include "platform/DeviceContext.h"

#include <QPaintEvent>
#include <QPainter>

DHMProfileWindow::DHMProfileWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("DHMProfileWindow");
    setCursor(Qt::ArrowCursor);
}

void DHMProfileWindow::paintEvent(QPaintEvent*) {
    PaintProfile(*this, path_, drawn_);
}

void PaintProfile(QWidget& widget, const DHM_Path& path, DHM_DrawnProfileData& drawn) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Heights left in the record would be taken as a preset range, so it is cleared before each
    // drawing.
    drawn = DHM_DrawnProfileData{};
    {
        Platform::ImageDeviceContext dc(image);
        DrawHeightProfile(path, dc, RECT{0, 0, image.width(), image.height()}, drawn);
    }
    QPainter(&widget).drawImage(0, 0, image);
}
