/*
 * Checks how film and series details are stored and read back whole, each with the time it was
 * fetched. Writing details for an id again replaces what was there, and a series carries its
 * seasons as JSON in one column, so the tests also look at that column directly and feed it text
 * that can't be decoded.
 */
#include "CatalogFixture.h"
#include "core/vod/SeriesTreeCodec.h"

namespace ondrel::test {
namespace {

class CatalogDetails : public CatalogFixture {};

TEST_F(CatalogDetails, UnknownIdsAreAbsent) {
    EXPECT_FALSE(store->vodInfoRow("1:vod:404"));
    EXPECT_FALSE(store->seriesDetailRow("1:series:404"));
}

TEST_F(CatalogDetails, FilmDetailsReplaceTheWholeRow) {
    VodInfoRow row{.vodId = "1:vod:1",
                   .plot = "p",
                   .cast = "A, B",
                   .director = "D",
                   .duration = "01:30:00",
                   .fetchedAt = 0};
    store->putVodInfo(row);
    EXPECT_EQ(store->vodInfoRow("1:vod:1"), row); // stored stale, as given
    // Cast, director and duration are missing here on purpose: a write that merged the rows would
    // keep the old values and fail the comparison.
    VodInfoRow without{.vodId = "1:vod:1", .plot = "q", .fetchedAt = 77};
    store->putVodInfo(without);
    EXPECT_EQ(store->vodInfoRow("1:vod:1"), without);
}

TEST_F(CatalogDetails, SeriesDetailsCarryTheirSeasons) {
    SeriesDetail detail{.seriesId = "1:series:1",
                        .backdrop = "b",
                        .director = "D",
                        .seasons = {{.number = 1,
                                     .name = "S1",
                                     .episodes = {{.id = "1:ep:1",
                                                   .season = 1,
                                                   .episode = 1,
                                                   .title = "E1",
                                                   .durationSecs = 60,
                                                   .streamUrl = "u"}}}}};
    store->putSeriesDetail(detail, 1234);
    std::optional<CatalogStore::SeriesDetailRow> read = store->seriesDetailRow("1:series:1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->detail, detail);
    EXPECT_EQ(read->fetchedAt, 1234);

    SeriesDetail plain{.seriesId = "1:series:1"};
    store->putSeriesDetail(plain, 5);
    read = store->seriesDetailRow("1:series:1");
    EXPECT_FALSE(read->detail.director);
    EXPECT_TRUE(read->detail.seasons.empty());
    // The raw column shows that no seasons are stored as an empty JSON array rather than NULL. The
    // query needs no WHERE because this test writes a single series.
    EXPECT_EQ(store->pool().read(
                  [](db::Connection& c) { return c.scalarText("SELECT seasonsJson FROM series_info"); }),
              "[]");
}

TEST_F(CatalogDetails, SeasonsThatCannotBeReadGiveAnEmptyList) {
    // Each entry carries its own SQL quotes, so the first is a real NULL, the second text that
    // isn't JSON, and the third valid JSON that doesn't make a season.
    for (const char* json : {"NULL", "'not json'", "'[{\"n\":1}]'"}) {
        store->pool().write([&](db::Connection& c) {
            c.exec(std::string(
                       "INSERT OR REPLACE INTO series_info (seriesId, plot, seasonsJson, fetchedAt) VALUES "
                       "('1:series:2', 'p', ") +
                   json + ", 42)");
        });
        std::optional<CatalogStore::SeriesDetailRow> read = store->seriesDetailRow("1:series:2");
        ASSERT_TRUE(read) << json;
        // Unreadable seasons must not cost the rest of the row: plot and fetch time still come
        // through.
        EXPECT_TRUE(read->detail.seasons.empty()) << json;
        EXPECT_EQ(read->detail.plot, "p");
        EXPECT_EQ(read->fetchedAt, 42);
    }
}

} // namespace
} // namespace ondrel::test
