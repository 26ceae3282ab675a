/*
 * Checks how Xtream answers become rows of channels, films and series, and how a section is
 * downloaded. In the first fixture catalog() writes a body to a file and hands it, with the
 * category text, to a raw catalog that the parse functions read. The second fixture runs
 * rawCatalog against a fake panel. A raw catalog owns its file, so it has to outlive the parsing,
 * and the file is gone once the catalog is closed or destroyed.
 */
#include "core/sources/xtream/XtreamCatalog.h"

#include "core/base/Paths.h"
#include "core/json/JsonStream.h"
#include "core/sources/http/XtreamError.h"
#include "tests/core/sources/SourceSyncTestPanel.h"

#include <limits>
#include <regex>

using namespace ondrel;
using namespace ondrel::test;
namespace fs = std::filesystem;

namespace {

// The category order of a row whose category is missing or unknown; as the largest value it comes
// after any real position.
constexpr int64_t kMaxOrder = std::numeric_limits<int64_t>::max();

class XtreamCatalogTest : public ::testing::Test {
protected:
    // A catalog over a body file of the test folder (the catalog removes it when it ends).
    XtreamRawCatalog catalog(const std::string& streams, const std::string& categories = "[]") {
        // A number of its own for each call lets several catalogs live side by side without one
        // removing the file of another.
        const fs::path file = dir / ("xt_body_" + std::to_string(next++) + ".json");
        writeFile(file, streams);
        return XtreamRawCatalog(XtreamRawBody{.file = file}, categories);
    }
    XtreamServer server() const { return {"http://h:8080/", "us", "pw"}; }

    TempDir dir;
    int next = 0;
};

int32_t fpOf(const fs::path& file) {
    const auto [length, crc] = XtreamCatalog::lengthAndCrc(file);
    return XtreamCatalog::fingerprint(length, crc);
}

} // namespace

