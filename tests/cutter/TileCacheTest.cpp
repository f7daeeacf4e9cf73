// The cutter's tile cache: released tiles stay within the budget, newest kept, at least three
// times the newest tile, and a tile held past its reader's end is freed at its release.

#include "CutterTestSupport.h"

#include "cutter/CutTileCache.h"

#include <gtest/gtest.h>

using namespace CutterTest;
using VaskCut::CutTileCache;
using VaskCut::GraphicReader_VSK;
using VaskCut::TileHandle;

namespace {

std::unique_ptr<GraphicReader_VSK> OpenRaw(const TestSupport::TempDir& dir) {
    // 8-bit tiles of 32 x 16: 512 bytes each, 25 of them.
    return GraphicReader_VSK::Open(
        EngineTest::Save(dir, VskFixture::Write(Spec(Form::C, Coding::Raw)).bytes));
}

} // namespace

TEST(CutTileCache, ReleasedTilesStayWithinTheBudgetNewestFirst) {
    TestSupport::TempDir dir;
    const auto reader = OpenRaw(dir);
    ASSERT_TRUE(reader);
    {
        CutTileCache cache(3 * 512, 0);
        for (uint32_t c = 0; c < 5; ++c)
            for (uint32_t r = 0; r < 5; ++r)
                ASSERT_TRUE(cache.Get(*reader, c, r, false)->valid);
        EXPECT_EQ(cache.UnusedCount(), 3u);
        EXPECT_EQ(cache.UnusedBytes(), 3u * 512);
        // The newest stay: asking for them again finds the same entries.
        const auto* newest = cache.Get(*reader, 4, 4, false);
        EXPECT_EQ(cache.Get(*reader, 4, 4, false), newest);
        EXPECT_EQ(cache.UnusedCount(), 3u);

        // Held tiles take from the budget of the released ones.
        TileHandle a(cache), b(cache);
        a.Acquire(*reader, 0, 0);
        b.Acquire(*reader, 1, 0);
        EXPECT_EQ(cache.HeldBytes(), 2u * 512);
        b.Reset();
        EXPECT_EQ(cache.HeldBytes(), 512u);
        EXPECT_LE(cache.UnusedBytes(), 3u * 512);
        // Asking the handle for the tile it holds keeps it.
        EXPECT_EQ(&a.Acquire(*reader, 0, 0), &a.Acquire(*reader, 0, 0));
        cache.Purge(reader.get());
    }
}

// However small the budget, released tiles stay up to three times the size of the newest one.
TEST(CutTileCache, ASmallBudgetStillKeepsThreeTimesTheNewestTile) {
    TestSupport::TempDir dir;
    const auto small = OpenRaw(dir);
    const auto large = GraphicReader_VSK::Open(EngineTest::Save(
        dir, VskFixture::Write(Spec(Form::C, Coding::Raw, 24)).bytes, "large.vsk"));
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    for (uint64_t budget : {0, 512}) {
        SCOPED_TRACE(budget);
        CutTileCache cache(budget, 0);
        for (uint32_t c = 0; c < 5; ++c)
            ASSERT_TRUE(cache.Get(*small, c, 0, false)->valid);
        EXPECT_EQ(cache.UnusedCount(), 3u);
        EXPECT_EQ(cache.UnusedBytes(), 3u * 512);
        // A newest tile of 1536 bytes lets the three small ones stay beside it.
        ASSERT_TRUE(cache.Get(*large, 0, 0, false)->valid);
        EXPECT_EQ(cache.UnusedCount(), 4u);
        EXPECT_EQ(cache.UnusedBytes(), 1536u + 3u * 512);
        cache.Purge(small.get());
        cache.Purge(large.get());
    }
}

TEST(CutTileCache, TileHeldPastItsReaderIsFreedAtRelease) {
    TestSupport::TempDir dir;
    auto& cache = CutTileCache::Instance();
    const uint64_t heldBefore = cache.HeldBytes();
    TileHandle handle(cache);
    {
        auto reader = OpenRaw(dir);
        ASSERT_TRUE(reader);
        cache.Get(*reader, 2, 2, false);
        const auto& entry = handle.Acquire(*reader, 1, 1);
        EXPECT_TRUE(entry.valid);
        EXPECT_EQ(entry.buffer.size(), 512u);
        EXPECT_EQ(cache.HeldBytes(), heldBefore + 512);
    } // the reader closes while its tile is held
    handle.Reset();
    EXPECT_EQ(cache.HeldBytes(), heldBefore);
    // A new reader (perhaps at the same address) reads its own tiles.
    const auto again = OpenRaw(dir);
    EXPECT_TRUE(cache.Get(*again, 1, 1, false)->valid);
}
