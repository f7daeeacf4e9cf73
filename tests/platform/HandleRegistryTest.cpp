/*
 * Checks that a registry gives each added pointer a nonzero id of its own, finds the pointer by
 * that id until it is removed, and answers null for 0 and unknown ids.
 */
#include "platform/HandleRegistry.h"

#include <gtest/gtest.h>

TEST(HandleRegistry, IdsNameLiveObjectsOnly) {
    Platform::HandleRegistry<int> registry;
    int a = 1, b = 2;
    const uint32_t ia = registry.Add(&a);
    const uint32_t ib = registry.Add(&b);
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(registry.Find(ia), &a);
    EXPECT_EQ(registry.Find(0), nullptr);
    EXPECT_EQ(registry.Find(12345), nullptr);
    EXPECT_TRUE(registry.Remove(ia));
    EXPECT_FALSE(registry.Remove(ia));
    EXPECT_EQ(registry.Find(ia), nullptr);
    EXPECT_NE(registry.Add(&a), ia) << "a removed id is not handed out again at once";
}
