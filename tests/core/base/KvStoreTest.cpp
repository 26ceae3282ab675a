/*
 * Checks the in-memory key-value store: a missing key reads as nullopt, a second put replaces the
 * first, and writing changes the revision.
 */
#include "core/base/KvStore.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(KvStore, MemoryStoresReplacesAndMovesItsRevision) {
    MemoryKv kv;
    EXPECT_EQ(kv.getString("a"), std::nullopt);
    const auto before = kv.revision();
    ASSERT_TRUE(before);
    kv.putString("a", "1");
    kv.putString("a", "2");
    EXPECT_EQ(kv.getString("a"), "2");
    EXPECT_EQ(kv.getString("b"), std::nullopt);
    EXPECT_NE(kv.revision(), before);
}
