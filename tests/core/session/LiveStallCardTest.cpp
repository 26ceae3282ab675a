#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/program/L10n.h"
#include "core/reports/speed/SpeedTexts.h"
#include "core/reports/status/StatusLines.h"
#include "tests/core/session/LiveStallSupport.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

class LiveStallCardTest : public LiveStallTest {
protected:
    // A full test that finds the line choppy.
    void choppyLine() {
        VerdictOutcome verdict;
        verdict.kind = VerdictOutcome::Kind::CHOPPY;
        verdict.lineMbps = 20;
        stalls.fullTest = SpeedProbe::Result(20, true, 2'000'000, true, false, 20.0f, verdict);
    }
    // Pictures, then a frozen picture whose confirmation starts a full test that ends at once;
    // answers the stall's start.
    int64_t stallWithTest(const NetPath& p, bool finish = true) {
        started(p);
        progress(100'000);
        const int64_t stallAt = progress(200'000);
        step(1000);
        if (finish) runTests();
        return stallAt;
    }
    // The session's ticks until `ms` after the stall's start.
    void until(int64_t stallAt, int64_t ms) { step(stallAt + ms - clock.uptimeMs()); }
};

TEST_F(LiveStallCardTest, TheCardIsDueFiveSecondsAfterTheStallBegan) {
    choppyLine();
    const int64_t stallAt = stallWithTest(wifi());
    ASSERT_EQ(session->stallProbe().phase(), StallProbeController::Phase::DONE);
    until(stallAt, 4999);
    ASSERT_TRUE(session->stallCard().has_value());
    EXPECT_FALSE(session->stallCard()->due);
    EXPECT_EQ(session->stallCard()->sentence, std::nullopt);
    until(stallAt, 5000);
    EXPECT_TRUE(session->stallCard()->due);
}

// A choppy line is worded for the wire on Ethernet and generally elsewhere; the test's own
// verdict leaves no stamp.
TEST_F(LiveStallCardTest, AChoppyLineIsWordedByTheTransport) {
    struct Case {
        const char* name;
        NetPath path;
        bool ethernet;
    };
    for (const Case& c : {Case{"ethernet", lan(), true}, Case{"wifi", wifi(), false}}) {
        SCOPED_TRACE(c.name);
        choppyLine();
        const int64_t stallAt = stallWithTest(c.path);
        until(stallAt, 5000);
        ASSERT_TRUE(session->stallCard().has_value());
        const LiveSession::StallCard& card = *session->stallCard();
        EXPECT_EQ(card.sentence, Sentence::C7);
        const SpeedVerdictL& texts = SpeedVerdictTexts::of(L10n::code());
        EXPECT_EQ(card.text, c.ethernet ? texts.choppyEth : texts.choppy);
        EXPECT_EQ(card.statusLine, std::nullopt);
        EXPECT_EQ(card.stamp, std::nullopt);
        session->end();
    }
}

// Offline, the network sentence comes with its status line and without a text; it is chosen
// anew on every refresh.
TEST_F(LiveStallCardTest, OfflineTheCardCarriesTheStatusLineAndNoText) {
    const int64_t stallAt = stallWithTest(wifi());
    path(offline());
    until(stallAt, 5000);
    ASSERT_TRUE(session->stallCard().has_value());
    const LiveSession::StallCard& card = *session->stallCard();
    EXPECT_TRUE(card.due);
    EXPECT_EQ(card.sentence, Sentence::C1);
    EXPECT_EQ(card.statusLine,
              StatusLines::forSentence(Sentence::C1, false, std::nullopt, false, L10n::code()));
    EXPECT_EQ(card.text, std::nullopt);
}

// A picked sentence the gate never admits is not cached: the verdict that arrives later in the
// same stall, still online, gets its own sentence on the next refresh.
TEST_F(LiveStallCardTest, ASentenceNeverAdmittedIsChosenAgainOnTheNextRefresh) {
    choppyLine();
    const int64_t stallAt = stallWithTest(wifi(), false);
    until(stallAt, 5000);
    ASSERT_TRUE(session->stallCard().has_value());
    ASSERT_TRUE(session->stallCard()->due);
    EXPECT_EQ(session->stallCard()->sentence, std::nullopt); // no verdict yet: nothing to say
    runTests();
    EXPECT_EQ(session->stallCard()->sentence, Sentence::C7);
}

// A line far below its usual speed, measured in the stall before: the card of a stall that
// only checked says so in per cent, with the time of that measurement.
TEST_F(LiveStallCardTest, ALowLineIsToldInPerCentWithTheTimeOfItsVerdict) {
    const std::optional<std::string> key = NetPathWatch::keyOf(wifi());
    const auto kv = std::make_shared<SpeedMemoryKv>();
    const auto speeds = std::make_shared<SpeedRefStore>(kv, std::make_shared<NetKeyPrivacy>(kv), clock,
                                                        [key] { return key; });
    const int64_t wallNow = clock.wallMs();
    for (int day = 3; day >= 1; --day)
        for (int i = 0; i < 2; ++i) {
            clock.setWallMs(wallNow - day * 86'400'000 + i * 60'000);
            speeds->record(key, 100, true, false, false);
        }
    clock.setWallMs(wallNow);
    SpeedRefStore::setShared(speeds);
    const std::shared_ptr<void> restore(nullptr, [](void*) { SpeedRefStore::setShared(nullptr); });
    ASSERT_TRUE(speeds->stats(key).has_value());

    VerdictOutcome verdict;
    verdict.kind = VerdictOutcome::Kind::SETTLED;
    verdict.lineMbps = 10;
    stalls.fullTest = SpeedProbe::Result(10, true, 2'000'000, false, false, 10.0f, verdict);
    stallWithTest(wifi());
    const int64_t verdictWall = clock.wallMs();
    progress(300'000);
    const int64_t stallAt = progress(400'000);
    step(1000);
    runTests();
    until(stallAt, 5000);
    ASSERT_TRUE(session->stallCard().has_value());
    const LiveSession::StallCard& card = *session->stallCard();
    EXPECT_TRUE(card.checkOnly);
    EXPECT_EQ(card.sentence, Sentence::C5);
    EXPECT_EQ(card.stamp, LiveSession::shortTime(verdictWall));
    EXPECT_EQ(card.text, SpeedVerdictTexts::lowPctSentence(L10n::code(), 10) + " · " +
                             LiveSession::shortTime(verdictWall));
}

TEST_F(LiveStallCardTest, TwoEqualRefreshesPublishOnce) {
    choppyLine();
    const int64_t stallAt = stallWithTest(wifi());
    until(stallAt, 5000);
    int published = 0;
    const auto watch = session->stallCard.subscribe([&](const auto&) { ++published; });
    session->refreshStallCard();
    session->refreshStallCard();
    EXPECT_EQ(published, 0);
    path(offline());
    session->refreshStallCard();
    session->refreshStallCard();
    EXPECT_EQ(published, 1);
}

TEST_F(LiveStallCardTest, InCatchUpTheCardIsAbsent) {
    choppyLine();
    const int64_t stallAt = stallWithTest(wifi());
    until(stallAt, 5000);
    ASSERT_TRUE(session->stallCard().has_value());
    session->playCatchUp(EpgEvent{.epgChannelId = "e1",
                                  .startSec = clock.wallSeconds() - 3600,
                                  .endSec = clock.wallSeconds() - 600,
                                  .title = "Past"},
                         std::nullopt);
    session->refreshStallCard();
    EXPECT_EQ(session->stallCard(), std::nullopt);
}

} // namespace
} // namespace ondrel::test
