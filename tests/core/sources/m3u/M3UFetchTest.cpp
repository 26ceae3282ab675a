/*
 * Follows a playlist from download to shared use. getTextFile fetches the text and converts it to
 * UTF-8, checkedCatalog parses it and refuses bodies that are no playlist or have shrunk
 * suspiciously, and M3UMemo keeps the result for two minutes so that several sections can use one
 * parse. The memo tests then trace how channels and films are freed separately, and how a reading
 * makes its records only when asked. Times are passed in as arguments, so expiry is tested without
 * waiting.
 */
#include "core/sources/m3u/M3UFetch.h"

#include "core/sources/http/XtreamError.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// Counted in milliseconds: the memo test below reaches its two minutes at t + 120'000.
constexpr int64_t t = 1'800'000'000'000;

std::string playlist(int entries) {
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; i < entries; ++i)
        text += "#EXTINF:-1,C" + std::to_string(i) + "\r\nhttp://srv/live/" + std::to_string(i) + ".ts\r\n";
    return text;
}

// The downloaded text, read from its file.
std::string fetched(const net::HttpClient& http, const std::string& url) {
    // The file object is a temporary and view only points into it, so the text is copied before
    // the statement ends.
    return std::string(M3UFetch::getTextFile(http, url)->view());
}

// Returns the message of the exception, or "no error" if the call came back, so that tables can
// hold success and failure as plain text.
template <typename F>
std::string errorOf(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(M3UFetch, GetText) {
    test::HttpTestServer server;
    server.serve("/list.m3u",
                 test::TestResponse::text(playlist(2) + "#EXTINF:-1,Caf\xE9\r\nhttp://srv/live/x.ts\r\n"));
    server.serve("/gone.m3u", test::TestResponse::text("not here", 404));
    server.serve("/busy.m3u", test::TestResponse::text("<html><body>busy</body></html>", 503));
    net::HttpClient http;

    std::string text = fetched(http, server.url("/list.m3u"));
    EXPECT_NE(text.find("Caf\uFFFD"), std::string::npos);
    EXPECT_EQ(server.lastRequest("/list.m3u")->header("User-Agent"), "OndrelPlayer/2.0");

    // A refused status is reported by its number, even when a page came with it. A space in the
    // address or a scheme such as file or ftp counts as a bad address.
    const std::pair<std::string, std::string> failures[] = {
        {server.url("/gone.m3u"), "HTTP 404"},   {server.url("/busy.m3u"), "HTTP 503"},
        {server.url("/a list.m3u"), "Bad URL"},  {"file:///etc/passwd", "Bad URL"},
        {"ftp://127.0.0.1/list.m3u", "Bad URL"}, {"", "Bad URL"},
    };
    for (const auto& [url, expected] : failures)
        EXPECT_EQ(errorOf([&] { fetched(http, url); }), expected) << url;
}

TEST(M3UFetch, EndlessBodyStopsAtTheMemoryBound) {
    test::HttpTestServer server;
    test::TestResponse endless;
    // The generator never signals an end, so nothing but the memory bound can stop this download.
    endless.generator = [] { return std::optional<std::string>("#EXTINF:-1,X\nhttp://srv/live/1.ts\n"); };
    server.serve("/endless.m3u", endless);
    net::HttpClient http;
    // At 34 bytes a chunk, the bound is crossed by chunk 5883.
    http.limits.memoryBytes = 200'000;

    EXPECT_EQ(errorOf([&] { fetched(http, server.url("/endless.m3u")); }), "Invalid response");
}

TEST(M3UFetch, LegacyEncodingIsConverted) {
    test::HttpTestServer server;
    // "Первый канал" and "Россия 1" saved as windows-1251.
    server.serve("/ru.m3u", test::TestResponse::text(
                                "#EXTM3U\n#EXTINF:-1,\xCF\xE5\xF0\xE2\xFB\xE9 \xEA\xE0\xED\xE0\xEB\n"
                                "http://srv/live/1.ts\n#EXTINF:-1,\xD0\xEE\xF1\xF1\xE8\xFF 1\n"
                                "http://srv/live/2.ts\n"));
    // Two Cyrillic names are evidence enough to choose windows-1251, unlike the single stray byte
    // in GetText, which became a replacement character.
    const std::string text = fetched(net::HttpClient(), server.url("/ru.m3u"));
    EXPECT_NE(text.find("Первый канал"), std::string::npos) << text;
    EXPECT_NE(text.find("Россия 1"), std::string::npos) << text;
}

TEST(M3UFetch, InvalidBodies) {
    M3UShrinkStore shrink;
    // The stored row count is passed as 0, which switches the shrink guard off, so the error can
    // come only from the check of the body.
    for (const char* body : {"<!DOCTYPE html><html><body>Login</body></html>", "", "{\"user_info\":{}}"})
        EXPECT_EQ(errorOf([&] { M3UFetch::checkedCatalog(body, 7, 0, false, shrink, t); }),
                  "Invalid M3U body")
            << body;
}

TEST(M3UFetch, ShrinkGuard) {
    struct Case {
        const char* label;
        int64_t oldRows;
        int entries;
        bool manual;
        std::string result;
    };
    // With 1000 stored rows the line runs at five percent: 49 entries are refused and 50 pass. A
    // playlist with 49 stored rows may even drop to a bare header, since it is too small to be
    // guarded.
    const Case cases[] = {
        {"collapse to 49 of 1000", 1000, 49, false, "Suspicious M3U shrink"},
        {"50 of 1000 is no collapse", 1000, 50, false, "ok"},
        {"small playlists are not guarded", 49, 0, false, "ok"},
        {"a manual refresh believes the collapse", 1000, 1, true, "ok"},
        {"unknown stored rows disable the guard", 0, 1, false, "ok"},
    };
    for (const auto& c : cases) {
        // Each row gets its own store, because a refused download leaves an entry behind that the
        // next row would otherwise find.
        M3UShrinkStore shrink;
        std::string text = playlist(c.entries);
        std::string result =
            errorOf([&] { M3UFetch::checkedCatalog(text, 7, c.oldRows, c.manual, shrink, t); });
        EXPECT_EQ(result, c.result == "ok" ? "no error" : c.result) << c.label;
    }
    // A passing download removes an entry that was waiting.
    M3UShrinkStore shrink;
    std::string collapsed = playlist(1);
    EXPECT_THROW(M3UFetch::checkedCatalog(collapsed, 7, 1000, false, shrink, t), XtreamError);
    // Without proof that the refusal left an entry, its absence after the manual run would say
    // nothing.
    ASSERT_TRUE(shrink.entry(7).has_value());
    M3UFetch::checkedCatalog(collapsed, 7, 1000, true, shrink, t + 1);
    EXPECT_EQ(shrink.entry(7), std::nullopt);
    // A playlist without an id is parsed under id 0 and never guarded.
    auto catalog = M3UFetch::checkedCatalog(collapsed, std::nullopt, 1000, false, shrink, t);
    EXPECT_EQ(catalog.channels.at(0).id, "0:http://srv/live/0.ts");
}

TEST(M3UMemo, SharedForTwoMinutesByPlaylistAndAddress) {
    M3UMemo memo;
    auto catalog = std::make_shared<M3UCatalog>();
    memo.put(7, "http://srv/list.m3u", t, catalog);
    // The age must stay below 120,000 ms: 119,999 still answers and 120,000 doesn't. The playlist
    // id and the complete address, query included, both have to match.
    EXPECT_EQ(memo.get(7, "http://srv/list.m3u", t + 119'999).catalog, catalog);
    EXPECT_EQ(memo.get(7, "http://srv/list.m3u", t + 120'000).catalog, nullptr);
    EXPECT_EQ(memo.get(8, "http://srv/list.m3u", t).catalog, nullptr);
    EXPECT_EQ(memo.get(7, "http://srv/list.m3u?x", t).catalog, nullptr);
    memo.clear();
    EXPECT_EQ(memo.get(7, "http://srv/list.m3u", t).catalog, nullptr);
}

TEST(M3UMemo, ChannelsAreFreedOnlyWhenNoOneElseHoldsTheParse) {
    M3UMemo memo;
    std::string text = "#EXTM3U\n#EXTINF:-1,One\nhttp://srv/live/u/p/1.ts\n"
                       "#EXTINF:-1 group-title=\"Films\",Alpha (2020)\nhttp://srv/movie/u/p/2.mp4\n";
    memo.put(7, "http://srv/list.m3u", t, std::make_shared<M3UCatalog>(M3UParser::parseAll(text, 7, true)));
    // Noted while the parse is complete: the value must stay the same after channels and films are
    // freed, when it could no longer be worked out from them. The share returned by get ends with
    // this statement and so doesn't block the drops below.
    const int64_t fp = memo.get(7, "http://srv/list.m3u", t).catalog->fp;

    EXPECT_FALSE(memo.drop(8, M3UMemo::Part::channels)) << "another playlist's parse";
    {
        // While held shares the catalog, drop must refuse and leave the channels in place. The
        // closing brace gives the share back, and the same drop then succeeds.
        const M3UMemo::Kept held = memo.get(7, "http://srv/list.m3u", t);
        EXPECT_FALSE(memo.drop(7, M3UMemo::Part::channels)) << "a section still reads it";
        EXPECT_EQ(held.catalog->channels.size(), 1u);
    }
    EXPECT_TRUE(memo.drop(7, M3UMemo::Part::channels));
    M3UMemo::Kept kept = memo.get(7, "http://srv/list.m3u", t);
    ASSERT_NE(kept.catalog, nullptr);
    // The flags are what tells a part that was freed from one that was empty in the playlist:
    // after the drop both show an empty list.
    EXPECT_FALSE(kept.withChannels);
    EXPECT_TRUE(kept.withFilms);
    EXPECT_TRUE(kept.catalog->channels.empty());
    EXPECT_EQ(kept.catalog->vod.size(), 1u);
    EXPECT_EQ(kept.catalog->fp, fp);
    // Gives up this test's share. Otherwise the next drop would be refused just as it was while
    // held existed.
    kept = {};

    EXPECT_TRUE(memo.drop(7, M3UMemo::Part::films));
    kept = memo.get(7, "http://srv/list.m3u", t);
    EXPECT_FALSE(kept.withFilms);
    EXPECT_TRUE(kept.catalog->vod.empty());
    EXPECT_EQ(kept.catalog->fp, fp);

    // A new parse holds its channels again.
    memo.put(7, "http://srv/list.m3u", t, std::make_shared<M3UCatalog>(M3UParser::parseAll(text, 7, true)));
    EXPECT_TRUE(memo.get(7, "http://srv/list.m3u", t).withChannels);
}

// A memo holding a reading of a text with a channel, a film and a series, not yet made into records.
struct KeptReading {
    // The pages are dropped as the reading passes them, as a sync does: the records made later
    // read them from the file again.
    KeptReading() {
        memo.put(7, url, t, text, M3UParser::read(text->view(), 7, true, [this](std::string_view part) {
                     text->release(part);
                 }));
    }

    // The order of these four members matters: the tests unpack them by position, and text must
    // exist before whole is parsed from it.
    M3UMemo memo;
    const std::string url = "http://srv/list.m3u";
    std::shared_ptr<const M3UTextFile> text = M3UTextFile::of(
        "#EXTM3U\n#EXTINF:-1 catchup=\"default\" catchup-days=\"3\",One\nhttp://srv/live/u/p/1.ts\n"
        "#EXTINF:-1 group-title=\"Films\",Alpha (2020)\nhttp://srv/movie/u/p/2.mp4\n"
        "#EXTINF:-1 group-title=\"Serien\",Dark S01 E02\nhttp://srv/series/u/p/3.mkv\n");
    // Member initialisers run before the constructor body, so this full parse, the yardstick for
    // the tests, is finished before any page is released.
    const M3UCatalog whole = M3UParser::parseAll(text->view(), 7, true);
};

TEST(M3UMemo, AReadingMakesEachPartWhenFirstAskedForAndEndsAsTheWholeParse) {
    KeptReading r;
    auto& [memo, url, text, whole] = r;

    M3UMemo::Kept kept = memo.get(7, url, t);
    ASSERT_NE(kept.catalog, nullptr);
    EXPECT_EQ(kept.catalog->fp, whole.fp);
    EXPECT_TRUE(kept.catalog->channels.empty() && kept.catalog->vod.empty() && kept.catalog->series.empty())
        << "nothing made before a section asks";
    // The raw pointer names the parse without holding it. Clearing kept then leaves no reader
    // outside the memo, the opposite of the held case further down.
    const M3UCatalog* parse = kept.catalog.get();
    kept = {};
    EXPECT_EQ(memo.complete(8, url, parse, true, false, false).catalog, nullptr)
        << "another playlist's parse";

    // The first flag asks for the channels, the other two for films and series. Here just the
    // channels are made, and the film list must still be empty.
    kept = memo.complete(7, url, parse, true, false, false);
    EXPECT_EQ(kept.catalog->channels, whole.channels);
    EXPECT_TRUE(kept.catalog->vod.empty());
    // Held by a reader: the next part goes into a copy, the reader's parse stays as it was.
    const std::shared_ptr<const M3UCatalog> held = kept.catalog;
    kept = memo.complete(7, url, held.get(), false, true, true);
    // A different pointer shows that a copy was made. It carries over the channels made earlier
    // and adds films and series, which is why it equals the whole parse.
    EXPECT_NE(kept.catalog, held);
    EXPECT_TRUE(held->vod.empty());
    EXPECT_EQ(*kept.catalog, whole);
    // Every part made: asking again makes nothing twice.
    const M3UCatalog* made = kept.catalog.get();
    kept = {};
    EXPECT_EQ(*memo.complete(7, url, made, true, true, true).catalog, whole);
}

TEST(M3UMemo, AReadingStreamsItsFilmsAfterTheChannelsAndGoesWithThem) {
    KeptReading r;
    auto& [memo, url, text, whole] = r;
    // The share from get is gone at the end of this statement, but the memo still owns the parse,
    // so the pointer remains usable for the next call.
    const M3UCatalog* parse = memo.get(7, url, t).catalog.get();
    memo.complete(7, url, parse, true, false, false);
    ASSERT_TRUE(memo.drop(7, M3UMemo::Part::channels));
    M3UMemo::Kept kept = memo.get(7, url, t);
    EXPECT_FALSE(kept.withChannels);
    EXPECT_TRUE(kept.catalog->channels.empty());
    EXPECT_TRUE(kept.catalog->vod.empty() && kept.catalog->series.empty())
        << "nothing made whole beside the list";
    kept = {};

    EXPECT_FALSE(
        memo.streamFilms(8, url, t, [](const auto&) { ADD_FAILURE() << "another playlist's parse"; }));
    std::vector<Vod> streamed;
    // Control passes through two callbacks: streamFilms calls the outer one with batches, and
    // batches calls the inner one with a vector of films at a time. They are appended as they
    // come, so comparing with whole.vod checks order and duplicates as well as content.
    EXPECT_TRUE(memo.streamFilms(7, url, t, [&](const M3UMemo::FilmBatches& batches) {
        batches(
            [&](std::vector<Vod>& films) { streamed.insert(streamed.end(), films.begin(), films.end()); });
    }));
    EXPECT_EQ(streamed, whole.vod);
    // The films can be streamed once. A second attempt must answer false without running the
    // callback, and the memo no longer reports films.
    EXPECT_FALSE(memo.streamFilms(7, url, t, [](const auto&) { ADD_FAILURE() << "the films are spent"; }));
    EXPECT_FALSE(memo.get(7, url, t).withFilms);

    // One share of the text is the fixture's own and the other belongs to the reading in the memo.
    EXPECT_EQ(text.use_count(), 2) << "the reading stays for the series";
    ASSERT_TRUE(memo.drop(7, M3UMemo::Part::films));
    EXPECT_EQ(text.use_count(), 1) << "the text went with the reading";
    // The series were not made when the channels were dropped, and now the text is gone. A
    // complete list here shows that they were made from the text before it was let go.
    EXPECT_EQ(memo.get(7, url, t).catalog->series, whole.series);
}