TEST_F(XtreamCatalogTest, Fingerprint) {
    writeFile(dir / "empty", "");
    writeFile(dir / "digits", "123456789");
    writeFile(dir / "digits-again", "123456789");
    EXPECT_EQ(XtreamCatalog::lengthAndCrc(dir / "empty"), (std::pair<int64_t, uint32_t>{0, 0}));
    EXPECT_EQ(fpOf(dir / "empty"), 0);
    // The well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(XtreamCatalog::lengthAndCrc(dir / "digits").second, 0xCBF43926u);
    // Negative because the fingerprint is a signed 32-bit number. It is not the bare CRC, which as
    // a signed number would be -873'187'034; the length is passed in too.
    EXPECT_EQ(fpOf(dir / "digits"), -873'186'755);
    EXPECT_EQ(fpOf(dir / "digits-again"), fpOf(dir / "digits"));

    // Longer than one read piece.
    std::string big(200'000, 'x');
    writeFile(dir / "big", big);
    const auto [length, crc] = XtreamCatalog::lengthAndCrc(dir / "big");
    EXPECT_EQ(length, 200'000);
    // The file is read in pieces, and the result must equal one call over the whole text, begun at
    // 0.
    EXPECT_EQ(crc, XtreamCatalog::crc32(0, reinterpret_cast<const unsigned char*>(big.data()), big.size()));
    // A missing file fails and is not taken for an empty one, whose fingerprint is 0.
    EXPECT_THROW(XtreamCatalog::lengthAndCrc(dir / "missing"), fs::filesystem_error);
}

// Ids are kept as text, so the number 5 is found under "5". The order is the index in the array,
// and entries that are no objects count: 5 is listed at 0 and 3, 9 at 2 and 4. For a repeated id
// the last name and index win.
TEST_F(XtreamCatalogTest, CategoryIndex) {
    const XtreamCategoryIndex index = XtreamCatalog::categories(
        R"([{"category_id": 5, "category_name": "Five"}, 7, {"category_id": "9", "category_name": "Nine", "is_adult": "1"},
            {"category_id": 5, "category_name": "Five again"}, {"category_id": "9", "category_name": "Nine", "is_adult": 0}])");
    EXPECT_EQ(index.names.at("5"), "Five again");
    EXPECT_EQ(index.order.at("5"), 3);
    EXPECT_EQ(index.order.at("9"), 4);
    EXPECT_EQ(index.adult, std::set<std::string>{"9"}) << "an adult flag once set stays";

    const XtreamCategoryIndex first =
        XtreamCatalog::categories(R"([{"category_id": 5, "category_name": "A"}, 7, {"category_id": "9"}])");
    EXPECT_EQ(first.order.at("5"), 0);
    EXPECT_EQ(first.order.at("9"), 2);

    // An answer of the wrong shape gives an XtreamError with a fixed text, while broken JSON
    // leaves as the JSON library's exception. Callers have to expect both.
    try {
        XtreamCatalog::categories(R"({"category_id": 1})");
        FAIL();
    } catch (const XtreamError& e) {
        EXPECT_STREQ(e.what(), "Invalid categories");
    }
    EXPECT_THROW(XtreamCatalog::categories("[{"), nlohmann::json::exception);
}

TEST_F(XtreamCatalogTest, AdultFlag) {
    // Set are true, a number other than zero, and the texts 1 and true, whatever their case and
    // the blanks around them. The text yes, null, a missing field and an array are not.
    const std::pair<const char*, bool> cases[] = {
        {R"({"f": true})", true},   {R"({"f": 1})", true},
        {R"({"f": "1"})", true},    {R"({"f": " TrUe\t"})", true},
        {R"({"f": 2.5})", true},    {R"({"f": "yes"})", false},
        {R"({"f": 0})", false},     {R"({"f": "0"})", false},
        {R"({"f": null})", false},  {R"({})", false},
        {R"({"f": false})", false}, {R"({"f": [1]})", false},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(XtreamCatalog::isAdultFlag(nlohmann::json::parse(json), "f"), expected) << json;
}

// Bytes that are not valid UTF-8 are replaced one for one by U+FFFD; the letters around them and
// the next object survive. The literal of the category name is split after its hex escape, which
// would otherwise swallow the following a as another digit.
TEST_F(XtreamCatalogTest, NameInAnotherEncodingCostsOnlyItsLetters) {
    // "Télé 5" and "Français" sent as Latin-1 bytes inside an otherwise UTF-8 answer.
    const auto raw = catalog("[{\"stream_id\": 1, \"name\": \"T\xE9l\xE9 5\", \"category_id\": 2},"
                             " {\"stream_id\": 2, \"name\": \"Two\", \"category_id\": 2}]",
                             "[{\"category_id\": 2, \"category_name\": \"Fran\xE7"
                             "ais\"}]");
    const std::vector<Channel> rows = XtreamCatalog::parseLive(server(), 7, raw, ChannelAliases{});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "T\uFFFDl\uFFFD 5");
    EXPECT_EQ(rows[0].grp, "Fran\uFFFDais");
    EXPECT_EQ(rows[1].name, "Two");
}

TEST_F(XtreamCatalogTest, LiveRows) {
    const auto raw = catalog(
        R"([{"stream_id": 1, "name": "One", "num": 4, "category_id": 5, "epg_channel_id": "NULL", "stream_icon": " "},
            {"stream_id": "  ", "name": "no id"},
            {"stream_id": 101, "category_id": "77", "epg_channel_id": " spaced "},
            {"stream_id": 3, "name": "Adult", "num": 9, "category_id": "9", "epg_channel_id": ""},
            {"stream_id": 4, "name": "Flagged", "num": 10, "is_adult": "true", "stream_icon": "http://i/4.png"}])",
        R"([{"category_id": 5, "category_name": "News"}, {"category_id": 9, "category_name": "XXX", "is_adult": 1}])");
    // The second object has a blank id and gives no row, but it keeps its place: stream 101 has no
    // number and takes 3 from being third. By number the order is 3, 4, 9, 10, so 101 comes before
    // stream 1.
    const std::vector<Channel> rows = XtreamCatalog::parseLive(server(), 7, raw, ChannelAliases{});
    ASSERT_EQ(rows.size(), 4u);

    // Sorted by number and renumbered by the separator pass.
    const Channel& nameless = rows[0];
    EXPECT_EQ(nameless.id, "7:live:101");
    EXPECT_EQ(nameless.name, "Kanal 101");
    EXPECT_EQ(nameless.grp, std::nullopt);
    EXPECT_EQ(nameless.catOrder, kMaxOrder);
    EXPECT_EQ(nameless.epgChannelId, " spaced ");

    const Channel& one = rows[1];
    EXPECT_EQ(one.id, "7:live:1");
    EXPECT_EQ(one.grp, "News");
    EXPECT_EQ(one.catOrder, 0);
    EXPECT_EQ(one.epgChannelId, std::nullopt);
    EXPECT_EQ(one.logo, std::nullopt);
    EXPECT_EQ(one.streamUrl, "http://h:8080/live/us/pw/1.m3u8");
    EXPECT_EQ(one.archiveDays, 0);
    EXPECT_FALSE(one.adult);

    EXPECT_TRUE(rows[2].adult) << "a row of an adult category";
    EXPECT_EQ(rows[2].epgChannelId, std::nullopt);
    EXPECT_TRUE(rows[3].adult);
    EXPECT_EQ(rows[3].logo, "http://i/4.png");
    EXPECT_EQ(rows[3].contentHash, 0);
}

