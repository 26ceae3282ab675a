/*
 * Checks how five connects are reduced to one idle round-trip time and when that time is stored.
 * ScriptedNetwork supplies the lookup and the connect as callbacks and records what they were
 * asked, so tests can count traffic as well as compare answers. The last test uses real TCP
 * against a local listener.
 */
#include "core/health/connectivity/IdleRttMeasure.h"

#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "tests/core/health/LoopbackListener.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;
using Status = IdleRttMeasure::Status;

namespace {

struct Call {
    std::string host;
    int port;
    int32_t timeoutMs;
};

// Answers the connects from a script, in order, and keeps what it was asked.
struct ScriptedNetwork {
    std::optional<std::string> address = "192.0.2.7";
    std::vector<std::optional<int64_t>> answers;
    std::vector<std::string> lookups;
    std::vector<Call> calls;

    IdleRttMeasure::Network network() {
        // The callbacks hold this, so the script has to outlive the network it hands out.
        return {[this](const std::string& host, int64_t) {
                    lookups.push_back(host);
                    return address;
                },
                [this](const std::string& host, int port, int32_t timeoutMs) {
                    calls.push_back({host, port, timeoutMs});
                    // The call is recorded first, so the first connect sees size 1 and reads
                    // answers[0]. Past the end of the script a connect counts as failed.
                    return calls.size() <= answers.size() ? answers[calls.size() - 1] : std::nullopt;
                }};
    }
};

const SpeedTestEndpoint ENDPOINT{"https", "speed.example", std::nullopt};

} // namespace

TEST(IdleRttMeasure, TypicalTime) {
    EXPECT_EQ(IdleRttMeasure::typical({}), std::nullopt);
    EXPECT_EQ(IdleRttMeasure::typical({5, 9}), std::nullopt);
    EXPECT_EQ(IdleRttMeasure::typical({9, 5, 7}), 7);
    EXPECT_EQ(IdleRttMeasure::typical({40, 10, 30, 20}), 30); // the upper middle
    EXPECT_EQ(IdleRttMeasure::typical({50, 10, 40, 20, 30}), 30);
}

TEST(IdleRttMeasure, FiveConnectsToTheServicePort) {
    ScriptedNetwork script;
    // The failed connects drop out, leaving 31, 12 and 20. The middle one by size is 20, while the
    // answer keeps the times in the order measured.
    script.answers = {31, std::nullopt, 12, std::nullopt, 20};
    const auto answer = IdleRttMeasure::measure(ENDPOINT, script.network());
    EXPECT_EQ(answer, (IdleRttMeasure::Answer{Status::MEASURED, 20, 3, {31, 12, 20}}));
    EXPECT_EQ(script.lookups, std::vector<std::string>{"speed.example"});
    ASSERT_EQ(script.calls.size(), 5u);
    for (const Call& call : script.calls) {
        EXPECT_EQ(call.host, "192.0.2.7");
        // The endpoint names no port, so its https scheme supplies 443.
        EXPECT_EQ(call.port, 443);
        EXPECT_EQ(call.timeoutMs, 3000);
    }
}

TEST(IdleRttMeasure, ThreeFailuresStoreNothing) {
    auto kv = std::make_shared<SpeedMemoryKv>();
    const test::ManualClock clock{1000};
    IdleRttStore store(kv, std::make_shared<NetKeyPrivacy>(kv), clock);
    ScriptedNetwork script;
    script.answers = {31, std::nullopt, std::nullopt, 12, std::nullopt};
    const auto answer =
        IdleRttMeasure::measureAndRecord(store, "wifi|-|1a2b3c4d", ENDPOINT, script.network());
    EXPECT_EQ(answer, (IdleRttMeasure::Answer{Status::TOO_FEW, std::nullopt, 2, {31, 12}}));
    // Two replies fall below the minimum of three, so the store stays empty.
    EXPECT_TRUE(kv->keys(IdleRttStore::PREFIX).empty());

    // Answers are picked by the number of calls so far. Without this the second round would start
    // at the sixth entry and find nothing.
    script.calls.clear();
    script.answers = {31, std::nullopt, 12, std::nullopt, 20};
    IdleRttMeasure::measureAndRecord(store, "wifi|-|1a2b3c4d", ENDPOINT, script.network());
    EXPECT_EQ(store.get("wifi|-|1a2b3c4d"), 20);
}

TEST(IdleRttMeasure, NothingSentWithoutAHostOrAddress) {
    ScriptedNetwork script;
    const auto answer = IdleRttMeasure::measure(SpeedTestEndpoint{}, script.network());
    EXPECT_EQ(answer.status, Status::NOT_CONFIGURED);
    EXPECT_TRUE(script.lookups.empty());
    EXPECT_TRUE(script.calls.empty());

    // Without an address the measurement ends after the lookup, before a connect.
    script.address.reset();
    EXPECT_EQ(IdleRttMeasure::measure(ENDPOINT, script.network()).status, Status::UNRESOLVED);
    EXPECT_TRUE(script.calls.empty());
}

TEST(IdleRttMeasure, AgainstALoopbackListener) {
    ondrel::testing::LoopbackListener listener(ondrel::testing::LoopbackListener::Mode::ACCEPTING);
    const SpeedTestEndpoint local{"http", "127.0.0.1", listener.port()};
    const auto answer = IdleRttMeasure::measure(local, IdleRttMeasure::tcp(), 2000);
    EXPECT_EQ(answer.status, Status::MEASURED);
    // The time itself is not compared, as it varies between machines.
    EXPECT_EQ(answer.replies, 5u);
}
