/*
 * Checks the manual speed test from the first connect to the text shown, with no real network.
 * Script supplies the connect times and the download result, and counts the calls to both. A run
 * takes up to five connect times, derives ping and jitter from the replies, records a typical time
 * for the network if there are enough of them, and only then downloads. The later tests cover the
 * ways a run ends early, then the verdict and the rate text. The callbacks from setup() point back
 * into the Script, so it must outlive the run.
 */
#include "core/settings/SpeedTest.h"

#include "core/health/connectivity/IdleRttStore.h"
#include "core/prefs/Preferences.h"
#include "core/reports/speed/SpeedTexts.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {
namespace {

constexpr const char* kNet = "wifi|-|1a2b3c4d";

// Connect times from a script, and a download that answers what it is told.
struct Script {
    std::vector<std::optional<int64_t>> connects;
    size_t connectCalls = 0;
    int downloads = 0;
    ManualSpeedTest::Outcome outcome{.blocked = std::nullopt, .measured = true, .mbps = 42.5f};
    std::function<void(SpeedProbe::Handle&)> duringDownload;
    // Must stay declared before rtt, which is built over it: members are initialised in the order
    // of declaration.
    MemoryPreferences prefs;
    std::shared_ptr<IdleRttStore> rtt = IdleRttStore::overPreferences(prefs);

