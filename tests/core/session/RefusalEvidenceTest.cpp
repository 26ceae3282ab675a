#include "core/session/refusal/RefusalEvidence.h"

#include "core/reports/stall/SentenceGate.h"
#include "core/session/refusal/RefusalStatus.h"
#include "core/session/refusal/RefusalStatusCard.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;
using ondrel::test::ManualClock;

namespace {

class RefusalEvidenceTest : public ::testing::Test {
protected:
    ManualClock clock;
    RefusalEvidence evidence{clock};
};

} // namespace

TEST_F(RefusalEvidenceTest, CountsDistinctChannelsPerHost) {
    evidence.onRefusal(std::nullopt, 1);
    EXPECT_EQ(evidence.distinctRefused(std::nullopt), 0);
    evidence.onRefusal("a.example", 1);
    evidence.onRefusal("a.example", 1);
    evidence.onRefusal("a.example", 1);
    EXPECT_EQ(evidence.distinctRefused("a.example"), 1) << "one channel refused three times";
    evidence.onRefusal("a.example", 2);
    evidence.onRefusal("b.example", 3);
    EXPECT_EQ(evidence.distinctRefused("a.example"), 2);
    EXPECT_EQ(evidence.distinctRefused("b.example"), 1);
    EXPECT_EQ(evidence.distinctRefused("c.example"), 0);
}

TEST_F(RefusalEvidenceTest, PrunesRefusalsOlderThanThirtyMinutes) {
    evidence.onRefusal("a.example", 1);
    clock.advance(1000);
    evidence.onRefusal("a.example", 2);
    clock.advance(RefusalEvidence::WINDOW_MS - 1000);
    EXPECT_EQ(evidence.distinctRefused("a.example"), 2) << "exactly thirty minutes still counts";
    clock.advance(1);
    EXPECT_EQ(evidence.distinctRefused("a.example"), 1) << "thirty minutes and a millisecond";
    clock.advance(-RefusalEvidence::WINDOW_MS);
    EXPECT_EQ(evidence.distinctRefused("a.example"), 1) << "a pruned refusal stays gone";
}

TEST_F(RefusalEvidenceTest, ACleanPlayAcquitsItsHost) {
    evidence.onRefusal("a.example", 1);
    evidence.onRefusal("a.example", 2);
    evidence.onRefusal("b.example", 2);
    evidence.onClean("a.example", 3);
    EXPECT_EQ(evidence.distinctRefused("a.example"), 0);
    EXPECT_EQ(evidence.distinctRefused("b.example"), 1);
    EXPECT_TRUE(evidence.hostWitness("a.example"));
    EXPECT_FALSE(evidence.hostWitness("b.example"));
    EXPECT_FALSE(evidence.hostWitness(std::nullopt));
}

TEST_F(RefusalEvidenceTest, WitnessesLastThirtyMinutes) {
    evidence.onClean(std::nullopt, 1);
    EXPECT_TRUE(evidence.otherChannelOpened(2));
    EXPECT_FALSE(evidence.otherChannelOpened(1)) << "the channel itself is no witness";
    evidence.onClean("a.example", 3);
    clock.advance(RefusalEvidence::WINDOW_MS);
    EXPECT_TRUE(evidence.hostWitness("a.example"));
    EXPECT_TRUE(evidence.otherChannelOpened(1));
    clock.advance(1);
    EXPECT_FALSE(evidence.hostWitness("a.example"));
    EXPECT_FALSE(evidence.otherChannelOpened(1));
}

TEST_F(RefusalEvidenceTest, ANetworkChangeForgetsEverything) {
    evidence.onRefusal("a.example", 1);
    evidence.onClean("b.example", 2);
    evidence.onNetworkChanged();
    EXPECT_EQ(evidence.distinctRefused("a.example"), 0);
    EXPECT_FALSE(evidence.hostWitness("b.example"));
    EXPECT_FALSE(evidence.otherChannelOpened(1));
}

TEST(RefusalStatus, PicksFromTheEvidence) {
    using I = RefusalStatus::Input;
    struct Case {
        const char* label;
        I input;
        Sentence expected;
    };
    const std::vector<Case> cases{
        {"offline, whatever else", I{true, true, true, true, false, 5}, Sentence::C1},
        {"copies exhausted, another channel played", I{false, false, true, true, false, 0}, Sentence::C3},
        {"copies exhausted, the host played", I{false, true, true, true, true, 3}, Sentence::C3},
        {"two channels refused on the host, internet fresh", I{false, true, false, false, false, 2},
         Sentence::C4},
        {"copies left, witnesses and refusals", I{false, true, false, true, false, 2}, Sentence::C4},
        {"two refused but the host played", I{false, true, false, true, true, 2}, Sentence::C9},
        {"two refused, nothing fresh", I{false, false, false, false, false, 2}, Sentence::C9},
        {"one refused", I{false, true, true, false, false, 1}, Sentence::C9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name(RefusalStatus::pick(c.input)), name(c.expected)) << c.label;
    const SentenceCtx ctx = RefusalStatus::ctx(I{false, true, true, false, true, 4});
    EXPECT_TRUE(ctx.hardSource);
    EXPECT_FALSE(ctx.accountCause);
    EXPECT_EQ(ctx.providerDistinctKChannels, 4);
    EXPECT_EQ(ctx.verdict, std::nullopt);
}

TEST(RefusalStatus, HttpFresh) {
    EXPECT_FALSE(RefusalStatus::httpFresh(100000, -1));
    EXPECT_TRUE(RefusalStatus::httpFresh(100000, 90000));
    EXPECT_FALSE(RefusalStatus::httpFresh(100000, 89999));
}

TEST(RefusalStatusCard, AsksTheGateOncePerChannelAndSentence) {
    ManualClock clock;
    RefusalStatusCard card(SentenceGate(clock, SentenceGate::RuleClock::WALL));
    const RefusalStatus::Input c3{.copiesExhausted = true, .sameHostWitnessOrOtherChannelOpened = true};
    EXPECT_EQ(card.evaluate(c3, 7, true, std::nullopt, 1), Sentence::C3);
    EXPECT_EQ(card.evaluate(c3, 7, true, std::nullopt, 2), Sentence::C3) << "cached, the gate would refuse";
    EXPECT_EQ(card.gate().shownCount(Sentence::C3), 1u);
    card.reset();
    EXPECT_EQ(card.evaluate(c3, 7, true, std::nullopt, 3), std::nullopt) << "asked again after a reset";
}

TEST(RefusalStatusCard, AsksForTheNetworkSentenceAtEveryRefresh) {
    ManualClock clock;
    RefusalStatusCard card(SentenceGate(clock, SentenceGate::RuleClock::WALL));
    const RefusalStatus::Input offline{.offline = true};
    for (int64_t key = 1; key <= 3; ++key)
        EXPECT_EQ(card.evaluate(offline, 7, false, std::nullopt, key), Sentence::C1);
    EXPECT_EQ(card.gate().shownCount(Sentence::C1), 3u);
}

TEST(RefusalStatusCard, HintsOffNameNoCauseAndCacheNothing) {
    ManualClock clock;
    RefusalStatusCard card(SentenceGate(clock, SentenceGate::RuleClock::WALL));
    const RefusalStatus::Input c4{.internetFresh = true, .distinctRefusedOnHost = 2};
    EXPECT_EQ(card.evaluate(c4, 7, false, std::nullopt, 1), std::nullopt);
    EXPECT_EQ(card.gate().shownCount(Sentence::C4), 0u);
    EXPECT_EQ(card.evaluate(c4, 7, true, std::nullopt, 2), Sentence::C4) << "hints turned on show the cause";
}
