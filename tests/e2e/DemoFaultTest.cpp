/*
 * Runs a demo provider on loopback and checks how a fault set on one stream id affects connections
 * already running and requests that follow. Most tests call start(), which builds an Xtream and an
 * M3U server over a temporary folder, then watch raw connections with DemoWire or fetch whole
 * answers with get(). Faults are set directly through demo.faults() or by HTTP control requests,
 * and both ways change the same state, read back with current(). The last test needs no server and
 * checks the parser for orders written as text.
 */
#include "core/net/Http.h"
#include "tests/e2e/DemoStandInStreams.h"
#include "tests/e2e/DemoWire.h"
#include "tests/support/Eventually.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoFaults.h"
#include "tools/demo/DemoServices.h"

#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

using demo::DemoFaults;
using Kind = DemoFaults::Kind;

// The same id stands in the path of kLive, so the two must change together: a fault set on kStream
// has to hit the stream that kLive requests.
constexpr int64_t kStream = 1001;
const std::string kLive = "/live/demo/demo/1001.ts";
// Cap for fetches of a live address. Should an expected fault not hold, the request still ends
// after a few bytes instead of following an endless stream.
constexpr size_t kLiveBytes = 40;

// The demo provider on loopback with small stand-in streams in place of the ones ffmpeg makes.
class DemoFaultTest : public ::testing::Test {
protected:
    // The media must be in the folder before start() hands it to the services. The film's 4000
    // bytes are compared later with the size of a served film.
    DemoFaultTest() {
        writeStandInLoops(folder.path());
        writeFile(folder / "film.mp4", std::string(4000, 'f'));
    }

    // Left out of the constructor so that a test can pass its own clock. Call it before
    // xtreamPort() or order(): both dereference `services`, which is null until then.
    demo::DemoServices& start(const Clock* clock = nullptr) {
        services = std::make_unique<demo::DemoServices>(
            demo::DemoServices::Options{.mediaFolder = folder.path(), .faultClock = clock});
        return *services;
    }
    uint16_t xtreamPort() { return services->xtream().server().port(); }

    // A live stream never ends: `maxBytes` of it are enough.
    net::HttpResponse get(const std::string& url, std::optional<size_t> maxBytes = std::nullopt) const {
        net::HttpRequest request;
        request.url = url;
        request.maxBytes = maxBytes;
        // Statuses such as 403 and 404 are results to compare here, so they must come back as
        // ordinary responses.
        request.requireSuccess = false;
        return http.fetch(request);
    }
    // A control request to the Xtream server's address.
    net::HttpResponse order(const std::string& query) const {
        // The query is appended as it stands, so callers pass it already in URL form, such as
        // "stream=1001&kind=hang".
        return get(services->xtream().baseUrl() + std::string(demo::kFaultPath) + "?" + query);
    }

    // Members are destroyed in reverse order: the services go first, while the folder they serve
    // from still exists.
    TempDir folder;
    const net::HttpClient http;
    std::unique_ptr<demo::DemoServices> services;
};

// A running stream: its head and a few pieces of its body.
void expectRunning(DemoWire& wire) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // step.
    ASSERT_TRUE(wire.readBody(40)) << wire.received();
    EXPECT_EQ(wire.statusLine(), "HTTP/1.1 200 OK");
}

