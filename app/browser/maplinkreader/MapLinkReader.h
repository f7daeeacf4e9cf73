#pragma once
// Reads the text of a "map" link: "(n),(easting),(northing)" with an optional ",(zoom)". Plain
// C++ without Qt, so that a fuzzer can drive it.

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

} // namespace Modul::MapLinks
