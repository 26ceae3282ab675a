/*
 * Plays addresses from a loopback server through the real player and checks where a server's
 * answer may lead it. Redirects and playlists that point to a file or a device must end in an
 * error, those that stay in the network must still play, and a playlist over the set size is
 * refused. Each test sets up the server's answers, opens an item on an engine over the fixture's
 * controller and fires the manual timers until a condition holds. The outcome is read from the
 * engine's state, the trace lines, the server's request log and a watch on the local file.
 */
#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace ondrel {
namespace {

using test::waitUntil;

class StreamRelayTest : public ::testing::Test {
protected:
    StreamRelayTest() {
        // A real, playable stream, so that only the relay can keep it from playing.
        std::filesystem::copy_file(test::testMedia("video.ts"), local);
        std::filesystem::permissions(local, std::filesystem::perms::none);
    }
    static StreamItem item(const std::string& url, StreamItem::Kind kind = StreamItem::Kind::live) {
        return StreamItem{"1", "Kanal Eins", "Live", kind, url, std::nullopt, std::nullopt};
    }
    std::string localUrl() const { return "file://" + local.string(); }
    // The timers are manual, so waiting alone would leave undone whatever the engine does on a
    // timer. They fire before the condition is read, so that it sees their effect.
    bool tickUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            timers.fireRepeating();
            return condition();
        });
    }
    // Plays the item long enough for a picture of the local stream to show, had it been opened.
    void expectRefused(AutoEngine& engine, const std::string& what) {
        // Counts from zero, so this fits only the first open of an engine; tests that open several
        // items compare with the last count they saw. A failed ASSERT leaves this helper only, and
        // the calling test goes on.
        ASSERT_TRUE(tickUntil([&] { return engine.errorSeq() > 0; })) << what;
        EXPECT_EQ(engine.state(), PlaybackState::failed(PlaybackState::openFailedMessage)) << what;
        EXPECT_FALSE(engine.firstFrame()) << what;
        EXPECT_FALSE(controller->firstFrameLogged()) << what;
    }

    // Members are built in this order and destroyed in reverse: the path needs dir, and the
    // controller is made from preferences and clock and so goes before them.
    test::TempDir dir;
    std::filesystem::path local = dir.path() / "local.ts";
    test::HttpTestServer server;
    MemoryPreferences preferences;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, clock);
};

TEST_F(StreamRelayTest, RedirectsOutOfTheNetworkAreRefusedAndNothingLocalIsOpened) {
    // Stands before the first open, so that no opening of the file goes uncounted.
    test::OpenWatch watch(local);
    // URL schemes ignore letter case, so the last target spells its scheme in capitals: a check
    // for the exact text "file" would let it through.
    const std::string targets[] = {localUrl(), "v4l2:///dev/video0", "alsa://default",
                                   "FILE://" + local.string()};
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    // One engine serves all rounds and its error count keeps rising, so each round waits for a
    // count above the last one seen. Waiting for more than 0 would let the second round pass on
    // the error of the first.
    int64_t errors = 0;
    for (const int status : {301, 302}) {
        for (const std::string& target : targets) {
            const std::string what = std::to_string(status) + " to " + target;
            server.serve("/live/u/p/1.ts", test::TestResponse::redirect(target, status));
            server.serve("/movie/u/p/2.m3u8", test::TestResponse::redirect(target, status));
            for (const std::string path : {"/live/u/p/1.ts", "/movie/u/p/2.m3u8"}) {
                engine.open(item(server.url(path)));
                ASSERT_TRUE(tickUntil([&] { return engine.errorSeq() > errors; })) << what << path;
                errors = engine.errorSeq();
                EXPECT_EQ(engine.state(), PlaybackState::failed(PlaybackState::openFailedMessage)) << what;
                EXPECT_FALSE(engine.firstFrame()) << what;
            }
        }
    }
    // 2 statuses, 4 targets and 2 paths make 16 opens, each to be refused. It is a lower bound,
    // since one open may be refused more than once.
    EXPECT_GE(trace.count("MOTOR Fehler: Weiterleitung auf keine Netzadresse abgelehnt"), 16u);
    EXPECT_EQ(trace.count("STATE playing"), 0u);
    EXPECT_EQ(watch.opens(), 0);
}

