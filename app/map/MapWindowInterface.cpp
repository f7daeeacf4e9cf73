/*
 * Keeps one process-wide map window pointer, null until SetMapWindow stores one.
 */
#include "MapWindowInterface.h"

namespace Interface {

namespace {
MapWindow* mapWindow = nullptr;
}

MapWindow* GetMapWindow() {
    return mapWindow;
}

void SetMapWindow(MapWindow* window) {
    mapWindow = window;
}

} // namespace Interface