TEST_F(DemoFaultTest, EveryCuttingFaultEndsTheRunningStreamAndAnswersTheNextRequest) {
    struct Case {
        Kind kind;
        const char* statusLine; // of the next request; empty: closed without a byte
        const char* bodyHolds;
    };
    const Case cases[] = {
        {Kind::close, "", ""},
        {Kind::forbidden, "HTTP/1.1 403 Forbidden", "Forbidden"},
        {Kind::tooMany, "HTTP/1.1 429 Too Many Requests", "Too Many Requests"},
        {Kind::html, "HTTP/1.1 200 OK", "<html>"},
    };
    // One demo serves all the cases, so each round has to leave the stream without a fault for the
    // next one.
    demo::DemoServices& demo = start();
    for (const Case& c : cases) {
        const std::string label = DemoFaults::nameOf(c.kind);
        DemoWire running(xtreamPort(), kLive);
        expectRunning(running);
        demo.faults().set(kStream, c.kind);
        // The live loop never ends by itself: only the fault closes it.
        EXPECT_TRUE(running.readToClose()) << label;

        DemoWire next(xtreamPort(), kLive);
        ASSERT_TRUE(next.readToClose()) << label;
        EXPECT_EQ(next.statusLine(), c.statusLine) << label;
        EXPECT_NE(next.body().find(c.bodyHolds), std::string::npos) << label << ": " << next.received();
        if (c.kind == Kind::close) {
            EXPECT_EQ(next.received(), "") << label;
        }
        if (c.kind == Kind::tooMany) {
            // The leading line break ties the match to the start of a header line, so the name
            // inside another header's value does not count.
            EXPECT_NE(next.received().find("\r\nRetry-After: "), std::string::npos) << label;
        }
        // This fault answers 200 like a healthy stream, so the status cannot tell them apart; the
        // content type and the body do.
        if (c.kind == Kind::html) {
            EXPECT_NE(next.received().find("\r\nContent-Type: text/html"), std::string::npos) << label;
        }

        // Without this the next round's first connection would meet the old fault and never count
        // as running.
        demo.faults().set(kStream, Kind::none);
        DemoWire healed(xtreamPort(), kLive);
        expectRunning(healed);
    }
}

TEST_F(DemoFaultTest, AHangHoldsTheRunningStreamWithoutBytesUntilItIsCleared) {
    demo::DemoServices& demo = start();
    DemoWire running(xtreamPort(), kLive);
    expectRunning(running);
    demo.faults().set(kStream, Kind::hang);
    // Setting the fault and holding the connection are separate moments. The quiet check starts
    // once the hold is counted, since bytes sent before it would fail the check.
    ASSERT_TRUE(eventually([&] { return demo.faults().holding() == 1; }));
    EXPECT_TRUE(running.quietFor(500)) << "bytes or the end came while held";

    demo.faults().set(kStream, Kind::none);
    // The target is set 20 bytes past what has already been received, so earlier bytes cannot
    // satisfy the wait: from 60 it would ask for 80.
    const size_t before = running.body().size();
    EXPECT_TRUE(running.readBody(before + 20)) << "the stream did not go on";
    EXPECT_EQ(demo.faults().holding(), 0u);
}

// Here the fault comes before the connection, so the request is held before its status line. That
// is why a later change of kind can still choose the whole answer, as the 403 at the end shows.
TEST_F(DemoFaultTest, AHangHoldsANewRequestWithoutAByteUntilItIsCleared) {
    demo::DemoServices& demo = start();
    demo.faults().set(kStream, Kind::hang);
    DemoWire held(xtreamPort(), kLive);
    ASSERT_TRUE(eventually([&] { return demo.faults().holding() == 1; }));
    EXPECT_TRUE(held.quietFor(500));
    EXPECT_EQ(held.received(), "");

    // Another kind ends the hold with its own answer.
    demo.faults().set(kStream, Kind::forbidden);
    ASSERT_TRUE(held.readToClose());
    EXPECT_EQ(held.statusLine(), "HTTP/1.1 403 Forbidden");
}

TEST_F(DemoFaultTest, StoppingTheDemoLetsHeldConnectionsGo) {
    demo::DemoServices& demo = start();
    DemoWire running(xtreamPort(), kLive);
    expectRunning(running);
    demo.faults().set(kStream, Kind::hang);
    DemoWire held(xtreamPort(), kLive);
    // Both sorts of hold must be in place before the stop: one in the middle of a body, one before
    // any answer.
    ASSERT_TRUE(eventually([&] { return demo.faults().holding() == 2; }));
    // From here on `demo` refers to a destroyed object and `services` is null, so only the two
    // wires may still be used.
    services.reset(); // returns although both are held
    EXPECT_TRUE(running.readToClose());
    EXPECT_TRUE(held.readToClose());
}