TEST_F(StreamRelayTest, RedirectsWithinTheNetworkStillPlay) {
    test::serveWithRanges(server, "/real/1.ts", test::testMedia("video.ts"));
    // Two hops, the first with a root-relative target and the second with an absolute one, so both
    // forms have to be resolved before the stream is reached.
    server.serve("/live/u/p/1.ts", test::TestResponse::redirect("/hop", 301));
    server.serve("/hop", test::TestResponse::redirect(server.url("/real/1.ts"), 302));
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(server.url("/live/u/p/1.ts")));
    ASSERT_TRUE(tickUntil([&] { return engine.firstFrame(); }));
    EXPECT_GT(engine.streamInfo().readBytes, 0);
    EXPECT_EQ(server.requestCount("/real/1.ts"), 1u);
    engine.stop();
}

TEST_F(StreamRelayTest, PlaylistAddressesComeBackThroughTheRelay) {
    // Relative, root-relative and absolute segment addresses, and a variant playlist.
    test::serveWithRanges(server, "/segments/a.ts", test::testMedia("video.ts"));
    // The list lies in /lists/, so its first entry, ../segments/a.ts, means /segments/a.ts.
    const std::string media = "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                              "#EXTINF:2.0,\n../segments/a.ts\n#EXTINF:2.0,\n/segments/a.ts?x=1\n"
                              "#EXTINF:2.0,\n" +
                              server.url("/segments/a.ts?x=2") + "\n#EXT-X-ENDLIST\n";
    test::TestResponse mediaList = test::TestResponse::text(media);
    mediaList.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
    server.serve("/lists/media.m3u8", mediaList);
    server.serve(
        "/movie/u/p/3.m3u8",
        test::TestResponse::text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n/lists/media.m3u8\n"));
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(server.url("/movie/u/p/3.m3u8"), StreamItem::Kind::movie));
    // A first frame can come from the first segment alone, so the wait also asks for a second
    // segment request.
    ASSERT_TRUE(tickUntil([&] { return engine.firstFrame() && server.requestCount("/segments/a.ts") >= 2; }));
    EXPECT_EQ(server.requestCount("/lists/media.m3u8"), 1u);
    // This is the path that a plain joining of the list's folder and the relative entry would
    // give.
    for (const test::RecordedRequest& request : server.requests())
        EXPECT_NE(request.path, "/lists/../segments/a.ts");
    engine.stop();
}

TEST_F(StreamRelayTest, PlaylistsThatNameLocalAddressesAreRefused) {
    test::OpenWatch watch(local);
    test::serveWithRanges(server, "/segments/a.ts", test::testMedia("video.ts"));
    // This segment is served and playable, so a list that names it beside a local address can fail
    // only through the local one.
    const std::string segment = server.url("/segments/a.ts");
    const std::string lists[] = {
        // A key of the local file, then a network segment.
        "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXT-X-KEY:METHOD=AES-128,URI=\"" + localUrl() +
            "\",IV=0x00000000000000000000000000000001\n#EXTINF:2.0,\n" + segment + "\n#EXT-X-ENDLIST\n",
        // The local file as a segment.
        "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:2.0,\n" + localUrl() + "\n#EXT-X-ENDLIST\n",
        // As an initialisation section, and as a device.
        "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXT-X-MAP:URI=\"" + localUrl() + "\"\n#EXTINF:2.0,\n" + segment +
            "\n#EXT-X-ENDLIST\n",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv4l2:///dev/video0\n",
        // A DASH manifest whose base is the local folder.
        "<?xml version=\"1.0\"?><MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
        "mediaPresentationDuration=\"PT2S\"><BaseURL>file://" +
            dir.path().string() +
            "/</BaseURL><Period><AdaptationSet><Representation id=\"1\" "
            "bandwidth=\"1\"><BaseURL>local.ts</BaseURL></Representation></AdaptationSet>"
            "</Period></MPD>",
    };
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    int64_t errors = 0;
    for (const std::string& list : lists) {
        // Each list goes out under the same address, so the answer set here has to take the place
        // of the one before.
        server.serve("/movie/u/p/4.m3u8", test::TestResponse::text(list));
        engine.open(item(server.url("/movie/u/p/4.m3u8"), StreamItem::Kind::movie));
        ASSERT_TRUE(tickUntil([&] { return engine.errorSeq() > errors; })) << list;
        errors = engine.errorSeq();
        EXPECT_FALSE(engine.firstFrame()) << list;
    }
    // The player may ask twice before it gives up.
    EXPECT_GE(trace.count("MOTOR Fehler: Wiedergabeliste nennt keine Netzadresse, abgelehnt"),
              std::size(lists));
    // A list is refused as a whole: the network segment it also names is not fetched either.
    EXPECT_EQ(server.requestCount("/segments/a.ts"), 0u);
    EXPECT_EQ(watch.opens(), 0);
}

