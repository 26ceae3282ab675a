/*
 * Tests latency measured under load in two layers. The first group passes fixed samples to the
 * evaluation and pins the median, the difference from idle and the minimum number of replies. The
 * second group runs the probe against a scripted network, where connects, lookups and sleeps are
 * recorded in one event list instead of taking place. That list lets the tests check the order of
 * steps, the timeouts and the points at which cancelling takes effect without waiting.
 */
#include "core/reports/report/LoadedLatencyProbe.h"

#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;
using Samples = std::vector<std::optional<int64_t>>;

namespace {

// Both ends are included, so range(10, 100, 10) gives ten samples.
Samples range(int64_t from, int64_t to, int64_t step) {
    Samples out;
    for (int64_t v = from; v <= to; v += step)
        out.push_back(v);
    return out;
}

} // namespace

// With an even count the lower middle value is taken, not the average: of 10 to 100 that is 50,
// not 55. The delta is 50 - 30 = 20.
TEST(LoadedLatency, MedianOfTenIsTheFifth) {
    const auto r = LoadedLatency::evaluate({}, range(10, 100, 10), 30);
    EXPECT_EQ(r.cfLoadedP50Ms, 50);
    EXPECT_EQ(r.cDeltaMs, 20.0);
    EXPECT_EQ(r.cfReplies, 10);
    EXPECT_EQ(r.gateway, std::nullopt);
}

TEST(LoadedLatency, MedianOfElevenIsTheSixth) {
    Samples samples = range(10, 110, 10);
    std::reverse(samples.begin(), samples.end()); // sorted before the median is taken
    EXPECT_EQ(LoadedLatency::evaluate({}, samples, std::nullopt).cfLoadedP50Ms, 60);
}

// Ten replies are the minimum for a median. The list has ten entries, but one is a failure, so
// only nine count. The idle value is still passed through.
TEST(LoadedLatency, NineRepliesGiveNoMedian) {
    Samples samples = range(10, 90, 10);
    samples.push_back(std::nullopt); // failures are not replies
    const auto r = LoadedLatency::evaluate({}, samples, 30);
    EXPECT_EQ(r.cfLoadedP50Ms, std::nullopt);
    EXPECT_EQ(r.cDeltaMs, std::nullopt);
    EXPECT_EQ(r.cfIdleMs, 30);
    EXPECT_EQ(r.cfReplies, 9);
}

TEST(LoadedLatency, LoadedBelowIdleIsNegative) {
    // Parentheses matter: they make ten samples of 12, while braces would make a list of two.
    const auto r = LoadedLatency::evaluate({}, Samples(10, int64_t{12}), 20);
    EXPECT_EQ(r.cDeltaMs, -8.0);
    EXPECT_EQ(LoadedLatency::evaluate({}, Samples(10, int64_t{12}), std::nullopt).cDeltaMs, std::nullopt);
}

TEST(LoadedLatency, GatewaySamplesAreSummarised) {
    const std::vector<GatewayProbeResult> gateway{GatewayProbeResult::reply(4),
                                                  GatewayProbeResult::timeout()};
    const auto r = LoadedLatency::evaluate(gateway, {}, std::nullopt);
    // Stops the test here if the gateway is missing, since the next line dereferences it.
    ASSERT_TRUE(r.gateway);
    EXPECT_EQ(*r.gateway, GatewayRtt::evaluate(gateway));
}

namespace {

struct Call {
    std::string host;
    int port;
    int32_t timeoutMs;
    // Lets a test compare host, port and timeout in a single EXPECT_EQ.
    bool operator==(const Call&) const = default;
};

// A network that answers from a script and a sleep that only counts.
struct Script {
    std::optional<std::string> address = "192.0.2.7";
    std::vector<std::string> events; // in the order they happened
    std::vector<Call> calls;
    std::function<std::optional<int64_t>(const Call&)> answer = [](const Call&) { return int64_t{25}; };
    std::function<void()> onSleep = [] {};

    // The callbacks capture this, so the Script must outlive the probe and stay where it is. Tests
    // set answer, address and onSleep before run, and read events and calls afterwards.
    LoadedLatencyProbe probe(SpeedTestEndpoint endpoint = {"https", "speed.example", std::nullopt}) {
        return LoadedLatencyProbe(
            std::move(endpoint),
            [this](const std::string& host, int port, int32_t timeoutMs) {
                // Recorded before the answer is asked for, so failed connects are listed too.
                calls.push_back({host, port, timeoutMs});
                events.push_back("connect " + host + ":" + std::to_string(port));
                return answer(calls.back());
            },
            [this](const std::string& host, int64_t timeoutMs) {
                events.push_back("resolve " + host + " " + std::to_string(timeoutMs));
                return address;
            },
            [this](int64_t ms) {
                events.push_back("sleep " + std::to_string(ms));
                onSleep();
            });
    }
};

} // namespace

