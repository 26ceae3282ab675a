/*
 * Runs the live session's catch-up against servers that really answer HTTP: the demo provider's,
 * and one that refuses. The session works out an address and gives it to a scripted engine, which
 * fetches nothing itself, so the tests request that address and check what comes back. The demo
 * tests cover the Xtream and the M3U way to an address and the cutting of the recording. The
 * refusal test turns each HTTP status into an engine error and follows the reopening.
 */
#include "core/net/Http.h"
#include "core/sources/m3u/M3UScan.h"
#include "tests/core/session/LiveArchiveSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tools/demo/DemoHttp.h"
#include "tools/demo/DemoServices.h"

#include <ctime>
#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

using ::testing::ElementsAre;

// "yyyy-MM-dd:HH-mm" of a Unix second in UTC.
std::string minuteText(int64_t sec) {
    const std::time_t time = sec;
    std::tm parts{};
    gmtime_r(&time, &parts);
    // The text takes 16 characters and a terminator, as in 2025-12-31:22-00, so it fits with room
    // to spare.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d:%H-%M", &parts);
    return text;
}

net::HttpResponse fetch(const std::string& url) {
    net::HttpRequest request;
    request.url = url;
    request.timeoutSec = 10;
    // A refusal has to come back as an answer: opened() turns its status into the player's error.
    request.requireSuccess = false;
    return net::HttpClient().fetch(request);
}

// Catch-up from the demo provider, with a recording of two segments in its media folder.
class DemoArchiveTest : public LiveArchiveTest {
protected:
    // Compared byte for byte with the demo's answer. The index written below names its pieces
    // relatively, while the answer must root them at /archive/; a relative 0.ts would resolve
    // below the long timeshift path instead.
    static constexpr const char* kRecording =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
        "#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:10.000000,\n/archive/0.ts\n#EXTINF:9.500000,\n/archive/1.ts\n"
        "#EXT-X-ENDLIST\n";

    DemoArchiveTest() {
        const std::filesystem::path folder = media.path() / "archive";
        std::filesystem::create_directories(folder);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before DemoServices gets the folder.
        std::ofstream(folder / "index.m3u8")
            << "#EXTM3U\n#EXTINF:10.000000,\n0.ts\n#EXTINF:9.500000,\n1.ts\n";
        std::ofstream(folder / "0.ts", std::ios::binary) << "first ten seconds";
        std::ofstream(folder / "1.ts", std::ios::binary) << "the rest";
        demo = std::make_unique<demo::DemoServices>(demo::DemoServices::Options{.mediaFolder = media.path()});
    }

    // The address answers the finished playlist of the recording, whose pieces the same host serves.
    void expectRecordingAt(const std::string& url, const std::string& host) {
        const net::HttpResponse answer = fetch(url);
        EXPECT_EQ(answer.status, 200) << url;
        EXPECT_EQ(answer.body, kRecording) << url;
        EXPECT_EQ(fetch(host + "/archive/1.ts").body, "the rest") << url;
    }

    // A channel with catch-up and a guide.
    const demo::DemoChannel& archivedChannel(int64_t parity) const {
        // The parity lets a test pick an even or an odd stream id, and so reach both template
        // forms of the M3U playlist. Without a match the throw fails the test, as there is no
        // channel to refer to.
        for (const demo::DemoChannel& c : demo->catalog().channels)
            if (!c.separator && c.archiveDays > 0 && c.epgId && demo->guide().covers(*c.epgId) &&
                c.streamId % 2 == parity)
                return c;
        throw std::logic_error("the demo catalog has no channel with catch-up");
    }

    // Declared before the services, so it is destroyed after them and their folder outlasts them.
    TempDir media;
    std::unique_ptr<demo::DemoServices> demo;
};

TEST_F(DemoArchiveTest, AnXtreamProgrammeIsAskedForInTheServersOwnClockLearnedFromItsGuide) {
    const demo::DemoChannel& dc = archivedChannel(0);
    const std::string sid = std::to_string(dc.streamId);
    const std::string base = demo->xtream().baseUrl();
    playlist.url = base;
    playlist.username = demo::DemoXtream::kUsername;
    playlist.password = demo::DemoXtream::kPassword;
    Channel c = channel(sid, 1);
    c.streamUrl = base + "/live/demo/demo/" + sid + ".ts";
    c.archiveSid = sid;
    c.epgChannelId = dc.epgId;
    std::optional<EpgEvent> programme;
    // There is no break, so the last finished programme in the guide's order is the one kept. The
    // demo's own clock decides what has finished, not the fixture's.
    for (const demo::DemoProgramme& p : demo->guide().programmes(*dc.epgId, demo::nowSec()))
        if (p.stopSec <= demo::nowSec()) programme = EpgEvent{*dc.epgId, p.startSec, p.stopSec, p.title};
    ASSERT_TRUE(programme);

    const auto session = make(c);
    session->start();
    session->playCatchUp(*programme, std::nullopt);
    pump();
    // The length is in whole minutes, so 1800 s give 30. The start is moved by the server's clock
    // offset before it is written as if it were UTC; without the shift the address would name
    // another programme time.
    const std::string expected =
        base + "/timeshift/demo/demo/" + std::to_string((programme->endSec - programme->startSec) / 60) +
        "/" + minuteText(programme->startSec + demo::DemoXtreamAnswers::kClockOffsetSec) + "/" + sid + ".ts";
    ASSERT_TRUE(engine.current());
    EXPECT_EQ(engine.current()->url, expected);
    std::vector<std::string> asked;
    // Each entry joins the action and the stream id, so the exact match below also fails on a
    // second guide request or on a call with another action.
    for (const RecordedRequest& r : demo->xtream().server().requests())
        if (r.path == "/player_api.php")
            asked.push_back(r.queryParam("action").value_or("") + " " +
                            r.queryParam("stream_id").value_or(""));
    EXPECT_THAT(asked, ElementsAre("get_simple_data_table " + sid));

    expectRecordingAt(expected, base);
}

