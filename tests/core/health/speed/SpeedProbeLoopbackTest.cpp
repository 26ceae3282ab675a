#include "core/health/http/ProbeSession.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/health/speed/VerdictEngine.h"
#include "core/prefs/Preferences.h"
#include "tests/core/health/FastForwardClock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SpeedTestStandin.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace ondrel;
using namespace ondrel::testing;
using Behaviour = ondrel::test::SpeedTestStandin::Behaviour;

namespace {

constexpr int64_t WALL = 1'767'225'600'000; // Thu, 01 Jan 2026 00:00:00 GMT

// The rate is in real time: under a FastForwardClock of factor 8, a pace of 400 is measured as 50.
Behaviour paced(double realMbps) {
    Behaviour b;
    b.rateMbps = realMbps;
    return b;
}

// Members are initialised in declaration order, so standin must stay above url, and store and wall
// above backoff, which are built from them.
struct Loopback {
    test::SpeedTestStandin standin;
    std::shared_ptr<ProbeSession> session = std::make_shared<ProbeSession>();
    test::ManualClock wall{WALL};
    std::shared_ptr<SpeedBackoff::MemoryStore> store = std::make_shared<SpeedBackoff::MemoryStore>();
    SpeedBackoff backoff{store, wall};
    const std::string url = standin.url(SpeedProbe::URL_CHUNK);

