// Reads the input as the text of a "map" link and checks the reader against the C library's
// sscanf with the link's format in the C locale: the same count and the same values. Texts
// with hexadecimal numbers (which the reader does not read) and entry numbers beyond int
// (whose sscanf value is undefined) are left out.

#include "browser/maplinkreader/MapLinkReader.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool Same(double a, double b) {
    return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    if (text.find_first_of("xX") != std::string::npos)
        return 0;
    long long wide = 0;
    if (std::sscanf(text.c_str(), "(%lld", &wide) == 1 && (wide < INT_MIN || wide > INT_MAX))
        return 0;
    Modul::MapLinks::MapLink theirs;
    const int count = std::sscanf(text.c_str(), "(%d),(%lf),(%lf),(%lf)", &theirs.entry,
                                  &theirs.easting, &theirs.northing, &theirs.zoom);
    theirs.count = count < 0 ? 0 : count;
    const Modul::MapLinks::MapLink ours = Modul::MapLinks::ReadMapLink(text);
    if (ours.count != theirs.count || ours.entry != theirs.entry ||
        !Same(ours.easting, theirs.easting) || !Same(ours.northing, theirs.northing) ||
        !Same(ours.zoom, theirs.zoom))
        std::abort();
    return 0;
}
