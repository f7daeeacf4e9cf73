#include "DHM.h"

#include "frame/Paths.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t kSlotCount = 10;
std::array<VSK_MapHandle, kSlotCount> slots{};

// The map of a slot; zone numbers beyond the slots have none.
VSK_MapHandle Slot(int64_t zone) {
    return zone >= 0 && zone < kSlotCount ? slots[size_t(zone)] : 0;
}

} // namespace

int ReadDHMSample(VSK_MapHandle map, const Coord& at) {
    BYTE bytes[4] = {};
    if (!VSK_GetDataBytes(map, &at, bytes, FALSE))
        return 0;
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

VSK_MapHandle OpenDHMFile(const char* name) {
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    const auto file = paths.File(paths.GetDataDir() + name);
    return file ? VSK_Open(file->c_str()) : 0;
}

void SetDHMMapSlot(int index, VSK_MapHandle map) {
    if (index >= 0 && index < kSlotCount)
        slots[size_t(index)] = map;
}

VSK_MapHandle FindDHMMapSlot(const Coord& point, Coord& out) {
    // Zones are counted in 64 bits, so that no zone near the top of the 32-bit range wraps
    // round onto a slot.
    const int64_t zone = point.context;
    out = {VSK_KIND_GK, point.context, 0, 0};
    VSK_MapHandle map = Slot(zone);
    if (!map)
        map = Slot(0);
    for (int64_t i = 1; !map && i <= 8; ++i) {
        if (i < zone && (map = Slot(zone - i)) != 0)
            out.context = DWORD(zone - i);
        else if (zone + i < kSlotCount && (map = Slot(zone + i)) != 0)
            out.context = DWORD(zone + i);
    }
    if (!map || !VSK_TransformCoords(&point, &out))
        return 0;
    return map;
}

int GetDHMHeight(const Coord& point) {
    Coord at{};
    const VSK_MapHandle map = FindDHMMapSlot(point, at);
    if (!map)
        return 0;
    // The south-west corner of the point's 40 m cell, as a pixel of the map.
    const double n0 = std::floor(at.x * 0.025) * 40;
    const double e0 = std::floor(at.y * 0.025) * 40;
    const Coord corner{VSK_KIND_GK, at.context, n0, e0};
    Coord pixel{VSK_KIND_MAPPIXEL, map, 0, 0};
    if (!VSK_TransformCoords(&corner, &pixel))
        return 0;
    // Fractions of the cell east and north; one pixel right is 40 m east, one pixel up 40 m
    // north. Far out (or no number) the corner loses the point's digits and the fraction leaves
    // the cell: no height there.
    const double east = (at.y - e0) * 0.025;
    const double north = (at.x - n0) * 0.025;
    if (!(east >= 0 && east <= 1 && north >= 0 && north <= 1))
        return 0;
    // In 1/256.
    const int a = int(east * 256);
    const int b = int(north * 256);
    const struct {
        int dx, dy, weight;
    } samples[] = {
        {0, 0, (256 - a) * (256 - b)},
        {1, 0, a * (256 - b)},
        {1, -1, a * b},
        {0, -1, (256 - a) * b},
    };
    int64_t sum = 0;
    int64_t total = 0;
    for (const auto& s : samples) {
        const Coord there{VSK_KIND_MAPPIXEL, map, pixel.x + s.dx, pixel.y + s.dy};
        // Samples without data take no part.
        if (const int height = ReadDHMSample(map, there)) {
            sum += int64_t(s.weight) * height;
            total += s.weight;
        }
    }
    return total ? int(sum / total) : 0;
}

int GetDHMPixelHeight(const Coord& point) {
    Coord at{};
    const VSK_MapHandle map = FindDHMMapSlot(point, at);
    return map ? ReadDHMSample(map, at) : 0;
}

namespace Modul::DHM {

void Create() {
    const VSK_MapHandle first = OpenDHMFile("dgm2.vsk");
    const VSK_MapHandle second = OpenDHMFile("dgm3.vsk");
    if (first && second) {
        SetDHMMapSlot(2, first);
        SetDHMMapSlot(3, second);
    } else if (first || second) {
        SetDHMMapSlot(0, first ? first : second);
    }
}

} // namespace Modul::DHM
