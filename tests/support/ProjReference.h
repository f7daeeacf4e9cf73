#pragma once
// Reference numbers from PROJ's cs2cs, an outside program: Gauss-Krueger coordinates of
// geographic Bessel points, for checking the engine's conversions.

#include "BmpFiles.h"

#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The words of each line a command prints, as numbers.
inline std::vector<std::vector<double>> NumberLines(const std::string& text) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<double> numbers;
        for (std::string w; words >> w;)
            if (const auto v = Platform::ParseDouble(w))
                numbers.push_back(*v);
        lines.push_back(numbers);
    }
    return lines;
}

// Gauss-Krueger (easting, northing) of geographic Bessel points in a zone, by PROJ.
inline std::vector<std::pair<double, double>>
Cs2csGaussKrueger(const std::filesystem::path& dir, int zone,
                  const std::vector<std::pair<double, double>>& lonLat) {
    const auto input = dir / "cs2cs-input.txt";
    {
        std::ofstream out(input);
        for (const auto& [lon, lat] : lonLat)
            out << Platform::FormatFixed(lon, 12) << ' ' << Platform::FormatFixed(lat, 12) << '\n';
    }
    const auto text = TestSupport::RunCommand(
        "cs2cs -f %.6f +proj=longlat +ellps=bessel +to +proj=tmerc +ellps=bessel +k=1 +lat_0=0 "
        "+lon_0=" +
        std::to_string(3 * zone) + " +x_0=" + std::to_string(zone * 1000000 + 500000) +
        " +y_0=0 < '" + input.string() + "'");
    std::vector<std::pair<double, double>> result;
    if (!text) {
        ADD_FAILURE() << "cs2cs failed";
        return result;
    }
    for (const auto& numbers : NumberLines(*text))
        if (numbers.size() >= 2)
            result.emplace_back(numbers[0], numbers[1]);
    EXPECT_EQ(result.size(), lonLat.size());
    return result;
}

} // namespace TestSupport
