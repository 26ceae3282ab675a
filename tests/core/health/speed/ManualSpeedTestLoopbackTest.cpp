#include "core/health/http/ProbeSession.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/ByteBudget.h"
#include "core/health/speed/ManualSpeedTest.h"
#include "core/health/speed/ManualTestResults.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/prefs/Preferences.h"
#include "tests/core/health/TransferClock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SpeedTestStandin.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;
using Behaviour = ondrel::test::SpeedTestStandin::Behaviour;
using Block = ManualGate::Block;

namespace {

// Stands in for a live session and records each delivery, so tests can check both the number of
// calls and their contents.
struct Receiver final : ManualTestResults::Sink {
    struct Call {
        int64_t bytes;
        std::optional<bool> normal;
    };
    std::vector<Call> calls;
    void onManualTest(int64_t bytes, std::optional<bool> normal) override {
        calls.push_back({bytes, normal});
    }
};

// One network, store and server per test. The store's key callback reads the watch through this
// object, so the watch is declared before the store and outlives it.
struct Settings {
    test::SpeedTestStandin standin;
    std::shared_ptr<ProbeSession> session = std::make_shared<ProbeSession>();
    MemoryPreferences prefs;
    NetPathWatch watch;
    std::shared_ptr<SpeedMemoryKv> kv = std::make_shared<SpeedMemoryKv>();
    SpeedRefStore store{kv,
                        std::make_shared<NetKeyPrivacy>(kv,
                                                        [](void* buffer, size_t size) {
                                                            // A constant fill in place of random bytes, so the
                                                            // stored keys don't hang on a real random source.
                                                            std::memset(buffer, 0x33, size);
                                                            return true;
                                                        }),
                        Clock::system(), [this] { return watch.key(); }};
    SpeedBackoff backoff{std::make_shared<SpeedBackoff::MemoryStore>()};

    // The path is filled in and published here so that the watch has a network to derive its key
    // from; the metered flag travels as the path's expensive mark.
    explicit Settings(bool metered = false) {
        NetPath path;
        path.satisfied = true;
        path.wiredEthernet = true;
        path.expensive = metered;
        path.gateways = {"192.0.2.1"};
        watch.update(path);
    }

    std::optional<std::string> key() { return watch.key(); }

    // A test over the real line whose bytes arrive at `testMbps` in test time, whatever the load.
    ManualSpeedTest::Outcome run(const Behaviour& line, double testMbps, bool online = true) {
        standin.setDown(line);
        SpeedProbe::Handle handle;
        // The reach below holds bare pointers to this clock, its client, the watch and the
        // back-off, so all of them must live until the run returns.
        ondrel::testing::TransferClock clock(*session, testMbps);
        ManualSpeedTest::Reach reach;
        reach.client = &clock.client();
        reach.url = standin.url(SpeedProbe::URL_CHUNK);
        reach.watch = &watch;
        reach.backoff = &backoff;
        reach.probeClock = &clock;
        return ManualSpeedTest::run(handle, store, prefs, online, {}, reach);
    }

    // Reads the stored budget back through a fresh ByteBudget, so the tests compare byte sums and
    // not text. Absent text gives 0.
    int64_t budgetBytes() {
        ByteBudget budget(Clock::system());
        const auto text = prefs.text("st_budget");
        // The view points into the local text, which therefore has to stay alive until decode
        // returns.
        budget.decode(text ? std::optional<std::string_view>(*text) : std::nullopt);
        return budget.used();
    }
};

// Sets how fast the server really sends. The measured speed follows testMbps instead, which is why
// a line paced at 80 is expected to measure about 10.
Behaviour paced(double realMbps) {
    Behaviour b;
    b.rateMbps = realMbps;
    return b;
}

} // namespace

