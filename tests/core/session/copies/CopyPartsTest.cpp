/*
 * Runs the copy failover, the channel families and the account lease together over a real
 * preference file and a clock set by hand. A test tunes a channel and asks for the next copy; the
 * answer becomes the playing channel, and the error code of a later request is held against that
 * one. Families supply the candidates and the failover picks among them. Refusals go through the
 * preference file, so a second run over the same directory knows them. The lease gives no ghost
 * window while the failover holds the playing copy as refused.
 */
#include "core/session/copies/CopyParts.h"

#include "core/health/picture/MainStaticWatch.h"
#include "core/health/recovery/SuspectCopies.h"
#include "core/prefs/DefaultsKv.h"
#include "core/prefs/Preferences.h"
#include "core/reports/connection/StallSettings.h"
#include "core/session/copies/AccountLease.h"
#include "core/session/copies/CopyFailover.h"
#include "core/session/copies/CopyFamilies.h"
#include "core/session/copies/CopyReturn.h"
#include "core/session/copies/GhostRule.h"
#include "tests/core/session/copies/CopiesSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::idsOf;
using test::liveChannel;
using ::testing::ElementsAre;

// Channel 4 stands last of the four Sport One copies but has the number nearest to 5, so a test
// can tell order by number from order in the list.
std::vector<Channel> playlist() {
    return {liveChannel("5", "Sport One", 5),       liveChannel("7", "Sport One HD", 7),
            liveChannel("12", "Sport One FHD", 12), liveChannel("4", "Sport One SD", 4),
            liveChannel("w", "ORF 2 Wien", 20),     liveChannel("n", "ORF 2 N", 21),
            liveChannel("o", "ORF 2", 22)};
}

// Returns by value because playlist() builds a list that is gone after the loop. An unknown id
// throws, so a mistyped one fails the test instead of tuning an empty channel.
Channel byId(const std::string& id) {
    for (const Channel& c : playlist())
        if (c.id == id) return c;
    throw std::out_of_range(id);
}

// The three parts over a real preference file, as one run of the program holds them.
struct ProgramRun {
    ProgramRun(const test::TempDir& dir, test::ManualClock& clock)
        : prefs(dir / "preferences.json")
        , copies(CopyParts::install(parts, prefs, clock)) {
        copies.families.index(playlist());
        // Both functions capture this and read the fields at the time of each request, so a run
        // must stay where it was built.
        copies.failover.attach([this] { return tuned; }, [this] { return playing; });
    }
    // Opens what the failover offers, as the session does.
    std::optional<std::string> next(bool midStream, int64_t now, std::optional<int> code) {
        // The code belongs to the channel playing at the time of the call, so playing may change
        // only after tryFailover has returned. Without an offer it stays as it was.
        const std::optional<Channel> copy = parts.failover->tryFailover(midStream, now, code);
        if (!copy) return std::nullopt;
        playing = *copy;
        return copy->id;
    }
    // The old chain is ended before the tuned address is seeded as tried. Copies used before the
    // tune are then on offer again.
    void tune(const std::string& id) {
        tuned = playing = byId(id);
        parts.failover->newTune();
        parts.failover->seed(tuned.streamUrl);
    }

    // The order of these members matters: copies is built from parts and prefs, so both must come
    // before it, and it is destroyed before them.
    FilePreferences prefs;
    LiveParts parts;
    CopyParts copies;
    Channel tuned;
    Channel playing;
};

// Runs within one test share the directory and the clock, which is how a restart is acted out.
// Another test gets new ones.
struct CopyPartsTest : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    int64_t now() const { return clock.wallMs(); }
};

// From number 5 the distance is 1 to copy 4, 2 to 7 and 7 to 12. The fourth request finds nothing
// and opens the breaker for 60000 ms. The new tune frees the tried copies but not the breaker, so
// copy 4 comes again only when that time is up.
TEST_F(CopyPartsTest, CopiesComeByNumberThenTheBreakerHolds) {
    ProgramRun run(dir, clock);
    run.tune("5");
    EXPECT_EQ(run.next(false, now(), std::nullopt), "4");
    EXPECT_EQ(run.next(false, now(), std::nullopt), "7");
    EXPECT_EQ(run.next(false, now(), std::nullopt), "12");
    EXPECT_EQ(run.parts.failover->hops(), 3);
    EXPECT_EQ(run.next(false, now(), std::nullopt), std::nullopt);
    run.tune("5");
    EXPECT_EQ(run.next(false, now() + 59999, std::nullopt), std::nullopt); // across the tune
    EXPECT_EQ(run.next(false, now() + 60000, std::nullopt), "4");
}

