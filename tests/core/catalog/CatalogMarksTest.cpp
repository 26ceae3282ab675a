/*
 * Checks the marks a viewer leaves on catalog items: resume points, watched episodes, favourites
 * and recent items. Marks are kept by content id in their own tables, apart from the film rows, so
 * a mark can exist for an item that is gone and lists have to filter it out. Times come from the
 * manual clock, so marks written without advancing it share one millisecond, and tests use that to
 * settle ties. The last tests cover a mark written while another thread holds the writer, and one
 * that the database refuses.
 */
#include "CatalogFixture.h"
#include "core/trace/Trace.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace ondrel::test {
namespace {

using FavResult = CatalogStore::FavResult;

class CatalogMarks : public CatalogFixture {
protected:
    // Inserts a film and returns the item that describes it, so a test can pass the item to the
    // store and compare ids afterwards. All films get num 1, so num cannot influence the order of
    // a list.
    CatalogItem film(int64_t playlistId, const std::string& n, std::optional<std::string> category = "Action",
                     bool adult = false) {
        CatalogItem item{.id = std::to_string(playlistId) + ":vod:" + n,
                         .kind = CatalogKind::vod,
                         .playlistId = playlistId,
                         .name = n,
                         .category = std::move(category),
                         .adult = adult};
        store->pool().write([&](db::Connection& c) {
            Vod{.id = item.id,
                .playlistId = playlistId,
                .num = 1,
                .name = n,
                .nameNorm = n,
                .category = item.category,
                .streamUrl = "u",
                .adult = adult}
                .insert(c);
        });
        item.streamUrl = "u";
        return item;
    }
    // Full ids are kept here, since film a exists in two playlists.
    std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
        std::vector<std::string> out;
        for (const CatalogItem& i : items)
            out.push_back(i.id);
        return out;
    }
};

// One row of the bookmark rule. Position and duration are in seconds as a player reports them,
// while the two results are in milliseconds and are compared only if a resume point remains.
struct BookmarkCase {
    const char* label;
    bool episode;
    double position;
    std::optional<double> duration;
    bool resumeAfter;   // a resume point exists afterwards
    bool watchedAfter;  // a watched mark exists afterwards
    int64_t positionMs; // of the resume point afterwards
    int64_t durationMs;
};

class CatalogBookmarks : public CatalogMarks, public ::testing::WithParamInterface<BookmarkCase> {};

