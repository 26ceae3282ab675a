/*
 * Checks that the program's speed tests arrive at the pace set on the demo's line, both in the
 * background while playback is paused and after a playing stream has stopped. MeasuredRun holds
 * the program and its steps: ready() picks the channel, play() opens it, stopStream() makes it
 * hang and verdict() waits for the result. Results are mostly read from the trace, so the prefixes
 * and patterns here must match the lines the program writes.
 */
#include "app/engine/PlayerController.h"
#include "core/net/Http.h"
#include "core/session/live/LiveSession.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoLine.h"

#include <QVariantMap>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

namespace ondrel::test {
namespace {

// Compared byte for byte with the start of a trace line, Turkish letters included. If the traced
// wording changes, the waits run out instead of failing at once.
constexpr const char* kVerdictTrace = "OndrelPlayer K-105: hüküm testi kapandı";
// The prefix reaches into the bracket up to oynatma=0, so a start traced with a different value
// there is not counted.
constexpr const char* kBackgroundStarted = "OndrelPlayer K-98: arka plan testi başladı (oynatma=0";
constexpr const char* kBackgroundStopped = "OndrelPlayer K-98: arka plan testi kesildi";
constexpr const char* kBackgroundEnded = "OndrelPlayer K-98: arka plan testi bitti";

// The figures of the verdict test's trace line.
struct VerdictLine {
    // The word after hata= in the trace line; the stall test expects "-" here.
    std::string error;
    std::string verdict;
    double mbps = 0;
};

// Gives the last matching line, as each match replaces the one before, or nullopt when there is
// none. A line with "hata=- x hüküm=A bayt=5 Mbit=7.5" yields error "-", verdict "A" and 7.5.
std::optional<VerdictLine> lastVerdictLine(const TraceCapture& trace) {
    static const std::regex form(R"(hata=(\S+) .* hüküm=(\S+) bayt=\d+ Mbit=([0-9.]+))");
    std::optional<VerdictLine> found;
    for (const std::string& line : trace.lines()) {
        std::smatch m;
        if (line.starts_with(kVerdictTrace) && std::regex_search(line, m, form))
            found = VerdictLine{m[1].str(), m[2].str(), std::stod(m[3].str())};
    }
    return found;
}

void printMeasureTrace(const TraceCapture& trace) {
    for (const std::string& line : trace.lines())
        if (line.find("K-105") != std::string::npos || line.find("K-98") != std::string::npos)
            std::printf("%s\n", line.c_str());
}

// The demo's program with the first language's channel listed, its line at the given pace.
class MeasuredRun {
public:
    // The member run is complete before this body executes, so the line exists, and its pace is
    // set before ready() or any playback.
    explicit MeasuredRun(double mbps) { run.demo().line().setMbps(mbps); }

    DemoApp run;
    // Empty until ready() has succeeded; play() dereferences it without a check.
    std::optional<Channel> channel;

