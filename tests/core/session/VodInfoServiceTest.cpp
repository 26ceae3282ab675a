#include "VodInfoServiceFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TraceCapture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ondrel::test {
namespace {

constexpr const char* kUser = "viewer";
constexpr const char* kPassword = "s3cret pw&x";

const char* const kFilmAnswer = R"({"info":{"backdrop_path":["http://img/b.jpg"],"plot":"Fetched plot",
    "genre":"Drama","releasedate":"2019-05-02","rating":"7.5","cast":"A, B","director":"D",
    "duration":"01:45:00"},"movie_data":{"stream_id":7}})";

const char* const kSeriesAnswer = R"({"info":{"cover":"http://img/c.jpg","plot":"Series plot","genre":"Krimi",
    "releaseDate":"2020-01-01","rating":"8","cast":"C","director":"E"},
    "seasons":[{"season_number":1,"name":"Erste"}],
    "episodes":{"2":[{"id":"920","episode_num":1,"title":"Zwei Eins","container_extension":"mp4"}],
                "1":[{"id":"902","episode_num":2,"title":"Zwei","container_extension":"mkv",
                      "info":{"duration_secs":1500,"plot":"p2","releasedate":"2020-01-08"}},
                     {"id":"901","episode_num":1,"title":"Eins","container_extension":"mkv"}]}})";

const char* const kSeriesWithoutSeasons = R"({"info":{"plot":"No seasons yet"},"episodes":{}})";

// The details of a film and a series as stored before a call.
VodInfoRow storedFilm(const std::string& key, int64_t fetchedAt) {
    return VodInfoRow{.vodId = key, .plot = "Stored plot", .rating = "6", .fetchedAt = fetchedAt};
}

SeriesDetail storedSeries(const std::string& key, bool withSeasons) {
    SeriesDetail detail{.seriesId = key, .plot = "Stored series"};
    if (withSeasons)
        detail.seasons = {
            {.number = 1,
             .name = "Alt",
             .episodes = {EpisodeRef{
                 .id = "1", .season = 1, .episode = 1, .title = "Alt", .streamUrl = "http://old/1.mp4"}}}};
    return detail;
}

// A detail service against a loopback Xtream server that counts its requests and answers as
// the test sets it.
class VodInfoServiceTest : public VodInfoServiceFixture {
protected:
    VodInfoServiceTest() {
        server.route("GET", "/player_api.php", [this](const RecordedRequest& request) {
            std::function<TestResponse(const RecordedRequest&)> current;
            {
                std::lock_guard guard(mutex);
                current = answer;
            }
            return current(request);
        });
        playlistId = addPlaylist("XTREAM", server.url("/"), kUser, kPassword);
        film = item(CatalogKind::vod, playlistId, std::to_string(playlistId) + ":vod:7");
        series = item(CatalogKind::series, playlistId, std::to_string(playlistId) + ":series:5");
    }

    void answerWith(std::function<TestResponse(const RecordedRequest&)> next) {
        std::lock_guard guard(mutex);
        answer = std::move(next);
    }
    void answerBody(const std::string& body, int status = 200) {
        answerWith([body, status](const RecordedRequest&) { return TestResponse::text(body, status); });
    }

    size_t requests() const { return server.requestCount("/player_api.php"); }
    XtreamServer login() const { return XtreamServer{server.url("/"), kUser, kPassword}; }

    VodInfoRow fetchedFilm() const {
        return VodInfoRow{.vodId = film.id,
                          .backdrop = "http://img/b.jpg",
                          .plot = "Fetched plot",
                          .genre = "Drama",
                          .year = "2019",
                          .rating = "7.5",
                          .cast = "A, B",
                          .director = "D",
                          .duration = "01:45:00",
                          .fetchedAt = clock.wallMs()};
    }

    HttpTestServer server;
    std::mutex mutex;
    std::function<TestResponse(const RecordedRequest&)> answer = [](const RecordedRequest& request) {
        const std::optional<std::string> action = request.queryParam("action");
        if (action == "get_vod_info") return TestResponse::text(kFilmAnswer);
        if (action == "get_series_info") return TestResponse::text(kSeriesAnswer);
        return TestResponse::text("{}", 404);
    };
    int64_t playlistId = 0;
    CatalogItem film;
    CatalogItem series;
};

