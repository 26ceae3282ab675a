/*
 * Checks that the store carries out what Bookmark::decide says about a playback position and
 * duration: a table of pairs goes through applyBookmark, and the resume and watched rows are
 * compared with the decision taken again in the test. The other tests pin what the table doesn't:
 * seconds turned into whole milliseconds, values that aren't finite, removal of impossible points
 * on reading, and how film and series rows become catalogue items. Only the table test moves the
 * clock.
 */
#include "CatalogFixture.h"
#include "core/vod/Bookmark.h"

#include <limits>

namespace ondrel::test {
namespace {

using Bookmark::Decision;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Row {
    // In seconds, while the resume row holds milliseconds.
    double position;
    // No value means the length is unknown, a case kept apart from zero and negative lengths.
    std::optional<double> duration;
};

// The rule's table: every row reaches the store as the decision says, for films and episodes.
const Row kRows[] = {
    {500, std::nullopt}, {500, 0.0},   {500, -10.0},   {3420, 3600.0},        {3419.9, 3600.0},
    {179, 3600.0},       {59, 3600.0}, {30, 600.0},    {29, 600.0},           {38, 40.0},
    {2, 40.0},           {1, 40.0},    {kNaN, 3600.0}, {kInf, 3600.0},        {-kInf, 3600.0},
    {100, kNaN},         {100, kInf},  {100, -kInf},   {100.9999, 1000.0005},
};

class CatalogBookmarkRule : public CatalogFixture {};

TEST_F(CatalogBookmarkRule, TheStoreDoesWhatTheRuleDecides) {
    int n = 0;
    for (const Row& row : kRows) {
        for (const bool episode : {false, true}) {
            // A fresh key for each of the 38 runs (19 rows, film and episode), so no run sees a
            // point or watched mark left by another.
            const std::string key = "k" + std::to_string(n++);
            const std::string label = key + " at " + std::to_string(row.position) + " of " +
                                      (row.duration ? std::to_string(*row.duration) : "none") +
                                      (episode ? " (episode)" : " (film)");
            // An earlier point of 1 ms in 2 ms tells ignore from clear: ignore must leave it,
            // clear must remove it.
            store->saveResume(key, 1, 2);
            // Without this step a rewritten row would carry the same time as the kept one, and
            // updatedAt could not show whether the store wrote.
            clock.advance(1000);
            store->applyBookmark(key, episode, row.position, row.duration);
            const std::optional<ResumeRow> resume = store->resume(key);
            const int64_t watched = scalar("SELECT COUNT(*) FROM watched WHERE contentKey = '" + key + "'");
            // The expected outcome comes from the rule itself, so this loop proves that store and
            // rule agree, not where the rule's limits lie.
            switch (Bookmark::decide(row.position, row.duration)) {
            case Decision::ignore: {
                const ResumeRow kept{
                    .contentKey = key, .positionMs = 1, .durationMs = 2, .updatedAt = clock.wallMs() - 1000};
                EXPECT_EQ(resume, kept) << label;
                EXPECT_EQ(watched, 0) << label;
                break;
            }
            case Decision::finished:
                EXPECT_FALSE(resume) << label;
                // A finished film only loses its resume point; a watched row is written for
                // episodes alone.
                EXPECT_EQ(watched, episode ? 1 : 0) << label;
                break;
            case Decision::save:
                ASSERT_TRUE(resume) << label;
                EXPECT_EQ(resume->positionMs, static_cast<int64_t>(row.position * 1000)) << label;
                EXPECT_EQ(resume->updatedAt, clock.wallMs()) << label;
                EXPECT_EQ(watched, 0) << label;
                break;
            case Decision::clear:
                EXPECT_FALSE(resume) << label;
                EXPECT_EQ(watched, 0) << label;
                break;
            }
        }
    }
}

TEST_F(CatalogBookmarkRule, SavedPointsAreWholeMilliseconds) {
    // Fractions are cut, not rounded: 100.9999 s is 100999.9 ms and is stored as 100999, and
    // 1000.0005 s becomes 1000000.
    store->applyBookmark("f", false, 100.9999, 1000.0005);
    EXPECT_EQ(store->resume("f")->positionMs, 100999);
    EXPECT_EQ(store->resume("f")->durationMs, 1000000);
    // Seconds beyond what milliseconds can hold are held at the largest value.
    store->applyBookmark("huge", false, 1e300, 1e301);
    // Converting a double beyond the range of int64_t is undefined in C++, so the limit has to be
    // applied before the cast.
    EXPECT_EQ(store->resume("huge")->positionMs, INT64_MAX);
    EXPECT_EQ(store->resume("huge")->durationMs, INT64_MAX);
}

TEST_F(CatalogBookmarkRule, PositionsOrDurationsThatAreNotFiniteLeaveThePointAlone) {
    store->saveResume("f", 5000, 60000);
    store->applyBookmark("f", false, kNaN, 3600);
    store->applyBookmark("f", false, 100, kInf);
    // An infinite position exceeds any share of 3600, so plain comparison would call this episode
    // finished; the watched count of 0 below rules that out.
    store->applyBookmark("f", true, kInf, 3600);
    EXPECT_EQ(store->resume("f")->positionMs, 5000);
    EXPECT_EQ(store->resume("f")->durationMs, 60000);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM watched"), 0);
}

// Rows written by an older program or a broken disk: a point outside its length resumes
// nowhere, so reading one drops it and removes it.
TEST_F(CatalogBookmarkRule, PointsOutsideTheirLengthAreDroppedWhenRead) {
    // saveResume stores what it is given without checking it, which is how the bad rows get in.
    // This position still fits int64_t but lies far past its length.
    store->saveResume("huge", 9'200'000'000'000'000'000, 600000);
    store->saveResume("below", -5000, 600000);
    store->saveResume("nolength", 5000, 0);
    store->saveResume("end", 600000, 600000);
    for (const char* key : {"huge", "below", "nolength"}) {
        EXPECT_FALSE(store->resume(key)) << key;
        // The count must follow the read, since it is resume() that deletes the row.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM resume WHERE contentKey = '" + std::string(key) + "'"), 0)
            << key;
    }
    // The end itself still counts as inside: 600000 of 600000 is kept.
    ASSERT_TRUE(store->resume("end"));
    EXPECT_EQ(store->resume("end")->positionMs, 600000);

    // seriesProgress reads many points at once and must apply the same rule: e1 at -1 is dropped
    // and deleted, which leaves e2 as the anchor.
    store->saveResume("e1", -1, 600000);
    store->saveResume("e2", 120000, 600000);
    SeriesDetail detail;
    detail.seasons.push_back(
        SeasonRef{.number = 1, .episodes = {EpisodeRef{.id = "e1"}, EpisodeRef{.id = "e2"}}});
    const SeriesProgress progress = store->seriesProgress(detail);
    EXPECT_FALSE(progress.positions.contains("e1"));
    EXPECT_TRUE(progress.positions.contains("e2"));
    EXPECT_EQ(progress.anchorId, "e2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM resume WHERE contentKey = 'e1'"), 0);
}

TEST_F(CatalogBookmarkRule, RowsReadIntoItems) {
    store->pool().write([](db::Connection& c) {
        // Category and poster are left unset to show that missing columns read back as absent, not
        // as empty text.
        Vod{.id = "1:vod:1",
            .playlistId = 1,
            .num = 1,
            .name = "F",
            .nameNorm = "f",
            .streamUrl = "http://s/1.mp4",
            .added = 7,
            .adult = true}
            .insert(c);
        Series{
            .id = "1:series:2", .playlistId = 1, .num = 1, .name = "S", .nameNorm = "s", .category = "Drama"}
            .insert(c);
    });
    const std::optional<CatalogItem> film = store->catalogItem(CatalogKind::vod, "1:vod:1");
    ASSERT_TRUE(film);
    EXPECT_EQ(film->streamUrl, "http://s/1.mp4");
    EXPECT_FALSE(film->category);
    EXPECT_FALSE(film->poster);
    EXPECT_TRUE(film->adult);
    EXPECT_TRUE(film->isAdult());
    EXPECT_EQ(film->added, 7);
    const std::optional<CatalogItem> series = store->catalogItem(CatalogKind::series, "1:series:2");
    ASSERT_TRUE(series);
    EXPECT_EQ(series->kind, CatalogKind::series);
    EXPECT_FALSE(series->streamUrl);
    EXPECT_EQ(series->category, "Drama");
    EXPECT_FALSE(series->isAdult());
}

} // namespace
} // namespace ondrel::test
