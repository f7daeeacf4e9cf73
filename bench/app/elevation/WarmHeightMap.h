#pragma once
// Height maps for the benchmarks: size x size pixels of 16-bit heights on the 40 m grid of zone
// 3 with the top left pixel at (north, east), written as a file; opened through the engine with
// every tile read once, so that heights come from a warm tile cache.

#include "elevation/model/DHM.h"

#include "VskFixture.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

inline void WriteHeightMap(const std::filesystem::path& file, int size, double north, double east) {
    VskFixture::MapSpec spec;
    spec.form = VskFixture::Form::C;
    spec.coding = VskFixture::Coding::Bzip2;
    spec.tileWidth = 256;
    spec.tileHeight = 256;
    spec.image = VskFixture::MakeImage(size, size, 16);
    spec.georefType = 1;
    spec.georef = {east, east + size * 40.0, north, north - size * 40.0};
    VskFixture::WriteFile(file, VskFixture::Write(spec).bytes);
}

// Reads one pixel of every tile of an open height map.
inline void WarmTiles(VSK_MapHandle map, int size) {
    for (int y = 0; y < size; y += 128)
        for (int x = 0; x < size; x += 128) {
            const Coord pixel{VSK_KIND_MAPPIXEL, map, double(x), double(y)};
            BYTE bytes[4];
            VSK_GetDataBytes(map, &pixel, bytes, FALSE);
        }
}

// A warm height map in slot 3 of the elevation model.
inline VSK_MapHandle WarmHeightMap(int size, double north, double east) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("talvora-bench-heights-" + std::to_string(getpid()) + ".vsk");
    WriteHeightMap(file, size, north, east);
    const VSK_MapHandle map = VSK_Open(file.c_str());
    std::filesystem::remove(file);
    SetDHMMapSlot(3, map);
    WarmTiles(map, size);
    return map;
}

// 1024 random Gauss-Krueger points of zone 3 inside a height map of that size and corner, kept
// a cell away from its edges.
inline std::vector<Coord> PointsInHeightMap(int size, double north, double east) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> offset(40, (size - 2) * 40.0);
    std::vector<Coord> list;
    for (int i = 0; i < 1024; ++i)
        list.push_back({VSK_KIND_GK, 3, north - offset(rng), east + offset(rng)});
    return list;
}
