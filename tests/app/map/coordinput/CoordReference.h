#pragma once
// Reference values of the coordinate tests from PROJ's cct (data/coordinput-reference.sh): a
// Gauss-Krueger point of zone 3 in the six systems of the coordinate-input page.

#include "BmpFiles.h"
#include "ProjReference.h"

#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace CoordTest {

// x and y of the point in each system, in the order of the page's system buttons: easting and
// northing, or longitude and latitude.
using SixSystems = std::array<std::pair<double, double>, 6>;

inline std::vector<SixSystems> Reference(const std::vector<std::pair<double, double>>& gkPoints) {
    const TestSupport::TempDir dir;
    const auto input = dir.Path() / "points.txt";
    {
        std::ofstream out(input);
        for (const auto& [east, north] : gkPoints)
            out << Platform::FormatFixed(east, 4) << ' ' << Platform::FormatFixed(north, 4) << '\n';
    }
    const auto text = TestSupport::RunCommand(std::string("bash '") + TALVORA_SOURCE_DIR +
                                              "/tests/app/map/coordinput/data/"
                                              "coordinput-reference.sh' < '" +
                                              input.string() + "'");
    std::vector<SixSystems> result;
    if (!text) {
        ADD_FAILURE() << "cct failed";
        return result;
    }
    for (const auto& numbers : TestSupport::NumberLines(*text)) {
        if (numbers.size() < 12)
            continue;
        SixSystems systems;
        for (size_t i = 0; i < 6; ++i)
            systems[i] = {numbers[2 * i], numbers[2 * i + 1]};
        result.push_back(systems);
    }
    EXPECT_EQ(result.size(), gkPoints.size());
    return result;
}

} // namespace CoordTest
