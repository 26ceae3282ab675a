/*
 * Drives the failover state through whole chains of switches, with each request given its own time
 * in milliseconds. A chain that starts on entering a channel walks through the copies by number.
 * One that starts mid-stream switches once, then goes back to its origin and pauses, unless the
 * origin was left on a dead connection. When nothing is left the breaker opens for a while;
 * progress closes it at once, and thirty seconds of progress end the chain.
 */
#include "core/session/copies/FailoverState.h"

#include "tests/core/session/copies/CopiesSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::liveChannel;

// Times count from a value far above zero, because the state uses 0 for a time that is not set.
constexpr int64_t T = 1'767'225'600'000;

// Stands for a test that no channel meets, so nothing counts as unfit or refused.
const FailoverState::Test none = [](const Channel&) { return false; };

struct Playlist {
    // Must stay declared before index: the constructor copies the list into channels first and
    // then moves it into index. In the other order channels would be filled from a list already
    // moved away.
    std::vector<Channel> channels;
    VariantIndex index;
    explicit Playlist(std::vector<Channel> all)
        : channels(all)
        , index(std::move(all)) {}
    const Channel& operator[](const std::string& id) const {
        for (const Channel& c : channels)
            if (c.id == id) return c;
        // A wrong id throws instead of handing out a reference to nothing.
        throw std::out_of_range(id);
    }
};

std::optional<std::string> idOf(const std::optional<Channel>& c) {
    return c ? std::optional<std::string>(c->id) : std::nullopt;
}

// The channel tuned, its copy now playing (at first itself) and the failover state.
struct Chain {
    Chain(const Playlist& playlist, const Channel& tuned)
        : list(playlist)
        , current(tuned)
        , playing(tuned) {}

    // Only a reference, so the playlist has to outlive the chain.
    const Playlist& list;
    Channel current;
    FailoverState state;
    std::optional<Channel> playing;
    std::vector<Channel> family;
    FailoverState::Test unfit = none;
    FailoverState::Test refused = none;

    std::optional<std::string> next(bool midStream, int64_t now,
                                    FailoverState::Leave leave = FailoverState::Leave::stalled) {
        // The playing copy goes in with each request and is replaced only by an offer, so the next
        // request starts from the copy chosen last.
        std::optional<Channel> c = state.trySilentFailover(midStream, now, current, list.index, family, unfit,
                                                           playing, refused, leave);
        if (c) playing = c;
        return idOf(c);
    }
};

// Seen from number 5, copy 4 is 1 away, 7 is 2 and 12 is 7. The empty fourth request at T + 3000
// opens the breaker for 60000 ms, so it still holds at T + 62999 and is closed at T + 63000.
TEST(FailoverStateTest, AnEnteringChainTriesTheNearestNumbersFirstThenPauses) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("7", "Sport One HD", 7),
                         liveChannel("12", "Sport One FHD", 12), liveChannel("4", "Sport One SD", 4)});
    Chain chain{list, list["5"]};
    chain.state.seed(list["5"].streamUrl);
    EXPECT_EQ(chain.next(false, T), "4");
    EXPECT_EQ(chain.next(false, T + 1000), "7");
    EXPECT_EQ(chain.next(false, T + 2000), "12");
    EXPECT_EQ(chain.state.hops, 3);
    EXPECT_EQ(chain.next(false, T + 3000), std::nullopt);
    EXPECT_EQ(chain.state.outageUntil, T + 3000 + FailoverState::outageEnterMs);
    EXPECT_TRUE(chain.state.breakerOpen(T + 62999));
    // A request made while the breaker is open does not prolong it, as the next line shows.
    EXPECT_EQ(chain.next(false, T + 62999), std::nullopt);
    EXPECT_FALSE(chain.state.breakerOpen(T + 63000));
}

TEST(FailoverStateTest, TheNinthRequestOfAnEnteringChainFindsNothing) {
    std::vector<Channel> all = {liveChannel("0", "Sport One", 100)};
    for (int i = 1; i <= 10; ++i)
        all.push_back(liveChannel(std::to_string(i), "Sport One", 100 + i));
    // Ten copies are there, numbered 101 to 110, but an entering chain stops after eight. Copies 9
    // and 10 are left over, and the ninth request opens the breaker all the same.
    const Playlist list(all);
    Chain chain{list, list["0"]};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(chain.next(false, T + i), std::to_string(i));
    EXPECT_EQ(chain.next(false, T + 9), std::nullopt);
    EXPECT_EQ(chain.state.outageUntil, T + 9 + FailoverState::outageEnterMs);
}

