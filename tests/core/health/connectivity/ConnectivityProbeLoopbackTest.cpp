#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/connectivity/ConnectivityProbe.h"
#include "core/health/http/ProbeSession.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SpeedTestStandin.h"

#include <chrono>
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
    test::SpeedTestStandin standin;
    std::shared_ptr<ProbeSession> session = std::make_shared<ProbeSession>();
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 10'000'000};
    ConnectivityAudit audit{clock, standin.url(SpeedProbe::URL_CHECK),
                            standin.url(ConnectivityAudit::URL_SECOND),
                            ConnectivityProbe::over(session, clock)};

    LoopbackAudit() {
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
        {"service answers 503", withStatus(503), {}, AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE},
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
        {"check endpoint answers 200", withStatus(500), withStatus(200), AuditResult::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackAudit lo;
        lo.standin.setDown(c.service);
        lo.standin.setCheck(c.check);
        EXPECT_EQ(lo.audit.run(KEY, false), c.result);
    }
}

TEST(ConnectivityProbeLoopback, NoAnswerIsAMissingReply) {
    test::SpeedTestStandin standin;
    Behaviour silent;
    silent.noAnswer = true;
    standin.setDown(silent);
    const test::ManualClock clock;
    const auto probe = ConnectivityProbe::over(std::make_shared<ProbeSession>(), clock);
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
    std::optional<ConnectivityAudit::Reply> reply{ConnectivityAudit::Reply{}};
    std::thread waiting([&] { reply = probe(standin.url(SpeedProbe::URL_CHECK), 30'000, handle); });
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto cancelledAt = std::chrono::steady_clock::now();
    handle->cancel();
    waiting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(2));
    EXPECT_FALSE(reply);
}
