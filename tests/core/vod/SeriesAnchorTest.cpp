#include "core/vod/SeriesAnchor.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

EpisodeRef episode(const std::string& id, int64_t season, int64_t number) {
    return EpisodeRef{.id = id, .season = season, .episode = number, .title = id, .streamUrl = "u/" + id};
}

// Season 1: a, b; season 2: c, d, e.
SeriesDetail twoSeasons() {
    return SeriesDetail{
        .seriesId = "1:series:5",
        .seasons = {{.number = 1, .name = "S1", .episodes = {episode("a", 1, 1), episode("b", 1, 2)}},
                    {.number = 2,
                     .name = "S2",
                     .episodes = {episode("c", 2, 1), episode("d", 2, 2), episode("e", 2, 3)}}}};
}

std::optional<std::string> idOf(const std::optional<EpisodeRef>& e) {
    return e ? std::optional<std::string>(e->id) : std::nullopt;
}

TEST(SeriesAnchorTest, ContinuesWithTheAnchoredEpisodeOrTheNextOne) {
    const SeriesDetail detail = twoSeasons();
    EXPECT_EQ(idOf(SeriesAnchor::anchor(detail, {})), "a");
    EXPECT_EQ(idOf(SeriesAnchor::anchor(detail, {.anchorId = "d"})), "d");
    EXPECT_EQ(idOf(SeriesAnchor::anchor(detail, {.anchorId = "d", .anchorFinished = true})), "e");
    // Finished at the end of season 1: season 2 begins.
    EXPECT_EQ(idOf(SeriesAnchor::anchor(detail, {.anchorId = "b", .anchorFinished = true})), "c");
    // Finished at the very last episode: that episode again.
    EXPECT_EQ(idOf(SeriesAnchor::anchor(detail, {.anchorId = "e", .anchorFinished = true})), "e");
    // The provider renumbered the series: the anchor is gone.
    EXPECT_EQ(idOf(SeriesAnchor::anchor(detail, {.anchorId = "gone", .anchorFinished = true})), "a");
    EXPECT_EQ(idOf(SeriesAnchor::anchor(SeriesDetail{.seriesId = "1:series:6"}, {.anchorId = "a"})),
              std::nullopt);
    const SeriesDetail emptySeasons{.seriesId = "x", .seasons = {{.number = 1, .name = "S1"}}};
    EXPECT_EQ(idOf(SeriesAnchor::anchor(emptySeasons, {})), std::nullopt);
}

TEST(SeriesAnchorTest, AnchorTakesTheFirstEpisodeOfARepeatedId) {
    SeriesDetail detail = twoSeasons();
    detail.seasons[1].episodes[2].id = "b"; // "b" twice; the first one anchors
    EXPECT_EQ(SeriesAnchor::anchor(detail, {.anchorId = "b", .anchorFinished = true})->season, 2);
    EXPECT_EQ(SeriesAnchor::anchor(detail, {.anchorId = "b", .anchorFinished = true})->episode, 1);
}

ResumeRow at(const std::string& key, int64_t updatedAt) {
    return ResumeRow{.contentKey = key, .positionMs = 1000, .durationMs = 2000, .updatedAt = updatedAt};
}

TEST(SeriesAnchorTest, CandidateOfASeason) {
    const SeasonRef season = twoSeasons().seasons[1]; // c, d, e
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {})), "c");
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {.positions = {{"e", at("e", 5)}, {"d", at("d", 9)}}})),
              "d");
    // Equal times: the earlier episode of the season.
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {.positions = {{"e", at("e", 7)}, {"d", at("d", 7)}}})),
              "d");
    // Resume points of other seasons do not count.
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {.positions = {{"a", at("a", 9)}}, .watched = {"c"}})),
              "d");
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {.watched = {"c", "d"}})), "e");
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {.watched = {"c", "d", "e"}})), "c");
    // A resume point wins over the watched marks.
    EXPECT_EQ(idOf(SeriesAnchor::candidate(season, {.positions = {{"e", at("e", 1)}}, .watched = {"c"}})),
              "e");
    EXPECT_EQ(idOf(SeriesAnchor::candidate(SeasonRef{.number = 3, .name = "S3"}, {})), std::nullopt);
}

} // namespace
} // namespace ondrel
