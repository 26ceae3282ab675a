/*
 * Runs HTTP probe transfers against a local server whose behaviour each test sets beforehand. A
 * session opens a reader, which is started, then waited on for its status and read piece by piece
 * until no count comes back. That missing count means either the end of the body or a failure, and
 * error() tells the two apart. The last two tests cover what readers share through their session:
 * the connection limit per host and the teardown.
 */
#include "core/health/http/ProbeSession.h"

#include "core/health/http/HTTPChunkReader.h"
#include "core/health/speed/SpeedProbe.h"
#include "tests/support/SpeedTestStandin.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace ondrel;
using Behaviour = ondrel::test::SpeedTestStandin::Behaviour;

TEST(HTTPChunkReader, CountsTheBodyAndGivesTheHead) {
    test::SpeedTestStandin standin;
    Behaviour b;
    b.headers = {{"X-Test", "yes"}};
    standin.setDown(b);
    auto session = std::make_shared<ProbeSession>();
    const auto reader = session->open(standin.url("/__down?bytes=300000"), 5000);
    reader->start();
    EXPECT_EQ(reader->waitResponse(), 200);
    // Sent as "X-Test" and asked for in lower case: header names match whatever their case.
    EXPECT_EQ(reader->header("x-test"), "yes");
    int64_t total = 0;
    // read() returns a byte count from 1 up to the limit. As 0 is not a valid answer, the loop
    // cannot spin without progress.
    while (const auto n = reader->read(SpeedProbe::READ_BYTES)) {
        EXPECT_LE(*n, SpeedProbe::READ_BYTES);
        EXPECT_GE(*n, 1);
        total += *n;
    }
    EXPECT_EQ(total, 300'000);
    EXPECT_FALSE(reader->error());
}

TEST(HTTPChunkReader, StatusesAreAnswersAndRedirectsAreNotFollowed) {
    test::SpeedTestStandin standin;
    Behaviour portal;
    portal.portal = true;
    standin.setDown(portal);
    auto session = std::make_shared<ProbeSession>();
    const auto reader = session->open(standin.url("/__down?bytes=1000"), 5000);
    reader->start();
    EXPECT_EQ(reader->waitResponse(), 302);
    // The host ends in .invalid, which never resolves, so following the redirect would fail
    // instead of giving this 302.
    EXPECT_EQ(reader->header("Location"), "http://portal.invalid/login");
    EXPECT_THROW(HTTPChunkReader(session, "ftp://example.org/x", 1000), std::invalid_argument);
}

TEST(HTTPChunkReader, FailedConnectionHasNoHeadButAnError) {
    auto session = std::make_shared<ProbeSession>();
    // The server lives just long enough to be given a port. Once the block ends nothing listens
    // there, so the connect below fails.
    uint16_t closedPort = 0;
    {
        test::SpeedTestStandin gone;
        closedPort = gone.port();
    }
    const auto reader = session->open("http://127.0.0.1:" + std::to_string(closedPort) + "/__down", 2000);
    reader->start();
    EXPECT_EQ(reader->waitResponse(), std::nullopt);
    EXPECT_EQ(reader->read(10), std::nullopt);
    EXPECT_TRUE(reader->error());
}

TEST(ProbeSession, AtMostTwoConnectionsPerHost) {
    test::SpeedTestStandin standin;
    Behaviour silent;
    silent.noAnswer = true;
    standin.setDown(silent);
    // Guards holds and thirdAfterCancel, which the hold callback changes while the test thread is
    // busy elsewhere. The callback also reads firstCancelled, which the test thread writes without
    // the lock, hence the atomic.
    std::mutex mutex;
    int holds = 0;
    std::atomic<bool> firstCancelled{false};
    bool thirdAfterCancel = false;
    std::promise<void> twoHolding;
    std::promise<void> thirdHolding;
    standin.setOnHold([&] {
        std::lock_guard guard(mutex);
        ++holds;
        // Compared with exact counts because a promise throws when it is set a second time.
        if (holds == 2) twoHolding.set_value();
        if (holds == 3) {
            thirdAfterCancel = firstCancelled.load();
            thirdHolding.set_value();
        }
    });
    auto session = std::make_shared<ProbeSession>();
    const std::string url = standin.url("/__down?bytes=1000");
    const auto a = session->open(url, 30'000);
    const auto b = session->open(url, 30'000);
    const auto c = session->open(url, 30'000);
    a->start();
    b->start();
    ASSERT_EQ(twoHolding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    c->start();
    // Set before the cancel, not after it: cancelling may free the connection at once, and the
    // third request could then reach the server while the flag was still false.
    firstCancelled = true;
    a->cancel();
    ASSERT_EQ(thirdHolding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(thirdAfterCancel) << "the third waited for a free connection";
    b->cancel();
    c->cancel();
}

TEST(ProbeSession, DestroyingTheSessionEndsItsTransfers) {
    test::SpeedTestStandin standin;
    Behaviour stall;
    // The server stops after 10,000 of 90,000,000 bytes and the reader's time-out is 60 s, so the
    // transfer cannot end by itself while the test runs. Teardown within 2 s therefore means it
    // was cancelled, not waited for.
    stall.stallAfterBytes = 10'000;
    standin.setDown(stall);
    std::promise<void> holding;
    standin.setOnHold([&holding] { holding.set_value(); });
    auto session = std::make_shared<ProbeSession>();
    auto reader = session->open(standin.url("/__down?bytes=90000000"), 60'000);
    reader->start();
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    reader.reset(); // a dropped reader cancels its transfer
    const auto before = std::chrono::steady_clock::now();
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}
