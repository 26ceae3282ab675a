/*
 * Checks the plain records of the catalogue: the texts behind the two kinds, equality and hashes
 * of items, episodes and seasons, and the filter and count for the row of all titles. The record
 * tests start from one filled value, change a single field and expect the result to count as
 * different. The row tests use a small type of their own, since the filter asks only for a
 * function that yields the category.
 */
#include "core/vod/CatalogItem.h"
#include "core/vod/CatalogKind.h"
#include "core/vod/SeriesDetail.h"
#include "core/vod/VisibleScope.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace ondrel {
namespace {

TEST(CatalogKindTest, ReadsOnlyItsOwnRawTexts) {
    EXPECT_EQ(catalogKindFromRaw("vod"), CatalogKind::vod);
    EXPECT_EQ(catalogKindFromRaw("series"), CatalogKind::series);
    // The match is exact: other case or a trailing blank is refused, not corrected.
    for (const char* other : {"Vod", "movie", "", "series ", "SERIES"})
        EXPECT_FALSE(catalogKindFromRaw(other)) << '"' << other << '"';
    EXPECT_STREQ(rawValue(CatalogKind::vod), "vod");
    EXPECT_STREQ(rawValue(CatalogKind::series), "series");
    EXPECT_STREQ(table(CatalogKind::vod), "vod");
    EXPECT_STREQ(table(CatalogKind::series), "series");
    EXPECT_STREQ(infoTable(CatalogKind::vod), "vod_info");
    EXPECT_STREQ(infoTable(CatalogKind::series), "series_info");
}

// Baseline item in which only the category varies. The arguments go by position, and the test
// below ties them to the named fields.
CatalogItem film(std::optional<std::string> category) {
    return CatalogItem::plain("1:vod:7", CatalogKind::vod, 1, "Der Film", std::move(category),
                              "http://p/7.jpg", "7.5", "2019", "Plot", "Drama", "http://h/movie/u/p/7.mp4",
                              1700000000);
}

TEST(CatalogItemTest, PlainInitializerSetsEveryFieldButTheAdultFlag) {
    const CatalogItem item = film("Action");
    // Compares whole items, so two neighbouring text arguments stored in each other's fields would
    // show up here.
    EXPECT_EQ(item, (CatalogItem{.id = "1:vod:7",
                                 .kind = CatalogKind::vod,
                                 .playlistId = 1,
                                 .name = "Der Film",
                                 .category = "Action",
                                 .poster = "http://p/7.jpg",
                                 .rating = "7.5",
                                 .year = "2019",
                                 .plot = "Plot",
                                 .genre = "Drama",
                                 .streamUrl = "http://h/movie/u/p/7.mp4",
                                 .added = 1700000000,
                                 .adult = false}));
}

TEST(CatalogItemTest, AdultByFlagOrByAnAdultCategory) {
    CatalogItem flagged = film("Action");
    flagged.adult = true;
    EXPECT_TRUE(flagged.isAdult());
    // The flag is false here and the category alone decides; isAdult works this out on each call.
    EXPECT_TRUE(film("XXX | Filme").isAdult());
    EXPECT_FALSE(film("Action").isAdult());
    EXPECT_FALSE(film(std::nullopt).isAdult());
    // The flag has to count without a category to look at.
    CatalogItem noCategory = film(std::nullopt);
    noCategory.adult = true;
    EXPECT_TRUE(noCategory.isAdult());
    // Never stored: the item keeps only what its row said.
    EXPECT_FALSE(film("XXX | Filme").adult);
}

TEST(CatalogItemTest, EqualityAndHashCoverEveryField) {
    const CatalogItem a = film("Action");
    CatalogItem b = a;
    EXPECT_EQ(a, b);
    // Equal items must hash alike, or the set below could not find them.
    EXPECT_EQ(std::hash<CatalogItem>{}(a), std::hash<CatalogItem>{}(b));
    b.poster = "http://p/other.jpg";
    EXPECT_NE(a, b);
    // Different hashes are not guaranteed for unequal values in general; for this pair the test
    // demands them to show that the poster enters the hash.
    EXPECT_NE(std::hash<CatalogItem>{}(a), std::hash<CatalogItem>{}(b));
    // The ids are equal, so the inequality above cannot come from the id.
    EXPECT_EQ(a.id, b.id);

    CatalogItem absent = a;
    absent.plot.reset();
    CatalogItem empty = a;
    empty.plot = "";
    // A missing plot and an empty one are different values, and the hash has to tell them apart
    // too.
    EXPECT_NE(absent, empty);
    EXPECT_NE(std::hash<CatalogItem>{}(absent), std::hash<CatalogItem>{}(empty));

    CatalogItem adult = a;
    adult.adult = true;
    CatalogItem series = a;
    series.kind = CatalogKind::series;
    const std::unordered_set<CatalogItem> set{a, b, absent, empty, adult, series};
    // Six items with one id all stay, because the set compares whole values.
    EXPECT_EQ(set.size(), 6u);
}

TEST(EpisodeRefTest, DurationInWholeMinutes) {
    // Whole minutes, cut and not rounded: 3599 s gives 59. Zero and negative lengths mean unknown
    // and give none, whereas 59 s is a known length of 0 minutes.
    const std::pair<int64_t, std::optional<int64_t>> cases[] = {
        {0, std::nullopt}, {-5, std::nullopt}, {59, 0}, {60, 1}, {3599, 59}, {3600, 60}};
    for (const auto& [seconds, minutes] : cases)
        EXPECT_EQ((EpisodeRef{.durationSecs = seconds}).durationMinutes(), minutes) << seconds;
}

TEST(EpisodeRefTest, EpisodesAndSeasonsHashOverEveryField) {
    const EpisodeRef a{
        .id = "9", .season = 1, .episode = 2, .title = "T", .durationSecs = 60, .streamUrl = "u"};
    EpisodeRef b = a;
    EXPECT_EQ(std::hash<EpisodeRef>{}(a), std::hash<EpisodeRef>{}(b));
    b.releaseDate = "2020-01-01";
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<EpisodeRef>{}(a), std::hash<EpisodeRef>{}(b));

