// Drives the elevation model with a height map and points from the input: the map's size,
// heights and georeference (any doubles, so damaged ones too) are written as a map file and put
// into a slot; then heights are read at points of any value, and a profile path of points of
// any value is walked in steps, with the heights along it and the points at distances. No
// value may leave an int's range unchecked, and every position handed out for a path that took
// its points must be a number.

#include "FuzzMemory.h"
#include "VskFixture.h"
#include "elevation/model/DHM.h"
#include "elevation/model/DHMPath.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path MapPath() {
    return std::filesystem::temp_directory_path() /
           ("fuzz_elevation_" + std::to_string(getpid()) + ".vsk");
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Any double, infinities and non-numbers included, or one near a usual value.
double Value(FuzzedDataProvider& in, double usual) {
    if (in.ConsumeBool()) {
        const uint64_t bits = in.ConsumeIntegral<uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return usual + in.ConsumeIntegralInRange<int32_t>(-200000, 200000) * 0.5;
}

Coord Point(FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        return {VSK_KIND_BESSEL, 0, Value(in, 9), Value(in, 50)};
    return {VSK_KIND_GK, in.ConsumeIntegralInRange<DWORD>(0, 12), Value(in, 5500000),
            Value(in, 3500000)};
}

VSK_MapHandle OpenMap(FuzzedDataProvider& in) {
    VskFixture::MapSpec spec;
    spec.form = VskFixture::Form::C;
    spec.tileWidth = 16;
    spec.tileHeight = 8;
    spec.image.width = in.ConsumeIntegralInRange(1, 12);
    spec.image.height = in.ConsumeIntegralInRange(1, 12);
    spec.image.bitCount = 16;
    for (int i = 0; i < spec.image.width * spec.image.height; ++i)
        spec.image.pixels.push_back(in.ConsumeIntegral<uint16_t>());
    spec.georefType = 1;
    const double east = Value(in, 3500000);
    const double north = Value(in, 5500000);
    spec.georef = {east, Value(in, east + 40.0 * spec.image.width), north,
                   Value(in, north - 40.0 * spec.image.height)};
    const auto path = MapPath();
    if (!VskFixture::WriteFile(path, VskFixture::Write(spec).bytes))
        return 0;
    return VSK_Open(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const VSK_MapHandle map = OpenMap(in);
    const int slot = in.ConsumeIntegralInRange(0, 9);
    SetDHMMapSlot(slot, map);

    for (int i = in.ConsumeIntegralInRange(0, 8); i > 0; --i) {
        const Coord point = Point(in);
        GetDHMHeight(point);
        GetDHMPixelHeight(point);
    }

    DHM_Path path;
    path.SetFlags(in.ConsumeIntegral<uint8_t>() & 31);
    for (int i = in.ConsumeIntegralInRange(0, 6); i > 0; --i)
        path.AddPoint(Point(in));
    for (const DHM_Point& p : path.Points())
        Check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.distance));
    DHM_PathWalker walker;
    walker.Start(path, in.ConsumeIntegralInRange(0, 600), 0);
    for (int steps = 0; !walker.AtEnd() && steps < 4000; ++steps) {
        const Coord& out = walker.Output();
        Check(std::isfinite(out.x) && std::isfinite(out.y) &&
              std::isfinite(walker.CurrentDistance()));
        GetDHMHeight(out);
        walker.Step();
    }
    for (int i = 0; i < 4; ++i) {
        const double distance = Value(in, 1000);
        Coord at{};
        if (!path.PointAtDistance(distance, at))
            continue;
        GetDHMHeight(at);
        if (std::isfinite(distance))
            Check(std::isfinite(at.x) && std::isfinite(at.y));
    }

    SetDHMMapSlot(slot, 0);
    if (map)
        VSK_Close(map);
    return 0;
}
