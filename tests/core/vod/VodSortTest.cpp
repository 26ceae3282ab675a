/*
 * Checks that the listed sort modes survive the trip to their stored text and back.
 */
#include "core/vod/VodSort.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(VodSortTest, RawTextsReadBack) {
    for (VodSort sort :
         {VodSort::standard, VodSort::newest, VodSort::az, VodSort::za, VodSort::year, VodSort::rate})
        EXPECT_EQ(vodSortFromRaw(raw(sort)), sort) << raw(sort);
    // Pinned as literals, since a text changed in both directions would still pass the loop.
    EXPECT_STREQ(raw(VodSort::standard), "std");
    EXPECT_STREQ(raw(VodSort::newest), "new");
    for (const char* other : {"", "STD", "std ", "alpha", "Z-A"})
        EXPECT_FALSE(vodSortFromRaw(other)) << '"' << other << '"';
}

} // namespace
} // namespace ondrel
