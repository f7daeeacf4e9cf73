#pragma once
// The map page's frame: the map control filling it, whose messages, paints and notifications it
// turns into map events for the current map function and the listeners.

#include "VaskWindow.h"

#include <QWidget>

class MapEventListeners;

class TMapTabCard : public QWidget {
    Q_OBJECT
public:
    // The listeners are not owned; the map window module keeps them.
    TMapTabCard(QWidget* owner, MapEventListeners& listeners);
    ~TMapTabCard() override;

    // The one frame, null before it is created.
    static TMapTabCard* Instance();

    TVaskWindow* wndMap;

    // Message: the event goes to the current function, then to the listeners last to first.
    void wndMapMessage(TVaskWindow& sender, const TMessage& message);
    // Paint: listeners first to last, stopped by the Escape key, then the current function.
    void wndMapPaint(TVaskWindow& sender, TVaskWindow::PaintStruct& ps);
    // Notification: the current function, then the listeners first to last.
    void wndMapNotify(TVaskWindow& sender, int level);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MapEventListeners& listeners_;
};
