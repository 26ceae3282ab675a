/*
 * Checks the gate that decides whether a sentence may be shown. Admission goes through the hints
 * switch, once-per-episode keys, daily caps and mutes, and admitted sentences other than C8 are
 * recorded. Entries admitted with a context also wait as pending, where playback ticks, audits and
 * full tests can refute them; too many refutations mute a sentence. The last tests cover the
 * refutation rules alone and the text forms in which this state is saved.
 */
#include "core/reports/stall/SentenceGate.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;
using ShownCtx = SentenceGate::ShownCtx;

namespace {

constexpr int64_t WALL0 = 1'767'225'600'000;

struct GateFixture : ::testing::Test {
    // Must stay declared before the gate, which is constructed from it.
    test::ManualClock clock{WALL0, 1'000'000};
    SentenceGate gate{clock};

    void advance(int64_t ms) { clock.advance(ms); }

    // By default there is no context, so nothing becomes pending, and the key is -1, which marks
    // no particular event.
    std::optional<Sentence> admit(Sentence s, int64_t channel = 5, const std::optional<ShownCtx>& ctx = {},
                                  int64_t key = -1, bool hints = true) {
        return gate.admit(s, channel, hints, ctx, key);
    }

    static ShownCtx ctx(int64_t channel = 5, const char* source = "http://h/a.ts", double rKbps = 4000) {
        return {channel, "h", source, rKbps};
    }
};

} // namespace

TEST_F(GateFixture, C1IsRecordedOncePerKey) {
    EXPECT_EQ(admit(Sentence::C1, 5, {}, 7), Sentence::C1);
    // A repeated key is shown again but not recorded again. With -1 there is nothing to compare,
    // so both later calls are recorded: 1 + 2 = 3.
    EXPECT_EQ(admit(Sentence::C1, 5, {}, 7), Sentence::C1);
    EXPECT_EQ(gate.shownCount(Sentence::C1), 1u);
    EXPECT_EQ(admit(Sentence::C1, 5, {}, -1), Sentence::C1);
    EXPECT_EQ(admit(Sentence::C1, 5, {}, -1), Sentence::C1);
    EXPECT_EQ(gate.shownCount(Sentence::C1), 3u);
}

TEST_F(GateFixture, HintsSwitchLeavesOnlyTheAlwaysShownSentences) {
    EXPECT_EQ(admit(Sentence::C2, 5, {}, -1, false), Sentence::C2);
    for (const Sentence s :
         {Sentence::C3, Sentence::C4, Sentence::C5, Sentence::C6, Sentence::C7, Sentence::C8})
        EXPECT_EQ(admit(s, 5, {}, -1, false), std::nullopt) << name(s);
    // C9 is refused even with the hints switched on.
    EXPECT_EQ(admit(Sentence::C9), std::nullopt);
}

TEST_F(GateFixture, C8IsAlwaysShownAndNeverRecorded) {
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(admit(Sentence::C8), Sentence::C8);
    EXPECT_EQ(gate.shownCount(Sentence::C8), 0u);
    EXPECT_TRUE(gate.episodeShown().empty());
}

TEST_F(GateFixture, C3OncePerChannelUntilTheNetworkChanges) {
    EXPECT_EQ(admit(Sentence::C3, 5), Sentence::C3);
    EXPECT_EQ(admit(Sentence::C3, 6), Sentence::C3);
    EXPECT_EQ(admit(Sentence::C3, 5), std::nullopt);
    // The channel is part of the episode key, so each channel has its own turn, and negative
    // numbers work too.
    EXPECT_EQ(admit(Sentence::C3, -4), Sentence::C3);
    EXPECT_TRUE(gate.episodeShown().contains("C3:-4"));
    gate.onNetworkChanged();
    EXPECT_EQ(admit(Sentence::C3, 5), Sentence::C3);
}

TEST_F(GateFixture, DailyCapAcrossNetworkChanges) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(admit(Sentence::C5), Sentence::C5) << i;
        EXPECT_EQ(admit(Sentence::C5), std::nullopt) << "once per episode";
        // A network change drops the episode keys but not the shown entries, so from here on only
        // the daily cap can refuse.
        gate.onNetworkChanged();
        advance(1000);
    }
    // Refusals within an episode are not counted in infoOnly; only those caused by the cap are.
    EXPECT_EQ(gate.infoOnly(), 0);
    EXPECT_EQ(admit(Sentence::C5), std::nullopt);
    EXPECT_EQ(gate.infoOnly(), 1);
    EXPECT_EQ(admit(Sentence::C5), std::nullopt);
    EXPECT_EQ(gate.infoOnly(), 2);
    EXPECT_FALSE(gate.episodeShown().contains("C5")); // a capped sentence keeps no episode key
}

