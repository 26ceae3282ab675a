#include "core/session/refusal/SessionContainers.h"

#include "core/base/MainQueue.h"
#include "core/prefs/Preferences.h"
#include "tests/support/Eventually.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ondrel;
using ondrel::test::HttpTestServer;
using ondrel::test::ManualClock;
using ondrel::test::TestResponse;

namespace {

constexpr int64_t NOW = 1'767'225'600'000;

// The session's side of the probe: its facts, what the rules asked of it, a worker thread per
// probe and a main queue pumped by hand.
class SessionContainersTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.serve("/live/u/p/1.ts", TestResponse::text("#EXTM3U\n#EXT-X-TARGETDURATION:6\n"));
        server.serve("/live/u/p/2.ts", TestResponse::text(std::string(188, '\x47')));
        server.serve("/live/u/p/3.ts", TestResponse::text("<html>Connection limit reached</html>"));
        server.serve("/live/u/p/4.ts", TestResponse::text("<!DOCTYPE html>"));
        rules = makeRules();
    }
    void TearDown() override {
        for (std::thread& worker : workers)
            worker.join();
    }

    std::unique_ptr<SessionContainers> makeRules() {
        auto made = std::make_unique<SessionContainers>(
            prefs,
            SessionContainers::Services{
                .clock = clock,
                .http = net::HttpClient{},
                .background = [this](std::function<void()> work) { workers.emplace_back(std::move(work)); },
                .main = [this](std::function<void()> work) { queue.post(std::move(work)); },
                .systemLog = [this](std::string line) { calls.push_back("log " + line); },
                .probeTimeoutSec = 1.0,
            });
        made->attach({
            .facts = [this] { return facts; },
            .openOther = [this](const std::string& url) { calls.push_back("open " + url); },
            .reopenAt = [this](int64_t atMs) { calls.push_back("reopen +" + std::to_string(atMs - NOW)); },
        });
        return made;
    }

    // Starts the probe of the current source and waits until its answer reaches the main queue.
    void probeCurrent() {
        rules->probeNonMedia(facts->currentRaw);
        ASSERT_TRUE(test::eventually([this] { return queue.pending() > 0; }));
    }

    std::string at(const std::string& path) const { return server.url(path); }

    HttpTestServer server;
    MemoryPreferences prefs;
    ManualClock clock{NOW};
    ManualMainQueue queue;
    std::vector<std::thread> workers;
    std::vector<std::string> calls;
    std::optional<ContainerSessionLink::Facts> facts;
    std::unique_ptr<SessionContainers> rules;
};

} // namespace

TEST_F(SessionContainersTest, AProbeMovesAsTheHeadSays) {
    struct Case {
        const char* label;
        std::string path;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"HLS text at a TS address opens the HLS form",
         "/live/u/p/1.ts",
         {"log OndrelPlayer govde: HLS_TEXT", "open " + at("/live/u/p/1.m3u8")}},
        // The probe asks for the address as the player plays it, and moves from the one it was given.
        {"TS bytes behind an HLS address opens the TS form",
         "/live/u/p/2.m3u8",
         {"log OndrelPlayer govde: TS_BYTES", "open " + at("/live/u/p/2.ts")}},
        {"a connection limit retries in two seconds",
         "/live/u/p/3.ts",
         {"log OndrelPlayer govde: LIMIT", "reopen +2000"}},
        {"a page moves nothing", "/live/u/p/4.ts", {"log OndrelPlayer govde: HTML"}},
        {"nothing there moves nothing", "/live/u/p/5.ts", {"log OndrelPlayer govde: EMPTY"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        facts = ContainerSessionLink::Facts{.channelId = "1:live:1", .currentRaw = at(c.path)};
        probeCurrent();
        queue.pump();
        EXPECT_EQ(calls, c.expected) << c.label;
    }
    EXPECT_EQ(server.lastRequest("/live/u/p/2.ts")->header("Range"), "bytes=0-511");
}

TEST_F(SessionContainersTest, AProbeEndingAfterATuneAStartOrASwitchChangesNothing) {
    using Facts = ContainerSessionLink::Facts;
    struct Case {
        const char* label;
        std::optional<Facts> after;
    };
    const std::vector<Case> cases{
        {"another channel tuned", Facts{.channelId = "1:live:2", .currentRaw = at("/live/u/p/1.ts")}},
        {"the source started",
         Facts{.channelId = "1:live:1", .everProgressed = true, .currentRaw = at("/live/u/p/1.ts")}},
        {"the source was replaced", Facts{.channelId = "1:live:1", .currentRaw = at("/live/u/p/9.ts")}},
        {"the session is gone", std::nullopt},
    };
    for (const Case& c : cases) {
        calls.clear();
        facts = Facts{.channelId = "1:live:1", .currentRaw = at("/live/u/p/1.ts")};
        probeCurrent();
        facts = c.after;
        queue.pump();
        EXPECT_EQ(calls, std::vector<std::string>{}) << c.label;
    }
}

TEST_F(SessionContainersTest, AProbeEndingAfterTheRulesAreGoneIsDropped) {
    facts = ContainerSessionLink::Facts{.channelId = "1:live:1", .currentRaw = at("/live/u/p/1.ts")};
    probeCurrent();
    rules.reset();
    queue.pump();
    EXPECT_EQ(calls, std::vector<std::string>{});
}

TEST_F(SessionContainersTest, OnlyHttpAddressesAreProbed) {
    for (const std::string url :
         {"rtmp://127.0.0.1/live/u/p/1.ts", "udp://239.0.0.1:1234", "not an address"}) {
        facts = ContainerSessionLink::Facts{.channelId = "1:live:1", .currentRaw = url};
        rules->probeNonMedia(url);
    }
    EXPECT_TRUE(workers.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SessionContainersTest, RemembersTheOtherContainerThatPlayed) {
    const std::string own = "http://h/live/u/p/6.m3u8?t=1";
    rules->played(3, "1:live:6", own, own);
    EXPECT_EQ(rules->memory().get(3, "1:live:6"), std::nullopt) << "the own address is nothing to remember";
    rules->played(3, "1:live:6", own, "http://copy/live/u/p/60.ts");
    EXPECT_EQ(rules->memory().get(3, "1:live:6"), std::nullopt) << "a copy is nothing to remember";
    rules->played(3, "1:live:6", own, "http://h/live/u/p/6.ts?t=1");
    EXPECT_EQ(rules->memory().get(3, "1:live:6"), ContainerMemory::C::ts);
    EXPECT_EQ(rules->urlFor(3, "1:live:6", own), "http://h/live/u/p/6.ts?t=1");
    rules->forget(3, "1:live:6");
    EXPECT_EQ(rules->urlFor(3, "1:live:6", own), own);
}

TEST_F(SessionContainersTest, ASwitchedSourceFailingHardForgetsItsContainer) {
    const std::string own = "http://h/live/u/p/6.m3u8";
    const std::string switched = "http://h/live/u/p/6.ts";
    for (const int code : {400, 404, 410, 415}) {
        rules->played(0, "1:live:6", own, switched);
        ASSERT_EQ(rules->urlFor(0, "1:live:6", own), switched);
        EXPECT_TRUE(rules->failed(0, "1:live:6", own, switched, code)) << code;
        EXPECT_EQ(rules->urlFor(0, "1:live:6", own), own) << code;
    }
    rules->played(0, "1:live:6", own, switched);
    EXPECT_FALSE(rules->failed(0, "1:live:6", own, switched, 403));
    EXPECT_FALSE(rules->failed(0, "1:live:6", own, own, 404));
    EXPECT_EQ(rules->urlFor(0, "1:live:6", own), switched);
}
