#include "VodInfoServiceFixture.h"
#include "core/vod/VodFormat.h"
#include "tools/demo/DemoServices.h"

namespace ondrel::test {
namespace {

// The demo provider's real film and series details, in process, through the service and its
// cache in a real catalog file.
class VodInfoServiceDemo : public VodInfoServiceFixture {
protected:
    VodInfoServiceDemo()
        : demo(demo::DemoServices::Options{}) {
        playlistId = addPlaylist("XTREAM", demo.xtream().baseUrl(), demo::DemoXtream::kUsername,
                                 demo::DemoXtream::kPassword);
    }

    size_t requests() { return demo.xtream().server().requestCount("/player_api.php"); }

    CatalogItem filmItem(const demo::DemoFilm& film) const {
        return item(CatalogKind::vod, playlistId,
                    std::to_string(playlistId) + ":vod:" + std::to_string(film.streamId));
    }
    CatalogItem seriesItem(const demo::DemoSeries& series) const {
        return item(CatalogKind::series, playlistId,
                    std::to_string(playlistId) + ":series:" + std::to_string(series.seriesId));
    }

    demo::DemoServices demo;
    int64_t playlistId = 0;
};

TEST_F(VodInfoServiceDemo, FilmDetailsInAndOutOfTheCache) {
    const demo::DemoFilm& film = demo.catalog().films.at(3);
    const CatalogItem title = filmItem(film);
    ASSERT_TRUE(service.vodStale(title.id));

    const std::optional<VodInfoRow> fetched = service.vod(title, false);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(fetched->vodId, title.id);
    EXPECT_EQ(fetched->plot, film.plot);
    EXPECT_EQ(fetched->genre, film.genre);
    EXPECT_EQ(fetched->year, film.year.substr(0, 4));
    EXPECT_EQ(fetched->rating, film.rating == "0" ? std::nullopt : std::optional<std::string>(film.rating));
    EXPECT_FALSE(fetched->cast);
    EXPECT_TRUE(fetched->backdrop);
    EXPECT_EQ(fetched->fetchedAt, clock.wallMs());
    const std::optional<VodFormat::Runtime> runtime = VodFormat::runtime(fetched->duration);
    ASSERT_TRUE(runtime) << fetched->duration.value_or("<none>");
    EXPECT_EQ(runtime->h * 60 + runtime->m, film.durationSecs / 60);
    EXPECT_FALSE(service.vodStale(title.id));

    clock.advance(60'000);
    EXPECT_EQ(service.vod(title, false), fetched);
    EXPECT_EQ(requests(), 1u);

    // Marked stale, as a sync does: fetched again, now later.
    store.pool().write([](db::Connection& c) { c.run("UPDATE vod_info SET fetchedAt = 0"); });
    EXPECT_TRUE(service.vodStale(title.id));
    const std::optional<VodInfoRow> again = service.vod(title, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(requests(), 2u);
    EXPECT_EQ(again->fetchedAt, clock.wallMs());
    EXPECT_EQ(again->plot, film.plot);

    // A film the provider does not know keeps what is stored, or nothing.
    const CatalogItem unknown =
        item(CatalogKind::vod, playlistId, std::to_string(playlistId) + ":vod:999999");
    EXPECT_EQ(service.vod(unknown, true), std::nullopt);
    EXPECT_EQ(requests(), 3u);
}

TEST_F(VodInfoServiceDemo, SeriesDetailsInAndOutOfTheCache) {
    const demo::DemoSeries& series = demo.catalog().series.at(2);
    const CatalogItem title = seriesItem(series);
    const std::optional<SeriesDetail> fetched = service.series(title, false);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(fetched->seriesId, title.id);
    EXPECT_EQ(fetched->plot, series.plot);
    EXPECT_EQ(fetched->genre, series.genre);

    // Every season and episode of the provider, seasons and episodes in ascending order.
    std::vector<std::string> expected;
    std::vector<demo::DemoSeason> seasons = series.seasons;
    std::sort(seasons.begin(), seasons.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    for (demo::DemoSeason& season : seasons) {
        std::stable_sort(season.episodes.begin(), season.episodes.end(),
                         [](const auto& a, const auto& b) { return a.episode < b.episode; });
        for (const demo::DemoEpisode& e : season.episodes)
            expected.push_back(e.id + " " + e.title);
    }
    std::vector<std::string> got;
    const XtreamServer login{demo.xtream().baseUrl(), demo::DemoXtream::kUsername,
                             demo::DemoXtream::kPassword};
    for (const EpisodeRef& e : fetched->allEpisodes()) {
        got.push_back(e.id + " " + e.title);
        EXPECT_EQ(e.streamUrl.rfind(XtreamClient::episodeUrl(login, e.id, ""), 0), 0u) << e.streamUrl;
    }
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(fetched->seasons.empty());

    // Stored as it came: the next call reads it back without a request.
    EXPECT_EQ(service.cachedSeries(title.id), fetched);
    clock.advance(60'000);
    EXPECT_EQ(service.series(title, false), fetched);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(store.seriesDetailRow(title.id)->fetchedAt, clock.wallMs() - 60'000);

    // Forced: fetched again and the fetch time moves.
    EXPECT_EQ(service.series(title, true), fetched);
    EXPECT_EQ(requests(), 2u);
    EXPECT_EQ(store.seriesDetailRow(title.id)->fetchedAt, clock.wallMs());
}

} // namespace
} // namespace ondrel::test
