/*
 * Holds the program's two page pointers; neither is owned, so each must be reset before its object
 * goes.
 */
#include "MapWindowInterface.h"

namespace Interface {

namespace {
MapWindow* mapWindow = nullptr;
Overview* overview = nullptr;
} // namespace

MapWindow* GetMapWindow() {
    return mapWindow;
}

void SetMapWindow(MapWindow* window) {
    mapWindow = window;
}

Overview* GetOverview() {
    return overview;
}

void SetOverview(Overview* page) {
    overview = page;
}

} // namespace Interface
