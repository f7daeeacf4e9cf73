#include "TileCache.h"
#include "EngineTestSupport.h"
#include "MapHandle.h"
#include "RasterSource.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Engine::TileCache;

namespace {

// A source of tiles of a chosen size whose bytes name their column and row.
class CountingSource : public Engine::RasterSource {
public:
    explicit CountingSource(uint32_t tileBytes) { tileBytes_ = tileBytes; }
    void ReadTile(int column, int row, uint8_t* tile) override {
        ++reads;
        tile[0] = uint8_t(column);
        tile[tileBytes_ - 1] = uint8_t(row);
    }
    int reads = 0;
};

constexpr uint64_t kBudget = 0x2000000;
constexpr uint32_t k64K = 0x10000;

} // namespace

TEST(TileCache, HitsReturnTheHeldTileWithoutReadingAgain) {
    TileCache cache(kBudget);
    CountingSource source(k64K);
    EXPECT_EQ(cache.FindTile(&source, 3, 4), nullptr);
    const uint8_t* tile = cache.GetTile(source, 3, 4);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile[0], 3);
    EXPECT_EQ(tile[k64K - 1], 4);
    EXPECT_EQ(cache.GetTile(source, 3, 4), tile);
    EXPECT_EQ(cache.FindTile(&source, 3, 4), tile);
    EXPECT_EQ(source.reads, 1);
}

// 32 MiB hold 512 tiles of 64 KiB; loading another keeps the 511 most recently used beside it.
TEST(TileCache, EvictsLeastRecentlyUsedBeyondTheBudget) {
    TileCache cache(kBudget);
    CountingSource source(k64K);
    for (int i = 0; i < 512; ++i)
        cache.GetTile(source, i, 0);
    EXPECT_EQ(cache.EntryCount(), 512u);
    EXPECT_EQ(cache.HeldBytes(), kBudget);

    cache.FindTile(&source, 0, 0); // tile 0 becomes the most recently used; tile 1 the least
    cache.GetTile(source, 512, 0);
    EXPECT_EQ(cache.EntryCount(), 512u);
    EXPECT_EQ(cache.FindTile(&source, 1, 0), nullptr);
    EXPECT_NE(cache.FindTile(&source, 0, 0), nullptr);
    EXPECT_NE(cache.FindTile(&source, 2, 0), nullptr);

    // Larger tiles of another source push out as many small ones as they need.
    CountingSource large(4 * k64K);
    cache.GetTile(large, 0, 0);
    EXPECT_EQ(cache.EntryCount(), 512u - 4u + 1u);
    EXPECT_LE(cache.HeldBytes(), kBudget);
}

TEST(TileCache, TileLargerThanTheBudgetEmptiesTheCacheAndStillLoads) {
    TileCache cache(4 * k64K);
    CountingSource small(k64K);
    CountingSource huge(8 * k64K);
    cache.GetTile(small, 0, 0);
    cache.GetTile(small, 1, 0);
    EXPECT_NE(cache.GetTile(huge, 0, 0), nullptr);
    EXPECT_EQ(cache.EntryCount(), 1u);
    EXPECT_EQ(cache.FindTile(&small, 0, 0), nullptr);
}

TEST(TileCache, PurgeDropsOnlyThatSourcesTiles) {
    TileCache cache(kBudget);
    CountingSource a(k64K), b(k64K);
    for (int i = 0; i < 3; ++i) {
        cache.GetTile(a, i, 0);
        cache.GetTile(b, i, 0);
    }
    cache.PurgeSource(&a);
    EXPECT_EQ(cache.EntryCount(), 3u);
    EXPECT_EQ(cache.HeldBytes(), 3u * k64K);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.FindTile(&a, i, 0), nullptr);
        EXPECT_NE(cache.FindTile(&b, i, 0), nullptr);
    }
}