TEST_F(XtreamCatalogTest, NamelessThirdObjectIsNumberedThree) {
    const auto raw =
        catalog(R"([{"stream_id": 1, "num": 1}, {"stream_id": 2, "num": 2}, {"stream_id": 101}])");
    const std::vector<Channel> rows = XtreamCatalog::parseLive(server(), 3, raw, ChannelAliases{});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].name, "Kanal 101");
    EXPECT_EQ(rows[2].num, 3);
    EXPECT_EQ(rows[2].id, "3:live:101");
}

// Names and category names of all three sections are stored without control characters.
TEST_F(XtreamCatalogTest, NamesLoseTheirControlCharacters) {
    // The objects carry a stream id and a series id, so one body serves all three parsers. The
    // escapes stand in a raw string and are decoded by the JSON parser, not by the compiler.
    const std::string streams =
        R"([{"stream_id": 1, "series_id": 1, "name": "A\u0000B\u001b[2JC\u0007", "category_id": 5},
            {"stream_id": 2, "series_id": 2, "name": "\u202eevil\u202c HD"},
            {"stream_id": 3, "series_id": 3, "name": "\u001b\u009b"},
            {"stream_id": 4, "series_id": 4, "name": "Sport\tHD"}])";
    const std::string categories = R"([{"category_id": 5, "category_name": "\u001b[31mNews\u0085Now"}])";
    // Tab and U+0085 turn into a space; the other controls and the direction marks go without a
    // trace. The visible rest of an escape sequence stays, as in [2J.
    const std::vector<std::string> names = {"AB[2JC", "evil HD", "", "Sport HD"};
    const std::string group = "[31mNews Now";

    // The catalog is a temporary that lives until the end of the statement, so its file is there
    // while it is parsed and removed right after.
    const std::vector<Channel> live = XtreamCatalog::parseLive(server(), 3, catalog(streams, categories), {});
    const std::vector<Vod> films = XtreamCatalog::parseVod(server(), 3, catalog(streams, categories));
    const std::vector<Series> series = XtreamCatalog::parseSeries(3, catalog(streams, categories));
    ASSERT_EQ(live.size(), names.size());
    ASSERT_EQ(films.size(), names.size());
    ASSERT_EQ(series.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) {
            // Nothing but controls is no name: the numbered one stands in.
            EXPECT_EQ(live[i].name, "Kanal 3");
            EXPECT_EQ(films[i].name, "Film 3");
            EXPECT_EQ(series[i].name, "Serie 3");
            continue;
        }
        EXPECT_EQ(live[i].name, names[i]) << i;
        EXPECT_EQ(films[i].name, names[i]) << i;
        EXPECT_EQ(series[i].name, names[i]) << i;
    }
    EXPECT_EQ(live[0].grp, group);
    EXPECT_EQ(films[0].category, group);
    EXPECT_EQ(series[0].category, group);
}