TEST_F(StreamRelayTest, APlaylistLargerThanItsBoundIsRefusedWhileItIsRead) {
    // 64 * 1024 is 65536, the number that the refusal's trace line must carry.
    preferences.set(PlayerController::manifestLimitKey, int64_t{64 * 1024});
    // Each entry is named after the length of the list so far, so no two segment addresses are the
    // same.
    std::string list = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n";
    // Larger than what the loopback's socket buffers take in, so that reading it is what stops.
    while (list.size() < 24 * 1024 * 1024)
        list += "#EXTINF:2.0,\n/segments/" + std::to_string(list.size()) + ".ts\n";
    list += "#EXT-X-ENDLIST\n";
    // Shared with the server's threads, which may still answer a late request after the test.
    const auto shared = std::make_shared<const std::string>(list);
    // Adds up the bytes handed out over all requests, not for one alone.
    const auto sent = std::make_shared<std::atomic<size_t>>(0);
    server.route("GET", "/movie/u/p/5.m3u8", [shared, sent](const test::RecordedRequest&) {
        test::TestResponse response;
        response.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
        // Hands out 256 KiB at a time, so that the count shows how far the reading got; the first
        // piece alone is four times the limit. Each answer starts with its own position at 0,
        // while the text and the count are shared.
        response.generator = [shared, sent, at = size_t{0}]() mutable -> std::optional<std::string> {
            if (at >= shared->size()) return std::nullopt;
            const std::string piece = shared->substr(at, 256 * 1024);
            at += piece.size();
            *sent += piece.size();
            return piece;
        };
        return response;
    });
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(server.url("/movie/u/p/5.m3u8"), StreamItem::Kind::movie));
    expectRefused(engine, "large playlist");
    // Kept as the mark for the second half, where the count must not rise any more.
    const size_t refusals = trace.count("MOTOR Fehler: Wiedergabeliste größer als 65536 Bytes abgelehnt");
    EXPECT_GE(refusals, 1u);
    for (const test::RecordedRequest& request : server.requests())
        EXPECT_EQ(request.path, "/movie/u/p/5.m3u8") << "no segment of it was asked for";
    // If each answer had been read to its end the two sides would be equal, so less means that at
    // least one was broken off.
    EXPECT_LT(sent->load(), list.size() * server.requestCount());

    // A list just within the same bound is read, and its segments asked for.
    server.serve("/movie/u/p/6.m3u8",
                 test::TestResponse::text(list.substr(0, list.find('\n', 60 * 1024) + 1)));
    // The list was cut at the first line break from byte 61440 on, so its last line is whole and
    // it stays below 65536 bytes. The log is emptied so that only requests made from here on can
    // end the wait.
    server.clearLog();
    engine.open(item(server.url("/movie/u/p/6.m3u8"), StreamItem::Kind::movie));
    // Nothing is served under the segment addresses, so the wait is for a request and not for a
    // picture.
    ASSERT_TRUE(tickUntil([&] {
        const std::vector<test::RecordedRequest> requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const test::RecordedRequest& request) {
            return request.path.starts_with("/segments/");
        });
    }));
    EXPECT_EQ(trace.count("MOTOR Fehler: Wiedergabeliste größer als 65536 Bytes abgelehnt"), refusals);
    engine.stop();
}

} // namespace
} // namespace ondrel