TEST_F(DemoFaultTest, AFaultStartsAtItsMomentOnTheRunningStreamAndTheNextRequests) {
    const ManualClock clock;
    // The fault's start is measured on this clock, so the test moves time by hand and need not
    // wait 30 real seconds.
    demo::DemoServices& demo = start(&clock);
    DemoWire running(xtreamPort(), kLive);
    expectRunning(running);
    const auto set = order("stream=1001&kind=403&at=30");
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_EQ(nlohmann::json::parse(set.body),
              (nlohmann::json{{"stream", 1001}, {"kind", "403"}, {"at", 30}}));

    // Before the moment the stream runs and is served.
    EXPECT_EQ(demo.faults().current(kStream), Kind::none);
    EXPECT_TRUE(running.readBody(running.body().size() + 20));
    // A second stream opened before the moment must be cut as well, so the fault is not bound to
    // the connections present when the order came.
    DemoWire early(xtreamPort(), kLive);
    expectRunning(early);

    // The order counts in seconds and the clock in milliseconds: at=30 is reached after 30 * 1000
    // = 30,000.
    clock.advance(30'000);
    EXPECT_TRUE(running.readToClose());
    EXPECT_TRUE(early.readToClose());
    EXPECT_EQ(get(services->xtream().baseUrl() + kLive, kLiveBytes).status, 403);
}

TEST_F(DemoFaultTest, TheSwitchCoversTheStreamOnBothServersAndOnlyThatStream) {
    demo::DemoServices& demo = start();
    demo.faults().set(kStream, Kind::forbidden);
    const std::string xtream = services->xtream().baseUrl();
    const std::string m3u = services->m3u().baseUrl();
    EXPECT_EQ(get(xtream + kLive, kLiveBytes).status, 403);
    EXPECT_EQ(get(xtream + "/live/demo/demo/1001.m3u8").status, 403);
    EXPECT_EQ(get(m3u + "/live/1001.ts", kLiveBytes).status, 403);

    // The live playlist's segments carry the stream, so they fail with it.
    demo.faults().set(kStream, Kind::none);
    // The fault has to be cleared first, because a faulted playlist answers 403 and would give no
    // segment path.
    const auto playlist = get(xtream + "/live/demo/demo/1001.m3u8");
    ASSERT_EQ(playlist.status, 200);
    const size_t segment = playlist.body.find("/hls/");
    ASSERT_NE(segment, std::string::npos) << playlist.body;
    // Cuts from "/hls/" to the end of that line: found at 70 with the line break at 95, it takes
    // 25 characters. With no line break the count becomes huge and substr stops at the end of the
    // text.
    const std::string segmentPath =
        playlist.body.substr(segment, playlist.body.find('\n', segment) - segment);
    // Fetched once without a fault, so that the page received below is known to come from the
    // fault and not from a wrong path.
    EXPECT_EQ(get(xtream + segmentPath).status, 200) << segmentPath;
    demo.faults().set(kStream, Kind::html);
    const auto page = get(xtream + segmentPath);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<html>"), std::string::npos) << segmentPath;

    // Other streams are untouched.
    EXPECT_EQ(get(xtream + "/live/demo/demo/1002.ts", kLiveBytes).status, 200);
    // The html fault on 1001 is still set here. The full 4000 bytes show that the film is served
    // whole, until a fault is set on its own id.
    EXPECT_EQ(get(m3u + "/movie/20001.mp4").body.size(), 4000u);
    demo.faults().set(20'001, Kind::forbidden);
    EXPECT_EQ(get(m3u + "/movie/20001.mp4").status, 403);
}

TEST_F(DemoFaultTest, ControlRequestsSetAndClearTheFaultFromThisMachine) {
    demo::DemoServices& demo = start();
    std::mutex linesMutex;
    std::vector<std::string> lines;
    // The report can be called from a server's thread while the test runs, hence the lock around
    // each use of `lines`.
    demo.faults().setReport([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    const auto set = order("stream=1001&kind=hang");
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_EQ(nlohmann::json::parse(set.body),
              (nlohmann::json{{"stream", 1001}, {"kind", "hang"}, {"at", 0}}));
    EXPECT_EQ(demo.faults().current(kStream), Kind::hang);

    // The M3U host takes the same requests.
    const auto cleared =
        get(services->m3u().baseUrl() + std::string(demo::kFaultPath) + "?stream=1001&kind=none");
    ASSERT_EQ(cleared.status, 200) << cleared.body;
    EXPECT_EQ(demo.faults().current(kStream), Kind::none);
    DemoWire healed(xtreamPort(), kLive);
    expectRunning(healed);
    {
        // The block frees the lock before further orders are sent; a report made while it is held
        // would have to wait.
        std::lock_guard lock(linesMutex);
        EXPECT_EQ(lines, (std::vector<std::string>{"fault      stream 1001 hang from 0 s on",
                                                   "fault      stream 1001 cleared"}));
    }

    struct Refused {
        const char* query;
        long status;
    };
    // Unknown, missing or out-of-range values give 400; a well-formed order for a stream the demo
    // does not have gives 404.
    const Refused refused[] = {
        {"stream=1001&kind=boom", 400},
        {"stream=1001", 400},
        {"kind=close", 400},
        {"stream=-1001&kind=close", 400},
        {"stream=1001&kind=close&at=-5", 400},
        {"stream=1001&kind=close&at=99999999", 400},
        {"stream=999&kind=close", 404},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(order(r.query).status, r.status) << r.query;
    // A refused order must leave no trace, even where its stream and kind were valid and only the
    // delay was wrong.
    EXPECT_EQ(demo.faults().current(kStream), Kind::none);
}

TEST_F(DemoFaultTest, ControlRequestsFromWebPagesOrForeignHostNamesAreRefused) {
    demo::DemoServices& demo = start();
    // The order itself is valid, as the last request of this test proves, so the refusals before
    // it depend only on the Host, Origin or Referer header.
    const std::string target = std::string(demo::kFaultPath) + "?stream=1001&kind=close";
    DemoWire foreign(xtreamPort(), target, "demo.example:80");
    ASSERT_TRUE(foreign.readToClose());
    EXPECT_EQ(foreign.statusLine(), "HTTP/1.1 403 Forbidden");

    net::HttpRequest fromPage;
    fromPage.url = services->xtream().baseUrl() + target;
    fromPage.headers = {{"Origin", "http://demo.example"}};
    fromPage.requireSuccess = false;
    EXPECT_EQ(http.fetch(fromPage).status, 403);
    // The assignment replaces the whole header list, so Referer is tested without Origin.
    fromPage.headers = {{"Referer", "http://demo.example/page.html"}};
    EXPECT_EQ(http.fetch(fromPage).status, 403);
    // Has to be checked before the accepted request below, which sets the fault on the same
    // stream.
    EXPECT_EQ(demo.faults().current(kStream), Kind::none);

    DemoWire named(xtreamPort(), target, "localhost");
    ASSERT_TRUE(named.readToClose());
    EXPECT_EQ(named.statusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(demo.faults().current(kStream), Kind::close);
}

TEST(DemoFaultOrderTest, ReadsTheCommandLineForm) {
    struct Case {
        const char* text;
        std::optional<demo::FaultOrder> order;
    };
    // The delay is given in whole seconds and kept in milliseconds: "@30" becomes 30,000. 86400 is
    // the largest accepted, 86401 is refused. Leaving out "@" means 0, but "@" with nothing after
    // it is refused.
    const Case cases[] = {
        {"1001:close", demo::FaultOrder{1001, Kind::close, 0}},
        {"1001:403", demo::FaultOrder{1001, Kind::forbidden, 0}},
        {"1002:429@30", demo::FaultOrder{1002, Kind::tooMany, 30'000}},
        {"20001:html@0", demo::FaultOrder{20'001, Kind::html, 0}},
        {"1001:hang@86400", demo::FaultOrder{1001, Kind::hang, 86'400'000}},
        {"1001:reset@10", demo::FaultOrder{1001, Kind::reset, 10'000}},
        {"1001:none", demo::FaultOrder{1001, Kind::none, 0}},
        {"1001", std::nullopt},
        {"1001:", std::nullopt},
        {"1001:boom", std::nullopt},
        {"first:close", std::nullopt},
        {"1001:close@", std::nullopt},
        {"1001:close@-5", std::nullopt},
        {"1001:close@1.5", std::nullopt},
        {"1001:close@86401", std::nullopt},
        {":close", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = demo::parseFaultOrder(c.text);
        // Once both sides agree on having a value, skipping an empty `read` also guarantees that
        // c.order can be dereferenced below.
        ASSERT_EQ(read.has_value(), c.order.has_value()) << c.text;
        if (!read) continue;
        EXPECT_EQ(read->streamId, c.order->streamId) << c.text;
        EXPECT_EQ(read->kind, c.order->kind) << c.text;
        EXPECT_EQ(read->delayMs, c.order->delayMs) << c.text;
    }
}

} // namespace
} // namespace ondrel::test