TEST(LoadedLatencyProbe, TwentyRoundsToTheServicePort) {
    Script script;
    int64_t next = 30;
    // Without a gateway there is one connect per round, so the replies are 30, 31 and so on up to
    // 49.
    script.answer = [&](const Call&) { return next++; };
    const auto r = script.probe().run(std::nullopt, 20, [] { return false; });
    ASSERT_EQ(script.calls.size(), 20u);
    EXPECT_EQ(script.events.front(), "resolve speed.example 2000");
    // The endpoint names no port, so 443 follows from the https scheme.
    for (const Call& call : script.calls)
        EXPECT_EQ(call, (Call{"192.0.2.7", 443, 2000}));
    EXPECT_EQ(std::count(script.events.begin(), script.events.end(), "sleep 250"), 19);
    EXPECT_EQ(script.events.back(), "connect 192.0.2.7:443"); // no pause after the last round
    EXPECT_EQ(r.cfReplies, 20);
    EXPECT_EQ(r.cfLoadedP50Ms, 39); // 30..49: the lower middle
    EXPECT_EQ(r.cDeltaMs, 19.0);
    EXPECT_EQ(r.gateway, std::nullopt);
}

TEST(LoadedLatencyProbe, GatewayThenHostThenPause) {
    Script script;
    // Port 53 marks the gateway connects. Those fail while the host replies, which keeps the two
    // results apart. The return type is spelled out because the two returns differ in type.
    script.answer = [](const Call& call) -> std::optional<int64_t> {
        if (call.port == 53) return std::nullopt;
        return int64_t{40};
    };
    const auto r =
        script.probe({"https", "speed.example", 8443}).run("192.168.1.1", std::nullopt, [] { return false; });
    ASSERT_GE(script.events.size(), 4u);
    // Index 0 is the lookup, which comes before the first round.
    EXPECT_EQ(script.events[1], "connect 192.168.1.1:53");
    EXPECT_EQ(script.events[2], "connect 192.0.2.7:8443");
    EXPECT_EQ(script.events[3], "sleep 250");
    // The gateway gets a shorter timeout than the 2000 used for the host.
    EXPECT_EQ(script.calls[0].timeoutMs, 500);
    ASSERT_TRUE(r.gateway);
    // Failed connects still count as samples, which is how the loss reaches 1.0.
    EXPECT_EQ(r.gateway->samples, 20);
    EXPECT_EQ(r.gateway->loss, 1.0);
    EXPECT_EQ(r.cfLoadedP50Ms, 40);
}

// Cancelling is checked after the lookup but before any connect, so the lookup is still recorded.
TEST(LoadedLatencyProbe, CancelledBeforeTheFirstRound) {
    Script script;
    const auto r = script.probe().run(std::nullopt, 30, [] { return true; });
    EXPECT_EQ(script.events, std::vector<std::string>{"resolve speed.example 2000"});
    EXPECT_EQ(r.cfReplies, 0);
    EXPECT_EQ(r.cfIdleMs, 30);
}

TEST(LoadedLatencyProbe, CancelledAfterAPause) {
    Script script;
    bool cancel = false;
    int sleeps = 0;
    // True only at the twelfth sleep. The probe must notice it before round 13, leaving 12
    // replies, enough for a median.
    script.onSleep = [&] { cancel = ++sleeps == 12; };
    const auto r = script.probe().run(std::nullopt, 10, [&] { return cancel; });
    EXPECT_EQ(script.calls.size(), 12u);
    EXPECT_EQ(r.cfReplies, 12);
    EXPECT_EQ(r.cfLoadedP50Ms, 25);
}

TEST(LoadedLatencyProbe, NoAddressNoHostSamples) {
    Script script;
    script.address.reset();
    const auto r = script.probe().run(std::nullopt, 10, [] { return false; });
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(r.cfReplies, 0);
    EXPECT_EQ(r.cfLoadedP50Ms, std::nullopt);
}

TEST(LoadedLatencyProbe, NothingLookedUpWithoutAHost) {
    Script script;
    // Cancelling alone would not prevent the lookup, as the test above shows. The empty event list
    // is due to the missing host.
    const auto r = script.probe(SpeedTestEndpoint{}).run(std::nullopt, 10, [] { return true; });
    EXPECT_TRUE(script.events.empty());
    EXPECT_EQ(r.cfReplies, 0);
    EXPECT_EQ(LoadedLatencyProbe::tcp(SpeedTestEndpoint{}), std::nullopt);
    EXPECT_TRUE(LoadedLatencyProbe::tcp({"https", "speed.example", std::nullopt}));
}