    // The caller owns the handle, so it can read the error afterwards or cancel from another
    // thread. Calls on one Loopback share its back-off, so a refusal in one call blocks the next.
    SpeedProbe::Result standalone(SpeedProbe::Handle& handle, const Clock& clock = Clock::system()) {
        return SpeedProbe::runCancellable(*session, handle, url, 10'000, {}, &backoff, clock);
    }
};

} // namespace

TEST(SpeedProbeLoopback, PacedLineMeasuresItsRate) {
    // The byte cap of 100,000,000 decides the last column. At 500 Mbit/s, or 62.5 MB a second, it
    // is reached after 1.6 s of test time; at 50 Mbit/s the five seconds of a steady test bring
    // only about 31 MB.
    const struct {
        double mbps;
        double speedUp; // keeps each case under a second of real time
        bool capped;
    } cases[] = {{5, 8, false}, {50, 8, false}, {500, 2, true}, {1000, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mbps);
        Loopback lo;
        lo.standin.setDown(paced(c.mbps * c.speedUp));
        SpeedProbe::Handle handle;
        const SpeedProbe::Result r = lo.standalone(handle, FastForwardClock(c.speedUp));
        // The message is evaluated only if the check fails, so an empty error is not dereferenced.
        EXPECT_FALSE(handle.error) << *handle.error;
        // Short windows in real time make the figure noisy on a busy machine.
        EXPECT_NEAR(r.mbps, c.mbps, c.mbps * 0.4); // real pacing on a shared machine
        EXPECT_EQ(r.capped, c.capped);
    }
}

TEST(SpeedProbeLoopback, JitterStillGivesTheRate) {
    Loopback lo;
    // 400 at a factor of 8 is 50 in test time; with the jitter the figure may lie between 30 and
    // 70.
    Behaviour b = paced(400);
    b.jitter = 0.3;
    lo.standin.setDown(b);
    SpeedProbe::Handle handle;
    const SpeedProbe::Result r = lo.standalone(handle, FastForwardClock(8));
    EXPECT_NEAR(r.mbps, 50, 50 * 0.4);
}

TEST(SpeedProbeLoopback, BurstsMakeTheTestUnsteady) {
    Loopback lo;
    Behaviour b = paced(1000);
    // At a factor of 20, 10 ms on and 10 ms off become 200 ms each in test time. That 400 ms cycle
    // does not fit the 250 ms windows, so neighbouring windows catch different shares of a burst.
    b.burstOnMs = 10;
    b.burstOffMs = 10;
    lo.standin.setDown(b);
    SpeedProbe::Handle handle;
    const SpeedProbe::Result r = lo.standalone(handle, FastForwardClock(20));
    EXPECT_TRUE(r.unstable);
    EXPECT_FALSE(r.complete);
    EXPECT_LT(r.decisionMbps, r.mbps) << "decisions take the median of a choppy line";
}

TEST(SpeedProbeLoopback, SlowFirstTwoSecondsIsASlowRamp) {
    Loopback lo;
    Behaviour b = paced(100); // 10 Mbit/s in test time
    b.rampMs = 200;           // the first 2 s
    b.rampMbps = 2;           // at 0.2 Mbit/s
    lo.standin.setDown(b);
    SpeedProbe::Handle handle;
    const SpeedProbe::Result r = lo.standalone(handle, FastForwardClock(10));
    // The later rate of 10 is far above twice the 0.2 of the first two seconds, which is what the
    // slow-ramp rule asks for.
    EXPECT_TRUE(r.slowRamp);
    EXPECT_GT(r.mbps, 5);
}

TEST(SpeedProbeLoopback, CancelFromAnotherThreadEndsAStalledTest) {
    for (const bool stallTime : {false, true}) {
        SCOPED_TRACE(stallTime ? "stall-time test" : "stand-alone test");
        Loopback lo;
        Behaviour b;
        b.stallAfterBytes = 200'000;
        lo.standin.setDown(b);
        // Waiting for the server's hold makes sure that the cancel meets a transfer already
        // stalled, not one still starting. A promise can be set only once, so each pass has its
        // own.
        std::promise<void> holding;
        lo.standin.setOnHold([&holding] { holding.set_value(); });

        SpeedProbe::Handle handle;
        VerdictEngine engine(std::nullopt, 4000.0, true);
        std::chrono::steady_clock::time_point ended;
        std::thread test([&] {
            if (stallTime) {
                SpeedProbe::runVerdict(
                    *lo.session, handle, engine, [] { return int64_t{0}; }, lo.url,
                    ChainDecision::NO_BYTE_CAP, 10'000, {}, &lo.backoff);
            } else {
                lo.standalone(handle);
            }
            // Written by the test thread and read here only after join, which orders the two
            // accesses without a lock.
            ended = std::chrono::steady_clock::now();
        });
        ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto cancelledAt = std::chrono::steady_clock::now();
        handle.cancel();
        test.join();
        // Far below the request's time-out of 13 s or more: the cancel ended it.
        EXPECT_LT(ended - cancelledAt, std::chrono::seconds(2));
        // A cancel is not reported as an error, and the test leaves no time of a last test in the
        // store.
        EXPECT_FALSE(handle.error);
        EXPECT_EQ(lo.store->getLong(SpeedBackoff::LAST_TEST_KEY), 0);
    }
}

TEST(SpeedProbeLoopback, EarlyCloseEndsTheTestWithTheTransferError) {
    Loopback lo;
    Behaviour b;
    b.closeAfterBytes = 300'000;
    lo.standin.setDown(b);
    SpeedProbe::Handle handle;
    const SpeedProbe::Result r = lo.standalone(handle);
    ASSERT_TRUE(handle.error);
    EXPECT_FALSE(handle.error->empty());
    EXPECT_EQ(r.bytes, 300'000);
    // A broken transfer is not followed by another request, unlike a body that ends properly. The
    // bytes received before the break still count.
    EXPECT_EQ(lo.standin.requestCount("/__down"), 1u);
    EXPECT_FALSE(r.complete);
}

TEST(SpeedProbeLoopback, ShortCompleteAnswersMakeElevenRequests) {
    Loopback lo;
    Behaviour b;
    b.bodyBytes = 50'000;
    lo.standin.setDown(b);
    SpeedProbe::Handle handle;
    const SpeedProbe::Result r = lo.standalone(handle);
    // The request limit ends this test, long before the byte cap: 11 bodies of 50,000 bytes make
    // 550,000. Reaching it sets no error.
    EXPECT_EQ(lo.standin.requestCount("/__down"), 11u);
    EXPECT_EQ(r.bytes, 11 * 50'000);
    EXPECT_FALSE(handle.error);
}

TEST(SpeedProbeLoopback, RateLimitBlocksTestsForRetryAfter) {
    // Retry-After may be seconds or a date. The date lies ten minutes after WALL, hence 600,000
    // ms, and text that is neither falls back to the default.
    const struct {
        const char* retryAfter;
        int64_t blockedMs;
    } cases[] = {
        {"120", 120'000},
        {"Thu, 01 Jan 2026 00:10:00 GMT", 600'000},
        {"soon", SpeedBackoff::DEFAULT_429_MS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        Loopback lo;
        Behaviour b;
        b.status = 429;
        b.headers = {{"Retry-After", c.retryAfter}};
        lo.standin.setDown(b);
        SpeedProbe::Handle handle;
        const SpeedProbe::Result r = lo.standalone(handle);
        EXPECT_EQ(handle.error, "HTTP 429");
        EXPECT_EQ(r.mbps, 0);
        EXPECT_EQ(lo.backoff.blockedForMs(), c.blockedMs);

        // A new handle shows that the block lives in the shared back-off and not in the handle of
        // the refused test.
        SpeedProbe::Handle next;
        lo.standalone(next);
        EXPECT_EQ(next.error, "backoff");
        EXPECT_EQ(lo.standin.requestCount("/__down"), 1u) << "nothing is sent under the back-off";
    }
}

// A server error is the service refusing for now, like a 429: the test ends and the back-off
// holds the next ones.
TEST(SpeedProbeLoopback, ServerErrorEndsTheTestAndBacksOff) {
    for (const int status : {500, 503}) {
        SCOPED_TRACE(status);
        Loopback lo;
        Behaviour b;
        b.status = status;
        lo.standin.setDown(b);
        SpeedProbe::Handle handle;
        lo.standalone(handle);
        EXPECT_EQ(handle.error, "HTTP " + std::to_string(status));
        // These answers carry no Retry-After, so the default time for a 429 applies to them too.
        EXPECT_EQ(lo.backoff.blockedForMs(), SpeedBackoff::DEFAULT_429_MS);
        SpeedProbe::Handle next;
        lo.standalone(next);
        EXPECT_EQ(next.error, "backoff");
    }
    Loopback notFound;
    Behaviour missing;
    missing.status = 404;
    notFound.standin.setDown(missing);
    SpeedProbe::Handle handle;
    notFound.standalone(handle);
    EXPECT_EQ(handle.error, "HTTP 404");
    EXPECT_FALSE(notFound.backoff.blocked()) << "only the service's refusals hold the tests";
}

TEST(SpeedProbeLoopback, AddressComesFromTheSettings) {
    Loopback lo;
    MemoryPreferences preferences;
    // Empty preferences give an empty address, and a test started with one ends as not configured
    // before it sends a request.
    EXPECT_EQ(SpeedProbe::url(SpeedTestEndpoint::read(preferences), SpeedProbe::URL_CHUNK), "");
    SpeedProbe::Handle unconfigured;
    SpeedProbe::runCancellable(*lo.session, unconfigured, "", 10'000);
    EXPECT_EQ(unconfigured.error, "not configured");

    preferences.set(SpeedTestEndpoint::SCHEME_KEY, "http");
    preferences.set(SpeedTestEndpoint::HOST_KEY, "127.0.0.1");
    preferences.set(SpeedTestEndpoint::PORT_KEY, static_cast<int64_t>(lo.standin.port()));
    EXPECT_EQ(SpeedProbe::url(SpeedTestEndpoint::read(preferences), SpeedProbe::URL_CHUNK), lo.url);
    EXPECT_EQ(lo.standin.requestCount("/__down"), 0u);
}

TEST(SpeedProbeLoopback, ConnectivityCheckCountsAnyHead) {
    Loopback lo;
    SpeedProbe::Handle handle;
    EXPECT_TRUE(
        SpeedProbe::connectivityCheck(*lo.session, handle, lo.standin.url(SpeedProbe::URL_CHECK), 3000)
            .online);

    Behaviour silent;
    // Without a head the check can end only by its time-out of 150 ms, which must give both an
    // offline result and an error.
    silent.noAnswer = true;
    lo.standin.setDown(silent);
    SpeedProbe::Handle waiting;
    const Connectivity c =
        SpeedProbe::connectivityCheck(*lo.session, waiting, lo.standin.url(SpeedProbe::URL_CHECK), 150);
    EXPECT_FALSE(c.online);
    EXPECT_TRUE(waiting.error) << "the time-out is the reason";
}