    ::testing::AssertionResult ready() {
        std::string why;
        channel = run.readyWithFirstLanguageChannel(why);
        if (!channel) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }
    LiveSessionObject& live() { return *run.model().live(); }
    ::testing::AssertionResult play() {
        run.model().parts().playback().play(*channel);
        run.model().setFullscreen(true);
        if (!QTest::qWaitFor([&] { return live().everPlayed(); }, 60'000))
            return ::testing::AssertionFailure() << "no picture within a minute";
        return ::testing::AssertionSuccess();
    }
    // The channel's stream stops at once, by the demo's control request, as a tool would order it.
    ::testing::AssertionResult stopStream() {
        net::HttpRequest order;
        // The stream id comes from the demo's catalogue, not from the member channel. Both must
        // mean the first language's channel, or the order would stop a stream that is not playing.
        order.url = run.demo().xtream().baseUrl() + std::string(demo::kFaultPath) +
                    "?stream=" + std::to_string(firstLanguageChannel(run.demo().catalog()).streamId) +
                    "&kind=hang";
        order.requireSuccess = false;
        const int status = net::HttpClient().fetch(order).status;
        if (status != 200) return ::testing::AssertionFailure() << "the fault order answered " << status;
        return ::testing::AssertionSuccess();
    }
    // The verdict test of the stall, once it ended.
    std::optional<VerdictLine> verdict() {
        // A timeout comes back as nullopt, so that the caller can print the trace before it fails.
        if (!QTest::qWaitFor([&] { return lastVerdictLine(run.trace()).has_value(); }, 90'000))
            return std::nullopt;
        return lastVerdictLine(run.trace());
    }
};

// The first background test falls due a second after the start (the schedule's own override):
// it measures the demo's line while nothing plays (a paused catch-up programme), stops when
// playback goes on, and runs again to its end at the next pause.
TEST(DemoMeasuresTest, TheBackgroundTestMeasuresTheLineWhileNothingPlays) {
    ::setenv("BG_FIRST_SEC", "1", 1);
    MeasuredRun measured(demo::DemoLine::kNormalMbps);
    ASSERT_TRUE(measured.ready());
    TraceCapture& trace = measured.run.trace();
    AppModel& model = measured.run.model();
    LiveSessionObject& live = measured.live();
    // The programme to replay is chosen from the guide, so the guide's load has to be over first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.hasPrefix("EPG sonuc="); }, 120'000)) << "no guide";
    const std::optional<std::pair<Channel, EpgEvent>> chosen = measured.run.replayable();
    ASSERT_TRUE(chosen) << "the demo guide has no replayable programme";
    model.parts().playback().playCatchUp(chosen->first, chosen->second);
    const auto replaying = [&] {
        return live.mode() == "archive" && !live.archiveLoading() && model.player()->hasMedia() &&
               !live.archivePaused() && trace.hasPrefix("VIDEO ");
    };
    ASSERT_TRUE(QTest::qWaitFor(replaying, 60'000)) << "no catch-up picture within a minute";

    // Each call flips the pause state, so the three calls in this test mean pause, go on and pause
    // only because replaying() made sure that the archive was not paused.
    live.archiveTogglePause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.hasPrefix(kBackgroundStarted); }, 60'000))
        << "no background test started while nothing played";
    live.archiveTogglePause();
    EXPECT_TRUE(QTest::qWaitFor([&] { return trace.hasPrefix(kBackgroundStopped); }, 30'000))
        << "the background test went on under playback";
    // The first run must be over before the next pause, so that the second start traced is a run
    // of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.session()->backgroundRunning(); }, 30'000));

    live.archiveTogglePause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.countPrefix(kBackgroundStarted) >= 2; }, 60'000))
        << "the stopped background test did not run again at the next pause";
    // This counts on the stopped run having traced an end as well; the second such line then
    // belongs to the run that went through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.countPrefix(kBackgroundEnded) >= 2; }, 60'000));
    const std::string ended = trace.lastWithPrefix(kBackgroundEnded);
    std::smatch figure;
    // The fixed part complete=1 iptal=0 hata=- keeps a partial figure from an unfinished run from
    // being accepted.
    ASSERT_TRUE(
        std::regex_search(ended, figure, std::regex(R"(bitti ([0-9.]+) Mbit/s complete=1 iptal=0 hata=-)")))
        << ended;
    EXPECT_NEAR(std::stod(figure[1].str()), demo::DemoLine::kNormalMbps, demo::DemoLine::kNormalMbps / 5);
    EXPECT_GE(measured.run.demo().line().speedTestRequests("/__down"), 2u);
    model.endPlayback();
}

struct LineCase {
    // Serves as the suffix of the test's name and as the name of its screenshot, so it must be
    // unique and keep to letters and digits.
    const char* name;
    double mbps;
};

class DemoMeasuredStallTest : public ::testing::TestWithParam<LineCase> {};

// The stream of a playing channel stops at once: the stall's verdict test measures the demo's
// line at its pace, the stall card shows that figure, and it never blames a line that is not
// below the stream's rate.
TEST_P(DemoMeasuredStallTest, AStoppedStreamIsMeasuredAtTheLinesPace) {
    const LineCase& c = GetParam();
    MeasuredRun measured(c.mbps);
    ASSERT_TRUE(measured.ready());
    ASSERT_TRUE(measured.play());
    ASSERT_TRUE(measured.stopStream());
    const std::optional<VerdictLine> verdict = measured.verdict();
    // Printed ahead of the assertions, because a failed ASSERT_ leaves the test at once and the
    // figures would be missing.
    printMeasureTrace(measured.run.trace());
    ASSERT_TRUE(verdict) << "no verdict test ended within 90 s";
    EXPECT_EQ(verdict->error, "-");
    EXPECT_NE(verdict->verdict, "-");
    // A quarter either way: a pace of 8 would accept 6 to 10.
    EXPECT_NEAR(verdict->mbps, c.mbps, c.mbps / 4);
    EXPECT_GE(measured.run.demo().line().speedTestRequests("/__down"), 1u);

    QVariantMap card;
    const bool shown = QTest::qWaitFor(
        [&] {
            // Each poll replaces the card, so the checks after the wait see the same state that
            // ended it.
            card = measured.live().stallCard().toMap();
            return card.value("outcome").toMap().value("complete").toBool();
        },
        30'000);
    saveShot(measured.run.window().grabWindow(), c.name);
    ASSERT_TRUE(shown) << "the stall card shows no finished test";
    // Both figures should stem from the same test; the margin leaves room for rounding, as between
    // 7.46 and 7.5.
    EXPECT_NEAR(card.value("outcome").toMap().value("mbps").toDouble(), verdict->mbps, 0.05);
    // The slow case never enters here, since a positive pace is not above ten times itself.
    if (c.mbps > demo::DemoLine::kSlowMbps * 10) {
        const std::string sentence = card.value("sentence").toString().toStdString();
        for (const char* lineSentence : {"C1", "C5", "C6", "C7"})
            EXPECT_NE(sentence, lineSentence);
    }
    measured.run.model().endPlayback();
}

INSTANTIATE_TEST_SUITE_P(Paces, DemoMeasuredStallTest,
                         ::testing::Values(LineCase{"slow", demo::DemoLine::kSlowMbps},
                                           LineCase{"normal", demo::DemoLine::kNormalMbps}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ondrel::test