TEST_F(CopyPartsTest, A404KeepsTheCopyAwayForTenMinutesAcrossARestart) {
    {
        // The run has its own block, so it is gone before the next one opens the same file.
        ProgramRun run(dir, clock);
        run.tune("5");
        EXPECT_EQ(run.next(false, now(), std::nullopt), "4");
        EXPECT_EQ(run.next(false, now(), 404), "7");        // copy 4 answered 404
        EXPECT_FALSE(run.copies.failover.playingRefused()); // 7 plays, 4 is the refused one
    }
    // The mark lasts 600000 ms. After 599999 ms copy 4 is still passed over, and the one
    // millisecond added further down frees it.
    clock.advance(CopyReturn::REFUSED_TTL_MS - 1);
    {
        ProgramRun run(dir, clock); // a new run reads the same file
        run.tune("5");
        EXPECT_EQ(run.next(false, now(), std::nullopt), "7");
        EXPECT_EQ(run.next(false, now(), std::nullopt), "12");
    }
    clock.advance(1);
    {
        ProgramRun run(dir, clock);
        run.tune("5");
        EXPECT_EQ(run.next(false, now(), std::nullopt), "4");
    }
}

// A server error moves on to the next copy as a 404 does, but leaves no lasting mark, so a new run
// offers copy 4 first again.
TEST_F(CopyPartsTest, A500MarksNothing) {
    {
        ProgramRun run(dir, clock);
        run.tune("5");
        EXPECT_EQ(run.next(false, now(), std::nullopt), "4");
        EXPECT_EQ(run.next(false, now(), 500), "7");
    }
    ProgramRun run(dir, clock);
    run.tune("5");
    EXPECT_EQ(run.next(false, now(), std::nullopt), "4");
    EXPECT_FALSE(run.prefs.contains(CopyReturn::REFUSED_KEY));
}

TEST_F(CopyPartsTest, TheRefusalIsScopedByTheTunedChannel) {
    ProgramRun run(dir, clock);
    run.tune("5");
    run.next(false, now(), std::nullopt); // 4 plays
    run.next(false, now(), 403);          // 4 refused for channel 5
    run.tune("7");
    // From number 7 the distance is 2 to channel 5, 3 to 4 and 5 to 12. The refusal is kept for
    // the pair of tuned channel and copy, so copy 4 keeps its place here.
    EXPECT_EQ(run.next(false, now(), std::nullopt), "5");
    EXPECT_EQ(run.next(false, now(), std::nullopt), "4"); // allowed for channel 7
}

TEST_F(CopyPartsTest, WithAutomaticCopiesOffOnlyTheMidStreamMoveSwitches) {
    ProgramRun run(dir, clock);
    StallSettings::Defaults settings(run.prefs);
    // The setting changes after the run was built, so the failover has to read it on request and
    // not once at the start.
    StallSettings::set(settings, StallSettings::Id::AUTO_COPY, false);
    run.tune("5");
    EXPECT_EQ(run.parts.failover->tryFailover(false, now(), 404), std::nullopt);
    EXPECT_FALSE(run.prefs.contains(CopyReturn::REFUSED_KEY)); // and marks nothing
    const std::optional<Channel> copy = run.parts.failover->trySilentFailover(now(), false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, "4");
    EXPECT_TRUE(run.parts.failover->chainMidStream());
}

// The session writes these times on the LiveParts side while the rules work on the state inside
// CopyFailover. A call must therefore carry the values in first and bring the results back, or one
// side would go on with old times.
TEST_F(CopyPartsTest, TheSessionsTimesReachTheStateBothWays) {
    ProgramRun run(dir, clock);
    run.tune("5");
    LiveParts::Failover& failover = *run.parts.failover;
    failover.midStreamBadSince = now();
    failover.healthySince = 0;
    failover.progressed(now() + 10);
    EXPECT_EQ(failover.midStreamBadSince, 0);
    EXPECT_EQ(failover.healthySince, now() + 10);
    EXPECT_EQ(run.copies.failover.state().healthySince, now() + 10);
    failover.midStreamBadSince = now() + 20;
    failover.newTune();
    EXPECT_EQ(failover.midStreamBadSince, 0);
}

