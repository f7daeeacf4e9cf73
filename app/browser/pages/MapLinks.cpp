/*
 * Carries out a map link: the text is parsed, an incomplete or non-finite one is dropped, and a
 * good one marks its point, shows the sequence entry there and then sets how long the marker
 * stays.
 */
#include "MapLinks.h"

#include "browser/core/BrowserInterface.h"

#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"

#include <cmath>

namespace Modul::MapLinks {

namespace {
constexpr int kMarkerMilliseconds = 5000;
} // namespace

bool HandleLink(const std::string& text) {
    const MapLink link = ReadMapLink(text);
    // Links come also from pages online; a point that is not a number never reaches the map.
    if (link.count < 3 || !std::isfinite(link.easting) || !std::isfinite(link.northing) ||
        (link.count > 3 && !std::isfinite(link.zoom)))
        return true;
    // Coord takes the northing before the easting, the reverse of their order in the link.
    const Coord point{1, 0, link.northing, link.easting};
    ShowTimedMarker(point);
    double zoom = link.zoom;
    // Three values mean the link gave no zoom, so the current factor is kept, or 1.0 when there is
    // no map window.
    if (link.count < 4) {
        Interface::MapWindow* map = Interface::GetMapWindow();
        zoom = map ? map->GetZoomFactor() : 1.0;
    }
    Modul::Kartenfolge::ShowMapSequenceEntry(link.entry, zoom, point);
    SetTimedMarkerDuration(kMarkerMilliseconds);
    return true;
}

void Create() {
    TheBrowser->RegisterScheme("map", &HandleLink);
}

} // namespace Modul::MapLinks
