#pragma once
// Helpers of the elevation tests: height maps written as fixtures and put into slots (all slots
// are emptied around each test); numbers from PROJ's cs2cs come from ProjReference.h.

#include "elevation/model/DHM.h"

#include "BmpFiles.h"
#include "ProjReference.h"
#include "VskFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

using TestSupport::Cs2csGaussKrueger;
using TestSupport::NumberLines;

} // namespace ElevationTest
