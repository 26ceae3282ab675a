/*
 * Checks the book that remembers clean stretches per network and offers them as witnesses. A
 * stretch is opened with cleanStart and closed with cleanEnd; if it lasted long enough it becomes
 * an entry, and while still open it can already serve as an ongoing witness. The queries pick
 * among entries and the running stretch by network, channel, age, length and R. Time comes from a
 * manual clock that the tests advance themselves, so limits can be hit to the millisecond.
 */
#include "core/health/stall/WitnessBook.h"

#include "core/health/netpath/NetKey.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

const std::string NET = "wifi|-|1a2b3c4d";
constexpr int64_t CH = 7;
constexpr int64_t OTHER = 8;

struct Book {
    // Declared before the book, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 1'000'000};
    WitnessBook book{clock};

    // A clean stretch of `ms` on a channel that ends now.
    void stretch(int64_t ms, int64_t ch = CH, double r = 5000, const std::string& net = NET,
                 std::optional<std::string> host = "h") {
        book.cleanStart(net, ch, std::move(host), r);
        clock.advance(ms);
        book.cleanEnd();
    }
};

} // namespace

// The marker "?" counts as unknown only as the whole string. The key is not trimmed before that
// comparison, so " ?" and "? " are known, while empty or all-blank keys, a newline included, are
// not.
TEST(NetKey, Known) {
    EXPECT_TRUE(NetKey::known(std::string_view("wifi|-|1a2b3c4d")));
    EXPECT_TRUE(NetKey::known(std::string_view(" ?")));
    EXPECT_TRUE(NetKey::known(std::string_view("? ")));
    EXPECT_FALSE(NetKey::known(std::string_view("?")));
    EXPECT_FALSE(NetKey::known(std::string_view("")));
    EXPECT_FALSE(NetKey::known(std::string_view("  ")));
    EXPECT_FALSE(NetKey::known(std::string_view("\n")));
    EXPECT_FALSE(NetKey::known(std::nullopt));
}