    const SeasonRef one{.number = 1, .name = "S1", .episodes = {a, b}};
    const SeasonRef swapped{.number = 1, .name = "S1", .episodes = {b, a}};
    // The order of the episodes is part of the season, for equality and hash alike.
    EXPECT_NE(one, swapped);
    EXPECT_NE(std::hash<SeasonRef>{}(one), std::hash<SeasonRef>{}(swapped));
    // The copy owns separate strings and a separate vector, so equal hashes show that contents are
    // hashed and not addresses.
    EXPECT_EQ(std::hash<SeasonRef>{}(one), std::hash<SeasonRef>{}(SeasonRef(one)));
}

// The smallest item the filter can work on. The comparison operator is there for the check that
// compares whole lists.
struct Titled {
    std::string name;
    std::optional<std::string> category;
    friend bool operator==(const Titled&, const Titled&) = default;
};

std::vector<std::string> names(const std::vector<Titled>& items) {
    std::vector<std::string> out;
    for (const Titled& t : items)
        out.push_back(t.name);
    return out;
}

TEST(VisibleScopeTest, AllTitlesRowLeavesOutHiddenCategories) {
    const std::vector<Titled> items{{"a", "Drama"}, {"b", std::nullopt}, {"c", "Action"}, {"d", "Drama"}};
    const auto categoryOf = [](const Titled& t) { return t.category; };
    EXPECT_EQ(VisibleScope::alleVisible(items, {}, categoryOf), items);
    EXPECT_EQ(names(VisibleScope::alleVisible(items, {"Drama"}, categoryOf)),
              (std::vector<std::string>{"b", "c"}));
    // A missing category counts as the empty name: "b" stays while only Drama is hidden and goes
    // once "" is hidden too.
    EXPECT_EQ(names(VisibleScope::alleVisible(items, {"Drama", ""}, categoryOf)),
              (std::vector<std::string>{"c"}));
}

TEST(VisibleScopeTest, AllTitlesCount) {
    // With the flag false the total stands, though the parts add up to only 70.
    EXPECT_EQ(VisibleScope::alleCount(120, {40, 30}, false), 120);
    // With the flag true the smaller of total and sum counts: 60 against 40 + 30 = 70 gives 60,
    // and 60 against 10 + 5 gives 15. No parts give 0.
    EXPECT_EQ(VisibleScope::alleCount(60, {40, 30}, true), 60);
    EXPECT_EQ(VisibleScope::alleCount(60, {10, 5}, true), 15);
    EXPECT_EQ(VisibleScope::alleCount(60, {}, true), 0);
}

} // namespace
} // namespace ondrel