TEST(FailoverStateTest, AFirstRequestThatFindsNothingLeavesTheBreakerClosed) {
    const Playlist list({liveChannel("5", "Sport One", 5)});
    Chain chain{list, list["5"]};
    EXPECT_EQ(chain.next(false, T), std::nullopt);
    // No switch has been made yet, so there is no chain to pause.
    EXPECT_EQ(chain.state.outageUntil, 0);
}

// A mid-stream chain gets one switch, so copy 9 is never reached. The return at T + 10000 opens a
// pause of 30000 ms at once, which ends at T + 40000. The request made then finds nothing and
// opens the next one.
TEST(FailoverStateTest, MidStreamSwitchesOnceReturnsToTheOriginAndPauses) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6),
                         liveChannel("9", "Sport One FHD", 9)});
    Chain chain{list, list["5"]};
    chain.state.seed(list["5"].streamUrl);
    EXPECT_EQ(chain.next(true, T), "6");
    EXPECT_TRUE(chain.state.chainMidStream);
    EXPECT_EQ(chain.state.outageUntil, 0);
    EXPECT_EQ(chain.next(true, T + 10000), "5"); // back where it began
    EXPECT_TRUE(chain.state.returnedToOrigin);
    EXPECT_EQ(chain.state.outageUntil, T + 10000 + FailoverState::outageMidMs);
    EXPECT_EQ(chain.next(true, T + 39999), std::nullopt);
    EXPECT_EQ(chain.next(true, T + 40000), std::nullopt); // limit reached, origin used
    EXPECT_EQ(chain.state.outageUntil, T + 40000 + FailoverState::outageMidMs);
    // Going back to the origin is not counted as a hop.
    EXPECT_EQ(chain.state.hops, 1);
}

// An origin left on a connection that closed, hung or refused will not come back by itself:
// the chain goes on through the other copies as an entering one does, and pauses only when
// none is left.
TEST(FailoverStateTest, AChainThatLeftADeadConnectionNeverReturnsAndTriesTheOtherCopies) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6),
                         liveChannel("9", "Sport One FHD", 9)});
    Chain chain{list, list["5"]};
    chain.state.seed(list["5"].streamUrl);
    // The reason given with the first request decides for the whole chain whether it may return.
    EXPECT_EQ(chain.next(true, T, FailoverState::Leave::dead), "6");
    EXPECT_TRUE(chain.state.originDead);
    // Why the copy fails does not matter once the chain runs.
    EXPECT_EQ(chain.next(true, T + 10000, FailoverState::Leave::stalled), "9");
    EXPECT_EQ(chain.next(true, T + 20000), std::nullopt);
    EXPECT_FALSE(chain.state.returnedToOrigin);
    // The chain searches like an entering one, but its pause keeps the mid-stream length.
    EXPECT_EQ(chain.state.outageUntil, T + 20000 + FailoverState::outageMidMs);
    // Thirty seconds of progress end the chain; the next one may return again.
    chain.state.progressed(T + 20000);
    // Progress ran from T + 20000 to T + 50000, exactly the thirty seconds needed.
    chain.state.progressed(T + 50000);
    EXPECT_FALSE(chain.state.originDead);
    EXPECT_EQ(chain.state.hops, 0);
}

TEST(FailoverStateTest, NoReturnToARefusedOrUnfitOrigin) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6)});
    // Each pass uses a new chain and sets only one of the two tests, so either must be enough to
    // stop the return.
    for (const bool refusedOrigin : {true, false}) {
        Chain chain{list, list["5"]};
        EXPECT_EQ(chain.next(true, T), "6");
        // Set after the first switch, so it bears on the return alone. Number 6 is already used,
        // so the chain pauses.
        const FailoverState::Test origin = [&](const Channel& c) { return c.id == "5"; };
        (refusedOrigin ? chain.refused : chain.unfit) = origin;
        EXPECT_EQ(chain.next(true, T + 1000), std::nullopt);
        EXPECT_EQ(chain.state.outageUntil, T + 1000 + FailoverState::outageMidMs);
    }
}

// Id 6 is nearer to 5 than 8 is, but has the address now playing, and switching to it would reopen
// the same stream. No address is seeded here, so the playing one must be compared directly.
TEST(FailoverStateTest, ACandidateWithThePlayingAddressIsNeverChosen) {
    std::vector<Channel> all = {liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6),
                                liveChannel("8", "Sport One FHD", 8)};
    all[1].streamUrl = all[0].streamUrl; // another id, the same stream
    const Playlist list(all);
    Chain chain{list, list["5"]};
    EXPECT_EQ(chain.next(false, T), "8");
}

