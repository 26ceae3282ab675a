/*
 * Tests RunningEvents, a lookup of EPG events by channel id that keeps one event per channel. The
 * events may be given in any order; iteration follows the id order, and equality compares the
 * contents, not the way they were handed over. A second constructor takes the events as they
 * stand, with a list of positions that gives the id order.
 */
#include "core/records/RunningEvents.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

EpgEvent event(const std::string& id, int64_t start, const std::string& title) {
    return EpgEvent{.epgChannelId = id, .startSec = start, .endSec = start + 60, .title = title};
}

} // namespace

TEST(RunningEvents, FindsEachChannelWhateverOrderTheyCameIn) {
    const RunningEvents running({event("c", 1, "C"), event("a", 2, "A"), event("b", 3, "B")});
    ASSERT_EQ(running.size(), 3u);
    EXPECT_EQ(running.find("a")->title, "A");
    EXPECT_EQ(running.at("b").title, "B");
    EXPECT_TRUE(running.contains("c"));
    EXPECT_EQ(running.find("d"), std::nullopt);
    EXPECT_EQ(running.count("d"), 0u);
    // The lookups differ on an unknown id: find gives nullopt and count gives 0, but at throws.
    EXPECT_THROW((void)running.at("d"), std::out_of_range);
    std::string order;
    for (const EpgEvent& e : running)
        order += e.epgChannelId;
    EXPECT_EQ(order, "abc");
}

// For a repeated id the later event replaces the earlier one, so the result equals a set built
// without "first".
TEST(RunningEvents, OfOneChannelGivenTwiceTheLastStays) {
    const RunningEvents running({event("a", 1, "first"), event("b", 1, "B"), event("a", 2, "second")});
    EXPECT_EQ(running.size(), 2u);
    EXPECT_EQ(running.at("a").title, "second");
    EXPECT_EQ(running, RunningEvents({event("b", 1, "B"), event("a", 2, "second")}));
}

TEST(RunningEvents, EmptyHasNothing) {
    const RunningEvents none;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.contains(""));
}

TEST(RunningEvents, HeldInReadOrderTheyAreFoundAndWalkedInIdOrder) {
    // The positions name the events in id order: 1 is "a", 2 is "b", 0 is "c".
    const RunningEvents read({event("c", 1, "C"), event("a", 2, "A"), event("b", 3, "B")}, {1, 2, 0});
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(read.at("a").title, "A");
    EXPECT_EQ(read.at("c").title, "C");
    // "bb" sorts between "b" and "c", so a search that returned the nearest id without comparing
    // it would fail here.
    EXPECT_EQ(read.find("bb"), std::nullopt);
    std::string order;
    for (const EpgEvent& e : read)
        order += e.epgChannelId;
    EXPECT_EQ(order, "abc");
    // Equal to the same programmes however they are held; another title is not equal.
    EXPECT_EQ(read, RunningEvents({event("b", 3, "B"), event("c", 1, "C"), event("a", 2, "A")}));
    EXPECT_NE(read, RunningEvents({event("b", 3, "B"), event("c", 1, "other"), event("a", 2, "A")}));
    EXPECT_NE(read, RunningEvents({event("b", 3, "B"), event("a", 2, "A")}));
}

TEST(RunningEvents, EveryFieldComesBackAsGivenAndAMissingDescriptionIsNotAnEmptyOne) {
    const std::vector<EpgEvent> given{
        {.epgChannelId = "with",
         .startSec = -5,
         .endSec = 7,
         .title = "Titel",
         .titleNorm = "titel",
         .desc = "Über den Abend",
         .hasArchive = true},
        {.epgChannelId = "empty", .startSec = 1, .endSec = 2, .title = "", .titleNorm = "", .desc = ""},
        {.epgChannelId = "none", .startSec = 3, .endSec = 4, .title = "N", .titleNorm = "n"},
        {.epgChannelId = "", .startSec = 9, .endSec = 10, .title = "no id"},
    };
    std::optional<RunningEvents> original(std::in_place, given);
    const RunningEvents copy = *original;
    original.reset(); // the copy holds texts of its own
    for (const EpgEvent& e : given) {
        EXPECT_EQ(copy.find(e.epgChannelId), e) << e.epgChannelId;
        EXPECT_EQ(copy.at(e.epgChannelId), e) << e.epgChannelId;
    }
    // The second and third events trade places between an empty description and none; if the two
    // were stored alike, the sets would compare equal.
    std::vector<EpgEvent> swapped = given;
    swapped[1].desc.reset();
    swapped[2].desc = "";
    EXPECT_NE(copy, RunningEvents(swapped));
    EXPECT_EQ(copy, RunningEvents(std::vector<EpgEvent>(given.rbegin(), given.rend())));
}

// Two of the five events are dropped, and the walk must still pair each id with its own texts: b
// keeps B3, between A and C.
TEST(RunningEvents, ThoseLeftOutOfARepeatedChannelLeaveTheOthersWhereTheyAre) {
    const RunningEvents running({event("b", 1, "B1"), event("a", 1, "A"), event("b", 2, "B2"),
                                 event("c", 1, "C"), event("b", 3, "B3")});
    EXPECT_EQ(running.size(), 3u);
    std::string walked;
    for (const EpgEvent& e : running)
        walked += e.title + " ";
    EXPECT_EQ(walked, "A B3 C ");
}
