/*
 * Runs the audit and its probe over real loopback HTTP against a local test server, covering
 * status handling, Retry-After, timeouts and cancelling. The tests set the server's Behaviour per
 * path, start a run or a single probe, and check the answer, in places also the number of requests
 * that arrived. In the audit fixture the server's head delay moves a manual clock, which makes
 * latency limits exact to the millisecond. Refusals travel on to the back-off, which writes them
 * to a preference file.
 */
#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/connectivity/ConnectivityProbe.h"
#include "core/health/http/ProbeSession.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/health/stall/StallProbeController.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SpeedTestStandin.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace ondrel;
using Behaviour = ondrel::test::SpeedTestStandin::Behaviour;

namespace {

const std::string KEY = "wifi|-|1a2b3c4d";

// The audit over the real probe against the stand-in. A late head moves the test clock
// instead of sleeping.
struct LoopbackAudit {
    // Member order matters: the audit needs the server's URLs, the session, the clock and the
    // back-off, and the back-off needs the preferences in the temporary directory.
    test::SpeedTestStandin standin;
    std::shared_ptr<ProbeSession> session = std::make_shared<ProbeSession>();
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 10'000'000};
    test::TempDir dir;
    FilePreferences prefs{dir / "preferences.json"};
    std::shared_ptr<SpeedBackoff> backoff =
        std::make_shared<SpeedBackoff>(std::make_shared<SpeedBackoff::DefaultsStore>(prefs), clock);
    ConnectivityAudit audit{clock, standin.url(SpeedProbe::URL_CHECK),
                            standin.url(ConnectivityAudit::URL_SECOND),
                            ConnectivityProbe::over(session, clock), backoff};

    LoopbackAudit() {
        // The callback keeps this, so the fixture must not be moved or copied once built.
        standin.setHeadDelay([this](int64_t ms) { clock.advance(ms); });
    }
};

Behaviour withStatus(int status) {
    Behaviour b;
    b.status = status;
    return b;
}

} // namespace

