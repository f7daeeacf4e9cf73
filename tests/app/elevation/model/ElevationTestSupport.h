#pragma once
// Helpers of the elevation tests: height maps written as fixtures and put into slots (all slots
// are emptied around each test), and numbers from outside programs (PROJ's cs2cs).

#include "elevation/model/DHM.h"

#include "BmpFiles.h"
#include "VskFixture.h"

#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ElevationTest {

constexpr double kCell = 40;

// A height map on the 40 m grid whose top left pixel lies on the grid point (north, east):
// form C, 16-bit, georeference type 1, its zone given by the easting's prefix.
struct Grid {
    double north = 0;
    double east = 0;
    int width = 2;
    int height = 2;
    std::function<int(int x, int y)> value;

    VskFixture::MapSpec Spec() const {
        VskFixture::MapSpec spec;
        spec.form = VskFixture::Form::C;
        spec.tileWidth = 16;
        spec.tileHeight = 8;
        spec.image.width = width;
        spec.image.height = height;
        spec.image.bitCount = 16;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                spec.image.pixels.push_back(uint16_t(int16_t(value(x, y))));
        spec.georefType = 1;
        spec.georef = {east, east + width * kCell, north, north - height * kCell};
        return spec;
    }
};

// Empties every slot before and after each test and closes the maps it opened.
class SlotTest : public testing::Test {
protected:
    SlotTest() { EmptySlots(); }
    ~SlotTest() override {
        EmptySlots();
        for (const VSK_MapHandle map : maps_)
            VSK_Close(map);
    }
    static void EmptySlots() {
        for (int i = 0; i < 10; ++i)
            SetDHMMapSlot(i, 0);
    }
    VSK_MapHandle Open(const Grid& grid) {
        const auto path = dir_.Path() / ("grid" + std::to_string(maps_.size()) + ".vsk");
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(grid.Spec()).bytes));
        const VSK_MapHandle map = VSK_Open(path.c_str());
        EXPECT_NE(map, 0u);
        maps_.push_back(map);
        return map;
    }
    // Closes a map opened elsewhere with the test's own.
    void Adopt(VSK_MapHandle map) { maps_.push_back(map); }
    const std::filesystem::path& Dir() const { return dir_.Path(); }

private:
    TestSupport::TempDir dir_;
    std::vector<VSK_MapHandle> maps_;
};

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

} // namespace ElevationTest
