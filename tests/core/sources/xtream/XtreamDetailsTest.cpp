/*
 * Checks how film and series details are read from JSON, first through the static parse functions
 * on literal or fixture input, then through vodInfo() and seriesInfo() against a local server. The
 * parsers settle fallbacks between fields, number and sort seasons and episodes, and build stream
 * addresses from the account. The request methods add the fetch and turn its failures into an
 * empty optional, where get() would throw.
 */
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace ondrel;
using Json = nlohmann::json;

namespace {

std::string fixture(const std::string& name) {
    return test::readFile(std::string(ONDREL_FIXTURES) + "/xtream/" + name);
}

// The trailing slash must not be doubled in stream addresses, and the space in the user name has
// to come out as %20, since it stands in a path there and not in a query.
const XtreamServer kServer{"http://srv/", "us er", "pw"};

// Wraps the fragment as the "info" member of an answer. If the parser gives nothing, the failure
// is recorded and an empty record returned, so the table loop can go on to its other rows.
XtreamVodInfo vod(const std::string& infoJson) {
    auto v = XtreamClient::parseVodInfo(Json::parse(R"({"info":)" + infoJson + "}"));
    EXPECT_TRUE(v.has_value()) << infoJson;
    return v.value_or(XtreamVodInfo{});
}

} // namespace

