#pragma once
// Turns the sections of an OVL file into the overlay format's events: one element per symbol
// section, its points geographic WGS84 (kind 3).

#include "OvlSections.h"

class XML_StreamTarget;

namespace UserDraw {

// Without a positive "Symbols" count in the section "Overlay", false with nothing sent. Else
// BeginDocument, the root "Quarnet" of Type "Overlay" holding an element for each section named
// "Symbol n", n from 1 to that count in ascending order, whose Typ has a builder (1 bitmap
// symbol, 2 text, 3 line, 4 area, 5 and 7 square, 6 circle); then EndDocument, whose answer is
// the result. Every attribute goes out as text; a missing key reads as empty.
bool SendOvlOverlay(const OvlSections& sections, XML_StreamTarget& target);

} // namespace UserDraw