// 15'000 ms is the shortest stretch that becomes an entry. Its witness carries the time the
// stretch ended, not when it began.
TEST(WitnessBook, ShortStretchesLeaveNothing) {
    Book b;
    b.stretch(14'999);
    EXPECT_EQ(b.book.entryCount(), 0u);
    EXPECT_EQ(b.book.current(NET), std::nullopt);
    b.stretch(15'000);
    ASSERT_EQ(b.book.entryCount(), 1u);
    EXPECT_EQ(b.book.current(NET), (Witness{b.clock.monotonicMs(), CH, "h", 5000, false, false}));
}

// A stretch of 60'000 ms or more is full and serves for 90'000 ms after its end; a shorter one
// serves for 45'000. Both limits are inclusive. The value of full in rows without a witness is not
// looked at.
TEST(WitnessBook, HowLongAnEntryIsAWitness) {
    const struct {
        int64_t clean, age;
        bool witness, full;
    } cases[] = {{15'000, 45'000, true, false},  {15'000, 45'001, false, false},
                 {59'999, 45'001, false, false}, {60'000, 45'001, true, true},
                 {60'000, 90'000, true, true},   {60'000, 90'001, false, true}};
    for (const auto& c : cases) {
        // A new book for each case, since asking about a later time can remove entries.
        Book b;
        b.stretch(c.clean);
        const auto w = b.book.current(NET, b.clock.monotonicMs() + c.age);
        EXPECT_EQ(w.has_value(), c.witness) << c.clean << " ms clean, " << c.age << " ms ago";
        if (w) {
            EXPECT_EQ(w->full, c.full);
        }
    }
}

TEST(WitnessBook, KeepsTwentyEntries) {
    Book b;
    b.stretch(15'000, 5);
    for (int i = 0; i < 19; ++i)
        b.stretch(15'000, CH);
    EXPECT_EQ(b.book.entryCount(), 20u);
    // Channel 5's stretch ended 19 x 15 s = 285 s ago, far beyond the age limits of current. It is
    // still found, so this query goes by its since argument, and adding entries does not drop old
    // ones by age.
    EXPECT_TRUE(b.book.otherChannelWitnessSince(NET, CH, 0));
    b.stretch(15'000, CH);
    EXPECT_EQ(b.book.entryCount(), 20u);
    EXPECT_FALSE(b.book.otherChannelWitnessSince(NET, CH, 0)); // channel 5's stretch was pushed out
}

// Under a known key both the 70 s entry and the running 20 s would qualify, and channel 99 matches
// neither, so it is the key that rules them out.
TEST(WitnessBook, UnknownKeysHaveNoWitness) {
    for (const std::string key : {"?", "  ", ""}) {
        Book b;
        b.stretch(70'000, CH, 5000, key);
        b.book.cleanStart(key, OTHER, "h", 5000);
        b.clock.advance(20'000);
        EXPECT_EQ(b.book.current(key), std::nullopt) << '"' << key << '"';
        EXPECT_EQ(b.book.otherChannelWitness(key, 99, std::nullopt), std::nullopt);
        EXPECT_FALSE(b.book.otherChannelWitnessSince(key, 99, 0));
    }
}

// A running stretch counts from 15'000 ms and is full from 60'000, like an entry. Full goes before
// short; between equals the running one wins because it reaches up to now.
TEST(WitnessBook, RunningStretchAgainstEntries) {
    const struct {
        const char* label;
        int64_t entryClean, running;
        bool runningWins;
    } cases[] = {{"running 20 s beats a short entry", 20'000, 20'000, true},
                 {"a full entry beats running 20 s", 60'000, 20'000, false},
                 {"running 61 s beats a full entry", 60'000, 61'000, true},
                 {"running 14.999 s does not count", 20'000, 14'999, false}};
    for (const auto& c : cases) {
        Book b;
        b.stretch(c.entryClean);
        const int64_t entryEnd = b.clock.monotonicMs();
        // This is negative in every case: with 20'000 running, the clock goes back 15 s and then
        // forward 20 s, which leaves the entry 5 s old. The assertion below confirms that sum.
        b.clock.advance(5000 - c.running); // the entry ended 5 s before the question
        b.book.cleanStart(NET, OTHER, "other", 4000);
        b.clock.advance(c.running);
        ASSERT_EQ(b.clock.monotonicMs() - entryEnd, 5000);
        const auto w = b.book.current(NET);
        ASSERT_TRUE(w) << c.label;
        EXPECT_EQ(w->ongoing, c.runningWins) << c.label;
        EXPECT_EQ(w->channelId, c.runningWins ? OTHER : CH) << c.label;
    }
}

TEST(WitnessBook, FullBeatsShortAndLaterBeatsEarlier) {
    Book b;
    b.stretch(60'000, 1);
    b.stretch(20'000, 2); // later, but short
    EXPECT_EQ(b.book.current(NET)->channelId, 1);
    // Channel 1's entry is now 20 + 61 = 81 s old, still within its 90 s, so channel 3 wins by
    // being later and not because the other expired.
    b.stretch(61'000, 3); // later and full
    EXPECT_EQ(b.book.current(NET)->channelId, 3);
    Book shorts;
    shorts.stretch(20'000, 1);
    shorts.stretch(20'000, 2);
    EXPECT_EQ(shorts.book.current(NET)->channelId, 2);
}

TEST(WitnessBook, CurrentPrunesOldEntries) {
    Book b;
    b.stretch(60'000);
    // The clock itself does not move; the time passed in is enough to make current delete the
    // entry.
    EXPECT_EQ(b.book.current(NET, b.clock.monotonicMs() + 90'001), std::nullopt);
    EXPECT_EQ(b.book.entryCount(), 0u);
}

// The last argument is the R of the asking side. A witness needs at least 0.8 of it: for 5000,
// 3999 is refused and 4000 accepted. Without a value, R is not checked.
TEST(WitnessBook, OtherChannelWitness) {
    Book b;
    b.stretch(20'000, CH, 5000);
    EXPECT_EQ(b.book.otherChannelWitness(NET, CH, std::nullopt), std::nullopt); // never the asking channel
    EXPECT_TRUE(b.book.current(NET));                                           // while current gives it
    b.stretch(20'000, OTHER, 3999);
    EXPECT_EQ(b.book.otherChannelWitness(NET, CH, 5000.0), std::nullopt);
    EXPECT_TRUE(b.book.otherChannelWitness(NET, CH, std::nullopt));
    b.stretch(20'000, 9, 4000);
    const auto w = b.book.otherChannelWitness(NET, CH, 5000.0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->channelId, 9);
    EXPECT_EQ(b.book.otherChannelWitness("eth|-|00000000", CH, std::nullopt), std::nullopt);
}

TEST(WitnessBook, OtherChannelWitnessTakesTheRunningStretchLast) {
    Book b;
    b.stretch(20'000, OTHER);
    b.book.cleanStart(NET, 9, "h", 5000);
    b.clock.advance(15'000);
    const auto w = b.book.otherChannelWitness(NET, CH, std::nullopt);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ongoing);
    EXPECT_EQ(w->channelId, 9);
    // Asked from channel 9, the running stretch is the asker's own, so the older entry is returned
    // instead.
    EXPECT_EQ(b.book.otherChannelWitness(NET, 9, std::nullopt)->channelId, OTHER);
}

TEST(WitnessBook, OtherChannelWitnessSince) {
    Book b;
    b.stretch(15'000, OTHER);
    const int64_t end = b.clock.monotonicMs();
    // The bound is inclusive: an entry that ended exactly at since still counts.
    EXPECT_TRUE(b.book.otherChannelWitnessSince(NET, CH, end));
    EXPECT_FALSE(b.book.otherChannelWitnessSince(NET, CH, end + 1));
    EXPECT_FALSE(b.book.otherChannelWitnessSince(NET, OTHER, 0));
    b.book.cleanStart(NET, 9, std::nullopt, 5000);
    b.clock.advance(14'999);
    // Asking with end + 1 keeps the finished entry out, so the answer depends on the running
    // stretch alone.
    EXPECT_FALSE(b.book.otherChannelWitnessSince(NET, CH, end + 1));
    b.clock.advance(1);
    EXPECT_TRUE(
        b.book.otherChannelWitnessSince(NET, CH, b.clock.monotonicMs() + 100)); // since is not applied to it
}

TEST(WitnessBook, AStretchKeepsItsChannelAndNetwork) {
    Book b;
    b.book.cleanStart(NET, CH, "h", 5000);
    b.clock.advance(10'000);
    // The ignored call does not restart the time either. The stretch ends at 20 s and leaves an
    // entry; restarted here, it would have been 10 s and left none.
    b.book.cleanStart("eth|-|00000000", OTHER, "x", 1); // ignored while one is open
    b.clock.advance(10'000);
    b.book.cleanEnd();
    EXPECT_EQ(b.book.current(NET), (Witness{b.clock.monotonicMs(), CH, "h", 5000, false, false}));
    b.book.cleanEnd(); // nothing open
    EXPECT_EQ(b.book.entryCount(), 1u);
}

TEST(WitnessBook, NetworkChangeForgetsEverything) {
    Book b;
    b.stretch(60'000);
    b.book.cleanStart(NET, OTHER, "h", 5000);
    b.clock.advance(30'000);
    b.book.onNetworkChanged();
    EXPECT_EQ(b.book.current(NET), std::nullopt);
    // The open stretch was discarded together with the entries, so closing it now must not store
    // its 30 s.
    b.book.cleanEnd();
    EXPECT_EQ(b.book.entryCount(), 0u);
}

// A missing host on either side is no match. Starvation uses the 0.8 share as well: 0.8 x 5000 =
// 4000 is met by this witness, 0.8 x 5001 = 4000.8 is not.
TEST(WitnessBook, SameHostAndStarvation) {
    const Witness w{0, CH, "h", 4000, false, false};
    EXPECT_TRUE(WitnessBook::sameHost(w, "h"));
    EXPECT_FALSE(WitnessBook::sameHost(w, "g"));
    EXPECT_FALSE(WitnessBook::sameHost(w, std::nullopt));
    EXPECT_FALSE(WitnessBook::sameHost(std::nullopt, "h"));
    EXPECT_FALSE(WitnessBook::sameHost(Witness{0, CH, std::nullopt, 4000}, "h"));
    EXPECT_TRUE(w.countsAgainstStarvation(std::nullopt));
    EXPECT_TRUE(w.countsAgainstStarvation(5000.0));
    EXPECT_FALSE(w.countsAgainstStarvation(5001.0));
}
