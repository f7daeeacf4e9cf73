// The pieces of the handheld export that work without the program: the merged point ranges, the
// estimate's text and the frame without a map, the overlay's name beside the cut map, and the
// tile rectangle of an area.

#include "export/ExportPDAFrame.h"
#include "export/RangeList.h"
#include "export/SaveOverlay.h"

#include "map/areaselection/Area.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

using Ranges = std::map<unsigned long, unsigned long>;
using Insertions = std::vector<std::pair<unsigned long, unsigned long>>;

} // namespace

TEST(RangeList, RangesThatOverlapOrTouchMerge) {
    constexpr unsigned long kMax = ULONG_MAX;
    const struct {
        Insertions inserted;
        Ranges expected;
    } cases[] = {
        {{{5, 7}}, {{5, 7}}},
        {{{5, 7}, {8, 9}}, {{5, 9}}},           // touching after
        {{{5, 7}, {3, 4}}, {{3, 7}}},           // touching before
        {{{5, 7}, {1, 3}}, {{1, 3}, {5, 7}}},   // a gap of one index stays
        {{{1, 3}, {5, 7}, {4, 4}}, {{1, 7}}},   // filling the gap joins three
        {{{1, 10}, {3, 4}}, {{1, 10}}},         // inside another
        {{{2, 5}, {8, 9}, {0, 12}}, {{0, 12}}}, // covering several
        {{{3, 2}}, {}},                         // from above to
        {{{kMax, kMax}, {0, 0}}, {{0, 0}, {kMax, kMax}}},
        {{{kMax - 1, kMax}, {0, kMax - 2}}, {{0, kMax}}},
        // The limiter's order: each new range extends the last one or starts a new one.
        {{{0, 0}, {0, 1}, {1, 2}, {4, 5}, {5, 5}}, {{0, 2}, {4, 5}}},
    };
    for (const auto& c : cases) {
        RangeList_ULong list;
        for (const auto& [from, to] : c.inserted)
            list.Insert(from, to);
        EXPECT_EQ(list.Ranges(), c.expected) << "case " << (&c - cases);
        // Taken out lowest first, until none is left.
        unsigned long from = 0, to = 0;
        for (const auto& [first, last] : c.expected) {
            ASSERT_TRUE(list.TakeFirst(from, to));
            EXPECT_EQ(std::make_pair(from, to), std::make_pair(first, last));
        }
        EXPECT_FALSE(list.TakeFirst(from, to));
    }
}

TEST(ExportEstimate, TenthsOfAMegabyteWithADecimalComma) {
    const struct {
        long long bytes;
        const char* text;
    } cases[] = {
        {12345678, "12,3 MB"},
        {1234567, "1,2 MB"},
        {50000, "0,1 MB"},
        {0, "0,0 MB"},
        {1, "0,1 MB"},
        {999999, "0,9 MB"},
        {1000000, "1,0 MB"},
        {7000000000LL, "7000,0 MB"},
        // Past what 16 bits of tenths held.
        {6600000000LL, "6600,0 MB"},
        {LLONG_MAX, "9223372036854,7 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportPDA::EstimateText(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(ExportEstimate, WithoutAMapTheFrameShowsNothingToSave) {
    AreaSelection::Area area;
    TExportPDAFrame frame(nullptr, area, nullptr);
    frame.UpdateEstimate();
    EXPECT_EQ(frame.EstimatedSize(), 0);
    EXPECT_EQ(frame.textSize->text().toStdString(), "0,0 MB");
    EXPECT_FALSE(frame.DoCut->isEnabled());
    EXPECT_FALSE(frame.titleSize->isEnabled());
}

TEST(ExportOverlayName, OnlyTheFileNamesDotCounts) {
    const struct {
        const char* map;
        const char* overlay; // null: none
    } cases[] = {
        {"/data/karte.vsk", "/data/karte.ovl"},
        {"/data/my.maps/karte", "/data/my.maps/karte.ovl"}, // a dotted folder
        {"/data/karte", "/data/karte.ovl"},                 // no extension
        {"karte", "karte.ovl"},
        {"/data/a.b.vsk", "/data/a.b.ovl"},
        {"/data/x.ovl", nullptr}, // the map itself
        {"C:\\Daten\\my.maps\\karte", "C:\\Daten\\my.maps\\karte.ovl"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> overlay = ExportPDA::OverlayPathOf(c.map);
        if (c.overlay)
            EXPECT_EQ(overlay, std::optional<std::string>(c.overlay)) << c.map;
        else
            EXPECT_FALSE(overlay) << c.map;
    }
}

TEST(ExportTiles, TheTilesTheAreaTouches) {
    constexpr LONG kLargest = std::numeric_limits<LONG>::max();
    const struct {
        double minX, minY, maxX, maxY;
        LONG left, top, right, bottom;
    } cases[] = {
        {10, 20, 300, 270, 0, 0, 2, 3},
        {0, 0, 256, 128, 0, 0, 1, 1},                  // ends on tile edges
        {256, 128, 256.5, 128.5, 1, 1, 2, 2},          // begins on them
        {-300, -10, 100, 50, -1, -1, 1, 1},            // reaching past the map's left and top
        {700, 300, 700, 300, 2, 2, 3, 3},              // a single point
        {1e12, 0, 2e12, 10, kLargest, 0, kLargest, 1}, // beyond any map
    };
    for (const auto& c : cases) {
        CoordRect box{VSK_KIND_MAPPIXEL, 0, c.minX, c.maxX, c.minY, c.maxY};
        const std::optional<RECT> tiles = ExportPDA::TileRectOf(box, 256, 128);
        ASSERT_TRUE(tiles) << c.minX;
        EXPECT_EQ(tiles->left, c.left) << c.minX;
        EXPECT_EQ(tiles->top, c.top) << c.minX;
        EXPECT_EQ(tiles->right, c.right) << c.minX;
        EXPECT_EQ(tiles->bottom, c.bottom) << c.minX;
    }
    EXPECT_FALSE(ExportPDA::TileRectOf(CoordRect{}, 256, 128));
    EXPECT_FALSE(ExportPDA::TileRectOf(CoordRect{VSK_KIND_MAPPIXEL, 0, 0, 1, 0, 1}, 0, 128));
}
