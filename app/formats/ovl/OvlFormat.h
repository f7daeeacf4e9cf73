#pragma once
// The tables of the OVL overlay format: its nine colours by index, the codes of line styles
// ("Art") and fill styles ("Area") both ways, and how its integers are read.

#include <cstdint>
#include <optional>
#include <string>

namespace UserDraw {

// The index 1..9 of the palette colour nearest to an overlay colour "#RRGGBB" by squared
// distance of red, green and blue; the first wins a tie, so black is always 5, never 7. 1 for a
// text that is no such colour (shorter than seven characters, say).
int32_t OvlNearestColorIndex(const std::string& colour);
// The overlay colour "#RRGGBB" of an index text; empty for 7 (no colour); none for anything but
// 1 to 9.
std::optional<std::string> OvlColorByIndex(const std::string& index);

// Writing: a line style as Art 1..4; a fill style as Area 1..9.
int32_t OvlArtOfLineStyle(int32_t style);
int32_t OvlAreaOfFillStyle(int32_t style);
// Reading: Art as a line style; Area as a fill style.
int32_t OvlLineStyleOfArt(int32_t art);
int32_t OvlFillStyleOfArea(int32_t area);

// An integer of the file, read as "%d" reads it (leading white space, a sign, the digits, the
// rest ignored); none for a text without one or one beyond 32 bits.
std::optional<int32_t> ParseOvlInt(const std::string& text);

} // namespace UserDraw