TEST_F(GateFixture, DailyCapWindowIsInclusive) {
    EXPECT_EQ(admit(Sentence::C4), Sentence::C4);
    gate.onNetworkChanged();
    advance(1);
    EXPECT_EQ(admit(Sentence::C4), Sentence::C4);
    gate.onNetworkChanged();
    // The first entry is exactly one day old: it still counts.
    advance(SentenceGate::DAY_MS - 1);
    EXPECT_EQ(admit(Sentence::C4), std::nullopt);
    // One millisecond later it no longer does.
    advance(1);
    EXPECT_EQ(admit(Sentence::C4), Sentence::C4);
}

TEST_F(GateFixture, CapsOfEachSentence) {
    EXPECT_EQ(SentenceGate::dailyCap(Sentence::C4), 2u);
    EXPECT_EQ(SentenceGate::dailyCap(Sentence::C5), 3u);
    EXPECT_EQ(SentenceGate::dailyCap(Sentence::C6), 2u);
    EXPECT_EQ(SentenceGate::dailyCap(Sentence::C7), 2u);
    // No cap is nullopt, which is not the same as a cap of zero.
    for (const Sentence s : {Sentence::C1, Sentence::C2, Sentence::C3, Sentence::C8, Sentence::C9})
        EXPECT_EQ(SentenceGate::dailyCap(s), std::nullopt);
}

namespace {

// Five C5 entries, the last `refuted` of them refuted by normal full tests (a mute is judged
// at each refutation), each on its own day so that no cap intervenes.
void showFiveC5(GateFixture& f, int refuted) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(f.admit(Sentence::C5, 5, GateFixture::ctx()), Sentence::C5) << i;
        // The full test must come before the clock moves on, because it refutes only entries up to
        // 600,000 ms old. With two refuted these are the fourth and fifth: the fifth is still
        // admitted at 1 of 4, and the mute follows at 2 of 5.
        if (i >= 5 - refuted) f.gate.onFullTest(true);
        f.gate.onNetworkChanged();
        f.advance(SentenceGate::DAY_MS + 1);
    }
}

} // namespace

TEST_F(GateFixture, OftenRefutedSentenceIsMutedFor30Days) {
    showFiveC5(*this, 2); // 40 %
    EXPECT_TRUE(gate.muted(Sentence::C5));
    EXPECT_TRUE(gate.anyMuted());
    EXPECT_EQ(admit(Sentence::C5), std::nullopt);
    // A muted sentence is refused without raising infoOnly, unlike a capped one.
    EXPECT_EQ(gate.infoOnly(), 0);
}

TEST_F(GateFixture, TwentyPerCentRefutedIsNotMuted) {
    showFiveC5(*this, 1);
    EXPECT_FALSE(gate.muted(Sentence::C5));
    EXPECT_FALSE(gate.anyMuted());
}

TEST_F(GateFixture, MuteEndsWhenItsTimeIsReached) {
    showFiveC5(*this, 2);
    ASSERT_TRUE(gate.muted(Sentence::C5));
    const std::string encoded = gate.encode();
    // The bar separates the shown entries from the mutes, so the number behind "|C5," is the time
    // the mute ends.
    const auto until = std::stoll(encoded.substr(encoded.find("|C5,") + 4));
    clock.setWallMs(until - 1);
    EXPECT_TRUE(gate.muted(Sentence::C5));
    // The end is exclusive: muted one ms before it, free at the time itself.
    clock.setWallMs(until);
    EXPECT_FALSE(gate.muted(Sentence::C5));
    EXPECT_EQ(gate.encode().substr(gate.encode().find('|')), "|"); // the mute is gone
    EXPECT_EQ(admit(Sentence::C5), Sentence::C5);
}

TEST_F(GateFixture, C1IsNeverMuted) {
    for (int i = 0; i < 6; ++i) {
        admit(Sentence::C1, 5, ctx(), -1);
        // Each round records a C1 and refutes it at once. Even with all six refuted there is no
        // mute, only the suspicious mark.
        gate.onAudit(true);
    }
    EXPECT_FALSE(gate.muted(Sentence::C1));
    EXPECT_TRUE(gate.c1Suspicious());
}

