/*
 * Tests the demo provider from the inside out, without the player's window. The generated catalog
 * comes first, then the guide and the playlist built from it, then the media answers, and last the
 * HTTP services that put them together. The guide and media tests call the answering functions
 * directly with hand-made requests and read the response object; the service tests go through real
 * local ports. Most expectations are taken from the catalog or from constants of the demo code, so
 * they follow when those change.
 */
#include "core/net/Http.h"
#include "core/sources/m3u/M3UParser.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoGuide.h"
#include "tools/demo/DemoHttp.h"
#include "tools/demo/DemoM3u.h"
#include "tools/demo/DemoMedia.h"
#include "tools/demo/DemoServices.h"
#include "tools/demo/DemoText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

using demo::DemoCatalog;
using demo::DemoGuide;
using demo::DemoMedia;

// Returns the first match and compares names with their exact case. A missing header gives
// nullopt, which lets a test expect that a header is absent.
std::optional<std::string> header(const TestResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return std::nullopt;
}

// The body a response would send.
std::string bodyOf(const TestResponse& response) {
    // A file takes precedence over a generator, and a generator over the plain body.
    if (response.file) return readFile(*response.file);
    if (!response.generator) return response.body;
    // Pulls pieces until the generator returns nothing, so this must not be given a stream that
    // goes on without end; the live loop test pulls a fixed number of pieces instead.
    std::string out;
    while (auto piece = response.generator())
        out += *piece;
    return out;
}

// Sets the method and the headers and leaves the other fields at their defaults, since the
// functions called with it are given the wanted stream as separate arguments.
RecordedRequest requestWith(std::vector<std::pair<std::string, std::string>> headers) {
    RecordedRequest request;
    request.method = "GET";
    request.headers = std::move(headers);
    return request;
}