TEST(ManualSpeedTest, MeteredWithoutPermissionSendsNothing) {
    Settings s(true);
    // Even with the budget spent, the metered block answers first.
    ByteBudget spent(Clock::system());
    spent.add(600'000'000);
    s.prefs.set("st_budget", spent.encode());
    const auto out = s.run(paced(80), 10);
    EXPECT_EQ(out, (ManualSpeedTest::Outcome{Block::METERED_OFF, false, 0, false, 0}));
    // The request count shows that the refusal came before any download request, not after one
    // that was thrown away.
    EXPECT_EQ(s.standin.requestCount(test::SpeedTestStandin::DOWN_PATH), 0u);
}

TEST(ManualSpeedTest, SpentBudgetBlocks) {
    Settings s;
    // The entry is made on the system clock because the run takes no clock for its budget and
    // judges the text by real time.
    ByteBudget spent(Clock::system());
    spent.add(600'000'000);
    s.prefs.set("st_budget", spent.encode());
    EXPECT_EQ(s.run(paced(80), 10).blocked, Block::BUDGET);
    EXPECT_EQ(s.standin.requestCount(test::SpeedTestStandin::DOWN_PATH), 0u);
}

TEST(ManualSpeedTest, OfflineTouchesNothing) {
    Settings s;
    auto receiver = std::make_shared<Receiver>();
    // A receiver is attached so that a stray delivery would be seen; without one it could only
    // show in the preferences.
    ManualTestResults::attach(receiver);
    const auto out = s.run(paced(80), 10, false);
    // Detaching comes before the checks, so the receiver is gone from the shared slot whatever
    // they find.
    ManualTestResults::detach(receiver);
    EXPECT_EQ(out, (ManualSpeedTest::Outcome{std::nullopt, false, 0, false, 0}));
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_FALSE(s.prefs.contains("st_budget"));
    EXPECT_EQ(s.standin.requestCount(test::SpeedTestStandin::DOWN_PATH), 0u);
}

// Without a live session the bytes go into the stored budget and the figure into the history.
TEST(ManualSpeedTest, GoodTestIsRecordedAndBudgeted) {
    Settings s;
    const auto out = s.run(paced(80), 10);
    ASSERT_TRUE(out.measured);
    // The tolerance is 2.5 either way, as the figure is measured from a real transfer and not
    // computed.
    EXPECT_NEAR(out.mbps, 10, 2.5);
    EXPECT_FALSE(out.lowerBound);
    EXPECT_GT(out.bytes, 0);
    EXPECT_EQ(s.budgetBytes(), out.bytes);
    EXPECT_EQ(s.store.sampleCount(s.key()), 1u);
    EXPECT_EQ(s.store.lastMbpsFor(s.key()), out.mbps);
    EXPECT_FALSE(s.store.lastIsLowerBound(s.key()));
    // Only the salted key is stored.
    EXPECT_EQ(s.kv->getString("net_speed_last")->find("eth"), std::string::npos);
}

TEST(ManualSpeedTest, CappedTestIsALowerBound) {
    Settings s;
    // At 500 Mbps the 100 MB, or 800 Mbit, take about 1.6 s of test time, so the byte cap ends the
    // test and the line may be faster than the figure says.
    const auto out = s.run(paced(1000), 500); // 100 MB reached within the test
    ASSERT_TRUE(out.measured);
    EXPECT_TRUE(out.lowerBound);
    EXPECT_GE(out.bytes, 100'000'000);
    EXPECT_TRUE(s.store.lastIsLowerBound(s.key()));
    // A capped figure is kept as the last result but not as a sample, since a mere lower bound
    // would pull the usual speed down.
    EXPECT_EQ(s.store.sampleCount(s.key()), 0u);
}

TEST(ManualSpeedTest, HistoryOffStillMeasures) {
    Settings s;
    // Switching the history off keeps the speed out of the store, but the bytes were still spent
    // and have to reach the budget.
    s.prefs.set("st_history", false);
    const auto out = s.run(paced(80), 10);
    EXPECT_TRUE(out.measured);
    EXPECT_GT(out.mbps, 0);
    EXPECT_EQ(s.store.lastMbpsFor(s.key()), std::nullopt);
    EXPECT_EQ(s.store.sampleCount(s.key()), 0u);
    EXPECT_EQ(s.budgetBytes(), out.bytes);
}