TEST(XtreamDetails, FilmFieldReadings) {
    struct Case {
        std::string info;
        // A pointer to member lets one table check different fields of the record.
        std::optional<std::string> XtreamVodInfo::*field;
        std::optional<std::string> expected;
    };
    // A zero rating means unrated, but " 0" is kept as text. Durations are built only when no text
    // is given: 6125 s is 1 h, 42 min and 5 s, so 01:42:05, and 90061 s gives 25:01:01 because
    // hours do not roll over into days. The backdrop is the first entry of the array, then
    // movie_image, then cover_big. The year is the first four characters of the date, or fewer if
    // it is shorter. The text "null" counts as missing.
    const Case cases[] = {
        {R"({"rating":"0.0"})", &XtreamVodInfo::rating, std::nullopt},
        {R"({"rating":0})", &XtreamVodInfo::rating, std::nullopt},
        {R"({"rating":7.3})", &XtreamVodInfo::rating, "7.3"},
        {R"({"rating":" 0"})", &XtreamVodInfo::rating, " 0"},
        {R"({"duration":"","duration_secs":6125})", &XtreamVodInfo::duration, "01:42:05"},
        {R"({"duration_secs":"90061"})", &XtreamVodInfo::duration, "25:01:01"},
        {R"({"duration_secs":0})", &XtreamVodInfo::duration, std::nullopt},
        {R"({"duration_secs":"abc"})", &XtreamVodInfo::duration, std::nullopt},
        {R"({})", &XtreamVodInfo::duration, std::nullopt},
        {R"({"duration":"1h 42m","duration_secs":6125})", &XtreamVodInfo::duration, "1h 42m"},
        {R"({"backdrop_path":[],"movie_image":"m"})", &XtreamVodInfo::backdrop, "m"},
        {R"({"backdrop_path":["a","b"],"movie_image":"m"})", &XtreamVodInfo::backdrop, "a"},
        {R"({"backdrop_path":[null],"movie_image":" ","cover_big":"c"})", &XtreamVodInfo::backdrop, "c"},
        {R"({"backdrop_path":"a"})", &XtreamVodInfo::backdrop, std::nullopt},
        {R"({"releasedate":"2019-03-14"})", &XtreamVodInfo::year, "2019"},
        {R"({"releasedate":"99"})", &XtreamVodInfo::year, "99"},
        {R"({"plot":"null","description":"d"})", &XtreamVodInfo::plot, "d"},
        {R"({"cast":"","actors":"A"})", &XtreamVodInfo::cast, "A"},
        {R"({"genre":5})", &XtreamVodInfo::genre, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vod(c.info).*c.field, c.expected) << c.info;
}

// Without an info object there is no film. An empty object is still a film, one whose fields are
// all unset.
TEST(XtreamDetails, FilmAnswerShapes) {
    EXPECT_EQ(XtreamClient::parseVodInfo(Json::parse(R"({"info":[]})")), std::nullopt);
    EXPECT_EQ(XtreamClient::parseVodInfo(Json::parse(R"({})")), std::nullopt);
    EXPECT_EQ(XtreamClient::parseVodInfo(Json::parse(R"([{"info":{}}])")), std::nullopt);
    EXPECT_EQ(XtreamClient::parseVodInfo(Json::parse(R"({"info":{}})")), XtreamVodInfo{});
}

TEST(XtreamDetails, SeriesFromFixture) {
    const auto info = XtreamClient::parseSeriesInfo(kServer, Json::parse(fixture("series_info.json")));
    EXPECT_EQ(info.backdrop, "http://img/c.jpg");
    EXPECT_EQ(info.plot, "Plot");
    EXPECT_EQ(info.year, "2015");
    EXPECT_EQ(info.rating, std::nullopt);
    EXPECT_EQ(info.cast, "X");
    EXPECT_EQ(info.director, "Y");

    std::vector<std::pair<int64_t, std::string>> seasons;
    for (const auto& s : info.seasons)
        seasons.emplace_back(s.number, s.name);
    // "01" sorts before "1"; both are season 1 and take its name from "seasons".
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {0, "Specials"}, {1, "Season One"}, {1, "Season One"}, {2, "Staffel 2"}, {10, "Staffel 10"}};
    EXPECT_EQ(seasons, expected);
    EXPECT_EQ(info.seasons[1].episodes.at(0).id, "11");

    const auto& one = info.seasons[2].episodes;
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[0].id, "101");
    EXPECT_EQ(one[1].id, "102");
    EXPECT_EQ(one[2].id, "103");
    EXPECT_EQ(one[1].releaseDate, "2015-02-01");
    // The address is made of server, kind, encoded user name, password, and the episode id with
    // its file extension.
    EXPECT_EQ(one[0].streamUrl, "http://srv/series/us%20er/pw/101.mp4");
    EXPECT_EQ(one[2].streamUrl, "http://srv/series/us%20er/pw/103.mp4");

    // Season 2: empty id, JSON null id and a missing id are left out.
    const auto& two = info.seasons[3].episodes;
    ASSERT_EQ(two.size(), 2u);
    // Episodes follow their number and not their id, so 203 comes before 201.
    EXPECT_EQ(two[0].id, "203");
    EXPECT_EQ(two[0].episode, 1);
    EXPECT_EQ(two[0].title, "Folge 1");
    EXPECT_EQ(two[1].id, "201");
    EXPECT_EQ(two[1].episode, 2);
    EXPECT_EQ(two[1].title, "Folge 2");

    const auto& ten = info.seasons[4].episodes;
    ASSERT_EQ(ten.size(), 1u);
    EXPECT_EQ(ten[0].season, 10);
    EXPECT_EQ(ten[0].streamUrl, "http://srv/series/us%20er/pw/1001.mkv");
    EXPECT_EQ(ten[0].releaseDate, std::nullopt); // "null" wins over air_date
    EXPECT_EQ(ten[0].plot, "p");
    EXPECT_EQ(ten[0].poster, "http://img/e.jpg");
    EXPECT_EQ(ten[0].durationSecs, 1500);
}

