/*
 * Checks the lookup from an id to its index in a list of pairs. A listed id is found at its index,
 * an absent one gives npos, and a repeated id resolves to its first or last index as the
 * constructor is told.
 */
#include "core/sources/sync/IdPositions.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Pairs = std::vector<std::pair<std::string, int64_t>>;

Pairs numbered(size_t n) {
    Pairs pairs;
    for (size_t i = 0; i < n; ++i)
        pairs.emplace_back("1:vod:" + std::to_string(i), 0);
    return pairs;
}

TEST(IdPositions, FindsEveryListedIdAndNoOther) {
    // Zero covers the empty list; the other sizes include both sides of 8 and one past 65536.
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 1000u, 65537u}) {
        const Pairs pairs = numbered(n);
        const IdPositions positions(pairs, IdPositions::Repeated::first);
        EXPECT_TRUE(positions.unique());
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(positions.find(pairs[i].first), i) << n;
        EXPECT_EQ(positions.find("1:vod:" + std::to_string(n)), IdPositions::npos) << n;
        EXPECT_EQ(positions.find(""), IdPositions::npos) << n;
        EXPECT_EQ(positions.find("1:vod:"), IdPositions::npos) << n;
    }
}

TEST(IdPositions, AnIdListedTwiceKeepsTheChosenPosition) {
    // "a" stands at 0, 2 and 4, so first gives 0 and last gives 4. The empty id at 3 is an
    // ordinary key.
    const Pairs pairs{{"a", 1}, {"b", 2}, {"a", 3}, {"", 4}, {"a", 5}};
    const IdPositions first(pairs, IdPositions::Repeated::first);
    const IdPositions last(pairs, IdPositions::Repeated::last);
    EXPECT_FALSE(first.unique());
    EXPECT_FALSE(last.unique());
    EXPECT_EQ(first.find("a"), 0u);
    EXPECT_EQ(last.find("a"), 4u);
    EXPECT_EQ(first.find("b"), 1u);
    EXPECT_EQ(last.find(""), 3u);
}

} // namespace
} // namespace ondrel
