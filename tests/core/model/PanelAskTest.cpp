#include "core/sources/panel/PanelClient.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace ondrel::test {
namespace {

using PanelAskTest = CoreTest;

constexpr int64_t kSecond = 1000;

TEST_F(PanelAskTest, TimerAsksOnlyOnceTheLastAnswerIsMoreThanHalfAnHourOld) {
    answerFailure("HTTP 503");
    AppCore& c = startCore();
    ASSERT_TRUE(settle());
    ASSERT_EQ(asks(), 1);

    struct Step {
        int64_t advanceMs;
        int asksAfter;
    };
    const Step steps[] = {
        {60 * kSecond, 1},
        {1'740 * kSecond, 1}, // exactly 1,800 s after the answer: not yet
        {60 * kSecond, 2},    // the next tick asks
    };
    for (const Step& s : steps) {
        clock.advance(s.advanceMs);
        timers.fireRepeating();
        ASSERT_TRUE(settle());
        EXPECT_EQ(asks(), s.asksAfter) << "after " << s.advanceMs;
    }
    EXPECT_EQ(nowRefreshes, 3); // every tick refreshes the running programmes
    EXPECT_EQ(c.state().gate, ListGate::checking);
}

// No panel address at all: nobody can answer, so the gate says so and the trace has one line.
TEST_F(PanelAskTest, WithoutAPanelAddressTheGateSaysSoAndTheTraceHasOneLine) {
    TraceCapture trace;
    AppCore::Environment env = environment();
    env.panelAsk = {}; // the web-panel service itself, with no address preferred or built in
    core = std::make_unique<AppCore>(env);
    core->start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(core->state().gate, ListGate::noPanel);
    EXPECT_FALSE(core->state().panelChecking);
    for (int minute = 0; minute < 40; ++minute) {
        clock.advance(60 * kSecond);
        timers.fireRepeating();
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(trace.count("PANEL hata=adres yok"), 1u);

    // An address written later is asked at the next occasion.
    prefs.set(PanelClient::kBaseUrlKey, "http://127.0.0.1:9");
    core->askPanel();
    EXPECT_EQ(core->state().gate, ListGate::checking);
}

TEST_F(PanelAskTest, AFailedAskIsTracedWithItsErrorAndNoCredentials) {
    TraceCapture trace;
    answerFailure("HTTP 503 http://h.example/player_api.php?username=anna&password=geheim");
    startCore();
    ASSERT_TRUE(settle());
    ASSERT_EQ(trace.countPrefix("PANEL hata="), 1u);
    for (const std::string& line : trace.lines()) {
        EXPECT_EQ(line.find("anna"), std::string::npos) << line;
        EXPECT_EQ(line.find("geheim"), std::string::npos) << line;
    }
}

TEST_F(PanelAskTest, BecomingActiveAsksMoreThanThirtySecondsAfterTheLastAnswer) {
    answerFailure("Timed out");
    startCore();
    ASSERT_TRUE(settle());

    clock.advance(20 * kSecond);
    events.becomeActive();
    ASSERT_TRUE(settle());
    EXPECT_EQ(asks(), 1);

    clock.advance(11 * kSecond);
    events.becomeActive();
    ASSERT_TRUE(settle());
    EXPECT_EQ(asks(), 2);
    EXPECT_EQ(nowRefreshes, 0); // becoming active does not refresh the programmes
}

TEST_F(PanelAskTest, OneAskAtATime) {
    holdPanel = true;
    AppCore& c = startCore();
    ASSERT_TRUE(main.runUntil([&] { return asks() == 1; }));
    // Before any answer every occasion would ask, but one is still under way.
    clock.advance(3'600 * kSecond);
    timers.fireRepeating();
    events.becomeActive();
    c.askPanel();
    EXPECT_TRUE(c.state().panelChecking);
    releasePanel();
    ASSERT_TRUE(settle());
    EXPECT_EQ(asks(), 1);
    EXPECT_FALSE(c.state().panelChecking);
}

TEST_F(PanelAskTest, BeforeAnyAnswerATickAsksAgainAfterTheFirstAskEnded) {
    holdPanel = true;
    AppCore& c = startCore();
    ASSERT_TRUE(main.runUntil([&] { return asks() == 1; }));
    releasePanel();
    ASSERT_TRUE(settle());
    // The answer stamps the time, so an immediate tick does not ask.
    timers.fireRepeating();
    ASSERT_TRUE(settle());
    EXPECT_EQ(asks(), 1);
    EXPECT_FALSE(c.state().panelChecking);
}

TEST_F(PanelAskTest, AnswersMoveTheGate) {
    struct Case {
        const char* label;
        std::optional<std::vector<PanelList>> lists;
        ListGate gate;
    };
    const Case cases[] = {
        {"failed ask", std::nullopt, ListGate::checking},
        {"no playlist", std::vector<PanelList>{}, ListGate::noList},
        {"one playlist",
         std::vector<PanelList>{{.name = "Panel", .type = "M3U", .url = "http://127.0.0.1:9/p.m3u"}},
         ListGate::open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        MemoryPreferences fresh;
        AppCore::Environment env = environment();
        env.dataDir = folder.path() / "data";
        if (c.lists) {
            panelAnswer = {c.lists, {}};
        } else {
            panelAnswer = {std::nullopt, "No panel service configured"};
        }
        AppCore one(AppCore::Environment{
            .dataDir = folder.path() / "data",
            .prefs = fresh,
            .clock = clock,
            .main = main,
            .timers = timers,
            .events = events,
            .kanit = *kanit,
            .panelAsk = env.panelAsk,
            .syncRun = env.syncRun,
            .text = env.text,
            .parts = env.parts,
        });
        one.start();
        ASSERT_TRUE(main.runUntil([&] {
            return !one.state().panelChecking &&
                   (c.gate != ListGate::open || one.state().phase.kind == AppPhase::Kind::failed);
        }));
        EXPECT_EQ(one.state().gate, c.gate);
        EXPECT_EQ(fresh.flag(AppCore::kPanelAnsweredKey), c.lists.has_value());
        if (c.gate == ListGate::open) {
            // The delivered playlist is stored and opened; its first load finds no channels.
            ASSERT_EQ(one.state().playlists.size(), 1u);
            EXPECT_EQ(one.state().activeId, one.state().playlists.front().id);
            EXPECT_EQ(one.state().phase, AppPhase::failed("<Empty.SETS.s2>"));
        } else {
            EXPECT_EQ(one.state().phase.kind, AppPhase::Kind::needSource);
        }
    }
}

} // namespace
} // namespace ondrel::test