TEST_F(VodInfoServiceTest, SourceIds) {
    EXPECT_EQ(VodInfoService::sourceId("12:vod:3456"), "3456");
    EXPECT_EQ(VodInfoService::sourceId("3456"), "3456");
    EXPECT_EQ(VodInfoService::sourceId("1:series:a:b"), "b");
    EXPECT_EQ(VodInfoService::sourceId("12:vod:7::"), "7");
    EXPECT_EQ(VodInfoService::sourceId(":x:"), "x");
    EXPECT_EQ(VodInfoService::sourceId(""), std::nullopt);
    EXPECT_EQ(VodInfoService::sourceId(":::"), std::nullopt);
}

TEST_F(VodInfoServiceTest, FilmWithoutAStoredRowIsFetchedAndStored) {
    for (const bool force : {false, true}) {
        store.pool().write([](db::Connection& c) { c.run("DELETE FROM vod_info"); });
        clock.advance(1000);
        const size_t before = requests();
        EXPECT_EQ(service.vod(film, force), fetchedFilm());
        EXPECT_EQ(requests(), before + 1);
        EXPECT_EQ(store.vodInfoRow(film.id), fetchedFilm());
    }
    const RecordedRequest request = *server.lastRequest("/player_api.php");
    EXPECT_EQ(request.queryParam("action"), "get_vod_info");
    EXPECT_EQ(request.queryParam("vod_id"), "7");
    EXPECT_EQ(request.queryParam("username"), kUser);
    EXPECT_EQ(request.queryParam("password"), kPassword);
}

TEST_F(VodInfoServiceTest, FreshFilmRowIsUsedWithoutARequest) {
    store.putVodInfo(storedFilm(film.id, 1));
    EXPECT_EQ(service.vod(film, false), storedFilm(film.id, 1));
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(store.vodInfoRow(film.id)->fetchedAt, 1);
}

TEST_F(VodInfoServiceTest, ForcedFilmIsFetchedAgain) {
    store.putVodInfo(storedFilm(film.id, 5));
    EXPECT_EQ(service.vod(film, true), fetchedFilm());
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(store.vodInfoRow(film.id), fetchedFilm());
}

TEST_F(VodInfoServiceTest, StaleFilmRowIsFetchedAgain) {
    for (const int64_t stale : {0, -1}) {
        store.putVodInfo(storedFilm(film.id, stale));
        clock.advance(1000);
        EXPECT_EQ(service.vod(film, false), fetchedFilm()) << stale;
    }
    EXPECT_EQ(requests(), 2u);
}

TEST_F(VodInfoServiceTest, AFailedFetchAnswersTheStoredRowOfAnyAge) {
    const std::pair<std::string, int> failures[] = {
        {"Server error", 500}, {"{\"info\": {", 200}, {"[]", 200}};
    for (const auto& [body, status] : failures) {
        answerBody(body, status);
        for (const int64_t fetchedAt : {0, 1}) {
            store.putVodInfo(storedFilm(film.id, fetchedAt));
            EXPECT_EQ(service.vod(film, true), storedFilm(film.id, fetchedAt)) << body;
            EXPECT_EQ(store.vodInfoRow(film.id), storedFilm(film.id, fetchedAt)) << body;
        }
        store.pool().write([](db::Connection& c) { c.run("DELETE FROM vod_info"); });
        EXPECT_EQ(service.vod(film, false), std::nullopt) << body;
        EXPECT_FALSE(store.vodInfoRow(film.id)) << body;
    }
    EXPECT_EQ(requests(), 9u);
}