    SpeedTest::Setup setup(std::string host = "speed.example") {
        return {
            .endpoint = {"https", std::move(host), std::nullopt},
            .network = {[](const std::string&, int64_t) { return std::optional<std::string>("192.0.2.7"); },
                        [this](const std::string&, int, int32_t) {
                            const size_t call = connectCalls++;
                            // Calls beyond the scripted times count as no reply, so an empty
                            // script means that nothing answers.
                            return call < connects.size() ? connects[call] : std::nullopt;
                        }},
            .rttStore = rtt.get(),
            .netKey = kNet,
            .download =
                [this](SpeedProbe::Handle& handle) {
                    ++downloads;
                    if (duringDownload) duringDownload(handle);
                    return outcome;
                },
            .languageCode = "de",
        };
    }
};

TEST(SpeedTestTest, PingIsTheMeanJitterTheSpreadAndTheTypicalTimeIsRecorded) {
    struct Case {
        std::vector<std::optional<int64_t>> connects;
        std::optional<int64_t> recorded;
        int64_t ping;
        int64_t jitter;
    };
    // First row: the sum 187 over 5 replies is 37.4, cut to 37; the spread is 90 - 20 = 70; the
    // middle value 25 is recorded, so the slow 90 does not distort it. Second row: of four replies
    // the upper middle one, 30, is recorded. Third row: 18 and 31 average 24.5, cut to 24, and two
    // replies are too few to record anything.
    const Case cases[] = {
        {{20, 22, 25, 30, 90}, 25, 37, 70},
        {{10, 20, 30, 40, std::nullopt}, 30, 25, 30},
        {{std::nullopt, 18, std::nullopt, 31, std::nullopt}, std::nullopt, 24, 13},
    };
    for (const Case& c : cases) {
        // A new Script per row starts with an empty store, so a time recorded by one row cannot
        // satisfy another.
        Script script;
        script.connects = c.connects;
        SpeedProbe::Handle handle;
        const SpeedTest::Answer answer = SpeedTest::run(script.setup(), handle);
        ASSERT_TRUE(answer.result) << c.ping;
        EXPECT_EQ(answer.result->pingMs, c.ping);
        EXPECT_EQ(answer.result->jitterMs, c.jitter);
        EXPECT_EQ(script.rtt->get(kNet), c.recorded) << c.ping;
        EXPECT_EQ(script.downloads, 1) << "the download runs after any number of replies";
        // 42.5 has an exact binary form, so the float from the download equals the double here.
        EXPECT_EQ(answer.result->mbit, 42.5);
        EXPECT_FALSE(answer.result->blocked);
    }
}

TEST(SpeedTestTest, NoReplyStartsNoDownload) {
    Script script;
    SpeedProbe::Handle handle;
    EXPECT_EQ(SpeedTest::run(script.setup(), handle), SpeedTest::Answer{});
    // All five connects are tried before the run gives up; one missing reply does not end it.
    EXPECT_EQ(script.connectCalls, 5u);
    EXPECT_EQ(script.downloads, 0);
}

TEST(SpeedTestTest, WithoutAServiceNothingIsSent) {
    Script script;
    script.connects = {20, 20, 20, 20, 20};
    SpeedProbe::Handle handle;
    const SpeedTest::Answer answer = SpeedTest::run(script.setup(""), handle);
    EXPECT_TRUE(answer.notConfigured);
    EXPECT_FALSE(answer.result);
    // Five replies stand ready in the script, so zero calls show that the run stopped before the
    // first connect.
    EXPECT_EQ(script.connectCalls, 0u);
    EXPECT_EQ(script.downloads, 0);
}

TEST(SpeedTestTest, ABlockedDownloadKeepsPingAndJitterAndSaysWhy) {
    Script script;
    script.connects = {20, 22, 25, 30, 90};
    script.outcome = {.blocked = ManualGate::Block::METERED_OFF};
    SpeedProbe::Handle handle;
    const SpeedTest::Answer answer = SpeedTest::run(script.setup(), handle);
    // The download gave no rate, so mbit is 0, but the values from the pings stay: 187 / 5 cut to
    // 37, and 90 - 20. The reason is worded in the language of the setup, German here.
    const SpeedResult expected{.mbit = 0,
                               .pingMs = 37,
                               .jitterMs = 70,
                               .lowerBound = false,
                               .blocked = SpeedBlockedTexts::of(ManualGate::Block::METERED_OFF, "de")};
    EXPECT_EQ(answer.result, expected);
}

TEST(SpeedTestTest, NothingMeasuredIsNoAnswerAndALowerBoundIsKept) {
    Script script;
    script.connects = {20, 20, 20};
    script.outcome = {.blocked = std::nullopt, .measured = false};
    SpeedProbe::Handle handle;
    // Good pings alone are no result: with nothing measured by the download, the whole answer
    // stays empty.
    EXPECT_FALSE(SpeedTest::run(script.setup(), handle).result);

    Script bound;
    bound.connects = {20, 20, 20};
    bound.outcome = {.blocked = std::nullopt, .measured = true, .mbps = 12.34f, .lowerBound = true};
    SpeedProbe::Handle second;
    const auto answer = SpeedTest::run(bound.setup(), second);
    ASSERT_TRUE(answer.result);
    EXPECT_TRUE(answer.result->lowerBound);
}

TEST(SpeedTestTest, ACancelledRunEndsAfterThePingsWithoutADownload) {
    Script script;
    script.connects = {20, 20, 20};
    SpeedProbe::Handle handle;
    // Cancelled before the run starts; the three replies would otherwise be enough to reach the
    // download.
    handle.cancel();
    EXPECT_FALSE(SpeedTest::run(script.setup(), handle).result);
    EXPECT_EQ(script.downloads, 0);
}

TEST(SpeedTestTest, VerdictEdges) {
    struct Case {
        double mbit;
        std::string_view key;
        uint32_t rgb;
    };
    // Each limit belongs to the better verdict: 25.0 reaches the top one and 24.99 does not, 3.0
    // is still above the lowest and 2.99 is not. The two best verdicts share a colour and differ
    // only in their key.
    const Case cases[] = {
        {25.0, "I18n.speedV4k", 0x38D39F},     {24.99, "I18n.speedVgut", 0x38D39F},
        {12.0, "I18n.speedVgut", 0x38D39F},    {6.0, "I18n.speedVaus", 0xFFC14D},
        {3.0, "I18n.speedVniedrig", 0xF4541E}, {2.99, "I18n.speedVsehr", 0xFF6B6B},
        {0.0, "I18n.speedVsehr", 0xFF6B6B},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedTest::verdict(c.mbit), (SpeedTest::Verdict{c.key, c.rgb})) << c.mbit;
}

TEST(SpeedTestTest, RateTextWithOneDecimal) {
    const SpeedResult bound{.mbit = 12.34, .lowerBound = true};
    EXPECT_EQ(SpeedTest::rateText(bound, "de"), "≥ 12,3 Mbit/s");
    EXPECT_EQ(SpeedTest::rateText(bound, "en"), "≥ 12.3 Mbit/s");
    // The rate is rounded, not cut: 95.06 becomes 95,1. The decimal sign follows the language, and
    // the sign in front appears only for a lower bound.
    const SpeedResult plain{.mbit = 95.06};
    EXPECT_EQ(SpeedTest::rateText(plain, "tr"), "95,1 Mbit/s");
}

} // namespace
} // namespace ondrel
