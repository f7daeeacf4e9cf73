// The page cache's pinning and eviction, on a cache of its own so that the tables of other tests
// do not disturb the order.

#include "tables/QDBCache.h"

#include <gtest/gtest.h>

using QDB::Cache;
using QDB::QDBFile;

namespace {
// Stand-ins for file objects: the cache only compares their addresses.
const QDBFile* const FileA = reinterpret_cast<const QDBFile*>(0x1000);
const QDBFile* const FileB = reinterpret_cast<const QDBFile*>(0x2000);

std::vector<uint8_t> Page(uint8_t fill) {
    return std::vector<uint8_t>(100, fill);
}
} // namespace

TEST(QdbCache, EvictsLeastRecentlyUsedAndKeepsPinnedPages) {
    Cache cache(350); // three pages fit
    const uint8_t* p1 = cache.Insert(FileA, 1, Page(1));
    const uint8_t* p2 = cache.Insert(FileA, 2, Page(2));
    const uint8_t* p3 = cache.Insert(FileA, 3, Page(3));
    EXPECT_EQ(p1[0], 1);
    cache.Release(p2);
    cache.Release(p3);
    // Page 1 stays pinned; page 2 is the least recently used unpinned one.
    const uint8_t* p4 = cache.Insert(FileA, 4, Page(4));
    cache.Release(p4);
    EXPECT_EQ(cache.Lookup(FileA, 2), nullptr);
    EXPECT_EQ(cache.Lookup(FileA, 1), p1);
    cache.Release(p1);
    cache.Release(p1); // pinned twice, released twice

    // A hit makes page 3 the most recently used, so page 4 goes next, then page 1.
    EXPECT_EQ(cache.Lookup(FileA, 3), p3);
    cache.Release(p3);
    cache.Release(cache.Insert(FileA, 5, Page(5)));
    EXPECT_EQ(cache.Lookup(FileA, 4), nullptr);
    EXPECT_EQ(cache.EntryCount(), 3u);

    // Files are told apart by object, not by offset.
    EXPECT_EQ(cache.Lookup(FileB, 3), nullptr);
}

TEST(QdbCache, GrowsBeyondItsBudgetWhilePagesArePinned) {
    Cache cache(150);
    std::vector<const uint8_t*> pinned;
    for (uint32_t i = 1; i <= 5; ++i)
        pinned.push_back(cache.Insert(FileA, i, Page(uint8_t(i))));
    EXPECT_EQ(cache.EntryCount(), 5u);
    for (const uint8_t* p : pinned)
        cache.Release(p);
    // The next insert frees unpinned pages until the budget is positive again.
    cache.Release(cache.Insert(FileA, 6, Page(6)));
    EXPECT_EQ(cache.EntryCount(), 1u);
    EXPECT_NE(cache.Lookup(FileA, 6), nullptr);
}

TEST(QdbCache, ReleaseOfUnknownDataAndRemovingAFile) {
    Cache cache(1000);
    const uint8_t* a = cache.Insert(FileA, 1, Page(1));
    cache.Insert(FileB, 1, Page(2)); // stays pinned
    const uint8_t other[4] = {};
    cache.Release(other); // not cached: no effect
    cache.Release(nullptr);
    cache.Release(a);
    cache.Release(a); // not pinned any more: no effect

    // Two entries of one page, as two threads missing it at once make; both are found by their
    // own data and both leave with their file.
    const uint8_t* again = cache.Insert(FileA, 1, Page(1));
    EXPECT_NE(again, a);
    cache.Release(again);
    cache.RemoveFile(FileB); // pinned or not
    EXPECT_EQ(cache.Lookup(FileB, 1), nullptr);
    EXPECT_EQ(cache.EntryCount(), 2u);
    cache.RemoveFile(FileA);
    EXPECT_EQ(cache.EntryCount(), 0u);
    EXPECT_EQ(cache.Lookup(FileA, 1), nullptr);
}