TEST_F(VodInfoServiceTest, StalenessOfStoredDetails) {
    EXPECT_TRUE(service.vodStale(film.id));
    store.putVodInfo(storedFilm(film.id, 0));
    EXPECT_TRUE(service.vodStale(film.id));
    store.putVodInfo(storedFilm(film.id, -1));
    EXPECT_TRUE(service.vodStale(film.id));
    store.putVodInfo(storedFilm(film.id, 1));
    EXPECT_FALSE(service.vodStale(film.id));
    EXPECT_EQ(service.cachedVod(film.id), storedFilm(film.id, 1));
    EXPECT_EQ(service.cachedVod("1:vod:none"), std::nullopt);

    EXPECT_TRUE(service.seriesStale(series.id));
    EXPECT_EQ(service.cachedSeries(series.id), std::nullopt);
    store.putSeriesDetail(storedSeries(series.id, false), 1);
    EXPECT_FALSE(service.seriesStale(series.id)); // seasons do not matter here
    store.putSeriesDetail(storedSeries(series.id, true), 0);
    EXPECT_TRUE(service.seriesStale(series.id));
    EXPECT_EQ(service.cachedSeries(series.id), storedSeries(series.id, true));
    EXPECT_EQ(requests(), 0u);
}

TEST_F(VodInfoServiceTest, SeriesIsFetchedWithItsSeasonsInOrder) {
    const std::optional<SeriesDetail> detail = service.series(series, false);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->seriesId, series.id);
    EXPECT_EQ(detail->backdrop, "http://img/c.jpg");
    EXPECT_EQ(detail->plot, "Series plot");
    EXPECT_EQ(detail->genre, "Krimi");
    EXPECT_EQ(detail->year, "2020");
    EXPECT_EQ(detail->rating, "8");
    EXPECT_EQ(detail->cast, "C");
    EXPECT_EQ(detail->director, "E");
    ASSERT_EQ(detail->seasons.size(), 2u);
    EXPECT_EQ(detail->seasons[0].number, 1);
    EXPECT_EQ(detail->seasons[0].name, "Erste");
    EXPECT_EQ(detail->seasons[1].name, "Staffel 2");
    const std::vector<EpisodeRef>& first = detail->seasons[0].episodes;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], (EpisodeRef{.id = "901",
                                    .season = 1,
                                    .episode = 1,
                                    .title = "Eins",
                                    .streamUrl = XtreamClient::episodeUrl(login(), "901", "mkv")}));
    EXPECT_EQ(first[1], (EpisodeRef{.id = "902",
                                    .season = 1,
                                    .episode = 2,
                                    .title = "Zwei",
                                    .plot = "p2",
                                    .durationSecs = 1500,
                                    .releaseDate = "2020-01-08",
                                    .streamUrl = XtreamClient::episodeUrl(login(), "902", "mkv")}));

    const std::optional<CatalogStore::SeriesDetailRow> row = store.seriesDetailRow(series.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->detail, *detail);
    EXPECT_EQ(row->fetchedAt, clock.wallMs());
    EXPECT_EQ(server.lastRequest("/player_api.php")->queryParam("series_id"), "5");
    EXPECT_EQ(requests(), 1u);
}

TEST_F(VodInfoServiceTest, SeriesStateAndForce) {
    struct Case {
        const char* state;
        std::optional<int64_t> fetchedAt; // none: no stored detail
        bool withSeasons;
        bool force;
        bool fetches;
    };
    const Case cases[] = {
        {"none", std::nullopt, false, false, true},
        {"none", std::nullopt, false, true, true},
        {"stale", 0, true, false, true},
        {"stale", 0, true, true, true},
        {"fresh with seasons", 1, true, false, false},
        {"fresh with seasons", 1, true, true, true},
        {"fresh without seasons", 1, false, false, true},
        {"fresh without seasons", 1, false, true, true},
    };
    for (const Case& c : cases) {
        for (const bool serverFails : {false, true}) {
            const std::string label =
                std::string(c.state) + (c.force ? ", forced" : "") + (serverFails ? ", server fails" : "");
            store.pool().write([](db::Connection& db) { db.run("DELETE FROM series_info"); });
            if (c.fetchedAt) store.putSeriesDetail(storedSeries(series.id, c.withSeasons), *c.fetchedAt);
            if (serverFails) {
                answerBody("Server error", 500);
            } else {
                answerBody(kSeriesAnswer);
            }
            clock.advance(1000);
            const size_t before = requests();
            const std::optional<SeriesDetail> detail = service.series(series, c.force);
            EXPECT_EQ(requests() - before, c.fetches ? 1u : 0u) << label;
            const std::optional<CatalogStore::SeriesDetailRow> row = store.seriesDetailRow(series.id);
            if (c.fetches && !serverFails) {
                ASSERT_TRUE(detail) << label;
                EXPECT_EQ(detail->plot, "Series plot") << label;
                ASSERT_TRUE(row) << label;
                EXPECT_EQ(row->detail, *detail) << label;
                EXPECT_EQ(row->fetchedAt, clock.wallMs()) << label;
            } else if (c.fetchedAt) {
                EXPECT_EQ(detail, storedSeries(series.id, c.withSeasons)) << label;
                ASSERT_TRUE(row) << label;
                EXPECT_EQ(row->fetchedAt, *c.fetchedAt) << label;
            } else {
                EXPECT_EQ(detail, std::nullopt) << label;
                EXPECT_FALSE(row) << label;
            }
        }
    }
}