TEST_F(XtreamCatalogTest, FilmRows) {
    const auto raw = catalog(
        R"([{"stream_id": 1, "name": "Mkv", "container_extension": "mkv", "rating": "0", "category_id": 5, "added": "1700000000"},
            {"stream_id": 2, "name": " ", "container_extension": " ", "rating": "0.0", "year": "2001"},
            {"stream_id": 3, "name": "Zero", "rating": "0.00", "category_id": 99},
            {"stream_id": 4, "name": "Five", "rating": 5, "is_adult": 1},
            {"stream_id": "", "name": "skipped"}])",
        R"([{"category_id": 5, "category_name": "Films"}])");
    const std::vector<Vod> rows = XtreamCatalog::parseVod(server(), 2, raw);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id, "2:vod:1");
    EXPECT_EQ(rows[0].streamUrl, "http://h:8080/movie/us/pw/1.mkv");
    EXPECT_EQ(rows[0].rating, std::nullopt);
    EXPECT_EQ(rows[0].category, "Films");
    EXPECT_EQ(rows[0].catOrder, 0);
    EXPECT_EQ(rows[0].added, 1'700'000'000);
    EXPECT_EQ(rows[0].num, 1);
    EXPECT_EQ(rows[0].nameNorm, "mkv");
    EXPECT_EQ(rows[1].name, "Film 2");
    EXPECT_EQ(rows[1].streamUrl, "http://h:8080/movie/us/pw/2.mp4");
    EXPECT_EQ(rows[1].rating, std::nullopt);
    EXPECT_EQ(rows[1].year, "2001");
    EXPECT_EQ(rows[1].num, 2);
    EXPECT_EQ(rows[2].rating, "0.00");
    EXPECT_EQ(rows[2].category, std::nullopt);
    EXPECT_EQ(rows[2].catOrder, kMaxOrder);
    EXPECT_EQ(rows[3].rating, "5");
    EXPECT_TRUE(rows[3].adult);
    EXPECT_EQ(rows[3].plot, std::nullopt);
    EXPECT_EQ(rows[3].cardKey, "");
}

TEST_F(XtreamCatalogTest, SeriesRows) {
    const auto raw = catalog(
        R"([{"num": 12, "name": "By number", "releaseDate": "  ", "releasedate": "2019-05-01", "category_id": 5},
            {"series_id": 4, "name": "Short date", "releaseDate": "99", "last_modified": "1700000100", "plot": "P",
             "genre": "null", "cover": "http://c"},
            {"series_id": " ", "num": " "},
            {"series_id": 5, "category_id": "9"}])",
        R"([{"category_id": 5, "category_name": "Shows"}, {"category_id": 9, "category_name": "A", "is_adult": "1"}])");
    // The first object has no series_id and takes its id from num. Its blank releaseDate is passed
    // over for releasedate, and the year is the first four characters, or all of a shorter text
    // such as 99. The third object has neither id nor number and gives no row.
    const std::vector<Series> rows = XtreamCatalog::parseSeries(8, raw);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "8:series:12");
    EXPECT_EQ(rows[0].year, "2019");
    EXPECT_EQ(rows[0].category, "Shows");
    EXPECT_EQ(rows[0].catOrder, 0);
    EXPECT_EQ(rows[1].year, "99");
    EXPECT_EQ(rows[1].added, 1'700'000'100);
    EXPECT_EQ(rows[1].plot, "P");
    EXPECT_EQ(rows[1].genre, std::nullopt);
    EXPECT_EQ(rows[1].poster, "http://c");
    EXPECT_EQ(rows[1].num, 2);
    EXPECT_EQ(rows[2].name, "Serie 5");
    EXPECT_TRUE(rows[2].adult);
    EXPECT_EQ(rows[2].catOrder, 0);
}

// Indexes in the message count from 0, so the fifth value is at 4. The four good objects before it
// are not handed over: the exception ends the parse and the caller gets no rows.
TEST_F(XtreamCatalogTest, MalformedStreamArrayFailsTheWholeSection) {
    const auto raw =
        catalog(R"([{"stream_id": 1}, {"stream_id": 2}, {"stream_id": 3}, {"stream_id": 4}, 5])");
    try {
        XtreamCatalog::parseVod(server(), 1, raw);
        FAIL();
    } catch (const JsonStream::Failure& e) {
        EXPECT_STREQ(e.what(), "Value at 4 is not an object");
    }
    EXPECT_THROW(XtreamCatalog::parseLive(server(), 1, catalog(R"({"a": 1})"), ChannelAliases{}),
                 std::exception);
    // Bad category text fails the section even when it has no objects.
    EXPECT_THROW(XtreamCatalog::parseSeries(1, catalog("[]", "nope")), std::exception);
}