TEST_F(CopyPartsTest, MemoryAndItsRule) {
    ProgramRun run(dir, clock);
    LiveParts::Failover& failover = *run.parts.failover;
    EXPECT_EQ(failover.memory("5"), std::nullopt);
    failover.remember("5", byId("7").streamUrl);
    EXPECT_EQ(failover.memory("5"), byId("7").streamUrl);
    failover.forget("5");
    EXPECT_EQ(failover.memory("5"), std::nullopt);
    // The time-out flag is separate from the stored addresses and stays up until it is reset.
    failover.firstFrameTimeout();
    EXPECT_TRUE(failover.memoryRuleTimedOut());
    failover.resetMemoryRule();
    EXPECT_FALSE(failover.memoryRuleTimedOut());
}

TEST_F(CopyPartsTest, NothingIsOfferedBeforeTheSessionIsAttachedOrTheChannelsIndexed) {
    FilePreferences prefs(dir / "preferences.json");
    CopyFamilies families(prefs, clock);
    CopyFailover failover(prefs, clock, families);
    EXPECT_EQ(failover.tryFailover(false, now(), std::nullopt), std::nullopt);
    failover.attach([] { return byId("5"); }, [] { return byId("5"); });
    // Empty answers before the first switch leave the breaker closed. Otherwise the last request
    // of this test, made at the same clock time, would be held back.
    EXPECT_EQ(failover.tryFailover(false, now(), std::nullopt), std::nullopt);
    EXPECT_TRUE(families.duplicates(byId("5")).empty());
    families.index(playlist());
    // The families keep the order of the playlist; sorting by distance from the tuned number is
    // left to the failover, which picks 4 below.
    EXPECT_THAT(idsOf(families.duplicates(byId("5"))), ElementsAre("7", "12", "4"));
    const std::optional<Channel> copy = failover.tryFailover(false, now(), std::nullopt);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, "4");
}

TEST_F(CopyPartsTest, FamilyAlternativesSkipTriedAndSuspectEditions) {
    ProgramRun run(dir, clock);
    const Channel wien = byId("w");
    EXPECT_THAT(idsOf(run.copies.families.familySiblings(wien)), ElementsAre("n", "o"));
    EXPECT_THAT(idsOf(run.parts.families->familyAlts(wien)), ElementsAre("n", "o"));
    // Seeding counts the address of n as tried, which takes it out of the alternatives too.
    run.parts.failover->seed(byId("n").streamUrl);
    EXPECT_THAT(idsOf(run.parts.families->familyAlts(wien)), ElementsAre("o"));
    // The picture watches mark through their own stores over the same preferences.
    SuspectCopies mainSuspects(std::make_shared<DefaultsKv>(run.prefs), clock,
                               MainStaticWatch::SUSPECT_TTL_MS, std::string(MainStaticWatch::SUSPECT_KEY));
    mainSuspects.mark(wien.id, byId("o").streamUrl);
    EXPECT_TRUE(run.parts.families->familyAlts(wien).empty());
    // The suspect mark on o was made for w, so o is still an alternative when n asks.
    EXPECT_THAT(idsOf(run.parts.families->familyAlts(byId("n"))), ElementsAre("w", "o"));
}

TEST_F(CopyPartsTest, AnUnfitCopyIsNotChosen) {
    ProgramRun run(dir, clock);
    SuspectCopies suspects(std::make_shared<DefaultsKv>(run.prefs), clock, SuspectCopies::COPIES_TTL_MS,
                           std::string(SuspectCopies::COPIES_KEY));
    // The mark joins the tuned id with the address of the copy. With 4 out, 7 is the nearest at
    // distance 2.
    suspects.mark("5", byId("4").streamUrl);
    run.tune("5");
    EXPECT_EQ(run.next(false, now(), std::nullopt), "7");
}

