#pragma once
// A height map for the elevation benchmarks: size x size pixels of 16-bit heights on the 40 m
// grid of zone 3 with its top left pixel at (north, east), opened through the engine, put into
// slot 3 and with every tile read once, so that heights come from a warm tile cache.

#include "elevation/model/DHM.h"

#include "VskFixture.h"

#include <unistd.h>

#include <filesystem>
#include <string>

inline VSK_MapHandle WarmHeightMap(int size, double north, double east) {
    VskFixture::MapSpec spec;
    spec.form = VskFixture::Form::C;
    spec.coding = VskFixture::Coding::Bzip2;
    spec.tileWidth = 256;
    spec.tileHeight = 256;
    spec.image = VskFixture::MakeImage(size, size, 16);
    spec.georefType = 1;
    spec.georef = {east, east + size * 40.0, north, north - size * 40.0};
    const auto file = std::filesystem::temp_directory_path() /
                      ("talvora-bench-heights-" + std::to_string(getpid()) + ".vsk");
    VskFixture::WriteFile(file, VskFixture::Write(spec).bytes);
    const VSK_MapHandle map = VSK_Open(file.c_str());
    std::filesystem::remove(file);
    SetDHMMapSlot(3, map);
    for (int y = 0; y < size; y += 128)
        for (int x = 0; x < size; x += 128) {
            const Coord pixel{VSK_KIND_MAPPIXEL, map, double(x), double(y)};
            BYTE bytes[4];
            VSK_GetDataBytes(map, &pixel, bytes, FALSE);
        }
    return map;
}
