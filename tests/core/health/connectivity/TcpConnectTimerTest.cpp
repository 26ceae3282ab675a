/*
 * Times TCP connects to loopback listeners that accept, refuse or stay silent, and checks the
 * outcome in each situation. attempt() reports an outcome with a time, while connectMs() reduces
 * that to the time alone, so every failure looks the same there: no value. Both are given numeric
 * addresses here, and resolve() is the step that yields one.
 */
#include "core/health/connectivity/TcpConnectTimer.h"

#include "tests/core/health/LoopbackListener.h"

#include <gtest/gtest.h>

using namespace ondrel;
using ondrel::testing::LoopbackListener;
using Outcome = TcpConnectTimer::Outcome;

namespace {

// Short, so that the time-out case costs little.
constexpr int32_t TIMEOUT_MS = 150;

} // namespace

TEST(TcpConnectTimer, ConnectsToAnAcceptingListener) {
    LoopbackListener listener(LoopbackListener::Mode::ACCEPTING);
    for (int i = 0; i < 3; ++i) {
        const auto attempt = TcpConnectTimer::attempt("127.0.0.1", listener.port(), 2000);
        EXPECT_EQ(attempt.outcome, Outcome::CONNECTED);
        // Stops the test here if there is no time, because the next two lines dereference it.
        ASSERT_TRUE(attempt.ms);
        EXPECT_GE(*attempt.ms, 0); // loopback may take less than a millisecond
        EXPECT_LT(*attempt.ms, 2000);
    }
    EXPECT_TRUE(TcpConnectTimer::connectMs("127.0.0.1", listener.port(), 2000));
}

TEST(TcpConnectTimer, RefusedWithNothingListening) {
    LoopbackListener listener(LoopbackListener::Mode::REFUSING);
    const auto attempt = TcpConnectTimer::attempt("127.0.0.1", listener.port(), 2000);
    EXPECT_EQ(attempt.outcome, Outcome::REFUSED);
    EXPECT_EQ(attempt.ms, std::nullopt);
    EXPECT_EQ(TcpConnectTimer::connectMs("127.0.0.1", listener.port(), 2000), std::nullopt);
}

TEST(TcpConnectTimer, TimesOutOnAFullBacklog) {
    LoopbackListener listener(LoopbackListener::Mode::FULL_BACKLOG);
    // The kernel queues a connection or two for a listener that never accepts, then stays silent.
    std::optional<TcpConnectTimer::Attempt> last;
    // The loop ends at the first attempt that does not connect, and that attempt stays in last. A
    // count below 8 proves the queue did fill up; with 8 connects the time-out would not have been
    // exercised.
    int connected = 0;
    for (int i = 0; i < 8; ++i) {
        last = TcpConnectTimer::attempt("127.0.0.1", listener.port(), TIMEOUT_MS);
        if (last->outcome != Outcome::CONNECTED) break;
        ++connected;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->outcome, Outcome::TIMED_OUT);
    EXPECT_EQ(last->ms, std::nullopt);
    EXPECT_LT(connected, 8);
    // The listener is still alive and its queue still full, so this call runs into the time-out as
    // well.
    EXPECT_EQ(TcpConnectTimer::connectMs("127.0.0.1", listener.port(), TIMEOUT_MS), std::nullopt);
}

TEST(TcpConnectTimer, TakesOnlyNumericAddresses) {
    LoopbackListener listener(LoopbackListener::Mode::ACCEPTING);
    // Refused although most systems map this name to loopback: a lookup would otherwise be counted
    // in the connect time.
    EXPECT_EQ(TcpConnectTimer::connectMs("localhost", listener.port(), 2000), std::nullopt);
    EXPECT_EQ(TcpConnectTimer::connectMs("", listener.port(), 2000), std::nullopt);
    // Above the largest port, 65535. Cut to 16 bits it would become 4464, so the range has to be
    // checked before any narrowing.
    EXPECT_EQ(TcpConnectTimer::connectMs("127.0.0.1", 70000, 2000), std::nullopt);
}

TEST(TcpConnectTimer, ResolvesToANumericAddress) {
    EXPECT_EQ(TcpConnectTimer::resolve("127.0.0.1", 2000), "127.0.0.1");
    EXPECT_EQ(TcpConnectTimer::resolve("::1", 2000), "::1");
    EXPECT_EQ(TcpConnectTimer::resolve("", 2000), std::nullopt);
}
