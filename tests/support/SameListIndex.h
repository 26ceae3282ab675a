/*
 * Checks with GoogleTest that two separately built list indexes hold the same content. The index
 * check compares the identifying values, passes both group tables to the group check, then
 * compares the live layers when there are any. Differences in single fields are reported and the
 * comparison goes on; a mismatch that would make later accesses invalid ends the function it
 * occurs in.
 */
#pragma once

#include "core/lists/index/ListIndex.h"

#include <gtest/gtest.h>

namespace ondrel::test {

// Every group of two tables, field by field, in each section's order.
inline void expectSameGroups(const GroupTable& a, const GroupTable& b) {
    EXPECT_EQ(a.badgesHidden(), b.badgesHidden());
    EXPECT_EQ(a.hintsVersion(), b.hintsVersion());
    EXPECT_EQ(a.count(), b.count());
    for (int section = 0; section < 3; ++section) {
        const auto& x = a.groups(section);
        const auto& y = b.groups(section);
        // Fatal, because the loop below indexes y with positions from x.
        ASSERT_EQ(x.size(), y.size()) << "section " << section;
        for (size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(x[i]->raw);
            EXPECT_TRUE(*x[i] == *y[i]);
            EXPECT_EQ(x[i]->lbl, y[i]->lbl);
            EXPECT_EQ(x[i]->identity.claims, y[i]->identity.claims);
            // Both tables are asked with the id from a, so a group that b files under another key
            // fails here even if the ordered lists agree.
            const GroupTable::Ptr byKeyA = a.group(section, x[i]->id);
            const GroupTable::Ptr byKeyB = b.group(section, x[i]->id);
            ASSERT_TRUE(byKeyA && byKeyB);
            EXPECT_TRUE(*byKeyA == *byKeyB) << "the key finds the same group in each table";
        }
    }
}

// Every part of two indexes, but the generation and serial that only tell builds apart.
inline void expectSameIndex(const ListIndex& a, const ListIndex& b) {
    EXPECT_EQ(a.playlistId(), b.playlistId());
    EXPECT_EQ(a.signature(), b.signature());
    expectSameGroups(a.groups(), b.groups());
    // Presence must match before both layers are dereferenced; two indexes without a live layer
    // are equal at this point.
    ASSERT_EQ(static_cast<bool>(a.live()), static_cast<bool>(b.live()));
    if (!a.live()) return;
    const LiveLayer& x = *a.live();
    const LiveLayer& y = *b.live();
    EXPECT_EQ(x.list(), y.list());
    EXPECT_EQ(x.cleanName(), y.cleanName());
    EXPECT_EQ(x.tvName(), y.tvName());
    EXPECT_EQ(x.normName(), y.normName());
    EXPECT_EQ(x.variantKey(), y.variantKey());
    EXPECT_EQ(x.family(), y.family());
    EXPECT_EQ(x.hintsVersion(), y.hintsVersion());
    for (size_t i = 0; i < x.count(); ++i)
        EXPECT_EQ(x.posOf(x.list()[i]), y.posOf(x.list()[i]));
}

} // namespace ondrel::test
