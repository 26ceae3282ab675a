/*
 * Drives a byte budget through a hand-moved clock to pin down its two limits, its one-hour window
 * and its saved text. Bytes go in through add, and the two allow calls answer from the sum of
 * recent entries and from a block that starts once the sum reaches 600 MB. encode and decode carry
 * entries and block end across runs as wall times, so the restore tests set the wall clock first
 * and then watch the remaining time run out. The last test swaps in the system clock to check the
 * stamps themselves.
 */
#include "core/health/speed/ByteBudget.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

constexpr int64_t HOUR = 3'600'000;

// The budget is built from the clock, so the clock has to stay declared first: members are
// initialised in declaration order.
struct Budget {
    test::ManualClock clock{1'700'000'000'000, 50'000'000};
    ByteBudget budget{clock};

    void advance(int64_t ms) { clock.advance(ms); }
};

} // namespace

TEST(ByteBudget, BackgroundStopsAtThreeHundredMegabytes) {
    // Both limits refuse at the exact figure: 299,999,999 bytes still let background work run and
    // 300,000,000 do not, while verdict and manual tests go on until 600,000,000.
    const struct {
        int64_t bytes;
        bool background, verdict;
    } cases[] = {{299'999'999, true, true},
                 {300'000'000, false, true},
                 {599'999'999, false, true},
                 {600'000'000, false, false}};
    for (const auto& c : cases) {
        Budget b;
        b.budget.add(c.bytes);
        EXPECT_EQ(b.budget.allowBackground(), c.background) << c.bytes;
        EXPECT_EQ(b.budget.allowVerdictOrManual(), c.verdict) << c.bytes;
        EXPECT_EQ(b.budget.used(), c.bytes);
    }
    Budget empty;
    EXPECT_TRUE(empty.budget.allowBackground());
    EXPECT_TRUE(empty.budget.allowVerdictOrManual());
}