TEST(ConnectivityProbeLoopback, AuditAgainstTheStandin) {
    // The head delays sit on either side of the limit: 1,500 ms is FAST, 1,501 ms SLOW. A 404 from
    // the service sends the audit on to the check endpoint, where the default behaviour gives
    // INTERNET_OK_ENDPOINT_UNREACHABLE and a 200 gives NONE.
    const struct {
        const char* label;
        Behaviour service;
        Behaviour check;
        AuditResult result;
    } cases[] = {
        {"both answer at once", {}, {}, AuditResult::FAST},
        {"head after 1,500 ms",
         [] {
             Behaviour b;
             b.headDelayMs = 1500;
             return b;
         }(),
         {},
         AuditResult::FAST},
        {"head after 1,501 ms",
         [] {
             Behaviour b;
             b.headDelayMs = 1501;
             return b;
         }(),
         {},
         AuditResult::SLOW},
        {"service answers 503", withStatus(503), {}, AuditResult::FAST},
        {"service not found", withStatus(404), {}, AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE},
        {"captive portal",
         [] {
             Behaviour b;
             b.portal = true;
             return b;
         }(),
         [] {
             Behaviour b;
             b.portal = true;
             return b;
         }(),
         AuditResult::NONE},
        {"check endpoint answers 200", withStatus(404), withStatus(200), AuditResult::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackAudit lo;
        lo.standin.setDown(c.service);
        lo.standin.setCheck(c.check);
        EXPECT_EQ(lo.audit.run(KEY, false), c.result);
    }
}

// A 429 or a 5xx is the service answering: the network reaches it, so the network is never
// marked as one where the service cannot be reached; the refusal goes to the back-off instead.
TEST(ConnectivityProbeLoopback, ServiceRefusalIsTheServicesAnswer) {
    // Retry-After is in seconds and the block in milliseconds, so 120 becomes 120,000. Without the
    // header, 429 and 500 both fall back to DEFAULT_429_MS.
    const struct {
        int status;
        std::vector<std::pair<std::string, std::string>> headers;
        int64_t blockMs;
    } cases[] = {{429, {{"Retry-After", "120"}}, 120'000},
                 {429, {}, SpeedBackoff::DEFAULT_429_MS},
                 {500, {}, SpeedBackoff::DEFAULT_429_MS},
                 {503, {{"Retry-After", "600"}}, 600'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LoopbackAudit lo;
        Behaviour refusing = withStatus(c.status);
        refusing.headers = c.headers;
        lo.standin.setDown(refusing);
        EXPECT_EQ(lo.audit.run(KEY, false), AuditResult::FAST);
        EXPECT_FALSE(lo.audit.endpointUnreachable(KEY));
        EXPECT_EQ(lo.standin.requestCount(test::SpeedTestStandin::CHECK_PATH), 0u);
        // A second FilePreferences on the same path shows that the block reached the file. No head
        // delay is set, so the clock still reads the time at which the refusal came in.
        EXPECT_EQ(FilePreferences(lo.dir / "preferences.json").integer(SpeedBackoff::BLOCKED_UNTIL_KEY),
                  lo.clock.wallMs() + c.blockMs);
        EXPECT_TRUE(lo.backoff->blocked());
    }
}

// Without a check endpoint (the default) a stall's check sends nothing and says so: the card
// gets no answer to show, never "online, 300 ms".
TEST(ConnectivityProbeLoopback, UnconfiguredCheckIsNoEvidence) {
    test::SpeedTestStandin standin;
    const test::ManualClock clock{test::ManualClock::START_WALL_MS, 10'000'000};
    // The service address is usable and only the check address is empty, as the default endpoint
    // has no host. That one gap is enough to stop both requests.
    const auto audit = std::make_shared<ConnectivityAudit>(
        clock, standin.url(SpeedProbe::URL_CHECK), ConnectivityAudit::secondaryUrl(SpeedTestEndpoint{}),
        ConnectivityProbe::over(std::make_shared<ProbeSession>(), clock));
    const auto runner = ConnectivityAudit::checkRunner(audit, [] { return std::optional<std::string>(KEY); });
    const Connectivity answer = runner(std::make_shared<SpeedProbe::Handle>());
    EXPECT_EQ(answer, Connectivity::unconfigured());
    EXPECT_EQ(audit->run(KEY, false), AuditResult::NOT_CONFIGURED);

    // Spawned work is only queued here, so the test decides when it runs.
    std::deque<std::function<void()>> jobs;
    StallProbeController::Setup setup;
    setup.runner = [](const std::shared_ptr<SpeedProbe::Handle>&, const SpeedProbe::LiveCallback&) {
        return SpeedProbe::Result();
    };
    setup.spawn = [&jobs](std::function<void()> work) { jobs.push_back(std::move(work)); };
    setup.clock = &clock;
    setup.checkRunner = runner;
    const auto controller = StallProbeController::make(std::move(setup));
    // A CHECK decision queues a single job. Running it takes the controller to DONE, and the
    // runner's unconfigured answer ends up as no connectivity value at all.
    controller->onDecision(ChainDecision(Measure::CHECK, "O-7"), clock.uptimeMs());
    ASSERT_EQ(jobs.size(), 1u);
    jobs.front()();
    EXPECT_EQ(controller->phase(), StallProbeController::Phase::DONE);
    EXPECT_TRUE(controller->checkOnly());
    EXPECT_EQ(controller->connectivity(), std::nullopt);
    EXPECT_EQ(standin.requestCount(test::SpeedTestStandin::DOWN_PATH), 0u);
    EXPECT_EQ(standin.requestCount(test::SpeedTestStandin::CHECK_PATH), 0u);
}

TEST(ConnectivityProbeLoopback, NoAnswerIsAMissingReply) {
    test::SpeedTestStandin standin;
    Behaviour silent;
    silent.noAnswer = true;
    standin.setDown(silent);
    const test::ManualClock clock;
    const auto probe = ConnectivityProbe::over(std::make_shared<ProbeSession>(), clock);
    // The test clock never moves here, so the end of the 150 ms wait cannot come from it. A
    // malformed address ends the same way as silence, with an empty reply.
    EXPECT_FALSE(probe(standin.url(SpeedProbe::URL_CHECK), 150, nullptr));
    EXPECT_FALSE(probe("not an address", 150, nullptr));
}

TEST(ConnectivityProbeLoopback, CancelEndsAWaitingProbe) {
    test::SpeedTestStandin standin;
    Behaviour silent;
    silent.noAnswer = true;
    standin.setDown(silent);
    std::promise<void> holding;
    standin.setOnHold([&holding] { holding.set_value(); });
    const test::ManualClock clock;
    const auto probe = ConnectivityProbe::over(std::make_shared<ProbeSession>(), clock);
    auto handle = std::make_shared<SpeedProbe::Handle>();
    // Starts out filled, so the empty value checked at the end can only come from the probe.
    std::optional<ConnectivityAudit::Reply> reply{ConnectivityAudit::Reply{}};
    std::thread waiting([&] { reply = probe(standin.url(SpeedProbe::URL_CHECK), 30'000, handle); });
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto cancelledAt = std::chrono::steady_clock::now();
    // The cancel waits until the server holds the request, so it interrupts a wait in progress and
    // not a probe that has yet to begin.
    handle->cancel();
    waiting.join();
    // Two seconds is far below the probe's limit of 30, so an end this quick is the cancel and not
    // the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(2));
    EXPECT_FALSE(reply);
}
