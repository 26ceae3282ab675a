#include "core/records/RunningEvents.h"

#include <gtest/gtest.h>
#include <stdexcept>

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
    EXPECT_EQ(running.find("d"), nullptr);
    EXPECT_EQ(running.count("d"), 0u);
    EXPECT_THROW((void)running.at("d"), std::out_of_range);
    std::string order;
    for (const EpgEvent& e : running)
        order += e.epgChannelId;
    EXPECT_EQ(order, "abc");
}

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
    const RunningEvents read({event("c", 1, "C"), event("a", 2, "A"), event("b", 3, "B")}, {1, 2, 0});
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(read.at("a").title, "A");
    EXPECT_EQ(read.at("c").title, "C");
    EXPECT_EQ(read.find("bb"), nullptr);
    std::string order;
    for (const EpgEvent& e : read)
        order += e.epgChannelId;
    EXPECT_EQ(order, "abc");
    // Equal to the same programmes however they are held; another title is not equal.
    EXPECT_EQ(read, RunningEvents({event("b", 3, "B"), event("c", 1, "C"), event("a", 2, "A")}));
    EXPECT_NE(read, RunningEvents({event("b", 3, "B"), event("c", 1, "other"), event("a", 2, "A")}));
    EXPECT_NE(read, RunningEvents({event("b", 3, "B"), event("a", 2, "A")}));
}
