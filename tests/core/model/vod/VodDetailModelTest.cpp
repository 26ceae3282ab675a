/*
 * Exercises the page of one film or series: what it plays and from where, its meta line, its
 * background and its favourite and recent marks. The helper page() builds a reloaded browse model
 * and puts a detail model on top; load() then queues worker jobs, and settle() runs them together
 * with their answers. Tests that check or change something between load() and settle() look at the
 * state while an answer is still outstanding. Changes made on the page are also checked on the
 * browse model behind it, reached through catalog().
 */
#include "core/model/vod/VodDetailModel.h"

#include "tests/core/model/vod/VodFixture.h"

namespace ondrel::test {
namespace {

class VodDetailModelTest : public VodFixture {
protected:
    // Two seasons of six episodes. Ids have the form series:season:episode, so
    // seasons[1].episodes[4] is season 2, episode 5, with an id ending in ":2:5" and a stream
    // address ending in "25.mp4".
    static SeriesDetail twoSeasons(const std::string& seriesId) {
        SeriesDetail detail{.seriesId = seriesId};
        for (int64_t s = 1; s <= 2; ++s) {
            SeasonRef season{.number = s, .name = "Staffel " + std::to_string(s)};
            for (int64_t e = 1; e <= 6; ++e)
                season.episodes.push_back(
                    EpisodeRef{.id = seriesId + ":" + std::to_string(s) + ":" + std::to_string(e),
                               .season = s,
                               .episode = e,
                               .title = "Folge",
                               .streamUrl = "http://host/series/u/p/" + std::to_string(s * 10 + e) + ".mp4"});
            detail.seasons.push_back(season);
        }
        return detail;
    }
    std::shared_ptr<VodDetailModel> page(const CatalogItem& shown, CatalogKind kind = CatalogKind::vod) {
        auto vm = model(kind);
        vm->reload(false);
        // Clears the browse model's own jobs, so the next job a test runs belongs to the page.
        settle();
        return VodDetailModel::make(vm, shown);
    }
};

TEST_F(VodDetailModelTest, AFilmWithAResumeRowContinuesFromItsSecond) {
    films({{"a", "A"}});
    // The store takes position and length in milliseconds, the page answers in seconds: 90'000
    // becomes 90.0.
    store->saveResume(key("a"), 90'000, 5'400'000);
    auto detail = page(item("a"));
    detail->load();
    settle();
    EXPECT_EQ(detail->resumeSec(), 90.0);
    EXPECT_EQ(detail->primaryLabel(), "I18n.btnContinue");
    EXPECT_TRUE(detail->canPlay());
}

TEST_F(VodDetailModelTest, AFilmWithoutResumePlaysFromTheStartAndWithoutAddressCannotPlay) {
    films({{"a", "A"}});
    CatalogItem noAddress = item("a");
    // Changes only this copy; the stored film keeps its address. The page judges by the item it
    // was given.
    noAddress.streamUrl.reset();
    auto detail = page(noAddress);
    detail->load();
    settle();
    EXPECT_EQ(detail->primaryLabel(), "I18n.btnPlay");
    EXPECT_FALSE(detail->canPlay());
}

TEST_F(VodDetailModelTest, ASeriesContinuesAtItsAnchorInItsSeason) {
    series({{"s", "Krimi"}});
    const SeriesDetail stored = twoSeasons(key("s", CatalogKind::series));
    store->putSeriesDetail(stored, 1);
    // Indexes count from zero, so this is season 2, episode 5. Its position makes it the anchor,
    // which sets the season, the "S02E05" label and the 600 seconds.
    store->saveResume(stored.seasons[1].episodes[4].id, 600'000, 2'400'000);
    auto detail = page(item("s", CatalogKind::series), CatalogKind::series);
    detail->load();
    settle();
    EXPECT_EQ(detail->season(), 2);
    EXPECT_EQ(detail->primaryLabel(), "S02E05 \u00B7 I18n.btnContinue");
    EXPECT_EQ(detail->resumeSec(), 600.0);
    EXPECT_TRUE(detail->canPlay());
}

TEST_F(VodDetailModelTest, ASeasonTheUserPickedStaysThroughProgress) {
    series({{"s", "Krimi"}});
    const SeriesDetail stored = twoSeasons(key("s", CatalogKind::series));
    store->putSeriesDetail(stored, 1);
    store->saveResume(stored.seasons[1].episodes[4].id, 600'000, 2'400'000);
    auto detail = page(item("s", CatalogKind::series), CatalogKind::series);
    // Both calls come before load(). The same stored progress moves the page to season 2 in the
    // test above; the picked flag is what keeps season 1 here.
    detail->setSeason(1);
    detail->setUserPickedSeason(true);
    detail->load();
    settle();
    EXPECT_EQ(detail->season(), 1);
}

TEST_F(VodDetailModelTest, ASeriesWithoutProgressStartsAtItsFirstEpisode) {
    series({{"s", "Krimi"}});
    // No resume position is saved, so the anchor falls to the first episode and the label says
    // play, not continue.
    store->putSeriesDetail(twoSeasons(key("s", CatalogKind::series)), 1);
    auto detail = page(item("s", CatalogKind::series), CatalogKind::series);
    detail->load();
    settle();
    EXPECT_EQ(detail->season(), 1);
    EXPECT_EQ(detail->primaryLabel(), "S01E01 \u00B7 I18n.btnPlay");
    EXPECT_EQ(detail->resumeSec(), 0.0);
}

TEST_F(VodDetailModelTest, AStoredSeriesWithoutSeasonsShowsLoadingUntilTheFetchEnds) {
    series({{"s", "Krimi"}});
    // An entry exists but lists no seasons. The page treats it as no series at all and waits for
    // the fetch instead of showing an empty list.
    store->putSeriesDetail(SeriesDetail{.seriesId = key("s", CatalogKind::series)}, 1);
    auto detail = page(item("s", CatalogKind::series), CatalogKind::series);
    bool done = false;
    detail->load([&] { done = true; });
    // Checked before settle(), while the fetch is still a waiting job.
    EXPECT_TRUE(detail->seriesLoading());
    EXPECT_FALSE(detail->series());
    settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(detail->seriesLoading());
    // The service answers the stored copy: still no seasons to list.
    EXPECT_TRUE(!detail->series() || detail->series()->seasons.empty());
    EXPECT_FALSE(detail->anchor());
    EXPECT_FALSE(detail->canPlay());
}

TEST_F(VodDetailModelTest, ALateSeriesAnswerLeavesNoTraceOnTheNextItem) {
    series({{"s", "Krimi"}});
    films({{"f", "Action"}});
    store->putSeriesDetail(twoSeasons(key("s", CatalogKind::series)), 1);
    auto detail = page(item("s", CatalogKind::series), CatalogKind::series);
    detail->load();
    // The stored copy is shown by load() itself, before any worker job has run.
    ASSERT_TRUE(detail->series());
    // Reuses the same page object for another item, so the series state has to be cleared here and
    // the pending fetch must no longer count.
    detail->open(item("f"));
    EXPECT_FALSE(detail->series());
    ASSERT_TRUE(runJob()); // the series fetch answers after the step
    settle();
    EXPECT_EQ(detail->item().id, key("f"));
    EXPECT_FALSE(detail->series());
    EXPECT_FALSE(detail->season());
}

TEST_F(VodDetailModelTest, TheMetaLineOfAFilmReadsInItsOrder) {
    // Each part is reshaped: "01:45:00" becomes hours and minutes, the slash in the genre a bar,
    // the comma in the rating a point, and the "NF" at the end of the name the last part.
    films({{.id = "a",
            .category = "Filme",
            .name = "Der Film | NF",
            .rating = "7,5",
            .year = "2019",
            .genre = "Drama / Crime"}});
    store->putVodInfo(VodInfoRow{.vodId = key("a"), .duration = "01:45:00", .fetchedAt = 1});
    auto detail = page(item("a"));
    detail->load();
    settle();
    EXPECT_EQ(detail->metaParts(), (std::vector<std::string>{"2019", "1 h 45 min", "Drama \u2502 Crime",
                                                             "\u2605 7.5", "Netflix"}));
}

TEST_F(VodDetailModelTest, SeparatorsOnlyAndARatingOfZeroAddNoPart) {
    // A rating of "0" counts as no rating, and a genre made of separators has no words left, so
    // only the runtime remains.
    films({{.id = "a", .category = "Filme", .name = "Plain", .rating = "0", .genre = " / , "}});
    // With zero hours the minutes-only format is used: "50 min", not "0 h 50 min".
    store->putVodInfo(VodInfoRow{.vodId = key("a"), .duration = "00:50:00", .fetchedAt = 1});
    auto detail = page(item("a"));
    detail->load();
    settle();
    EXPECT_EQ(detail->metaParts(), (std::vector<std::string>{"50 min"}));
}

TEST_F(VodDetailModelTest, TheSeasonCountOfASeriesFollowsItsDetail) {
    series({{.id = "s", .category = "Krimi", .year = "2020"}});
    // The number of seasons comes from this detail, not from the series row, which carries only
    // the year.
    store->putSeriesDetail(twoSeasons(key("s", CatalogKind::series)), 1);
    auto detail = page(item("s", CatalogKind::series), CatalogKind::series);
    detail->load();
    settle();
    EXPECT_EQ(detail->metaParts(), (std::vector<std::string>{"2020", "2 seasons"}));
}

TEST_F(VodDetailModelTest, BlankTextsAndNullReadAsAbsent) {
    EXPECT_FALSE(VodDetailModel::nonBlank(std::nullopt));
    EXPECT_FALSE(VodDetailModel::nonBlank(" \t"));
    // The word null counts as absent in any mix of upper and lower case.
    EXPECT_FALSE(VodDetailModel::nonBlank("NuLl"));
    // Blanks decide only whether a text is absent; a text that is kept comes back untrimmed.
    EXPECT_EQ(VodDetailModel::nonBlank(" x "), " x ");
}

TEST_F(VodDetailModelTest, TheFavouriteWriteRunsOnAWorkerThenTheColumnFollows) {
    films({{"a", "A"}});
    auto detail = page(item("a"));
    detail->load();
    settle();
    detail->toggleFav();
    EXPECT_FALSE(store->isCatalogFavorite(key("a"))); // nothing written on the main thread
    settle();
    EXPECT_TRUE(detail->isFav());
    EXPECT_EQ(detail->catalog()->toast(), "I18n.toastFavAdded");
    // The new favourite brings the favourites row into the column, in front of all others.
    EXPECT_EQ(detail->catalog()->rows().front().id(), "fav");
    detail->toggleFav();
    settle();
    EXPECT_FALSE(detail->isFav());
    EXPECT_EQ(detail->catalog()->toast(), "I18n.toastFavRemoved");
}

TEST_F(VodDetailModelTest, AnAdultFavouriteIsRefused) {
    // The title's own adult flag stays false here; its category is what makes it adult.
    films({{"x", "XXX"}});
    auto detail = page(item("x"));
    detail->toggleFav();
    settle();
    EXPECT_FALSE(detail->isFav());
    EXPECT_EQ(detail->catalog()->toast(), "I18n.toastFavAdultRefused");
}

TEST_F(VodDetailModelTest, RemovingTheRecentMarkTakesTheRecentRowAway) {
    films({{"a", "A"}});
    // Marked before page() reloads the browse model, so the recent row is in the column from the
    // start.
    store->touchRecent(item("a"));
    auto detail = page(item("a"));
    detail->load();
    settle();
    ASSERT_TRUE(detail->inRecent());
    ASSERT_TRUE(row(*detail->catalog(), "recent"));
    detail->removeRecent();
    settle();
    EXPECT_FALSE(detail->inRecent());
    EXPECT_FALSE(row(*detail->catalog(), "recent"));
    EXPECT_EQ(detail->catalog()->toast(), "I18n.toastRecentRemoved");
}

TEST_F(VodDetailModelTest, BackgroundIsTheBackdropElseAPosterThatIsNotEmpty) {
    // An empty poster text has to count as no poster, while b has a real one to fall back on.
    films({{.id = "a", .category = "A", .poster = ""},
           {.id = "b", .category = "A", .poster = "http://img/b.jpg"}});
    store->putVodInfo(VodInfoRow{.vodId = key("b"), .backdrop = "http://img/b-wide.jpg", .fetchedAt = 1});
    auto first = page(item("a"));
    first->load();
    auto second = VodDetailModel::make(first->catalog(), item("b"));
    // Until load() has brought the backdrop, the poster of the item itself serves.
    EXPECT_EQ(second->background(), "http://img/b.jpg"); // no detail yet
    second->load();
    settle();
    EXPECT_FALSE(first->background());
    EXPECT_EQ(second->background(), "http://img/b-wide.jpg");
}

} // namespace
} // namespace ondrel::test