TEST_F(XtreamCatalogTest, CloseAndDestructionRemoveTheBody) {
    fs::path file;
    {
        auto raw = catalog("[]");
        file = raw.streams().file;
        EXPECT_TRUE(fs::exists(file));
        // Ownership of the file goes with the move, so closing the old catalog must not delete it;
        // the new one does that when the block ends.
        XtreamRawCatalog moved = std::move(raw);
        raw.close(); // the moved-from catalog owns nothing
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));
    auto raw = catalog("[]");
    file = raw.streams().file;
    raw.close();
    raw.close();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(XtreamCatalogTest, StaleSweep) {
    const auto now = fs::file_time_type::clock::now();
    // The limit lies between 59 and 61 minutes. Age alone is not enough: a file with another
    // prefix stays even after ten hours.
    const std::pair<const char*, std::chrono::minutes> files[] = {
        {"xt_body_old.json", std::chrono::minutes(61)},
        {"xt_body_recent.json", std::chrono::minutes(59)},
        {"other_old.json", std::chrono::minutes(600)},
    };
    for (const auto& [name, age] : files) {
        writeFile(dir / name, "[]");
        fs::last_write_time(dir / name, now - age);
    }
    XtreamCatalog::cleanStale(dir.path());
    EXPECT_FALSE(fs::exists(dir / "xt_body_old.json"));
    EXPECT_TRUE(fs::exists(dir / "xt_body_recent.json"));
    EXPECT_TRUE(fs::exists(dir / "other_old.json"));
    XtreamCatalog::cleanStale(dir / "missing"); // never fails
}

// Sends its requests to a fake panel; tmp counts the body files in the temporary folder, which
// shows whether a catalog cleaned up.
class XtreamDownloadTest : public ::testing::Test {
protected:
    XtreamDownloadTest() { client.onServerTime = nullptr; }
    ScopedTmp tmp;
    FakePanel panel;
    XtreamClient client;
    XtreamServer account() const { return {panel.server.url("/"), "user", "secret"}; }
};

TEST_F(XtreamDownloadTest, SectionBodyGoesToAPrivateTemporaryFile) {
    // Not a list of streams, which does not matter because the download stores the body without
    // parsing it. It is the text of the fingerprint test, so the fingerprint taken here has to
    // match the one made there from a file.
    panel.setRaw("get_live_streams", "123456789");
    panel.set("get_live_categories", categoryList({{1, "News"}}));
    auto raw = XtreamCatalog::rawCatalog(client, XtreamClient::api(account(), "get_live_streams"),
                                         XtreamClient::api(account(), "get_live_categories"));
    const fs::path file = raw.streams().file;
    EXPECT_EQ(file.parent_path(), paths::tempFolder());
    // A version 4 UUID in capitals keeps the names apart, and the prefix is the one cleanStale
    // goes by.
    EXPECT_TRUE(std::regex_match(
        file.filename().string(),
        std::regex("xt_body_[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.json")));
    EXPECT_EQ(raw.streams().fp, -873'186'755);
    EXPECT_EQ(nlohmann::json::parse(raw.categories()), categoryList({{1, "News"}}));
    EXPECT_EQ(tmp.bodies(), 1u);
    raw.close();
    EXPECT_EQ(tmp.bodies(), 0u);
}

TEST_F(XtreamDownloadTest, FailedRequestsLeaveNoFile) {
    panel.set("get_vod_streams", nlohmann::json::array());
    panel.fail("get_vod_categories", 500);
    try {
        // The body has been fetched by the time the category request fails, so this checks that
        // the exception takes the file with it.
        XtreamCatalog::rawCatalog(client, XtreamClient::api(account(), "get_vod_streams"),
                                  XtreamClient::api(account(), "get_vod_categories"));
        FAIL();
    } catch (const XtreamError& e) {
        EXPECT_STREQ(e.what(), "HTTP 500");
    }
    EXPECT_EQ(tmp.bodies(), 0u);

    panel.fail("get_vod_streams", 404);
    EXPECT_THROW(XtreamCatalog::rawCatalog(client, XtreamClient::api(account(), "get_vod_streams"),
                                           XtreamClient::api(account(), "get_vod_categories")),
                 XtreamError);
    // Still the one call of the first attempt. The body is fetched before the categories, so a
    // failure there ends the download.
    EXPECT_EQ(panel.calls("get_vod_categories"), 1u) << "no category request after a failed body";
    EXPECT_EQ(tmp.bodies(), 0u);
    EXPECT_THROW(XtreamCatalog::getToFile(client, "ftp://h/x"), XtreamError);
}

TEST_F(XtreamDownloadTest, SectionDownloadSweepsStaleBodies) {
    const fs::path stale = paths::tempFolder() / "xt_body_stale.json";
    writeFile(stale, "[]");
    // Two hours is past the limit of the sweep, which rawCatalog runs over the folder it puts its
    // own bodies in.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
    auto raw = XtreamCatalog::rawCatalog(client, XtreamClient::api(account(), "get_series"),
                                         XtreamClient::api(account(), "get_series_categories"));
    EXPECT_FALSE(fs::exists(stale));
}