TEST_F(VodInfoServiceTest, SeriesAnswerWithoutSeasonsIsStoredAndAskedForAgain) {
    answerBody(kSeriesWithoutSeasons);
    const std::optional<SeriesDetail> detail = service.series(series, false);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->plot, "No seasons yet");
    EXPECT_TRUE(detail->seasons.empty());
    EXPECT_EQ(store.seriesDetailRow(series.id)->fetchedAt, clock.wallMs());
    EXPECT_EQ(service.series(series, false)->plot, "No seasons yet");
    EXPECT_EQ(requests(), 2u);
}

TEST_F(VodInfoServiceTest, MalformedSeriesAnswersFallBack) {
    store.putSeriesDetail(storedSeries(series.id, true), 0);
    for (const char* body : {"not json", "[]", "{\"episodes\": [", "null"}) {
        answerBody(body);
        EXPECT_EQ(service.series(series, false), storedSeries(series.id, true)) << body;
    }
    EXPECT_EQ(requests(), 4u);
}

TEST_F(VodInfoServiceTest, AnM3uPlaylistIsNeverAsked) {
    const int64_t m3u = addPlaylist("M3U", server.url("/list.m3u"), "", "");
    const CatalogItem m3uFilm = item(CatalogKind::vod, m3u, std::to_string(m3u) + ":vod:7");
    const CatalogItem m3uSeries = item(CatalogKind::series, m3u, std::to_string(m3u) + ":series:5");
    EXPECT_EQ(service.vod(m3uFilm, false), std::nullopt);
    EXPECT_EQ(service.series(m3uSeries, true), std::nullopt);
    for (const int64_t fetchedAt : {0, 1}) {
        store.putVodInfo(storedFilm(m3uFilm.id, fetchedAt));
        store.putSeriesDetail(storedSeries(m3uSeries.id, false), fetchedAt);
        EXPECT_EQ(service.vod(m3uFilm, true), storedFilm(m3uFilm.id, fetchedAt));
        EXPECT_EQ(service.series(m3uSeries, false), storedSeries(m3uSeries.id, false));
    }
    // The type is compared exactly.
    const int64_t lower = addPlaylist("xtream", server.url("/"), kUser, kPassword);
    EXPECT_EQ(service.vod(item(CatalogKind::vod, lower, std::to_string(lower) + ":vod:7"), true),
              std::nullopt);
    EXPECT_EQ(requests(), 0u);
}

TEST_F(VodInfoServiceTest, ADeletedPlaylistIsNeverAsked) {
    store.deletePlaylist(playlistId);
    EXPECT_EQ(service.vod(film, true), std::nullopt);
    store.putVodInfo(storedFilm(film.id, 0));
    EXPECT_EQ(service.vod(film, true), storedFilm(film.id, 0));
    EXPECT_EQ(service.series(series, false), std::nullopt);
    store.putSeriesDetail(storedSeries(series.id, true), 0);
    EXPECT_EQ(service.series(series, false), storedSeries(series.id, true));
    EXPECT_EQ(requests(), 0u);
}

