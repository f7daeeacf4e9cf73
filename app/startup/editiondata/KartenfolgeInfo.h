#pragma once
// One entry of the map sequence, copied by value. Texts are Windows-1252.

#include <cstdint>
#include <string>

namespace Modul::Kartenfolge {

struct Info {
    // Menu text below the map menu: "|" opens a submenu, a tab puts the scale on the right.
    std::string Caption;
    // Relative to the map folder unless rooted ("\x.VSK", "D:\x.VSK").
    std::string MapFile;
    // The overview page's map while this map is shown, and the colour of its frame there.
    std::string NavMap;
    uint32_t FrameColor = 0;
    int Scale = 0;
    // 1: the map offers no layer selection.
    int LayersFlag = 0;
};

} // namespace Modul::Kartenfolge
