#include "core/session/refusal/SessionRefusals.h"

#include "core/health/recovery/SuspectCopies.h"
#include "core/health/stall/StallChannelId.h"
#include "core/prefs/DefaultsKv.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;
using ondrel::test::ManualClock;

namespace {

std::string shown(const std::optional<Sentence>& sentence) {
    return sentence ? std::string(name(*sentence)) : "none";
}

// The session's side: its facts, and what the rules published to it.
class SessionRefusalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rules.attach({
            .facts = [this] { return facts; },
            .publishSentence = [this](const std::optional<Sentence>& s) { published.push_back(shown(s)); },
            .enterStopped = [this] { published.push_back("stopped"); },
        });
    }

    // One refusal of the tuned channel as the error handler meets it.
    RetryOrFailPlan refused(int code) {
        facts.lastHttpAt = clock.wallMs();
        const RetryOrFailPlan plan = parts.plan({.httpCode = code, .delivered = facts.everProgressed});
        if (plan.noteEvidence) parts.onRefusal(facts.host, facts.channelId);
        return plan;
    }

    MemoryPreferences prefs;
    ManualClock clock;
    SessionRefusals rules{prefs, clock, [](std::string_view id) { return StallChannelId::of(id); }};
    LiveParts::Refusals& parts = rules;
    RefusalSessionLink::Facts facts{.host = "a.example", .channelId = "1:live:7"};
    std::vector<std::string> published;
};

} // namespace

TEST_F(SessionRefusalsTest, AChannelNotBroadcastingWhileOthersPlay) {
    parts.onClean("b.example", "1:live:8");
    clock.advance(60'000);
    refused(403);
    parts.refreshStatus(true);
    EXPECT_EQ(shown(rules.statusSentence()), "none") << "one refusal shows nothing";
    clock.advance(5000);
    refused(403);
    parts.refreshStatus(true);
    parts.refreshStatus(true);
    EXPECT_EQ(published, (std::vector<std::string>{"none", "C3", "C3"}));
    EXPECT_EQ(rules.sentenceGate()->shownCount(Sentence::C3), 1u) << "asked once, then the cached answer";
}

TEST_F(SessionRefusalsTest, TheChannelListUnreachableThenPrunedAfterThirtyMinutes) {
    facts.channelId = "1:live:1";
    refused(403);
    clock.advance(1000);
    facts.channelId = "1:live:2";
    refused(403);
    clock.advance(1000);
    refused(403);
    clock.advance(5000);
    parts.refreshStatus(false);
    EXPECT_EQ(shown(rules.statusSentence()), "C4");
    // The first channel's refusal ages out: one channel refused says nothing.
    clock.setWallMs(ManualClock::START_WALL_MS + RefusalEvidence::WINDOW_MS + 1);
    facts.lastHttpAt = clock.wallMs() - 5000;
    parts.refreshStatus(false);
    EXPECT_EQ(rules.evidence().distinctRefused("a.example"), 1);
    EXPECT_EQ(shown(rules.statusSentence()), "none") << "C9 is published as none";
}

TEST_F(SessionRefusalsTest, OfflineNamesTheNetworkAtEveryRefresh) {
    facts.online = false;
    refused(403);
    refused(403);
    parts.refreshStatus(true);
    clock.advance(500);
    parts.refreshStatus(true);
    EXPECT_EQ(published, (std::vector<std::string>{"C1", "C1"}));
    EXPECT_EQ(rules.sentenceGate()->shownCount(Sentence::C1), 2u);
}

TEST_F(SessionRefusalsTest, ConnectionFailuresOfAPlayedSourceShowNoStatus) {
    facts.everProgressed = true;
    facts.online = false;
    for (int i = 0; i < 3; ++i)
        parts.plan({.playerErrorCode = 2001, .online = true, .delivered = true});
    EXPECT_EQ(rules.policy().refusals(), 3);
    parts.refreshStatus(true);
    EXPECT_EQ(shown(rules.statusSentence()), "none");
    parts.stop();
    EXPECT_EQ(shown(rules.statusSentence()), "C1") << "stopped, the sentence follows the evidence";
}

TEST_F(SessionRefusalsTest, StopPublishesTheStoppedStateUntilPlayOrRetry) {
    facts.online = false;
    refused(403);
    parts.stop();
    EXPECT_TRUE(rules.stopped());
    EXPECT_EQ(published, (std::vector<std::string>{"stopped", "C1"}));
    int retries = 0;
    EXPECT_TRUE(rules.activateCard([&retries] { ++retries; }));
    EXPECT_EQ(retries, 1);
    parts.manualRetry();
    EXPECT_FALSE(rules.stopped());
    EXPECT_EQ(rules.statusSentence(), std::nullopt);
    EXPECT_FALSE(rules.activateCard([&retries] { ++retries; }));
    EXPECT_EQ(retries, 1) << "not stopped: nothing runs";
    parts.stop();
    parts.onPlayed();
    EXPECT_FALSE(rules.stopped());
    parts.stop();
    parts.reset();
    EXPECT_FALSE(rules.stopped());
}

TEST_F(SessionRefusalsTest, HintsOffNameNoCauseButTheNetwork) {
    prefs.set("st_hints", false);
    parts.onClean("b.example", "1:live:8");
    refused(403);
    refused(403);
    parts.refreshStatus(true);
    EXPECT_EQ(shown(rules.statusSentence()), "none");
    facts.online = false;
    parts.refreshStatus(true);
    EXPECT_EQ(shown(rules.statusSentence()), "C1");
    prefs.set("st_hints", true);
    facts.online = true;
    parts.refreshStatus(true);
    EXPECT_EQ(shown(rules.statusSentence()), "C3");
}

TEST_F(SessionRefusalsTest, TheMoveAndTheStopOfTheSeries) {
    EXPECT_FALSE(parts.moveUsed());
    parts.useMove();
    EXPECT_TRUE(parts.moveUsed());
    parts.markStopped();
    EXPECT_TRUE(rules.policy().stopped());
    EXPECT_FALSE(rules.stopped()) << "the session's stopped state comes with stop()";
}

TEST_F(SessionRefusalsTest, ANetworkChangeForgetsTheEvidenceAndGivesTheCheckBack) {
    EXPECT_TRUE(parts.checkAllowed());
    EXPECT_FALSE(parts.checkAllowed());
    refused(403);
    parts.onNetworkChanged();
    EXPECT_TRUE(parts.checkAllowed());
    EXPECT_EQ(rules.evidence().distinctRefused("a.example"), 0);
}

TEST_F(SessionRefusalsTest, RefusedForSkipsCopiesRefusedForTheChannel) {
    SuspectCopies refusedSources(std::make_shared<DefaultsKv>(prefs), clock, SuspectCopies::REFUSED_TTL_MS,
                                 std::string(SuspectCopies::REFUSED_KEY));
    refusedSources.mark("1:live:7", "http://c.example/live/u/p/70.ts");
    Channel copy;
    copy.id = "1:live:70";
    copy.streamUrl = "http://c.example/live/u/p/70.ts";
    Channel other = copy;
    other.streamUrl = "http://c.example/live/u/p/71.ts";
    EXPECT_TRUE(rules.refusedFor("1:live:7")(copy));
    EXPECT_FALSE(rules.refusedFor("1:live:7")(other));
    EXPECT_FALSE(rules.refusedFor("1:live:9")(copy)) << "another channel's scope";
    clock.advance(SuspectCopies::REFUSED_TTL_MS + 1);
    EXPECT_FALSE(rules.refusedFor("1:live:7")(copy)) << "ten minutes on";
}
