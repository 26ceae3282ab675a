#include "core/base/Clock.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/health/speed/SpeedReference.h"
#include "core/net/Http.h"
#include "core/session/live/LiveSession.h"
#include "tests/e2e/DemoApp.h"
#include "tests/e2e/DemoNetwork.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoCopies.h"
#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoLine.h"

#include <QVariantMap>
#include <set>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

constexpr const char* kReportTrace = "OndrelPlayer K-110: rapor ";
constexpr const char* kSecondTestTrace = "OndrelPlayer K-110 T2: ";
constexpr const char* kSalt = "00112233445566778899aabbccddeeff";
// Played before the stream stops: the stall then has a history, and the stream's rate is not
// measured yet.
constexpr int64_t kPlayedMs = 6'000;
constexpr double kUsualMbps = demo::DemoLine::kNormalMbps;

// A profile that has measured this network for a week at the demo line's normal pace.
void weekOfTests(Preferences& prefs) {
    prefs.set("np_salt", std::string(kSalt));
    const std::string key = NetKeyPrivacy::hash(kSalt, *NetPathWatch::keyOf(wiredPath()));
    SpeedReference history(Clock::system());
    const int64_t now = Clock::system().wallMs();
    for (int day = 0; day < 7; ++day)
        history.record(key, kUsualMbps, true, false, false, now - day * SpeedReference::DAY_MS - 3'600'000);
    prefs.set(SpeedRefStore::KEY, history.encode());
}

// Channels of the first language's loop that have no copy to switch to, outside the adult groups.
std::vector<const demo::DemoChannel*> plainChannels(const demo::DemoCatalog& catalog, size_t wanted) {
    std::set<std::string> adult;
    for (const demo::DemoCategory& category : catalog.liveCategories)
        if (category.adult) adult.insert(category.id);
    std::set<const demo::DemoChannel*> copied;
    for (const auto& set : demo::copySets(catalog))
        copied.insert(set.begin(), set.end());
    std::vector<const demo::DemoChannel*> found;
    for (const demo::DemoChannel& c : catalog.channels)
        if (found.size() < wanted && !c.separator && c.language == 0 && !adult.contains(c.categoryId) &&
            !copied.contains(&c))
            found.push_back(&c);
    return found;
}

struct PaceCase {
    const char* name;
    double mbps;
    // What the stall card may say: C5 puts the trouble on the viewer's line, C8 on the source,
    // which delivered too little although the line carries the stream.
    std::string sentence;
};

class DemoReportTest : public ::testing::TestWithParam<PaceCase> {
protected:
    void SetUp() override {
        onWiredNetwork();
        run = std::make_unique<DemoApp>(Kanit::Env{}, DemoApp::Language{"en"}, weekOfTests);
        run->demo().line().setMbps(GetParam().mbps);
    }

    ::testing::AssertionResult fault(int64_t stream, const char* kind) {
        net::HttpRequest order;
        order.url = run->demo().xtream().baseUrl() + std::string(demo::kFaultPath) +
                    "?stream=" + std::to_string(stream) + "&kind=" + kind;
        order.requireSuccess = false;
        const int status = net::HttpClient().fetch(order).status;
        if (status != 200) return ::testing::AssertionFailure() << "the fault order answered " << status;
        return ::testing::AssertionSuccess();
    }

