#pragma once
// The "map" links of the information pages: "map:(n),(easting),(northing)" or with a fourth
// value, the zoom factor, "(n),(easting),(northing),(zoom)". A link shows entry n of the map
// sequence centred on the Gauss-Krueger point, marked for five seconds; without a zoom factor the
// map's current one is kept. The browser never navigates to such a link.

#include <string>
#include <string_view>

namespace Modul::MapLinks {

struct MapLink {
    // How many values were read in order, as the C library's sscanf with
    // "(%d),(%lf),(%lf),(%lf)" in the C locale answers (0 for an empty text); the values past
    // it are left at 0.
    int count = 0;
    int entry = 0;
    double easting = 0;
    double northing = 0;
    double zoom = 0;
};

// Reads the text after "map:". Decimal numbers only, no hexadecimal floats.
MapLink ReadMapLink(std::string_view text);

// The handler of the scheme: acts on a link of at least three finite values and always answers
// true, which cancels the navigation.
bool HandleLink(const std::string& text);

// Registers the scheme "map" with the information browser.
void Create();

} // namespace Modul::MapLinks
