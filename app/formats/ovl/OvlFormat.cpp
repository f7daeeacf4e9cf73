/*
 * Translates colours, line styles and fill styles to and from numeric codes. Styles go through
 * small fixed tables with a default for values outside them, while colours are matched to the
 * palette by distance in one direction and looked up by index in the other.
 */
#include "OvlFormat.h"

#include "formats/xml/QntFormat.h"
#include "platform/Numbers.h"

#include <array>
#include <limits>

namespace UserDraw {

namespace {

// Index 1 to 9 as colour values 0x00BBGGRR; 7 stands for no colour, and the writer's table holds
// black there.
constexpr std::array<uint32_t, 9> kPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x000000,
                                              0xFFFFFF, 0x000000, 0xFF00FF, 0xFFFF00};
constexpr int32_t kNoColourIndex = 7;

int Channel(uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// The code at `value` of a table that starts at 0; `other` beyond it.
template <size_t N>
int32_t Lookup(const std::array<int32_t, N>& table, int32_t value, int32_t other) {
    return value >= 0 && static_cast<size_t>(value) < N ? table[static_cast<size_t>(value)] : other;
}

} // namespace

int32_t OvlNearestColorIndex(const std::string& colour) {
    uint32_t value = 0;
    if (!ParseQntColor(colour, value))
        return 1;
    int32_t best = 1;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < kPalette.size(); ++i) {
        int distance = 0;
        for (const int shift : {0, 8, 16}) {
            const int d = Channel(value, shift) - Channel(kPalette[i], shift);
            distance += d * d;
        }
        // Only a strictly smaller distance replaces the best, so ties go to the lower index. Black
        // equals entries 5 and 7 and gives 5, which means the no-colour index is never the answer.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i + 1);
        }
    }
    return best;
}

std::optional<std::string> OvlColorByIndex(const std::string& index) {
    const std::optional<int32_t> value = ParseOvlInt(index);
    if (!value || *value < 1 || *value > static_cast<int32_t>(kPalette.size()))
        return std::nullopt;
    // No colour is a valid result and comes back as an empty string, unlike the nullopt of an
    // index out of range.
    if (*value == kNoColourIndex)
        return std::string();
    return FormatQntColor(kPalette[static_cast<size_t>(*value - 1)]);
}

int32_t OvlArtOfLineStyle(int32_t style) {
    // Styles 3 and 4 share code 4, and styles 2 and 5 share code 3, so through OvlLineStyleOfArt
    // style 4 comes back as 3 and style 5 as 2.
    static constexpr std::array<int32_t, 6> kArt = {1, 2, 3, 4, 4, 3};
    return Lookup(kArt, style, 3);
}

int32_t OvlAreaOfFillStyle(int32_t style) {
    // The eight styles have distinct codes, so OvlFillStyleOfArea restores each: style 2 becomes
    // 5, and 5 becomes 2 again.
    static constexpr std::array<int32_t, 8> kArea = {2, 1, 5, 3, 6, 4, 8, 9};
    return Lookup(kArea, style, 1);
}

int32_t OvlLineStyleOfArt(int32_t art) {
    static constexpr std::array<int32_t, 6> kStyle = {0, 0, 1, 2, 3, 5};
    return Lookup(kStyle, art, 0);
}

int32_t OvlFillStyleOfArea(int32_t area) {
    static constexpr std::array<int32_t, 10> kStyle = {1, 1, 0, 3, 5, 2, 4, 1, 6, 7};
    return Lookup(kStyle, area, 1);
}

std::optional<int32_t> ParseOvlInt(const std::string& text) {
    const std::optional<long long> value = Platform::ParseInt(text);
    // The range is tested before narrowing, so 2147483648 gives nullopt instead of a changed
    // number.
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

} // namespace UserDraw