TEST_P(CatalogBookmarks, FollowTheBookmarkRule) {
    const BookmarkCase& t = GetParam();
    // The values 1 and 2 appear in no computed result, so finding them afterwards proves that the
    // old point was left alone.
    store->saveResume("k", 1, 2); // an earlier point that the bookmark keeps, replaces or removes
    store->applyBookmark("k", t.episode, t.position, t.duration);
    std::optional<ResumeRow> resume = store->resume("k");
    EXPECT_EQ(resume.has_value(), t.resumeAfter);
    if (resume) {
        EXPECT_EQ(resume->positionMs, t.positionMs);
        EXPECT_EQ(resume->durationMs, t.durationMs);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM watched WHERE contentKey = 'k'"), t.watchedAfter ? 1 : 0);
}

// A bookmark at 95 percent counts as finished: 3420 of 3600 s removes the point, and only an
// episode gets a watched mark. A start is dropped only when it is both under 60 s and under 5
// percent: 59 of 1800 s goes, while 60 of 1800 s and 45 of 600 s, which is 7.5 percent, stay.
// Milliseconds are cut, not rounded, so 100.9999 s is stored as 100999. Without a usable duration
// the old point stays. The labels become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rule, CatalogBookmarks,
    ::testing::Values(BookmarkCase{"filmAt95Percent", false, 57 * 60, 60 * 60, false, false, 0, 0},
                      BookmarkCase{"episodeAt95Percent", true, 57 * 60, 60 * 60, false, true, 0, 0},
                      BookmarkCase{"under60sAnd5Percent", false, 59, 30 * 60, false, false, 0, 0},
                      BookmarkCase{"at60s", false, 60, 30 * 60, true, false, 60000, 1800000},
                      BookmarkCase{"at5PercentUnder60s", false, 45, 600, true, false, 45000, 600000},
                      BookmarkCase{"fractionTruncated", true, 100.9999, 1000.0005, true, false, 100999,
                                   1000000},
                      BookmarkCase{"noDuration", false, 500, std::nullopt, true, false, 1, 2},
                      BookmarkCase{"zeroDuration", true, 500, 0.0, true, false, 1, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogMarks, FinishingAnEpisodeClearsItsPointAndMarksIt) {
    store->saveResume("ep", 5000, 60000);
    store->finishEpisode("ep");
    EXPECT_FALSE(store->resume("ep"));
    EXPECT_EQ(scalar("SELECT watchedAt FROM watched WHERE contentKey = 'ep'"), clock.wallMs());
}

// Puts all episodes in season 1, with ids ep0, ep1 and so on, and adds a second season that is
// empty.
SeriesDetail seriesOf(int episodes) {
    SeriesDetail detail{.seriesId = "1:series:1"};
    SeasonRef season{.number = 1, .name = "S1"};
    for (int i = 0; i < episodes; ++i)
        season.episodes.push_back(EpisodeRef{.id = "ep" + std::to_string(i),
                                             .season = 1,
                                             .episode = i,
                                             .title = "E",
                                             .durationSecs = 60,
                                             .streamUrl = "u"});
    detail.seasons = {season, SeasonRef{.number = 2, .name = "S2"}};
    return detail;
}

TEST_F(CatalogMarks, SeriesProgressAnchors) {
    EXPECT_EQ(store->seriesProgress(seriesOf(0)), SeriesProgress{});
    SeriesDetail detail = seriesOf(1100); // three batches of keys

    EXPECT_EQ(store->seriesProgress(detail), SeriesProgress{});

    // This episode is near the end of the list, so it is found only if reading goes on after the
    // first batch.
    store->markWatched("ep1050");
    SeriesProgress onlyWatched = store->seriesProgress(detail);
    EXPECT_EQ(onlyWatched.anchorId, "ep1050");
    EXPECT_TRUE(onlyWatched.anchorFinished);

    // ep3 and ep700 fall in different batches and have equal times, so a later batch must not
    // replace the anchor on a tie.
    store->saveResume("ep3", 1000, 2000); // same millisecond as the watched mark: the point wins
    store->saveResume("ep700", 1000, 2000);
    SeriesProgress same = store->seriesProgress(detail);
    EXPECT_EQ(same.anchorId, "ep3"); // first of the equally new points read
    EXPECT_FALSE(same.anchorFinished);
    EXPECT_EQ(same.positions.size(), 2u);
    EXPECT_EQ(same.positions.at("ep700").positionMs, 1000);
    EXPECT_EQ(same.watched, std::set<std::string>{"ep1050"});

    // From here on the newest mark wins whatever its kind: first a watched mark, then a resume
    // point.
    clock.advance(10);
    store->markWatched("ep4");
    SeriesProgress later = store->seriesProgress(detail);
    EXPECT_EQ(later.anchorId, "ep4");
    EXPECT_TRUE(later.anchorFinished);

    clock.advance(10);
    store->saveResume("ep5", 1, 2);
    EXPECT_EQ(store->seriesProgress(detail).anchorId, "ep5");
    // This point is as new as the one for ep5 but belongs to no episode of the series, so it must
    // not appear among the positions.
    store->saveResume("not-in-series", 1, 2);
    EXPECT_EQ(store->seriesProgress(detail).positions.count("not-in-series"), 0u);
}

TEST_F(CatalogMarks, FavouriteAndRecentListsKeepMarkOrderAndSkipGoneAndAdult) {
    CatalogItem a = film(1, "a");
    CatalogItem b = film(1, "b");
    CatalogItem c = film(1, "c");
    CatalogItem adult = film(1, "x", "Action", true);
    CatalogItem other = film(11, "a"); // "11:" must not match playlist 1
    // Advancing the clock after each item gives every favourite its own time, so newest first is
    // the only correct order.
    for (const CatalogItem& item : {a, b, c, other}) {
        EXPECT_EQ(store->toggleCatalogFavorite(item), FavResult::added);
        store->touchRecent(item);
        clock.advance(1);
    }
    store->touchRecent(adult); // recent marks take no adult check
    // Only the film row goes. The marks of b stay, so the lists and the counts have to leave it
    // out by themselves.
    store->pool().write([&](db::Connection& db) { db.run("DELETE FROM vod WHERE id = ?", b.id); });

    EXPECT_EQ(ids(store->catalogFavorites(CatalogKind::vod, 1)), (std::vector<std::string>{c.id, a.id}));
    EXPECT_EQ(ids(store->catalogRecent(CatalogKind::vod, 1)), (std::vector<std::string>{c.id, a.id}));
    // Four recent marks exist for playlist 1, but one film is gone and one is adult, so the count
    // is 2, the same as the list shows.
    EXPECT_EQ(store->catalogMarkCounts(CatalogKind::vod, 1), (CatalogStore::MarkCounts{2, 2}));
    EXPECT_TRUE(store->catalogFavorites(CatalogKind::series, 1).empty());
    EXPECT_EQ(ids(store->catalogFavorites(CatalogKind::vod, 11)), std::vector<std::string>{other.id});
    EXPECT_TRUE(store->isCatalogFavorite(b.id)); // the mark outlives its row
    EXPECT_TRUE(store->isCatalogRecent(adult.id));

    store->removeRecent(a.id);
    EXPECT_FALSE(store->isCatalogRecent(a.id));
    store->clearVodMarks();
    EXPECT_FALSE(store->isCatalogFavorite(c.id));
    // Counts the whole table, so the marks of playlist 11, of the adult film and of the deleted
    // film must be gone as well.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM catalog_recent"), 0);
}

TEST_F(CatalogMarks, AdultItemsAreRefusedButAlwaysRemovable) {
    CatalogItem flagged = film(1, "f", "Action", true);
    // This film has no adult flag; its category name alone makes it refused.
    CatalogItem inAdultCategory = film(1, "g", "Erotik Filme");
    EXPECT_EQ(store->toggleCatalogFavorite(flagged), FavResult::refusedAdult);
    EXPECT_EQ(store->toggleCatalogFavorite(inAdultCategory), FavResult::refusedAdult);
    EXPECT_FALSE(store->isCatalogFavorite(flagged.id));
    // Toggling refuses to add this mark, so it is written directly. The next toggle must look for
    // an existing mark before it applies the adult check, or the mark could never be taken off.
    store->pool().write([&](db::Connection& c) {
        c.run("INSERT INTO catalog_favorite VALUES (?, 'vod', 1)", inAdultCategory.id);
    });
    EXPECT_EQ(store->toggleCatalogFavorite(inAdultCategory), FavResult::removed);
    EXPECT_FALSE(store->isCatalogFavorite(inAdultCategory.id));
}

// A user's mark must wait for a long sync transaction on the writer, not fail or vanish.
TEST_F(CatalogMarks, MarkWrittenDuringALongWriteLandsAfterIt) {
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread sync([&] {
        store->pool().write([&](db::Connection& c) {
            c.exec("INSERT INTO sync_state VALUES (1, 'vod', 1, 1, 1)");
            holding = true;
            while (!release)
                std::this_thread::yield();
        });
    });
    // The second thread may start only once the writer is held; otherwise its bookmark could go in
    // first and nothing would have to wait.
    while (!holding)
        std::this_thread::yield();

    std::atomic<bool> written{false};
    std::thread user([&] {
        store->applyBookmark("1:vod:7", false, 120, 3600);
        written = true;
    });
    // A reader meanwhile sees neither write.
    EXPECT_FALSE(store->resume("1:vod:7"));
    EXPECT_FALSE(written);
    release = true;
    sync.join();
    user.join();
    // 120 of 3600 s is only 3.3 percent but is over 60 s, so the bookmark is kept, as 120000 ms.
    EXPECT_EQ(store->resume("1:vod:7")->positionMs, 120000);
    EXPECT_TRUE(store->syncState(1, "vod"));
}

TEST_F(CatalogMarks, AMarkThatCannotBeStoredIsTraced) {
    std::vector<std::string> lines;
    trace::setSink([&](std::string_view line) { lines.emplace_back(line); });
    // The trigger makes every insert into watched fail, and markWatched() is expected to return
    // normally and leave one trace line.
    store->pool().write([](db::Connection& c) {
        c.exec("CREATE TRIGGER refuse BEFORE INSERT ON watched BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    store->markWatched("ep");
    // The sink holds a reference to the local list, so it is removed before the first ASSERT,
    // which could end the test and leave it dangling.
    trace::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("watched mark not stored"), std::string::npos);
}

} // namespace
} // namespace ondrel::test