    // The channel plays, its stream hangs until the stall card shows a finished test or check
    // (and the wanted sentence, when one is wanted), then the stream comes back and the picture
    // goes on.
    ::testing::AssertionResult stallOnce(const demo::DemoChannel& channel, const std::string& wanted,
                                         QVariantMap& card) {
        const std::optional<Channel> listed = run->channelNamed(channel.name);
        if (!listed) return ::testing::AssertionFailure() << "not listed: " << channel.name;
        LiveSessionObject& live = *run->model().live();
        run->model().parts().playback().play(*listed);
        run->model().setFullscreen(true);
        const auto playing = [&] {
            return live.channel().value("name").toString().toStdString() == channel.name &&
                   live.everPlayed() && live.stallCard().isNull();
        };
        if (!QTest::qWaitFor(playing, 60'000))
            return ::testing::AssertionFailure() << "no picture of " << channel.name;
        // Long enough for the stall's trace to see how the stream was delivered before it stopped.
        const auto playedFor = [&](int64_t ms) {
            const int64_t since = live.session()->reportPlayingSince();
            return since >= 0 && Clock::system().uptimeMs() - since >= ms;
        };
        if (!QTest::qWaitFor([&] { return playedFor(kPlayedMs); }, 60'000))
            return ::testing::AssertionFailure() << channel.name << " did not play on";
        if (auto ordered = fault(channel.streamId, "hang"); !ordered) return ordered;
        // The sentence is chosen again once the finished test's verdict is in.
        const bool said = QTest::qWaitFor(
            [&] {
                card = live.stallCard().toMap();
                return card.value("due").toBool() && card.value("phase").toString() == "DONE" &&
                       (wanted.empty() || card.value("sentence").toString().toStdString() == wanted);
            },
            60'000);
        if (auto cleared = fault(channel.streamId, "none"); !cleared) return cleared;
        if (!said)
            return ::testing::AssertionFailure() << "no stall card with a result on " << channel.name << " ("
                                                 << card.value("sentence").toString().toStdString() << ")";
        if (!QTest::qWaitFor([&] { return live.stallCard().isNull(); }, 60'000))
            return ::testing::AssertionFailure() << "the picture of " << channel.name << " did not come back";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<DemoApp> run;
};

// Three channels stall in turn on one network whose usual speed is known. With the demo's line
// slowed below the stream's rate, the stall card puts the trouble on the viewer's line with the
// share of its usual speed, and the connection report over the three stalls asks the viewer to
// look at the line; its second test runs against the demo's line and its connect times come into
// the box. At full pace the card puts the stall on the source and no report shows.
TEST_P(DemoReportTest, StallsOnThreeChannelsAreReportedByWhoseFaultTheyAre) {
    const PaceCase& c = GetParam();
    std::string why;
    ASSERT_TRUE(run->readyWithFirstLanguageChannel(why)) << why;
    const std::vector<const demo::DemoChannel*> channels = plainChannels(run->demo().catalog(), 3);
    ASSERT_EQ(channels.size(), 3u);
    TraceCapture& trace = run->trace();
    LiveSessionObject& live = *run->model().live();

    for (size_t i = 0; i < channels.size(); ++i) {
        QVariantMap card;
        // A sentence of the line is said once between network changes: later stalls keep quiet
        // or say the same. The source is blamed only when the stall was judged a starvation,
        // which depends on how its first second fell: at full pace the card may stay silent.
        const bool wanted = i == 0 && c.sentence == "C5";
        ASSERT_TRUE(stallOnce(*channels[i], wanted ? c.sentence : std::string(), card));
        const std::string sentence = card.value("sentence").toString().toStdString();
        EXPECT_TRUE(sentence.empty() || sentence == c.sentence) << channels[i]->name << " said " << sentence;
        if (i == 0 && c.sentence == "C5") {
            // The line's share of its usual speed, in words, with the figure the test measured.
            EXPECT_NE(card.value("text").toString().toStdString().find("1%"), std::string::npos)
                << card.value("text").toString().toStdString();
            EXPECT_NEAR(card.value("liveMbps").toDouble(), c.mbps, c.mbps / 4);
        }
        if (i == 0) saveShot(run->window().grabWindow(), std::string(c.name) + "-card");
    }
    for (const std::string& line : trace.lines())
        if (line.find("K-105") != std::string::npos || line.find("K-110") != std::string::npos)
            std::printf("%s\n", line.c_str());

    // The report is checked a while after the picture came back, on this known network, over
    // the three stalls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.hasPrefix(kReportTrace); }, 30'000)) << "no report check";
    const std::string report = trace.lastWithPrefix(kReportTrace);
    EXPECT_NE(report.find("küme=3 kanal=3"), std::string::npos) << report;
    const std::shared_ptr<LiveSession> session = live.session();
    ASSERT_TRUE(session);
    std::printf("%s\n", report.c_str());
    if (c.sentence != "C5") {
        // A line that carries the stream is never reported, and the home network is not known.
        EXPECT_TRUE(report.starts_with(std::string(kReportTrace) + "V0 ")) << report;
        EXPECT_FALSE(session->reportBox()) << "a box without a finding";
        run->model().endPlayback();
        return;
    }

    // The line is bad, and with the home network unknown the box asks the viewer to look at it.
    EXPECT_TRUE(report.starts_with(std::string(kReportTrace) + "V2 ")) << report;
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->reportBox().has_value(); }, 5'000)) << "no box";
    const ReportBoxModel::Box box = *session->reportBox();
    EXPECT_EQ(box.kind, ReportKind::V2);
    EXPECT_FALSE(box.sentence.empty());
    EXPECT_FALSE(box.moreButton.empty()) << "no second test offered";
    ASSERT_TRUE(box.support);
    // Wired, no gateway reading, no connect times yet, the slow line's whole Mbit/s, three
    // clusters on three channels, the viewer to act.
    EXPECT_NE(box.support->find(" · G- · C- · H0 · S- · K3 V3 · \u2192U"), std::string::npos) << *box.support;
    saveShot(run->window().grabWindow(), "box");

    // The second test times connections to the demo's line under the stream and brings its
    // figures into the box.
    live.reportBoxMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.hasPrefix(kSecondTestTrace); }, 30'000))
        << "no second test";
    const std::string second = trace.lastWithPrefix(kSecondTestTrace);
    std::printf("%s\n", second.c_str());
    EXPECT_NE(second.find(" n=20 \u2192 V2 "), std::string::npos) << second;
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->reportBox() && *session->reportBox() != box; }, 5'000))
        << "the box was not updated";
    const ReportBoxModel::Box after = *session->reportBox();
    EXPECT_EQ(after.kind, ReportKind::V2);
    ASSERT_TRUE(after.support);
    EXPECT_NE(after.support->find(" · C-/"), std::string::npos) << *after.support;
    saveShot(run->window().grabWindow(), "box-more");
    run->model().endPlayback();
}

INSTANTIATE_TEST_SUITE_P(Paces, DemoReportTest,
                         ::testing::Values(PaceCase{"slow", demo::DemoLine::kSlowMbps, "C5"},
                                           PaceCase{"normal", demo::DemoLine::kNormalMbps, "C8"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ondrel::test