// An unusable info leaves the details empty but keeps the episodes. Episodes given as an array
// yield no seasons, and neither does a season with an empty list. A negative season number is kept
// once it has an episode, and a numeric id becomes text.
TEST(XtreamDetails, SeriesOddShapes) {
    const auto noInfo =
        XtreamClient::parseSeriesInfo(kServer, Json::parse(R"({"info":[],"episodes":{"1":[{"id":"5"}]}})"));
    EXPECT_EQ(noInfo.plot, std::nullopt);
    ASSERT_EQ(noInfo.seasons.size(), 1u);
    EXPECT_EQ(noInfo.seasons[0].episodes[0].title, "Folge 1");

    EXPECT_TRUE(XtreamClient::parseSeriesInfo(kServer, Json::parse(R"({"episodes":[[{"id":"5"}]]})"))
                    .seasons.empty());
    EXPECT_TRUE(
        XtreamClient::parseSeriesInfo(kServer, Json::parse(R"({"episodes":{"-1":[]}})")).seasons.empty());
    const auto negative =
        XtreamClient::parseSeriesInfo(kServer, Json::parse(R"({"episodes":{"-1":[{"id":7}]}})"));
    ASSERT_EQ(negative.seasons.size(), 1u);
    EXPECT_EQ(negative.seasons[0].number, -1);
    EXPECT_EQ(negative.seasons[0].episodes[0].id, "7");
}

TEST(XtreamDetails, SeasonAndEpisodeNamesLoseTheirControlCharacters) {
    const auto info = XtreamClient::parseSeriesInfo(
        kServer, Json::parse(R"({"seasons": [{"season_number": 1, "name": "\u001b[2JStaffel\u0007 eins"},
                                             {"season_number": 2, "name": "\u001b\u202e"}],
                                "episodes": {"1": [{"id": "5", "title": "A\u0000B\u202eC\u0085D"}],
                                             "2": [{"id": "6", "title": "\u0007\u009b", "episode_num": 4}]}})"));
    ASSERT_EQ(info.seasons.size(), 2u);
    EXPECT_EQ(info.seasons[0].name, "[2JStaffel eins");
    EXPECT_EQ(info.seasons[0].episodes[0].title, "ABC D");
    // Nothing but controls is no name: the numbered one stands in.
    EXPECT_EQ(info.seasons[1].name, "Staffel 2");
    EXPECT_EQ(info.seasons[1].episodes[0].title, "Folge 4");
}

TEST(XtreamDetails, RequestsAgainstServer) {
    test::HttpTestServer server;
    XtreamClient client;
    // Without a callback, the answers in this test cannot move the shared server clock.
    client.onServerTime = nullptr;
    const XtreamServer account{server.url("/"), "u", "p"};

    server.serve("/player_api.php", test::TestResponse::text(fixture("vod_info.json")));
    auto v = client.vodInfo(account, "7");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->backdrop, "http://img/m.jpg");
    EXPECT_EQ(v->plot, "A film.");
    EXPECT_EQ(v->duration, "01:42:05");
    EXPECT_EQ(v->rating, std::nullopt);
    EXPECT_EQ(server.lastRequest("/player_api.php")->queryParam("vod_id"), "7");

    server.serve("/player_api.php", test::TestResponse::text(fixture("series_info.json")));
    auto s = client.seriesInfo(account, "9");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->seasons.size(), 5u);
    EXPECT_EQ(server.lastRequest("/player_api.php")->queryParam("action"), "get_series_info");
    EXPECT_EQ(server.lastRequest("/player_api.php")->queryParam("series_id"), "9");

    // Failures of every kind answer nothing.
    const test::TestResponse failures[] = {
        test::TestResponse::text("", 200),
        test::TestResponse::text("<html><body>Error</body></html>", 200),
        test::TestResponse::text("[1,2]", 200),
        test::TestResponse::text(fixture("series_info.json"), 503),
    };
    for (const auto& f : failures) {
        server.serve("/player_api.php", f);
        EXPECT_EQ(client.vodInfo(account, "7"), std::nullopt) << f.body;
        EXPECT_EQ(client.seriesInfo(account, "7"), std::nullopt) << f.body;
    }
    // A series answer of any other object shape is a record without details.
    server.serve("/player_api.php", test::TestResponse::text(R"({"episodes":"none"})"));
    EXPECT_EQ(client.seriesInfo(account, "7"), XtreamSeriesInfoRaw{});
    // The address check that makes get() throw ends here as an empty result too.
    EXPECT_EQ(client.vodInfo({"ftp://srv", "u", "p"}, "7"), std::nullopt);
}
