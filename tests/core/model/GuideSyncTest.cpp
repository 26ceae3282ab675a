/*
 * Runs the core's guide sync over HTTP and checks the trace line it leaves, the number of requests
 * and when the running programmes are refreshed. startWith fills a catalog on disk, closes it and
 * starts the core on the same folder, which sets off the first sync. Further syncs are asked for
 * with syncEpg, and nextGuideLine runs the main loop until their line appears. The local server
 * answers with a small guide, with 304 when its ETag comes back, or with a status chosen by the
 * test.
 */
#include "core/settings/UpdateStrategy.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/HttpTestServer.h"

#include <filesystem>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kHour = 3'600'000;

// Two programmes of one channel: they are the 2 in "imported(2)" and in "olay=2".
constexpr const char* kGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <programme start="20260101060000 +0000" stop="20260101070000 +0000" channel="news.de">
    <title>Frühstück</title>
  </programme>
  <programme start="20260101070000 +0000" stop="20260101080000 +0000" channel="news.de">
    <title>Nachrichten</title>
  </programme>
</tv>
)";

// The model's own guide sync (no hook in its place) against a guide server on loopback.
class GuideSyncTest : public CoreTest {
protected:
    GuideSyncTest() {
        server.route("GET", "/xmltv.php", [this](const RecordedRequest& request) {
            // The chosen failure comes first, so it also wins over a matching ETag.
            if (guideStatus != 200) return TestResponse::text("down", guideStatus);
            // The quotes are part of an ETag's value, so the comparison must include them.
            if (request.header("If-None-Match") == std::optional<std::string>("\"g1\""))
                return TestResponse::text("", 304);
            TestResponse response = TestResponse::text(kGuide);
            response.headers.emplace_back("ETag", "\"g1\"");
            return response;
        });
    }

    // A later run: the panel answered before, the catalog holds one playlist whose channels
    // were updated just now, so opening it syncs no catalog and goes straight to the guide.
    void startWith(const std::string& type) {
        fs::create_directories(dataFolder());
        {
            // The store lives in its own block so that it is closed before the core opens the same
            // folder.
            CatalogStore store(dataFolder(), clock);
            Playlist playlist{.name = "Guide", .type = type, .fromPanel = true, .createdAt = 1};
            if (type == "XTREAM") {
                playlist.url = server.url("");
                playlist.username = "demo";
                playlist.password = "s3cret";
            } else {
                playlist.url = server.url("/list.m3u");
            }
            id = store.addPlaylist(playlist);
            Channel news = channel("n1", 1, "News");
            news.epgChannelId = "news.de";
            storeChannels(store, id, {news, channel("n2", 2, "News")});
        }
        prefs.set(AppCore::kPanelAnsweredKey, true);
        UpdateStrategy::stamp(id, prefs, clock.wallMs());
        holdPanel = true;
        ownGuideSync = true;
        core = std::make_unique<AppCore>(environment());
        core->start();
    }

    // The next guide line, with the running programmes refreshed after it.
    std::string nextGuideLine() {
        const size_t before = trace.tagged("EPG").size();
        if (!main.runUntil([&] { return trace.tagged("EPG").size() > before; })) return "no EPG line";
        return trace.tagged("EPG").back();
    }

    // Notes how many guide lines were written when the running programmes were refreshed.
    void refreshNow() override { refreshedAt.push_back(trace.tagged("EPG").size()); }

    HttpTestServer server;
    int guideStatus = 200;
    int64_t id = 0;
    std::vector<size_t> refreshedAt;
};

TEST_F(GuideSyncTest, OpeningAListImportsItsGuideThenKeepsItForSixHours) {
    startWith("XTREAM");
    EXPECT_EQ(nextGuideLine(), "EPG sonuc=imported(2) olay=2");
    // The running programmes are read again once the guide is in.
    ASSERT_FALSE(refreshedAt.empty());
    // One line was already written at the last refresh, so the refresh came after the import and
    // not before it.
    EXPECT_EQ(refreshedAt.back(), 1u);
    ASSERT_EQ(server.requestCount("/xmltv.php"), 1u);
    const RecordedRequest first = *server.lastRequest("/xmltv.php");
    EXPECT_EQ(first.queryParam("username"), "demo");
    EXPECT_EQ(first.queryParam("password"), "s3cret");

    struct Step {
        const char* label;
        int64_t advanceMs;
        bool force;
        const char* line;
        // The total since the server started, not the requests of this step alone.
        size_t requests;
    };
    // The advances add up. After 6 h less 60 s the guide is still fresh; 60 s more make exactly 6
    // h, which is already due. That request carries the ETag and gets a 304, so the two stored
    // events stay. The forced sync downloads again although no time has passed.
    const Step steps[] = {
        {"again at once", 0, false, "EPG sonuc=fresh olay=2", 1},
        {"5 h 59 min later", 6 * kHour - 60'000, false, "EPG sonuc=fresh olay=2", 1},
        {"6 h later", 60'000, false, "EPG sonuc=notModified olay=2", 2},
        {"forced", 0, true, "EPG sonuc=imported(2) olay=2", 3},
    };
    for (const Step& s : steps) {
        clock.advance(s.advanceMs);
        core->syncEpg(s.force);
        EXPECT_EQ(nextGuideLine(), s.line) << s.label;
        EXPECT_EQ(server.requestCount("/xmltv.php"), s.requests) << s.label;
        // The running programmes are refreshed after each of these results, even when no new guide
        // came in.
        EXPECT_EQ(refreshedAt.back(), trace.tagged("EPG").size()) << s.label;
    }
    EXPECT_FALSE(server.lastRequest("/xmltv.php")->header("If-None-Match")); // forced: unconditional
}

struct GuideCase {
    const char* type;
    int status;
    const char* line;
};

class GuideResultTest : public GuideSyncTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideResultTest, IsTracedAsItsResult) {
    // Must be set before startWith, because opening the list starts the sync.
    guideStatus = GetParam().status;
    startWith(GetParam().type);
    const std::string line = nextGuideLine();
    EXPECT_EQ(line, GetParam().line);
    // The password is part of the request's query, so a traced address would give it away.
    EXPECT_EQ(line.find("s3cret"), std::string::npos);
}

// No guide was stored before, so each of these ends with no events. The M3U case is skipped for
// lack of a source, and its status 200 plays no part.
INSTANTIATE_TEST_SUITE_P(FailuresAndListsWithoutAGuide, GuideResultTest,
                         ::testing::Values(GuideCase{"XTREAM", 500, "EPG sonuc=failed(\"HTTP 500\") olay=0"},
                                           GuideCase{"XTREAM", 404, "EPG sonuc=failed(\"HTTP 404\") olay=0"},
                                           // The model passes no M3U guide address.
                                           GuideCase{"M3U", 200,
                                                     "EPG sonuc=skipped(\"no XMLTV source\") olay=0"}));

TEST_F(GuideSyncTest, NothingHappensWithoutAnActivePlaylist) {
    holdPanel = true;
    ownGuideSync = true;
    core = std::make_unique<AppCore>(environment());
    core->start();
    ASSERT_FALSE(core->state().activeId);
    core->syncEpg(true);
    // Workers may leave results for the main loop, so they must finish before it runs; the other
    // way round a late line could be missed.
    core->waitForWorkers();
    main.runPending();
    EXPECT_TRUE(trace.tagged("EPG").empty());
    // Without a path this counts the requests to the whole server.
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
} // namespace ondrel::test
