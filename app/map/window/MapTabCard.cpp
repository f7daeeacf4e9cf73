/*
 * Connects the map control's callbacks to the map functions and listeners. Each callback builds
 * one event and passes the same object to every receiver it reaches, so a change made by one is
 * seen by the next. The current function gets messages and notifications first but paints last.
 */
#include "MapTabCard.h"

#include "DynaPaint.h"
#include "EscapeWatcher.h"
#include "MapFunction.h"
#include "MapWindowModule.h"

#include <QVBoxLayout>

namespace {
TMapTabCard* instance = nullptr;
}

TMapTabCard::TMapTabCard(QWidget* owner, MapEventListeners& listeners)
    : QWidget(owner), wndMap(new TVaskWindow(this)), listeners_(listeners) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wndMap);
    wndMap->OnNotify = [this](TVaskWindow& sender, int level) { wndMapNotify(sender, level); };
    wndMap->OnPaint = [this](TVaskWindow& sender, TVaskWindow::PaintStruct& ps) {
        wndMapPaint(sender, ps);
    };
    // The functions and listeners draw at map positions, so a scroll moves the last frame and
    // paints only the uncovered strips.
    wndMap->OnPaintFollowsMap = true;
    wndMap->OnMessage = [this](TVaskWindow& sender, const TMessage& m) {
        wndMapMessage(sender, m);
    };
    DynaPaintManager::Install(*wndMap);
    instance = this;
}

TMapTabCard::~TMapTabCard() {
    // A newer frame may already have taken the pointer, which must then stay.
    if (instance == this)
        instance = nullptr;
}

TMapTabCard* TMapTabCard::Instance() {
    return instance;
}

void TMapTabCard::wndMapMessage(TVaskWindow&, const TMessage& message) {
    MapEventInfo event(message);
    // Comes before the handler check because scroll messages have no handler but still move the
    // default coordinate.
    if (Modul::MapWindow* module = Modul::MapWindow::Instance())
        module->TrackDefaultCoord(message, event);
    if (event.handler == MapEventInfo::Handler::None)
        return;
    if (MapFunction* function = MapFunction::Current())
        event.Dispatch(*function);
    // The reverse of the paint order: the listener that draws last, on top, gets the message
    // before those beneath it.
    const auto walk = listeners_.Backward();
    while (MapEventListener* listener = walk->Next())
        event.Dispatch(*listener);
}

void TMapTabCard::wndMapPaint(TVaskWindow&, TVaskWindow::PaintStruct& ps) {
    MapEventInfo event;
    event.handler = MapEventInfo::Handler::Paint;
    event.canvas = ps.dc;
    EscapeWatcher& escape = GetEscapeWatcher();
    // Without this, a key press from before the paint would stop it at the first listener.
    escape.Clear();
    const auto walk = listeners_.Forward();
    while (MapEventListener* listener = walk->Next()) {
        // Tested between listeners only: one that has started painting finishes, and the current
        // function below paints even after Escape.
        if (escape.IsSet())
            break;
        listener->OnPaint(event);
    }
    if (MapFunction* function = MapFunction::Current())
        function->OnPaint(event);
}

void TMapTabCard::wndMapNotify(TVaskWindow&, int) {
    MapEventInfo event;
    if (MapFunction* function = MapFunction::Current())
        function->OnMapNotify(event);
    const auto walk = listeners_.Forward();
    while (MapEventListener* listener = walk->Next())
        listener->OnMapNotify(event);
}

void TMapTabCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size changes the visible area, so receivers are told as after a scroll.
    wndMapNotify(*wndMap, TVaskWindow::kScrolled);
}
