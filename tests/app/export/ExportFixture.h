#pragma once
// A cut map for the export tests: 400 x 300 pixels of 10 m in Gauss-Krueger zone 3, its top left
// corner at easting 3500000, northing 5500000.

#include "BmpFiles.h"
#include "VskFixture.h"

#include "engine/vaskview32.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ExportTest {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr double kLeft = 3500000;
constexpr double kTop = 5500000;
constexpr double kMetres = 10;

inline void WriteCutMap(const std::filesystem::path& path) {
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 3);
    spec.georefType = 1;
    spec.georef = {kLeft, kLeft + kWidth * kMetres, kTop, kTop - kHeight * kMetres};
    ASSERT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
}

// The Gauss-Krueger point (x the northing) of a pixel position of the cut map.
inline Coord Ground(double x, double y) {
    return Coord{VSK_KIND_GK, 0, kTop - y * kMetres, kLeft + x * kMetres};
}

} // namespace ExportTest