TEST(DemoCatalogTest, HasTheShapeOfARealProvider) {
    const DemoCatalog catalog = DemoCatalog::generate();
    // The channel list holds separator rows too, so these are taken off to count the real
    // channels.
    EXPECT_EQ(catalog.channels.size() - catalog.separatorCount(), 300u);
    EXPECT_GT(catalog.separatorCount(), 0u);
    EXPECT_EQ(catalog.liveCategories.size(), 20u);
    EXPECT_EQ(std::count_if(catalog.liveCategories.begin(), catalog.liveCategories.end(),
                            [](const demo::DemoCategory& c) { return c.adult; }),
              1);
    EXPECT_EQ(catalog.films.size(), 200u);
    EXPECT_EQ(catalog.series.size(), 30u);

    // Each separator row follows a real channel of its own group, so the sync keeps it.
    std::set<std::string> groupsWithChannels;
    std::set<int64_t> streamIds;
    // The order of the list matters here: a separator passes only if a real channel with the same
    // category has come before it. insert().second is false for an id already in the set, which is
    // how a repeated stream id shows up.
    for (const demo::DemoChannel& c : catalog.channels) {
        EXPECT_TRUE(streamIds.insert(c.streamId).second) << c.name;
        if (c.separator)
            EXPECT_TRUE(groupsWithChannels.contains(c.categoryId)) << c.name;
        else
            groupsWithChannels.insert(c.categoryId);
    }

    // Several countries and scripts, with the prefixes providers put before names.
    std::string titles;
    for (const demo::DemoCategory& c : catalog.liveCategories)
        titles += c.name + "\n";
    for (const char* text : {"DE | ", "TR | ÇOCUK", "AR | أخبار", "RU | Спорт", "XXX | "})
        EXPECT_NE(titles.find(text), std::string::npos) << text;
    // rfind with position 0 can match only at the start of the name, so a prefix further inside
    // doesn't count.
    const auto named = [&](const std::string& prefix) {
        return std::any_of(catalog.channels.begin(), catalog.channels.end(),
                           [&](const demo::DemoChannel& c) { return c.name.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(named("DE: ") || named("|DE| ") || named("DE - "));
    EXPECT_TRUE(named("TR: ") || named("|TR| ") || named("TR - "));

    // One set spans all series, so an episode id may not come back in another season or another
    // series either.
    std::set<std::string> episodeIds;
    for (const demo::DemoSeries& s : catalog.series) {
        ASSERT_FALSE(s.seasons.empty()) << s.name;
        for (const demo::DemoSeason& season : s.seasons) {
            EXPECT_FALSE(season.episodes.empty()) << s.name;
            for (const demo::DemoEpisode& e : season.episodes)
                EXPECT_TRUE(episodeIds.insert(e.id).second) << e.id;
        }
    }
}

TEST(DemoCatalogTest, TheSeedNamesTheCatalog) {
    // Boils a catalog down to comparable text: channel names with their guide ids, a dash where
    // there is none, then film names with their ratings. Comparing the vectors checks the order as
    // well.
    const auto names = [](const DemoCatalog& c) {
        std::vector<std::string> out;
        for (const demo::DemoChannel& channel : c.channels)
            out.push_back(channel.name + "|" + channel.epgId.value_or("-"));
        for (const demo::DemoFilm& film : c.films)
            out.push_back(film.name + "|" + film.rating);
        return out;
    };
    EXPECT_EQ(names(DemoCatalog::generate(7)), names(DemoCatalog::generate(7)));
    EXPECT_NE(names(DemoCatalog::generate(7)), names(DemoCatalog::generate(8)));
}

TEST(DemoGuideTest, CoversSevenDaysWithoutGapsAndLeavesSomeChannelsWithout) {
    const DemoCatalog catalog = DemoCatalog::generate();
    const DemoGuide guide(catalog);
    const int64_t now = 1'767'268'800; // 2026-01-01 12:00 UTC
    // Noon is 43,200 seconds into the day, so the start of the day is 1,767,268,800 - 43,200 =
    // 1,767,225,600, which is midnight in UTC.
    const int64_t day = DemoGuide::dayStart(now);
    EXPECT_EQ(day, 1'767'225'600);
    size_t covered = 0;
    size_t total = 0;
    for (const std::string& id : catalog.epgIds()) {
        const std::vector<demo::DemoProgramme> programmes = guide.programmes(id, now);
        // A channel can have a guide id and still no programmes; the guide must then report it as
        // not covered and return an empty list.
        if (!guide.covers(id)) {
            EXPECT_TRUE(programmes.empty()) << id;
            continue;
        }
        ++covered;
        total += programmes.size();
        ASSERT_FALSE(programmes.empty()) << id;
        // The first programme starts exactly at a midnight, while the last one may run past the
        // final midnight, hence equality here and a lower bound for the end.
        EXPECT_EQ(programmes.front().startSec, day - DemoGuide::kDaysBack * 86'400) << id;
        EXPECT_GE(programmes.back().stopSec, day + DemoGuide::kDaysAhead * 86'400) << id;
        // Each programme has to start in the second the one before it stops, which rules out both
        // gaps and overlaps. Starting at 1 keeps the index i - 1 valid.
        for (size_t i = 1; i < programmes.size(); ++i)
            EXPECT_EQ(programmes[i].startSec, programmes[i - 1].stopSec) << id;
    }
    // Some ids must stay without a guide, but more than half need one.
    EXPECT_LT(covered, catalog.epgIds().size());
    EXPECT_GT(covered, catalog.epgIds().size() / 2);
    // The document must hold as many programmes as the single lists together, so the two ways of
    // reading the guide can't drift apart.
    EXPECT_EQ(guide.document(now)->programmes, total);
    // The same day gives the same guide; the next day another one.
    EXPECT_EQ(guide.document(now + 3'600)->etag, guide.document(now)->etag);
    // An hour after noon is still the same UTC day, while 86,400 seconds later is noon of the
    // next.
    EXPECT_NE(guide.document(now + 86'400)->etag, guide.document(now)->etag);
}

TEST(DemoGuideTest, AnswersConditionalRequestsWithTheDaysValidators) {
    const DemoCatalog catalog = DemoCatalog::generate();
    const DemoGuide guide(catalog);
    // guideAnswer takes no time from the caller, so the validators have to come from the document
    // of the current day to match its answers.
    const auto document = guide.document(demo::nowSec());
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    };
    // A date only one second older than the document already counts as stale. When both validators
    // are sent, the ETag alone decides: the date in the last row matches, yet the answer is the
    // full guide.
    const Case cases[] = {
        {"no validators", {}, 200},
        {"the same ETag", {{"If-None-Match", document->etag}}, 304},
        {"another ETag", {{"If-None-Match", "\"yesterday\""}}, 200},
        {"the same date", {{"If-Modified-Since", document->lastModified}}, 304},
        {"an older date", {{"If-Modified-Since", demo::httpDate(document->lastModifiedSec - 1)}}, 200},
        {"another ETag wins over the date",
         {{"If-None-Match", "\"yesterday\""}, {"If-Modified-Since", document->lastModified}},
         200},
    };
    // Both validators come back with a 304 as well as with a 200; only the body is left out of the
    // 304.
    for (const Case& c : cases) {
        const TestResponse response = demo::guideAnswer(guide, requestWith(c.headers));
        EXPECT_EQ(response.status, c.status) << c.label;
        EXPECT_EQ(header(response, "ETag"), document->etag) << c.label;
        EXPECT_EQ(header(response, "Last-Modified"), document->lastModified) << c.label;
        EXPECT_EQ(bodyOf(response).size(), c.status == 200 ? document->xml.size() : 0u) << c.label;
    }
}

TEST(DemoM3uTest, PlaylistReadsAsLiveChannelsWithCatchUpFilmsAndSeries) {
    const DemoCatalog catalog = DemoCatalog::generate();
    // The playlist is only parsed and nothing is fetched, so the base address needs no server
    // behind it.
    const M3UCatalog parsed =
        M3UParser::parseAll(demo::DemoM3u::playlist(catalog, "http://127.0.0.1:9"), 1, true);
    EXPECT_TRUE(parsed.valid);
    // Has to stop the test on a mismatch, because the loop below reads both lists with the same
    // index.
    ASSERT_EQ(parsed.channels.size(), catalog.channels.size());
    EXPECT_EQ(parsed.vod.size(), demo::DemoM3u::kFilms);
    EXPECT_EQ(parsed.series.size(), demo::DemoM3u::kSeries);
    size_t separators = 0;
    size_t templates = 0;
    size_t appended = 0;
    for (size_t i = 0; i < parsed.channels.size(); ++i) {
        const Channel& read = parsed.channels[i];
        const demo::DemoChannel& made = catalog.channels[i];
        // Separator rows keep only their label.
        EXPECT_EQ(read.isSeparator, made.separator) << made.name;
        if (!made.separator) {
            EXPECT_EQ(read.name, made.name);
        }
        EXPECT_EQ(read.epgChannelId, made.epgId) << made.name;
        separators += read.isSeparator;
        // A channel without archive days must not carry a catch-up source, and there is nothing
        // more to check for it.
        if (made.archiveDays == 0) {
            EXPECT_FALSE(read.archiveSource) << made.name;
            continue;
        }
        EXPECT_EQ(read.archiveDays, made.archiveDays) << made.name;
        ASSERT_TRUE(read.archiveSource) << made.name;
        // The comparisons add 0 or 1. A source is either a full address or a query to append to
        // the channel's own address, and both forms must occur at least once so that the parser
        // meets each of them.
        templates += read.archiveSource->rfind("http://", 0) == 0;
        appended += read.archiveSource->rfind("?", 0) == 0;
    }
    EXPECT_EQ(separators, catalog.separatorCount());
    EXPECT_GT(templates, 0u);
    EXPECT_GT(appended, 0u);
}

// Lays out a small media folder for each test, with a film and the segments of one live stream.
// Episodes and the second live stream are left out on purpose by the 404 test's standards: it asks
// for both and expects no file.
class DemoMediaTest : public ::testing::Test {
protected:
    DemoMediaTest() {
        std::string film;
        // Gives 1000 bytes that run through the alphabet, so a range cut at the wrong place gives
        // other text: byte 990 is 'c', as 990 % 26 is 2.
        for (int i = 0; i < 1000; ++i)
            film += static_cast<char>('a' + i % 26);
        writeFile(folder / "film.mp4", film);
        std::filesystem::create_directories(folder / "live-TR");
        // Each segment's content holds its own number, which makes the order readable in a joined
        // stream.
        for (int i = 0; i < DemoMedia::kSegments; ++i)
            writeFile(folder / "live-TR" / (std::to_string(i) + ".ts"), "segment " + std::to_string(i));
    }
    TempDir folder;
};

TEST_F(DemoMediaTest, FilmsAnswerByteRangesForSeeking) {
    const DemoMedia media(folder.path());
    struct Case {
        const char* range;
        int status;
        const char* contentRange;
        size_t first;
        size_t length;
    };
    // Range ends are inclusive, so 0-99 is 100 bytes. An open end runs to byte 999, and a leading
    // minus counts from the end, so 990- and -10 give the same 10 bytes. An end past the file is
    // cut: 500-5000 becomes 500-999. A start at 1000 is already behind the last byte and gets a
    // 416 with no body.
    const Case cases[] = {
        {nullptr, 200, nullptr, 0, 1000},
        {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
        {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=500-5000", 206, "bytes 500-999/1000", 500, 500},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=5-2", 200, nullptr, 0, 1000},     // not understood: the whole file
        {"pages=1-2", 200, nullptr, 0, 1000},     // likewise
        {"bytes=0-1,5-6", 200, nullptr, 0, 1000}, // several ranges are not served
    };
    const std::string whole = readFile(folder / "film.mp4");
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (c.range) headers.emplace_back("Range", c.range);
        const TestResponse response = media.vod(DemoMedia::Vod::film, requestWith(headers));
        EXPECT_EQ(response.status, c.status) << (c.range ? c.range : "none");
        EXPECT_EQ(header(response, "Content-Range"),
                  c.contentRange ? std::optional<std::string>(c.contentRange) : std::nullopt)
            << (c.range ? c.range : "none");
        // The expected body is cut from the file on disk; for the 416 the length 0 makes it empty.
        EXPECT_EQ(bodyOf(response), whole.substr(c.first, c.length)) << (c.range ? c.range : "none");
        if (c.status == 206) {
            EXPECT_EQ(response.contentLength, c.length);
        }
    }
}

TEST_F(DemoMediaTest, MissingStreamsAnswer404) {
    // One object has no folder at all and the other has a folder with gaps; both must answer 404
    // rather than fail.
    const DemoMedia none(std::nullopt);
    const DemoMedia partly(folder.path());
    const RecordedRequest request = requestWith({});
    const std::vector<TestResponse> answers{
        none.liveLoop(0),
        none.hlsPlaylist(0, 0, "/hls/0/"),
        none.vod(DemoMedia::Vod::film, request),
        partly.liveLoop(1),
        partly.catchUp(1, 60),
        partly.hlsSegment(1, 0),
        partly.hlsSegment(0, -1),
        partly.vod(DemoMedia::Vod::episode, request),
    };
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].status, 404) << i;
    // Shows that the 404 for segments above comes from the stream or the number, not from a folder
    // that serves nothing.
    EXPECT_EQ(partly.hlsSegment(0, 2).status, 200);
    // Segments are named by their sequence number, so a later pass of the loop is served too.
    EXPECT_EQ(partly.hlsSegment(0, DemoMedia::kSegments + 2).status, 200);
}

TEST_F(DemoMediaTest, LiveStreamsLoopAndTheLivePlaylistSlidesAlongTheClock) {
    const DemoMedia media(folder.path());
    // The TS stream repeats the segments; a past programme ends after its length.
    std::string twoPasses;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < DemoMedia::kSegments; ++i)
            twoPasses += "segment " + std::to_string(i);
    // Both passes are equally long, so the first half of the text is one pass. A length of 0 still
    // gives that much.
    EXPECT_EQ(bodyOf(media.catchUp(0, 0)), twoPasses.substr(0, twoPasses.size() / 2)); // at least one pass
    const TestResponse live = media.liveLoop(0);
    std::string start;
    // Each call returns one segment. The calls are counted because the live stream starts over
    // after the last segment instead of ending.
    for (int i = 0; i < 2 * DemoMedia::kSegments; ++i)
        start += *live.generator();
    EXPECT_EQ(start, twoPasses);

    struct Case {
        int64_t nowMs;
        bool restarting;
        const char* playlist;
    };
    // The newest entry is the time divided by 2000 ms, rounded down, and the list holds three:
    // 14,500 gives 7 and so 5 to 7, 22,000 gives 11 and so 9 to 11. In the restarting case the
    // loop joins at 5 and 10: the first join has already left the list and is counted in the
    // discontinuity sequence, the second is marked before segment 10.
    const Case cases[] = {
        {14'500, false,
         "#EXT-X-MEDIA-SEQUENCE:5\n"
         "#EXTINF:2.000,\n/hls/0/5.ts\n#EXTINF:2.000,\n/hls/0/6.ts\n#EXTINF:2.000,\n/hls/0/7.ts\n"},
        {22'000, false,
         "#EXT-X-MEDIA-SEQUENCE:9\n"
         "#EXTINF:2.000,\n/hls/0/9.ts\n#EXTINF:2.000,\n/hls/0/10.ts\n#EXTINF:2.000,\n/hls/0/11.ts\n"},
        // A stream whose time starts again at each pass marks where the loop joins.
        {22'000, true,
         "#EXT-X-MEDIA-SEQUENCE:9\n#EXT-X-DISCONTINUITY-SEQUENCE:1\n"
         "#EXTINF:2.000,\n/hls/0/9.ts\n#EXT-X-DISCONTINUITY\n#EXTINF:2.000,\n/hls/0/10.ts\n"
         "#EXTINF:2.000,\n/hls/0/11.ts\n"},
    };
    for (const Case& c : cases) {
        const TestResponse response = media.hlsPlaylist(0, c.nowMs, "/hls/0/", c.restarting);
        EXPECT_EQ(header(response, "Content-Type"), "application/vnd.apple.mpegurl");
        // Comparing the whole text also keeps out an end tag, which would tell a player that the
        // stream is over.
        EXPECT_EQ(response.body,
                  std::string("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n") + c.playlist)
            << c.nowMs;
    }
}

TEST(DemoXtreamTest, ServesOnlyItsAccount) {
    demo::DemoServices services({});
    const net::HttpClient http;
    const auto get = [&](const std::string& url) {
        net::HttpRequest request;
        request.url = url;
        request.requireSuccess = false;
        return http.fetch(request);
    };
    const std::string base = services.xtream().baseUrl();
    // The action is appended as it stands, so it brings its own leading ampersand, or is empty for
    // the account information.
    const auto api = [&](const std::string& credentials, const std::string& action) {
        return nlohmann::json::parse(get(base + "/player_api.php?" + credentials + action).body);
    };

    // The API reports a wrong password inside a JSON answer, whereas the stream and guide
    // addresses refuse it with status 401.
    EXPECT_EQ(api("username=demo&password=wrong", ""), (nlohmann::json{{"user_info", {{"auth", 0}}}}));
    EXPECT_EQ(get(base + "/live/demo/wrong/1001.ts").status, 401);
    EXPECT_EQ(get(base + "/xmltv.php?username=demo&password=wrong").status, 401);

    const std::string account = "username=demo&password=demo";
    const nlohmann::json info = api(account, "");
    EXPECT_EQ(info["user_info"]["auth"], 1);
    // The expiry date arrives as text, so it is converted before the comparison.
    EXPECT_GT(std::stoll(info["user_info"]["exp_date"].get<std::string>()), demo::nowSec());
    EXPECT_EQ(api(account, "&action=get_live_streams").size(), services.catalog().channels.size());

    const demo::DemoSeries& series = services.catalog().series.front();
    const nlohmann::json detail =
        api(account, "&action=get_series_info&series_id=" + std::to_string(series.seriesId));
    // The episodes are keyed by season number as text, so "1" is compared with the first season of
    // the catalog.
    EXPECT_EQ(detail["episodes"]["1"].size(), series.seasons.front().episodes.size());
    EXPECT_EQ(api(account, "&action=get_vod_info&vod_id=1"), nlohmann::json::array()); // no such film

    // Without a media folder every stream answers 404, also the ones that exist in the catalog.
    EXPECT_EQ(get(base + "/live/demo/demo/1001.m3u8").status, 404);
    EXPECT_EQ(get(base + "/movie/demo/demo/20001.mp4").status, 404);
    // Pictures don't depend on the media folder: a known id is served even here, and an unknown
    // one is still a 404.
    EXPECT_EQ(get(base + "/images/logo/1001.png").status, 200);
    EXPECT_EQ(get(base + "/images/logo/1.png").status, 404);
}

TEST(DemoServicesTest, KeepsTheLastRunsPortsWhileTheyAreFree) {
    uint16_t free = 0;
    {
        // The inner scope ends the probe before the services start, so the number it was given is
        // free again by then.
        const HttpTestServer probe;
        free = probe.port();
    }
    // Has to live until the end of the test, because its port must stay occupied while the
    // services start.
    const HttpTestServer taken;
    demo::DemoServices services({.xtreamPort = free, .m3uPort = taken.port()});
    EXPECT_EQ(services.xtream().server().port(), free);
    EXPECT_NE(services.m3u().server().port(), taken.port()); // taken since: another free port
    EXPECT_NE(services.m3u().server().port(), 0);
}

} // namespace
} // namespace ondrel::test