// Finding the held tiles of a range at once gives them row by row and leaves the same order of use
// as finding each tile of the range, whether the range has fewer tiles than the cache holds (each
// looked up) or more (the held tiles gone through): tiles then leave in the same order.
TEST(TileCache, FindingARangeAtOnceIsFindingEachTile) {
    CountingSource a(k64K), b(k64K), other(k64K);
    const std::pair<int, int> loaded[] = {{2, 1}, {0, 0}, {5, 5}, {1, 1}, {3, 0}};
    const auto fill = [&](TileCache& cache) {
        for (const auto& [c, r] : loaded) {
            cache.GetTile(a, c, r);
            cache.GetTile(b, r, c);
        }
    };
    const struct {
        int firstColumn, firstRow, lastColumn, lastRow;
        std::vector<std::pair<int, int>> held;
    } cases[] = {
        {0, 0, 1, 1, {{0, 0}, {1, 1}}},                         // 4 tiles: looked up
        {0, 0, 9, 9, {{0, 0}, {3, 0}, {1, 1}, {2, 1}, {5, 5}}}, // 100 tiles: gone through
        {1, 0, 3, 5, {{3, 0}, {1, 1}, {2, 1}}},                 // 18 tiles: gone through
        {6, 6, 9, 9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstColumn << "," << c.firstRow << " to "
                                        << c.lastColumn << "," << c.lastRow);
        // Which tiles of a are held after `pushed` new tiles pushed the least recently used out.
        const auto heldAfter = [&](bool atOnce, int pushed) {
            TileCache cache(10 * k64K);
            fill(cache);
            if (atOnce) {
                std::vector<std::pair<int, int>> found;
                for (const auto& [column, row, bytes] :
                     cache.FindTiles(&a, c.firstColumn, c.firstRow, c.lastColumn, c.lastRow)) {
                    found.emplace_back(column, row);
                    EXPECT_EQ(bytes[0], column);
                    EXPECT_EQ(bytes[k64K - 1], row);
                }
                EXPECT_EQ(found, c.held);
            } else {
                for (int r = c.firstRow; r <= c.lastRow; ++r)
                    for (int col = c.firstColumn; col <= c.lastColumn; ++col)
                        cache.FindTile(&a, col, r);
            }
            for (int i = 0; i < pushed; ++i)
                cache.GetTile(other, i, 0);
            std::vector<bool> held;
            for (const auto& [column, row] : loaded)
                held.push_back(cache.FindTile(&a, column, row) != nullptr);
            return held;
        };
        for (int pushed = 1; pushed <= 10; ++pushed)
            EXPECT_EQ(heldAfter(true, pushed), heldAfter(false, pushed)) << pushed << " pushed";
    }
}

// The process cache forgets a map's tiles when its last handle closes; other maps keep theirs.
TEST(TileCache, ClosingAMapDropsItsTiles) {
    using namespace EngineTest;
    TestSupport::TempDir dir;
    const auto bytes =
        VskFixture::Write(Spec(VskFixture::Form::C, VskFixture::Coding::RunLength, 8)).bytes;
    OpenMap kept(Save(dir, bytes, "kept.vsk"));
    const VSK_MapHandle closed = VSK_Open(Save(dir, bytes, "closed.vsk").c_str());
    ASSERT_TRUE(kept);
    ASSERT_NE(closed, 0u);
    const VSK_MapHandle copy = VSK_Duplicate(closed);
    ASSERT_NE(copy, 0u);
    const Engine::RasterSource* keptSource = Engine::MapHandle::Find(*kept)->source.get();

    auto& cache = TileCache::Process();
    ReadPixel(*kept, 0, 0, false);
    ReadPixel(closed, 0, 0, false);
    ReadPixel(closed, 40, 20, false);
    const size_t before = cache.EntryCount();

    VSK_Close(closed); // the copy still holds the source
    EXPECT_EQ(cache.EntryCount(), before);
    VSK_Close(copy);
    EXPECT_EQ(cache.EntryCount(), before - 2);
    EXPECT_NE(cache.FindTile(keptSource, 0, 0), nullptr);
}