TEST(FailoverStateTest, UnfitRefusedAndTriedCopiesAreSkippedAndTheFamilyComesLast) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6),
                         liveChannel("7", "Sport One SD", 7), liveChannel("8", "Sport One FHD", 8)});
    Chain chain{list, list["5"]};
    // The family list repeats 6 and 5 on purpose. Copy 6 stays unfit when it comes in by this way,
    // and the tuned channel is not offered again after 8 and f.
    chain.family = {list["6"], liveChannel("f", "ORF 2 Wien", 50), list["5"]};
    chain.unfit = [](const Channel& c) { return c.id == "6"; };
    chain.refused = [](const Channel& c) { return c.id == "7"; };
    EXPECT_EQ(chain.next(false, T), "8");
    EXPECT_EQ(chain.next(false, T + 1), "f");
    EXPECT_EQ(chain.next(false, T + 2), std::nullopt);
}

TEST(FailoverStateTest, ThirtySecondsOfProgressEndTheChain) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6)});
    Chain chain{list, list["5"]};
    EXPECT_EQ(chain.next(false, T), "6");
    chain.state.progressed(T + 1000);
    chain.state.progressed(T + 30000);
    EXPECT_EQ(chain.state.hops, 1); // 29 s of progress keep the chain
    // Buffering throws away the 29 s gathered so far. The count starts anew at T + 31000, has
    // 29999 ms at T + 60999 and is full at T + 61000.
    chain.state.buffering();
    chain.state.progressed(T + 31000);
    chain.state.progressed(T + 60999);
    EXPECT_EQ(chain.state.hops, 1);
    chain.state.progressed(T + 61000);
    EXPECT_EQ(chain.state.hops, 0);
    // With the tried list empty, copies used in the old chain can be chosen again.
    EXPECT_TRUE(chain.state.tried.empty());
}

TEST(FailoverStateTest, ProgressClosesTheBreakerAndANewTuneKeepsIt) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6)});
    Chain chain{list, list["5"]};
    chain.next(false, T);
    // The only copy is in use, so this request opens the breaker.
    chain.next(false, T + 1);
    ASSERT_TRUE(chain.state.breakerOpen(T + 2));
    // Breaker and chain are separate: a tune sets the hops back but does not shorten the pause, or
    // zapping would get round it.
    chain.state.newTune();
    EXPECT_TRUE(chain.state.breakerOpen(T + 2));
    EXPECT_EQ(chain.state.hops, 0);
    chain.state.midStreamBadSince = T;
    // A single report of progress closes the breaker, with no wait of thirty seconds.
    chain.state.progressed(T + 3);
    EXPECT_FALSE(chain.state.breakerOpen(T + 3));
    EXPECT_EQ(chain.state.midStreamBadSince, 0);
}

TEST(FailoverStateTest, MaybeMidStreamWaitsSevenSecondsAndForTheNetwork) {
    const Playlist list({liveChannel("5", "Sport One", 5), liveChannel("6", "Sport One HD", 6)});
    FailoverState state;
    const std::optional<Channel> playing = list["5"];
    // No bad time is set yet. Taken as a real time, 0 would lie far more than seven seconds back
    // and cause a switch.
    EXPECT_EQ(state.maybeMidStream(T, true, list["5"], list.index, {}, none, playing, none,
                                   FailoverState::Leave::stalled),
              std::nullopt);
    state.midStreamBadSince = T;
    EXPECT_EQ(state.maybeMidStream(T + 6999, true, list["5"], list.index, {}, none, playing, none,
                                   FailoverState::Leave::stalled),
              std::nullopt);
    // The wait is over but the network is down. The request must leave the bad time in place,
    // because the next one succeeds at the same moment.
    EXPECT_EQ(state.maybeMidStream(T + 7000, false, list["5"], list.index, {}, none, playing, none,
                                   FailoverState::Leave::stalled),
              std::nullopt);
    EXPECT_EQ(idOf(state.maybeMidStream(T + 7000, true, list["5"], list.index, {}, none, playing, none,
                                        FailoverState::Leave::stalled)),
              "6");
    EXPECT_TRUE(state.chainMidStream);
}

} // namespace
} // namespace ondrel
