#pragma once
// The floor of the map window's benchmarks: a scroll area like the map control that paints one
// prepared picture whole on every frame, and the frame step both windows take.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

class PictureWindow : public QAbstractScrollArea {
public:
    using QAbstractScrollArea::QAbstractScrollArea;
    const QImage* picture = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture)
            QPainter(viewport()).drawImage(0, 0, *picture);
    }
    void scrollContentsBy(int, int) override {} // every frame paints the whole picture
};

struct View {
    int h, v;
};

// One frame: the view's scroll positions set as the user's scrolling sets them, and the window
// repainted as the event loop repaints it.
inline void ShowView(QAbstractScrollArea& window, const View& view) {
    window.horizontalScrollBar()->setValue(view.h);
    window.verticalScrollBar()->setValue(view.v);
    window.viewport()->update();
    QApplication::processEvents();
}