TEST_F(DemoArchiveTest, AnM3uProgrammeComesFromThePlaylistsTemplateInBothForms) {
    playlist.type = "M3U";
    const std::string base = demo->m3u().baseUrl();
    const std::string text = demo::DemoM3u::playlist(demo->catalog(), base);
    const m3u::ScanPart scanned = m3u::scanPiece(text, true);
    for (const int64_t parity : {0, 1}) {
        const demo::DemoChannel& dc = archivedChannel(parity);
        const std::string live = base + "/live/" + std::to_string(dc.streamId) + ".ts";
        std::optional<std::string> source;
        // The entry's catchup is an index into the scanned catchups, negative when the entry has
        // none.
        for (const m3u::Entry& e : scanned.entries)
            if (e.url == live && e.catchup >= 0)
                source = scanned.catchups[static_cast<size_t>(e.catchup)].source;
        ASSERT_TRUE(source) << live;
        Channel c = archived(std::to_string(dc.streamId), source);
        c.streamUrl = live;

        const auto session = make(c);
        session->start();
        session->playCatchUp(past(7200, 1800), std::nullopt);
        // Both template forms must end in this same address. The times are from the fixture's
        // clock, which the session uses too.
        const std::string expected =
            live + "?utc=" + std::to_string(nowSec() - 7200) + "&lutc=" + std::to_string(nowSec());
        ASSERT_TRUE(engine.current()) << *source;
        EXPECT_EQ(engine.current()->url, expected) << *source;
        expectRecordingAt(expected, base);
        session->end();
    }
}

TEST_F(DemoArchiveTest, TheRecordingIsCutToTheProgrammesLengthAndItsPiecesAreServedInRange) {
    struct Case {
        int64_t minutes;
        int pieces;
    };
    // One minute already covers the 19.5 s of the recording, so both pieces are listed. Zero and
    // negative lengths still keep one piece, and the extreme values must give the same results
    // although their seconds do not fit in 64 bits.
    const Case cases[] = {{0, 1}, {INT64_MIN, 1}, {1, 2}, {INT64_MAX, 2}};
    for (const Case& c : cases) {
        const TestResponse answer = demo->media().catchUp(0, c.minutes);
        int listed = 0;
        for (size_t at = answer.body.find("\n/archive/"); at != std::string::npos;
             at = answer.body.find("\n/archive/", at + 1))
            ++listed;
        EXPECT_EQ(listed, c.pieces) << c.minutes;
        EXPECT_TRUE(answer.body.ends_with("#EXT-X-ENDLIST\n")) << c.minutes;
    }
    EXPECT_EQ(demo->media().archiveSegment(0).file, media.path() / "archive" / "0.ts");
    // The recording has pieces 0 and 1, so these are the nearest numbers outside it on either
    // side.
    EXPECT_EQ(demo->media().archiveSegment(2).status, 404);
    EXPECT_EQ(demo->media().archiveSegment(-1).status, 404);
}

// A server that refuses every timeshift address with one code, as the player would meet it.
class RefusingArchiveTest : public LiveArchiveTest {
protected:
    RefusingArchiveTest() {
        server.setFallback([this](const RecordedRequest& r) {
            // Everything but a timeshift address gets 404, the guide request included, so no
            // server clock can be learned and the expected address below stays in UTC.
            return TestResponse::text("", r.path.starts_with("/timeshift/") ? refusal.load() : 404);
        });
        playlist.url = server.url("");
        playlist.username = "u";
        playlist.password = "p";
    }

    // The player opens the address; a refusal comes back to the session as the player's error.
    ScriptedEngine::Step opened() {
        const net::HttpResponse answer = fetch(engine.current()->url);
        return {.error = ErrorBucket::classify(static_cast<int>(answer.status), false)};
    }

    // Atomic because the server's handler reads it while the test thread waits in fetch(). It
    // stands before the server, so it is still alive when the server is destroyed.
    std::atomic<int> refusal{404};
    HttpTestServer server;
};

TEST_F(RefusingArchiveTest, A404IsFinalAndA403IsAskedOnceMore) {
    struct Case {
        int code;
        std::vector<int64_t> delays;
        size_t asked;
    };
    const Case cases[] = {{404, {-1}, 1}, {403, {2000, -1}, 2}};
    for (const Case& c : cases) {
        refusal = c.code;
        server.clearLog();
        const auto session = make(channel("1", 1));
        session->start();
        session->playCatchUp(past(7200, 1800), std::nullopt);
        pump();
        std::vector<int64_t> delays;
        // opened() runs first and makes one real request to the address now open; reopenDelay()
        // then feeds the result to the session. For 403 that is a request, a reopen after 2000 ms,
        // a second request and then -1, which makes two requests in the log.
        for (size_t i = 0; i < c.delays.size(); ++i)
            delays.push_back(reopenDelay(*session, opened()));
        EXPECT_EQ(delays, c.delays) << c.code;
        EXPECT_EQ(session->archiveError(),
                  std::string(kUnavailable) + " (HTTP " + std::to_string(c.code) + ")");
        EXPECT_EQ(server.requestCount("/timeshift/u/p/30/2025-12-31:22-00/1.ts"), c.asked) << c.code;
        session->end();
    }
}

} // namespace
} // namespace ondrel::test
