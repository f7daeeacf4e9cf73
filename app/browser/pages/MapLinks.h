#pragma once
// The "map" links of the information pages: "map:(n),(easting),(northing)" or with a fourth
// value, the zoom factor, "(n),(easting),(northing),(zoom)". A link shows entry n of the map
// sequence centred on the Gauss-Krueger point, marked for five seconds; without a zoom factor the
// map's current one is kept. The browser never navigates to such a link.

#include "browser/maplinkreader/MapLinkReader.h"

#include <string>

namespace Modul::MapLinks {

// The handler of the scheme: acts on a link of at least three finite values and always answers
// true, which cancels the navigation.
bool HandleLink(const std::string& text);

// Registers the scheme "map" with the information browser.
void Create();

} // namespace Modul::MapLinks
