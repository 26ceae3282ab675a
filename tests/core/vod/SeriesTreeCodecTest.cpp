/*
 * Checks that a list of seasons survives being written to JSON text and read back, and that
 * damaged text gives an absent result instead of a partial list. encode and decode are tested
 * against each other and against fixed strings, so the short key names are pinned too. The last
 * test covers the order in which SeriesDetail lists its episodes.
 */
#include "core/vod/SeriesTreeCodec.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Leaves plot, poster and release date unset, so tests can see how absent values are written.
EpisodeRef episode(const std::string& id, int64_t season, int64_t number) {
    return EpisodeRef{.id = id,
                      .season = season,
                      .episode = number,
                      .title = "T" + id,
                      .durationSecs = 1500,
                      .streamUrl = "http://h/series/u/p/" + id + ".mkv"};
}

// The data is irregular on purpose: season 2 comes before season 1, the id "9" appears twice, and
// one episode says season 7 although it sits in season 2. The codec must not sort, merge or
// correct any of it.
TEST(SeriesTreeCodec, RoundTripKeepsOrderDuplicatesAndOddNumbers) {
    EpisodeRef full = episode("9", 2, 1);
    full.plot = "Plot \"quoted\" / ü";
    full.poster = "http://h/p.jpg";
    full.releaseDate = "2020-01-01";
    full.durationSecs = INT64_MAX;
    std::vector<SeasonRef> seasons = {
        {.number = 2, .name = "Season 2", .episodes = {full, episode("9", 7, 3), episode("1", 2, 2)}},
        {.number = 1, .name = "", .episodes = {}},
    };
    std::optional<std::string> text = SeriesTreeCodec::encode(seasons);
    ASSERT_TRUE(text);
    // The quotes in the plot are escaped and the text stays on one line.
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(SeriesTreeCodec::decode(text), seasons);
}

TEST(SeriesTreeCodec, EmptyListAndAbsentOptionals) {
    EXPECT_EQ(SeriesTreeCodec::encode({}), "[]");
    EXPECT_EQ(SeriesTreeCodec::decode(std::string("[]")), std::vector<SeasonRef>{});
    std::string text =
        *SeriesTreeCodec::encode({{.number = 1, .name = "S1", .episodes = {episode("1", 1, 1)}}});
    // Absent values are left out completely, not written as null.
    EXPECT_EQ(text.find("\"p\""), std::string::npos);
    EXPECT_EQ(text.find("\"img\""), std::string::npos);
    EXPECT_EQ(text.find("\"rd\""), std::string::npos);
    // When reading, null means the same as a missing key, and the unknown key "x" is ignored.
    std::optional<std::vector<SeasonRef>> withNull = SeriesTreeCodec::decode(std::string(
        R"([{"n":1,"name":"S1","eps":[{"id":"1","s":1,"e":1,"t":"T","p":null,"dur":5,"url":"u","x":3}]}])"));
    ASSERT_TRUE(withNull);
    EXPECT_FALSE((*withNull)[0].episodes[0].plot);
}

// One bad field spoils the whole document: in the third-last case the first season is fine, but
// the second has no name and nothing is returned.
TEST(SeriesTreeCodec, BadDocumentsDecodeToAbsent) {
    const char* bad[] = {
        "",
        "null",
        "{}",
        "not json",
        R"([{"n":1,"name":"S1","eps":[{"id":"1","s":1,"e":1,"t":"T","url":"u"}]}])",           // no "dur"
        R"([{"n":1,"name":"S1","eps":[{"id":"1","s":"1","e":1,"t":"T","dur":1,"url":"u"}]}])", // "s" is text
        R"([{"n":1,"name":"S1","eps":[]},{"n":2,"eps":[]}])",                                  // no "name"
        R"([{"n":1,"name":"S1","eps":{}}])",
        R"([{"n":1.5,"name":"S1","eps":[]}])",
    };
    for (const char* text : bad)
        EXPECT_FALSE(SeriesTreeCodec::decode(std::string(text))) << text;
    EXPECT_FALSE(SeriesTreeCodec::decode(std::nullopt));
}

// "eps" has to be written even when empty, since a reader that finds it missing could not tell an
// empty season from damage.
TEST(SeriesTreeCodec, ASeasonWithoutEpisodesKeepsAnEmptyList) {
    const std::vector<SeasonRef> seasons{{.number = 3, .name = "S3", .episodes = {}}};
    const std::optional<std::string> text = SeriesTreeCodec::encode(seasons);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("eps":[])"), std::string::npos) << *text;
    EXPECT_EQ(SeriesTreeCodec::decode(text), seasons);
}

// Numbers must fit int64_t exactly; a larger one must not wrap round or be rounded through a
// double.
TEST(SeriesTreeCodec, IntegersBeyondTheSignedRangeMakeTheDocumentAbsent) {
    const auto withDuration = [](const std::string& number) {
        return std::string(R"([{"n":1,"name":"S1","eps":[{"id":"1","s":1,"e":1,"t":"T","dur":)") + number +
               R"(,"url":"u"}]}])";
    };
    std::optional<std::vector<SeasonRef>> largest =
        SeriesTreeCodec::decode(withDuration("9223372036854775807"));
    ASSERT_TRUE(largest);
    EXPECT_EQ((*largest)[0].episodes[0].durationSecs, INT64_MAX);
    std::optional<std::vector<SeasonRef>> smallest =
        SeriesTreeCodec::decode(withDuration("-9223372036854775808"));
    ASSERT_TRUE(smallest);
    EXPECT_EQ((*smallest)[0].episodes[0].durationSecs, INT64_MIN);
    // The first two values still fit an unsigned 64-bit integer, the third does not, and the
    // fourth is one below the smallest signed value. "1e3" is a whole number written in
    // floating-point form, which is refused as well.
    for (const char* number : {"9223372036854775808", "18446744073709551615", "18446744073709551616",
                               "-9223372036854775809", "1e3"})
        EXPECT_FALSE(SeriesTreeCodec::decode(withDuration(number))) << number;
    EXPECT_FALSE(SeriesTreeCodec::decode(std::string(R"([{"n":9223372036854775808,"name":"S","eps":[]}])")));
}

// The bytes 0xff and 0xfe never occur in UTF-8, so encode gives an absent result instead of
// writing broken JSON.
TEST(SeriesTreeCodec, TextThatIsNotUtf8CannotBeWritten) {
    EXPECT_FALSE(SeriesTreeCodec::encode({{.number = 1, .name = "\xff\xfe", .episodes = {}}}));
}

// The order is that of the list, not of the season numbers, so season 2 comes first here.
TEST(SeriesDetail, AllEpisodesRunSeasonAfterSeason) {
    SeriesDetail detail{
        .seriesId = "1:series:1",
        .seasons = {{.number = 2, .name = "", .episodes = {episode("a", 2, 1), episode("b", 2, 2)}},
                    {.number = 1, .name = "", .episodes = {episode("c", 1, 1)}}}};
    std::vector<std::string> ids;
    for (const EpisodeRef& e : detail.allEpisodes())
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
} // namespace ondrel