TEST_F(CopyPartsTest, FamilyAndAdultRules) {
    FilePreferences prefs(dir / "preferences.json");
    CopyFamilies families(prefs, clock);
    Channel adultWien = liveChannel("aw", "ORF 2 Wien", 1);
    adultWien.adult = true;
    Channel separatorN = liveChannel("sn", "ORF 2 N", 2);
    separatorN.isSeparator = true;
    families.index(std::vector<Channel>{liveChannel("w", "ORF 2 Wien", 3), adultWien, separatorN,
                                        liveChannel("k", "ORF 2 K", 4)});
    // Neither the adult channel nor the separator is offered as an edition, and w does not get
    // itself back.
    EXPECT_THAT(idsOf(families.familySiblings(liveChannel("w", "ORF 2 Wien"))), ElementsAre("k"));
    EXPECT_TRUE(families.familySiblings(adultWien).empty());
}

// The lease rule over the same run: a 403 that arrives 14 s after a delivering close and the own
// reopen is a ghost, one 16 s after either is not; never on a copy already refused.
TEST_F(CopyPartsTest, GhostWindow) {
    ProgramRun run(dir, clock);
    run.tune("5");
    LiveParts::Lease& lease = *run.parts.lease;
    const std::string url = byId("5").streamUrl;
    const int64_t t = now();
    const auto ghost = [&](const std::string& at, int64_t errorAt, int64_t reopenAt) {
        return GhostRule::isGhost(403, lease.ghostWindowMs(at, errorAt, reopenAt));
    };
    EXPECT_EQ(lease.ghostWindowMs(url, t + 14000, t), std::nullopt); // nothing delivered yet
    lease.deliveringClosed(url, t);
    // The window is the longer of the two waits, since the close and since the own reopen. Further
    // down, an error at t + 14000 with a reopen at t - 2000 gives 16000, although the close is
    // only 14000 back.
    EXPECT_EQ(lease.ghostWindowMs(url, t + 14000, t), 14000);
    EXPECT_TRUE(ghost(url, t + 14000, t));
    EXPECT_TRUE(ghost("http://tv.example/live/acc/other/9.ts", t + 14000, t)); // same account
    EXPECT_FALSE(ghost("http://tv.example:8080/live/acc/pw/5.ts", t + 14000, t));
    EXPECT_FALSE(ghost(url, t + 16000, t + 2000)); // 16 s after the close
    EXPECT_EQ(lease.ghostWindowMs(url, t + 14000, t - 2000), 16000);
    EXPECT_FALSE(ghost(url, t + 14000, t - 2000)); // 16 s after the reopen
    EXPECT_FALSE(ghost(url, t + 14000, 0));        // no own reconnect
    run.next(false, t, std::nullopt);              // copy 4 plays
    // The lease now holds the close of copy 4, so its window of 1000 ms shows that only the
    // refusal below takes the window away.
    lease.deliveringClosed(byId("4").streamUrl, t);
    EXPECT_TRUE(ghost(byId("4").streamUrl, t + 1000, t));
    run.next(false, t, 404); // 4 refused for channel 5
    // The failover has moved on to 7, so copy 4 is put back by hand to get a refused copy that
    // plays.
    run.playing = byId("4"); // and playing again
    EXPECT_TRUE(run.copies.failover.playingRefused());
    EXPECT_EQ(lease.ghostWindowMs(byId("4").streamUrl, t + 1000, t), std::nullopt);
}

TEST_F(CopyPartsTest, AnErrorOnASourceThatNeverDeliveredLeavesTheLease) {
    ProgramRun run(dir, clock);
    const int64_t t = now();
    run.copies.lease.deliveringClosed("http://tv.example/live/acc/pw/5.ts", t);
    run.copies.lease.deliveringClosed("", t + 5000);
    // The second call must change neither field, because the wait since the close is counted from
    // this witness.
    EXPECT_EQ(run.copies.lease.witness().at, t);
    EXPECT_EQ(run.copies.lease.witness().url, "http://tv.example/live/acc/pw/5.ts");
}

TEST_F(CopyPartsTest, TheLeaseOutlivesTheFailoverSafely) {
    FilePreferences prefs(dir / "preferences.json");
    std::function<bool()> test;
    {
        CopyFamilies families(prefs, clock);
        CopyFailover failover(prefs, clock, families);
        // The function is kept beyond the failover and the families it came from. It must notice
        // that they are gone and answer false, not reach into destroyed objects.
        test = failover.playingRefusedTest();
    }
    EXPECT_FALSE(test());
}

} // namespace
} // namespace ondrel