TEST_F(VodInfoServiceTest, KeysWithoutASourceIdAreNeverSent) {
    for (const std::string key : {"", ":::"}) {
        const CatalogItem keyless = item(CatalogKind::vod, playlistId, key);
        const CatalogItem keylessSeries = item(CatalogKind::series, playlistId, key);
        EXPECT_EQ(service.vod(keyless, true), std::nullopt) << '"' << key << '"';
        EXPECT_EQ(service.series(keylessSeries, true), std::nullopt) << '"' << key << '"';
        store.putVodInfo(storedFilm(key, 0));
        store.putSeriesDetail(storedSeries(key, false), 0);
        EXPECT_EQ(service.vod(keyless, false), storedFilm(key, 0)) << '"' << key << '"';
        EXPECT_EQ(service.series(keylessSeries, false), storedSeries(key, false)) << '"' << key << '"';
    }
    EXPECT_EQ(requests(), 0u);
}

TEST_F(VodInfoServiceTest, TheSourceIdCannotAddParameters) {
    const CatalogItem odd = item(CatalogKind::vod, playlistId, "3:vod:1&action=x");
    ASSERT_TRUE(service.vod(odd, false));
    const RecordedRequest request = *server.lastRequest("/player_api.php");
    EXPECT_EQ(request.queryParam("vod_id"), "1&action=x");
    EXPECT_EQ(request.queryParam("action"), "get_vod_info");
    size_t actions = 0;
    for (size_t at = request.query.find("action="); at != std::string::npos;
         at = request.query.find("action=", at + 1))
        ++actions;
    EXPECT_EQ(actions, 1u) << request.query;

    const CatalogItem oddSeries = item(CatalogKind::series, playlistId, "3:series:5&x=y #z");
    ASSERT_TRUE(service.series(oddSeries, false));
    EXPECT_EQ(server.lastRequest("/player_api.php")->queryParam("series_id"), "5&x=y #z");
    EXPECT_EQ(server.lastRequest("/player_api.php")->queryParam("x"), std::nullopt);
}

TEST_F(VodInfoServiceTest, NoAddressOrPasswordReachesTheTrace) {
    TraceCapture trace;
    answerBody("Server error", 500);
    EXPECT_EQ(service.vod(film, true), std::nullopt);
    EXPECT_EQ(service.series(series, true), std::nullopt);
    answerBody("{\"info\": ");
    EXPECT_EQ(service.vod(film, true), std::nullopt);
    answerWith([](const RecordedRequest&) {
        TestResponse cut = TestResponse::text(std::string(4000, 'x'));
        cut.closeAfterBytes = 10;
        return cut;
    });
    EXPECT_EQ(service.series(series, true), std::nullopt);
    // A server that is gone.
    const int64_t gone = addPlaylist("XTREAM", "http://127.0.0.1:1", kUser, kPassword);
    EXPECT_EQ(service.vod(item(CatalogKind::vod, gone, "9:vod:7"), true), std::nullopt);
    for (const std::string& line : trace.lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("player_api"), std::string::npos) << line;
        EXPECT_EQ(line.find(kUser), std::string::npos) << line;
    }
}

TEST_F(VodInfoServiceTest, ConcurrentCallsEachFetchAndOneRowStays) {
    // Both requests are held until both have arrived, so they are truly in flight together.
    std::mutex arrivalMutex;
    std::condition_variable arrived;
    int inFlight = 0;
    answerWith([&](const RecordedRequest& request) {
        std::unique_lock lock(arrivalMutex);
        ++inFlight;
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(10), [&] { return inFlight >= 2; });
        return TestResponse::text(request.queryParam("action") == "get_series_info" ? kSeriesAnswer : "{}");
    });
    std::optional<SeriesDetail> first;
    std::optional<SeriesDetail> second;
    std::thread a([&] { first = service.series(series, true); });
    std::thread b([&] { second = service.series(series, true); });
    a.join();
    b.join();
    EXPECT_EQ(inFlight, 2);
    EXPECT_EQ(requests(), 2u);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(
        store.pool().read([](db::Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM series_info"); }),
        1);
}

} // namespace
} // namespace ondrel::test