TEST(ManualSpeedTest, CutShortTestStillPaysItsBytes) {
    Behaviour cut = paced(80);
    // The server hangs up after 1 MB, which at 10 Mbps is about 0.8 s of test time: bytes have
    // moved, but not enough for a figure.
    cut.closeAfterBytes = 1'000'000;
    {
        Settings s;
        const auto out = s.run(cut, 10);
        EXPECT_FALSE(out.measured);
        EXPECT_EQ(out.mbps, 0);
        EXPECT_GT(out.bytes, 0);
        EXPECT_EQ(s.budgetBytes(), out.bytes);
        EXPECT_EQ(s.store.lastMbpsFor(s.key()), std::nullopt);
    }
    {
        // With a live session attached the session gets the bytes and the budget stays.
        Settings s;
        auto receiver = std::make_shared<Receiver>();
        ManualTestResults::attach(receiver);
        const auto out = s.run(cut, 10);
        ManualTestResults::detach(receiver);
        // This one is an ASSERT because the next lines index the first call.
        ASSERT_EQ(receiver->calls.size(), 1u);
        EXPECT_EQ(receiver->calls[0].bytes, out.bytes);
        // A test without a figure reports no judgement, which is different from reporting a speed
        // that is not normal.
        EXPECT_EQ(receiver->calls[0].normal, std::nullopt);
        EXPECT_FALSE(s.prefs.contains("st_budget"));
    }
}

TEST(ManualSpeedTest, LiveSessionGetsTheJudgement) {
    Settings s;
    auto receiver = std::make_shared<Receiver>();
    ManualTestResults::attach(receiver);
    const auto out = s.run(paced(80), 10);
    ManualTestResults::detach(receiver);
    ASSERT_TRUE(out.measured);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].bytes, out.bytes);
    // No usual speed yet on this network: not normal.
    EXPECT_EQ(receiver->calls[0].normal, false);
    EXPECT_FALSE(s.prefs.contains("st_budget"));
}

TEST(ManualTestResults, AttachDetachAndPersist) {
    auto first = std::make_shared<Receiver>();
    auto second = std::make_shared<Receiver>();
    ManualTestResults::attach(first);
    ManualTestResults::detach(second); // not the attached one: stays
    int64_t persisted = 0;
    // A negative count reaches the receiver as 0, and with a receiver attached nothing goes to the
    // persist callback; the total of 7 below would show it.
    ManualTestResults::deliver(-5, true, [&](int64_t n) { persisted += n; });
    ASSERT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(first->calls[0].bytes, 0);
    ManualTestResults::detach(first);
    ManualTestResults::deliver(0, std::nullopt, [&](int64_t n) { persisted += n; });
    ManualTestResults::deliver(7, std::nullopt, [&](int64_t n) { persisted += n; });
    EXPECT_EQ(persisted, 7);

    // A freed receiver detaches by itself.
    {
        auto gone = std::make_shared<Receiver>();
        // The slot doesn't keep its receiver alive: when the scope ends the receiver is freed, and
        // the next 3 bytes go to the callback, making 7 + 3 = 10.
        ManualTestResults::attach(gone);
    }
    ManualTestResults::deliver(3, std::nullopt, [&](int64_t n) { persisted += n; });
    EXPECT_EQ(persisted, 10);

    const test::ManualClock clock{1'767'225'600'000, 0};
    // Starting from no stored text, the result must be a complete budget text that decode accepts.
    // Both sides use the same clock, so the entry is fresh when read.
    const auto text = ManualTestResults::appendBytes(std::nullopt, 1234, clock);
    ByteBudget budget(clock);
    budget.decode(text);
    EXPECT_EQ(budget.used(), 1234);
}
