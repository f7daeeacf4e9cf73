#pragma once
// The print defaults: one record for the program, set by the start-up.

#include <cstdint>
#include <string>

namespace MapPrint {

struct PrintDefaults {
    // The largest paper a map print may use, in millimetres (no limit until the start-up sets it).
    int maxPaperWidthMm = 134217727;
    int maxPaperHeightMm = 134217727;
    // Used when the shown map names no print scale.
    uint32_t defaultScale = 0;
    uint32_t minScale = 0;
    bool scaleBar = true;
    // The box "Blatt vollständig bedrucken" starts cleared.
    bool pageNotFilled = true;
    // The rights notice printed under each map: one line of Windows-1252 text.
    std::string copyright;
};

PrintDefaults& Defaults();

} // namespace MapPrint
