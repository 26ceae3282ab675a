/*
 * Runs NetworkChangeFlow::apply against a real StallChain and ConnectivityAudit and checks what is
 * forgotten when the network changes. The fake probe, the fake gate and the chain's episode
 * callback append to one shared list, so the order of the steps can be compared as a single
 * vector. learn() has to come before change() where a test wants something to clear. The last test
 * swaps the fake probe for a real StallProbeController.
 */
#include "core/health/stall/NetworkChangeFlow.h"

#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/stall/StallChain.h"
#include "core/health/stall/StallProbeController.h"
#include "core/trace/Trace.h"
#include "tests/support/ManualClock.h"

#include <deque>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

const std::string KEY = "wifi|-|1a2b3c4d";

struct Steps {
    std::vector<std::string> order;
};

struct FakeProbe final : StallProbeNetworkChange {
    explicit FakeProbe(Steps& steps)
        : steps(steps) {}
    void onNetworkChanged() override { steps.order.push_back("probe"); }
    Steps& steps;
};

struct FakeGate {
    Steps& steps;
    void onNetworkChanged() { steps.order.push_back("gate"); }
};

// The stall machinery with something learnt on the old network.
struct Machinery {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 500'000'000};
    StallChain chain{clock};
    std::function<void()> duringProbe;
    ConnectivityAudit audit{clock, "https://speed.example/__down?bytes=1000",
                            "https://check.example/generate_204",
                            [this](auto&&...) -> std::optional<ConnectivityAudit::Reply> {
                                // The callback is moved out and cleared before it runs, so it
                                // fires inside one request only; a second run() then gets its
                                // reply undisturbed.
                                if (duringProbe) {
                                    auto once = std::move(duringProbe);
                                    duringProbe = nullptr;
                                    once();
                                }
                                return ConnectivityAudit::Reply{100, 200};
                            }};
    int episodeClosed = 0;
    Steps steps;
    FakeProbe probe{steps};
    FakeGate gate{steps};
    std::vector<std::string> trace;

    Machinery() {
        chain.onEpisodeClosed = [this] {
            ++episodeClosed;
            steps.order.push_back("episode");
        };
        // The sink and the other callbacks capture this, so a Machinery has to stay where it was
        // built, and the destructor has to take the sink away again.
        trace::setSink([this](std::string_view line) { trace.emplace_back(line); });
    }
    ~Machinery() { trace::setSink(nullptr); }

    void learn() {
        chain.witnesses.cleanStart(KEY, 3, std::nullopt, 5000);
        clock.advance(20'000);
        chain.episode.open(clock.monotonicMs(), false);
        chain.log.onStall(1, std::nullopt, StallTrace::A, false, false, clock.monotonicMs(), false,
                          std::nullopt, 1000, -1);
        // Two stalls are logged so that frequent() holds below and the change has a cluster count
        // to bring back to 0.
        chain.log.onStall(2, std::nullopt, StallTrace::A, false, false, clock.monotonicMs(), false,
                          std::nullopt, 1000, -1);
        chain.tracker.note(StallTrace::A, clock.monotonicMs());
        ASSERT_TRUE(chain.witnesses.current(KEY));
        ASSERT_TRUE(chain.log.frequent(KEY));
    }
    void change() { NetworkChangeFlow::apply(chain, probe, audit, gate); }
};

} // namespace

TEST(NetworkChangeFlow, ClearsEverythingLearntInOrder) {
    Machinery m;
    m.learn();
    EXPECT_EQ(m.audit.run(KEY, false), AuditResult::FAST);
    m.change();
    EXPECT_EQ(m.steps.order, (std::vector<std::string>{"probe", "episode", "gate"}));
    EXPECT_FALSE(m.chain.witnesses.current(KEY));
    EXPECT_FALSE(m.chain.episode.active());
    EXPECT_EQ(m.episodeClosed, 1);
    EXPECT_EQ(m.chain.log.clusterCount(), 0u);
    EXPECT_FALSE(m.chain.log.frequent(KEY));
    EXPECT_EQ(m.chain.tracker.current(), StallTrace::U);
    EXPECT_FALSE(m.chain.tracker.lastA());
    // The run before the change made request 1. Had its answer survived, this run would be served
    // from it and the count would stay at 1.
    m.audit.run(KEY, false);
    EXPECT_EQ(m.audit.requests(), 2) << "the cached answer is gone";
    ASSERT_EQ(m.trace.size(), 1u);
    EXPECT_TRUE(m.trace[0].ends_with(" OndrelPlayer K-105: ağ değişti → zincir sıfırlandı")) << m.trace[0];
}

TEST(NetworkChangeFlow, CheckInFlightIsIgnored) {
    Machinery m;
    // The change arrives while the reply is still on its way, so the first run ends as SKIPPED and
    // leaves nothing cached; the second has to send request 2.
    m.duringProbe = [&m] { m.change(); };
    EXPECT_EQ(m.audit.run(KEY, false), AuditResult::SKIPPED);
    EXPECT_EQ(m.audit.run(KEY, false), AuditResult::FAST);
    EXPECT_EQ(m.audit.requests(), 2) << "the skipped answer was not cached";
}

TEST(NetworkChangeFlow, ClosedEpisodeIsNotClosedAgain) {
    Machinery m;
    // No episode was opened, so its callback stays silent while the probe and the gate are still
    // told.
    m.change();
    EXPECT_EQ(m.episodeClosed, 0);
    EXPECT_EQ(m.steps.order, (std::vector<std::string>{"probe", "gate"}));
}

TEST(NetworkChangeFlow, ControllerForgetsTheLastFigure) {
    Machinery m;
    std::deque<std::function<void()>> jobs;
    StallProbeController::Setup setup;
    setup.runner = [](const std::shared_ptr<SpeedProbe::Handle>&, const SpeedProbe::LiveCallback&) {
        return SpeedProbe::Result(30, true, 10, false, false);
    };
    // Jobs are queued rather than run, so the test decides when the probe happens. A deque keeps
    // front() valid even if the running job queues another.
    setup.spawn = [&jobs](std::function<void()> work) { jobs.push_back(std::move(work)); };
    setup.onChange = [] {};
    setup.clock = &m.clock;
    auto controller = StallProbeController::make(std::move(setup));
    controller->onDecision(ChainDecision(Measure::VERDICT, "O-5"), m.clock.monotonicMs());
    jobs.front()();
    ASSERT_TRUE(controller->lastFull());
    NetworkChangeFlow::apply(m.chain, *controller, m.audit, m.gate);
    EXPECT_FALSE(controller->lastFull());
}