TEST_F(GateFixture, FullTestRefutesOnlyRecentC5AndC7) {
    EXPECT_EQ(admit(Sentence::C7, 5, ctx()), Sentence::C7);
    EXPECT_EQ(admit(Sentence::C1, 5, ctx(), -1), Sentence::C1);
    EXPECT_EQ(admit(Sentence::C3, 5, ctx()), Sentence::C3);
    EXPECT_EQ(admit(Sentence::C4, 5, ctx()), Sentence::C4);
    EXPECT_EQ(admit(Sentence::C6, 5, ctx()), Sentence::C6);
    ASSERT_EQ(gate.pending().size(), 5u);
    // Resets the flag the admissions may have set, so that the checks below see only what the full
    // tests change.
    gate.takeDirty();

    gate.onFullTest(false);
    EXPECT_EQ(gate.pending().size(), 5u);
    EXPECT_FALSE(gate.takeDirty());

    // Exactly 600,000 ms is still recent enough; the next test shows that one ms more is not.
    advance(600'000);
    gate.onFullTest(true);
    // Only C7 leaves. The C1 entry is far past its 3,000 ms but stays, since a full test does not
    // expire the others.
    EXPECT_EQ(gate.pending().size(), 4u);
    EXPECT_TRUE(gate.shown()[0]->refuted);
    EXPECT_TRUE(gate.takeDirty());
    for (const auto& entry : gate.pending())
        EXPECT_NE(entry.shown->sentence, Sentence::C7);
}

TEST_F(GateFixture, FullTestLeavesAnOlderC7) {
    EXPECT_EQ(admit(Sentence::C7, 5, ctx()), Sentence::C7);
    advance(600'001);
    gate.onFullTest(true);
    EXPECT_EQ(gate.pending().size(), 1u);
    EXPECT_FALSE(gate.shown()[0]->refuted);
}

TEST(SentenceGate, RefusalGateTimesItsWindowsOnTheWallClock) {
    test::ManualClock clock{WALL0, 1'000'000};
    SentenceGate stallGate(clock);
    SentenceGate refusalGate(clock, SentenceGate::RuleClock::WALL);
    const ShownCtx ctx{5, "h", "http://h/a.ts", 4000};
    for (SentenceGate* gate : {&stallGate, &refusalGate})
        ASSERT_EQ(gate->admit(Sentence::C7, 5, true, ctx, -1), Sentence::C7);
    clock.setWallMs(WALL0 + 600'001); // the wall clock alone moves
    stallGate.onFullTest(true);
    refusalGate.onFullTest(true);
    // The default gate measures with the clock that stood still, so its entry has age 0 and is
    // refuted. The other gate sees 600,001 ms, one too many.
    EXPECT_TRUE(stallGate.shown()[0]->refuted);
    EXPECT_FALSE(refusalGate.shown()[0]->refuted);
}

TEST_F(GateFixture, WithoutContextNothingWaitsForRefutation) {
    EXPECT_EQ(admit(Sentence::C5), Sentence::C5);
    EXPECT_EQ(admit(Sentence::C1), Sentence::C1);
    EXPECT_TRUE(gate.pending().empty());
    // Both are recorded all the same, so caps and counts still see them.
    EXPECT_EQ(gate.shown().size(), 2u);
}

TEST_F(GateFixture, CleanPlaybackRefutesC3OnTheSameChannelAndSource) {
    EXPECT_EQ(admit(Sentence::C3, 5, ctx()), Sentence::C3);
    // The first tick only opens the run. It has to last 15,000 ms, so the tick at 14,999 changes
    // nothing and the one a ms later refutes.
    gate.onTick(5, "h", "http://h/a.ts", 4000, true, true);
    advance(14'999);
    gate.onTick(5, "h", "http://h/a.ts", 4000, true, true);
    EXPECT_EQ(gate.pending().size(), 1u);
    advance(1);
    gate.onTick(5, "h", "http://h/a.ts", 4000, true, true);
    EXPECT_TRUE(gate.pending().empty());
    EXPECT_TRUE(gate.shown()[0]->refuted);
}

TEST_F(GateFixture, AnotherSourceStartsANewRun) {
    EXPECT_EQ(admit(Sentence::C3, 5, ctx()), Sentence::C3);
    gate.onTick(5, "h", "http://h/b.ts", 4000, true, true);
    advance(20'000);
    // The run is longer than the 15,000 ms needed, but it plays b.ts while the sentence was shown
    // for a.ts.
    gate.onTick(5, "h", "http://h/b.ts", 4000, true, true);
    EXPECT_EQ(gate.pending().size(), 1u);
    EXPECT_FALSE(gate.shown()[0]->refuted);
}

TEST_F(GateFixture, C4RefutedByAnyChannelOnTheHost) {
    EXPECT_EQ(admit(Sentence::C4, 5, ctx()), Sentence::C4);
    gate.onTick(9, "h", "http://h/other.ts", 4000, true, true);
    advance(15'000);
    // For C4 the host alone has to match; channel and source both differ here.
    gate.onTick(9, "h", "http://h/other.ts", 4000, true, true);
    EXPECT_TRUE(gate.pending().empty());
    EXPECT_TRUE(gate.shown()[0]->refuted);
}

TEST_F(GateFixture, C5RefutedByALongRunAtTheSameRate) {
    EXPECT_EQ(admit(Sentence::C5, 5, ctx(5, "http://h/a.ts", 4000)), Sentence::C5);
    gate.onTick(7, "x", "http://x/y.ts", 3999, true, true);
    advance(60'000);
    gate.onTick(7, "x", "http://x/y.ts", 3999, true, true);
    EXPECT_EQ(gate.pending().size(), 1u) << "a lower rate refutes nothing";
    // The 60 seconds already run still count after the rate changes, so the first tick at 4000
    // refutes at once. Channel, host and source play no part.
    gate.onTick(7, "x", "http://x/y.ts", 4000, true, true);
    EXPECT_TRUE(gate.pending().empty());
}

TEST_F(GateFixture, PendingEntriesExpireUnrefuted) {
    EXPECT_EQ(admit(Sentence::C1, 5, ctx(), -1), Sentence::C1);
    advance(3'001);
    // The tick finds the entry one ms past the 3,000 allowed for C1. It stops waiting but stays in
    // the shown list as not refuted.
    gate.onTick(5, "h", "http://h/a.ts", 4000, false, true);
    EXPECT_TRUE(gate.pending().empty());
    EXPECT_FALSE(gate.shown()[0]->refuted);
}

TEST_F(GateFixture, AuditRefutesARecentC1) {
    EXPECT_EQ(admit(Sentence::C1, 5, ctx(), -1), Sentence::C1);
    advance(3'000);
    gate.onAudit(false);
    EXPECT_EQ(gate.pending().size(), 1u);
    gate.onAudit(true);
    EXPECT_TRUE(gate.pending().empty());
    EXPECT_TRUE(gate.shown()[0]->refuted);
}

TEST_F(GateFixture, OnRefutedMarksTheNewestUnrefutedEntry) {
    // Admitted without a context, so nothing is pending: onRefuted works on the shown list itself.
    admit(Sentence::C6, 5);
    gate.onNetworkChanged();
    admit(Sentence::C6, 5);
    gate.takeDirty();
    gate.onRefuted(Sentence::C6);
    EXPECT_FALSE(gate.shown()[0]->refuted);
    EXPECT_TRUE(gate.shown()[1]->refuted);
    // Unlike a full test that refutes something, onRefuted leaves the dirty flag alone.
    EXPECT_FALSE(gate.takeDirty());
    gate.onRefuted(Sentence::C6);
    EXPECT_TRUE(gate.shown()[0]->refuted);
}

TEST_F(GateFixture, ShownEntriesOlderThan30DaysArePruned) {
    admit(Sentence::C6, 5);
    gate.onNetworkChanged();
    advance(SentenceGate::WINDOW_MS + 1);
    admit(Sentence::C6, 5);
    // The count would be 2 if the first entry, one ms older than the window, were still held.
    EXPECT_EQ(gate.shownCount(Sentence::C6), 1u);
}

TEST_F(GateFixture, ClearKeepsNothing) {
    admit(Sentence::C1, 5, ctx(), 3);
    admit(Sentence::C5, 5, ctx());
    gate.clear();
    EXPECT_TRUE(gate.shown().empty());
    EXPECT_TRUE(gate.pending().empty());
    EXPECT_TRUE(gate.episodeShown().empty());
    EXPECT_FALSE(gate.takeDirty());
    EXPECT_EQ(admit(Sentence::C1, 5, {}, 3), Sentence::C1);
    EXPECT_EQ(gate.shownCount(Sentence::C1), 1u); // the recorded key went too
}

TEST(Refutation, Rules) {
    // The second argument is the age of the entry and the fourth the length of the run, both in
    // ms. Age limits are inclusive, and so are the minimum runs.
    EXPECT_TRUE(Refutation::refutes(Sentence::C1, 3000, true, 0, false, false, false, false));
    EXPECT_FALSE(Refutation::refutes(Sentence::C1, 3001, true, 0, false, false, false, false));
    EXPECT_TRUE(Refutation::refutes(Sentence::C3, 60'000, false, 15'000, true, false, false, false));
    EXPECT_FALSE(Refutation::refutes(Sentence::C3, 60'000, false, 14'999, true, false, false, false));
    EXPECT_TRUE(Refutation::refutes(Sentence::C4, 1, false, 15'000, false, true, false, false));
    // For C5 the last flag is enough by itself, whatever the age and without a run.
    EXPECT_TRUE(Refutation::refutes(Sentence::C5, 999'999, false, 0, false, false, false, true));
    EXPECT_TRUE(Refutation::refutes(Sentence::C7, 120'000, false, 60'000, false, false, true, false));
    EXPECT_FALSE(Refutation::refutes(Sentence::C7, 120'001, false, 60'000, false, false, true, false));
    EXPECT_TRUE(Refutation::refutes(Sentence::C6, 120'000, false, 60'000, true, false, false, false));
    // These three cannot be refuted, even with each flag set and a long run.
    for (const Sentence s : {Sentence::C2, Sentence::C8, Sentence::C9})
        EXPECT_FALSE(Refutation::refutes(s, 0, true, 1'000'000, true, true, true, true));
}

TEST(SentenceGateCodec, RoundTripAndMalformedItems) {
    const test::ManualClock clock{WALL0, 0};
    SentenceGate gate(clock);
    // Entries are sentence, time and refuted flag; after the bar come mutes as sentence and end
    // time. Unknown names, times that are no numbers, empty items and wrong field counts are
    // skipped one by one, so two entries and one mute remain.
    gate.decode("C5," + std::to_string(WALL0 - 10) + ",1;C4," + std::to_string(WALL0 - 5) +
                ",0;C0,1,1;C5,x,1;C6,1;;C7,1,1,1|C5," + std::to_string(WALL0 + 99) + ";C9,;C2,7,1");
    ASSERT_EQ(gate.shown().size(), 2u);
    EXPECT_TRUE(gate.shown()[0]->refuted);
    EXPECT_FALSE(gate.shown()[1]->refuted);
    EXPECT_TRUE(gate.muted(Sentence::C5));
    EXPECT_EQ(gate.encode(), "C5," + std::to_string(WALL0 - 10) + ",1;C4," + std::to_string(WALL0 - 5) +
                                 ",0|C5," + std::to_string(WALL0 + 99));

    // Blank text replaces the earlier state with an empty one. The bar is still written when both
    // lists are empty.
    gate.decode("  \n");
    EXPECT_TRUE(gate.shown().empty());
    EXPECT_EQ(gate.encode(), "|");
    // Entries older than the window are dropped as they are read.
    gate.decode("C6,1,0");
    EXPECT_TRUE(gate.shown().empty());
    gate.decode("C6," + std::to_string(WALL0) + ",2");
    ASSERT_EQ(gate.shown().size(), 1u);
    EXPECT_FALSE(gate.shown()[0]->refuted); // only "1" means refuted
}

TEST(SentenceGateCodec, EpisodeKeys) {
    const test::ManualClock clock{WALL0, 0};
    SentenceGate gate(clock);
    gate.decodeEpisode("C5;C3:-12;C3:7;C10;C3:;C3:x;c4;C4;C9:5: ;C2:3");
    // Valid keys are a known sentence with an optional channel number, in exact case. They come
    // out sorted as text, not in the order read, so C3:-12 stands before C3:7.
    EXPECT_EQ(gate.encodeEpisode(), "C2:3;C3:-12;C3:7;C4;C5");
    gate.decodeEpisode(std::nullopt);
    EXPECT_EQ(gate.encodeEpisode(), "");
}