TEST(ByteBudget, FillingTheHourBlocksForAnHour) {
    Budget b;
    b.budget.add(400'000'000);
    b.advance(10 * 60'000);
    b.budget.add(200'000'000); // reaches 600 MB: blocked for an hour from here
    EXPECT_TRUE(b.budget.selfWindowActive());
    b.advance(HOUR - 1);
    EXPECT_EQ(b.budget.used(), 200'000'000); // the first entry aged out; the block holds
    // With 200 MB left in the window the sum alone would allow both kinds of test, so these
    // refusals can come from the block alone.
    EXPECT_FALSE(b.budget.allowVerdictOrManual());
    EXPECT_FALSE(b.budget.allowBackground());
    b.advance(1);
    EXPECT_FALSE(b.budget.selfWindowActive());
    EXPECT_TRUE(b.budget.allowVerdictOrManual());
    EXPECT_TRUE(b.budget.allowBackground());
}

TEST(ByteBudget, EntriesLiveOneHour) {
    Budget b;
    b.budget.add(300'000'000);
    // An entry still counts at an age of exactly 3,600,000 ms and drops out one millisecond later.
    b.advance(HOUR);
    EXPECT_EQ(b.budget.used(), 300'000'000);
    EXPECT_FALSE(b.budget.allowBackground());
    b.advance(1);
    EXPECT_EQ(b.budget.used(), 0);
    EXPECT_TRUE(b.budget.allowBackground());
}

TEST(ByteBudget, NothingBelowOneByte) {
    Budget b;
    b.budget.add(0);
    b.budget.add(-5);
    // The text is the entries, a bar, then the block end, with 0 for no block. Amounts of zero or
    // less leave no entry at all, so a negative amount can't lower the sum.
    EXPECT_EQ(b.budget.encode(), "|0");
    b.budget.add(1);
    EXPECT_EQ(b.budget.used(), 1);
}

TEST(ByteBudget, EncodeText) {
    Budget b;
    EXPECT_EQ(b.budget.encode(), "|0");
    b.budget.add(1000);
    b.advance(5000);
    b.budget.add(2000);
    EXPECT_EQ(b.budget.encode(), "1700000000000,1000;1700000005000,2000|0");
    b.budget.add(600'000'000);
    b.advance(1000);
    // The sum is now 600,003,000, so a block is set. Its end is counted from the add that crossed
    // the limit, not from this encode a second later.
    EXPECT_EQ(b.budget.encode(), "1700000000000,1000;1700000005000,2000;1700000005000,600000000|" +
                                     std::to_string(1'700'000'005'000 + HOUR));
    b.budget.reset();
    EXPECT_EQ(b.budget.encode(), "|0");
    EXPECT_TRUE(b.budget.allowVerdictOrManual());
}

TEST(ByteBudget, RoundTrip) {
    Budget b;
    b.budget.add(100'000'000);
    b.advance(60'000);
    b.budget.add(500'000'000);
    b.advance(60'000);
    const std::string text = b.budget.encode();

    Budget restored; // another run: another monotonic origin, same wall time
    restored.clock.setMonotonicMs(7);
    restored.clock.setWallMs(b.clock.wallMs());
    restored.budget.decode(text);
    EXPECT_EQ(restored.budget.encode(), text);
    EXPECT_EQ(restored.budget.used(), 600'000'000);
    EXPECT_FALSE(restored.budget.allowVerdictOrManual());
    // The block began 60,000 ms before the text was saved, so an hour less that minute is left of
    // it.
    restored.advance(HOUR - 60'000 - 1);
    EXPECT_FALSE(restored.budget.allowVerdictOrManual());
    restored.advance(1);
    // At this moment the 100 MB entry is too old, while the 500 MB one is exactly an hour old and
    // still counts. 500 MB is under the 600 MB limit, so the end of the block is enough to allow a
    // verdict.
    EXPECT_TRUE(restored.budget.allowVerdictOrManual());
}

TEST(ByteBudget, DecodeSkipsDamage) {
    // Damage costs the damaged entry and not its neighbours: of the five entries in the mixed
    // case, the 300 bytes survive. A restored entry exactly 3,600,000 ms old is dropped, and a
    // block whose end equals the current time is over.
    const struct {
        const char* label;
        std::optional<std::string> text;
        int64_t used;
        bool blocked;
    } cases[] = {
        {"absent", std::nullopt, 0, false},
        {"empty", "", 0, false},
        {"blank", " \n", 0, false},
        {"abc", "abc", 0, false},
        {"three fields and a bad block", "1,2,3|x", 0, false},
        {"one good entry among bad ones", "x,5;1700000000000,300;1700000000000;1700000000000,7,8;,4|0", 300,
         false},
        {"no bar", "1700000000000,300", 300, false},
        {"signed numbers", "+1700000000000,+300|+0", 300, false},
        {"a byte count below one", "1700000000000,0;1700000000000,-900000000;1700000000000,5|0", 5, false},
        {"3 599 999 ms old", "1699996400001,10|0", 10, false},
        {"3 600 000 ms old", "1699996400000,10|0", 0, false},
        {"from the future", "1700000500000,10|0", 10, false},
        {"block ahead", "|1700000000001", 0, true},
        {"block ended", "|1700000000000", 0, false},
    };
    for (const auto& c : cases) {
        Budget b;
        b.budget.add(123); // replaced by decode
        b.budget.decode(c.text);
        EXPECT_EQ(b.budget.used(), c.used) << c.label;
        EXPECT_EQ(b.budget.selfWindowActive(), c.blocked) << c.label;
    }
}

TEST(ByteBudget, RestoredEntriesAgeFromTheirWallTime) {
    Budget b;
    b.budget.decode("1699999000000,300000000|0"); // 1 000 000 ms old
    EXPECT_FALSE(b.budget.allowBackground());
    // The entry was 1,000,000 ms old when restored, so this brings it to exactly one hour, the
    // last moment at which it counts.
    b.advance(HOUR - 1'000'000);
    EXPECT_FALSE(b.budget.allowBackground());
    b.advance(1);
    EXPECT_TRUE(b.budget.allowBackground());
    // A future entry counts as made just now.
    Budget future;
    future.budget.decode("1700009000000,300000000|0");
    future.advance(HOUR);
    EXPECT_FALSE(future.budget.allowBackground());
    future.advance(1);
    EXPECT_TRUE(future.budget.allowBackground());
}

TEST(ByteBudget, RestoredBlockIsAtMostAnHour) {
    Budget b;
    // A block end two hours ahead, as a wall clock set back would leave, is cut to one hour from
    // the decode.
    b.budget.decode("|" + std::to_string(b.clock.wallMs() + 2 * HOUR));
    b.advance(HOUR - 1);
    EXPECT_FALSE(b.budget.allowBackground());
    b.advance(1);
    EXPECT_TRUE(b.budget.allowBackground());
}

TEST(ByteBudget, SystemClockStampsTheWallTime) {
    ByteBudget budget(Clock::system());
    budget.add(5);
    const std::string text = budget.encode();
    // The first field is the entry's time. The lower bound tells wall milliseconds from a value in
    // seconds or a monotonic reading, which would be far smaller.
    EXPECT_GT(std::stoll(text.substr(0, text.find(','))), 1'600'000'000'000);
}
