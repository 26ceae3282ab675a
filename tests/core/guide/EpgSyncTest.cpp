/*
 * Runs EpgSync against a local HTTP server and reads back the returned result, the stored
 * programmes, the stored fetch state and the files left in the temporary folder. The fixture gives
 * its tests their own stores, a clock moved by hand and a saved M3U playlist with the guide ids a,
 * b and c; programmes for x belong to no channel of it. A test sets the server's answer first and
 * then calls refresh or sync. Most calls build a new EpgSync, so what one run leaves for the next
 * lies in the stores.
 */
#include "core/guide/EpgSync.h"

#include "GuideTestSupport.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace ondrel;

namespace {

// Check times and the clock are in milliseconds, while programme times are Unix seconds; the two
// must not be mixed.
constexpr int64_t kHourMs = 3'600'000;
// This is 19'783 days of 86'400 seconds plus 43'200 seconds.
constexpr int64_t kT0 = 1'709'294'400; // 2024-03-01 12:00 UTC

// "YYYYMMDDHHMMSS +0000" of a Unix second.
std::string xmltvTime(int64_t sec) {
    // Integer division truncates towards zero, so this split holds only for seconds from 0 up. For
    // kT0 it gives 19'783 days and 43'200 seconds, which is 12:00:00.
    const int64_t days = sec / 86'400;
    const int64_t rem = sec % 86'400;
    // Civil date from the day count (the inverse of the day count algorithm).
    const int64_t z = days + 719'468;
    // An era is 400 years, or 146'097 days, counted from 1 March of year 0, so that a leap day
    // falls at the end of its year. For kT0, z is 739'251, era is 5 and doe is 8'766.
    const int64_t era = z / 146'097;
    const int64_t doe = z - era * 146'097;
    // Takes the leap days out before dividing by 365. For kT0 this is (8'766 - 6 + 0 - 0) / 365 =
    // 24, the year within the era.
    const int64_t yoe = (doe - doe / 1'460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here: 0 to 9 are March to December, 10 and 11 are January and
    // February. With doy 0, kT0 gets mp 0 and so 1 March.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, so their
    // calendar year is one higher. For kT0 it is 24 + 5 * 400 = 2024.
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[40];
    // The form has no separators between its fields, so each number must be padded with zeros to
    // its full width.
    std::snprintf(text, sizeof text, "%04lld%02lld%02lld%02lld%02lld%02lld +0000", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rem / 3'600),
                  static_cast<long long>(rem % 3'600 / 60), static_cast<long long>(rem % 60));
    return text;
}

// Programmes of half an hour, `perChannel` for each channel, from kT0 on.
std::string programmes(const std::vector<std::string>& channels, int perChannel,
                       const std::string& title = "P") {
    std::string body;
    for (int i = 0; i < perChannel; ++i) {
        // The channels take turns within each half hour, so with several of them an importer meets
        // their programmes interleaved and not one channel after another.
        for (const std::string& channel : channels) {
            const int64_t start = kT0 + i * 1'800;
            // The title goes in unescaped. Callers must pass text that is ready for XML, which
            // also lets them pass entities or raw bytes of another encoding.
            body += "<programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start + 1'800) +
                    "\" channel=\"" + channel + "\"><title>" + title + "</title></programme>\n";
        }
    }
    return body;
}

// The prolog names no encoding, so a body in anything but UTF-8 needs a prolog of its own.
std::string tv(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<tv>\n" + body + "</tv>\n";
}

// Holds one saved playlist and the stores, server and clock around it. GoogleTest builds a new
// fixture for each test, so no programme or fetch state passes from one test to another.
class EpgSyncTest : public ::testing::Test {
protected:
    // Saves a second playlist, of type XTREAM, and returns it with the id the catalog gave. It
    // starts without channels; the tests add the ones they need.
    Playlist addXtreamPlaylist() {
        Playlist xtream{.id = std::nullopt,
                        .name = "x",
                        .type = "XTREAM",
                        .url = "http://127.0.0.1:1",
                        .username = "u",
                        .password = "p",
                        .enabled = true,
                        .fromPanel = false,
                        .createdAt = 1};
        xtream.id = catalog.addPlaylist(xtream);
        return xtream;
    }

    // The members below are already built when this body runs, so the server can give its address
    // here. The id is copied back into the playlist because a sync skips a playlist without one.
    EpgSyncTest() {
        playlist = Playlist{.id = std::nullopt,
                            .name = "m3u",
                            .type = "M3U",
                            .url = "http://example.invalid/list.m3u",
                            .username = std::nullopt,
                            .password = std::nullopt,
                            .enabled = true,
                            .fromPanel = false,
                            .createdAt = 1};
        playlist.id = catalog.addPlaylist(playlist);
        addChannels(*playlist.id, {"a", "b", "c"});
        guideUrl = server.url("/guide.xml");
    }

    void addChannels(int64_t playlistId, const std::vector<std::string>& epgIds) {
        catalog.pool().write([&](db::Connection& c) {
            for (size_t i = 0; i < epgIds.size(); ++i) {
                // The playlist id in front keeps the channel ids apart when two playlists use the
                // same guide id, as the M3U and Xtream ones do with "a".
                Channel channel{.id = std::to_string(playlistId) + ":" + epgIds[i],
                                .playlistId = playlistId,
                                .num = static_cast<int64_t>(i + 1),
                                .name = "Channel " + epgIds[i],
                                .streamUrl = "http://example.invalid/" + epgIds[i],
                                .epgChannelId = epgIds[i]};
                channel.insert(c);
            }
        });
    }

    // The lambda reads xtreamUrl when it is called, not when the sync is built, so the value at
    // that moment counts.
    EpgSync makeSync() {
        return EpgSync(
            catalog, epg, [this](const Playlist&) { return xtreamUrl; }, clock);
    }
    // Builds a new EpgSync each time, so an answer of fresh can only come from the stored fetch
    // state. Without nowMs the manual clock decides the age; with it a test can ask about another
    // moment and leave the clock alone.
    EpgSyncResult refresh(bool force = false, std::optional<int64_t> nowMs = std::nullopt) {
        return makeSync().refreshIfStale(playlist, guideUrl, force, nowMs);
    }
    // Replaces the answer of the guide path, so a test can serve several documents in turn. The
    // header list is assigned whole, which drops anything the response had there before.
    void serveDocument(const std::string& body,
                       std::vector<std::pair<std::string, std::string>> headers = {}) {
        test::TestResponse response = test::TestResponse::text(body);
        response.headers = std::move(headers);
        server.serve("/guide.xml", response);
    }
    std::vector<int64_t> startsOf(const std::string& channel) {
        std::vector<int64_t> out;
        for (const auto& e : epg.programs(channel, kT0, 0, 10'000, 10'000))
            out.push_back(e.startSec);
        return out;
    }
    // Stores one programme from second 1'000 to 2'000, so a lookup at 1'500 finds it. That is long
    // before kT0, so a served programme can't be mistaken for it, and its absence means the sync
    // removed it.
    void seed(const std::string& channel, const std::string& title) {
        std::unordered_set<std::string> seen;
        epg.writeBatch({EpgEvent{.epgChannelId = channel,
                                 .startSec = 1'000,
                                 .endSec = 2'000,
                                 .title = title,
                                 .titleNorm = title,
                                 .desc = std::nullopt,
                                 .hasArchive = false}},
                       seen);
    }

    // The order matters: both stores open files under dir, and catalog also takes the clock, so
    // these come first. Destruction runs backwards, so the stores go before their folder does.
    test::PrivateTemp temp;
    test::TempDir dir;
    // This is the start of 2026, long after the programmes at kT0. They are imported all the same,
    // so their age does not drop them.
    test::ManualClock clock{1'767'225'600'000};
    CatalogStore catalog{dir.path(), clock};
    EpgStore epg{dir / EpgStore::fileName};
    test::HttpTestServer server;
    Playlist playlist;
    std::optional<std::string> guideUrl;
    std::string xtreamUrl;
};

// The start and title indexes an import's bulk load leaves out while it writes.
size_t secondaryIndexCount(EpgStore& store) {
    // The schema table lists the indexes that exist at the moment of the query, so 2 means both
    // are in place.
    return static_cast<size_t>(store.pool().read([](db::Connection& c) {
        return c
            .scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                       "('index_epg_event_startSec', 'index_epg_event_titleNorm')")
            .value_or(0);
    }));
}

TEST_F(EpgSyncTest, ImportsAPlainDocument) {
    serveDocument(tv(programmes({"a", "b", "x"}, 3, "Tag &amp; Nacht")),
                  {{"ETag", "\"v1\""}, {"Last-Modified", "Fri, 01 Mar 2024 10:00:00 GMT"}});
    // Three channels with three programmes each make nine, and the three of x are dropped.
    EXPECT_EQ(refresh(), EpgSyncResult::importedCount(6));
    EXPECT_EQ(startsOf("a").size(), 3u);
    EXPECT_EQ(epg.nowEvent("a", kT0)->title, "Tag & Nacht");
    EXPECT_EQ(epg.count(), 6); // channel x is not the playlist's
    // The validators are kept exactly as sent, quotes included, because the next request has to
    // return them unchanged.
    const EpgFetchState expected{.playlistId = *playlist.id,
                                 .etag = "\"v1\"",
                                 .lastModified = "Fri, 01 Mar 2024 10:00:00 GMT",
                                 .lastUpdateMs = clock.wallMs(),
                                 .lastEventCount = 6};
    EXPECT_EQ(epg.fetchState(*playlist.id), expected);
    const auto request = server.lastRequest("/guide.xml");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("User-Agent"), "OndrelPlayer/2.0");
    // There was no stored state before this run, so the request had to be unconditional.
    EXPECT_EQ(request->header("If-None-Match"), std::nullopt);
    EXPECT_TRUE(temp.files().empty());
    epg.waitForSearchIndex();
    EXPECT_EQ(secondaryIndexCount(epg), 2u);
}

// Covers a gzip body declared as XML, a gzip member with a file name in its header, and plain XML
// declared as gzip. The body alone must decide.
TEST_F(EpgSyncTest, InflatesByMagicBytesWhateverTheHeadersSay) {
    const std::string document = tv(programmes({"a"}, 2));
    const std::pair<std::string, std::string> cases[] = {
        {test::gzipBytes(test::GzipMember(document)), "text/xml"},
        {test::gzipBytes(test::GzipMember(document).withName("guide.xml")), "application/gzip"},
        {document, "application/gzip"},
    };
    for (const auto& [body, type] : cases) {
        serveDocument(body, {{"Content-Type", type}});
        // Forced, because the import of the case before leaves a fresh state that would otherwise
        // end the run without a request.
        EXPECT_EQ(refresh(true), EpgSyncResult::importedCount(2)) << type;
        EXPECT_EQ(startsOf("a").size(), 2u);
        EXPECT_TRUE(temp.files().empty()) << "temporary files left";
    }
}

TEST_F(EpgSyncTest, FailsOnACutGzipBodyAndKeepsTheGuide) {
    seed("a", "old");
    const std::string gz = test::gzipBytes(test::GzipMember(tv(programmes({"a"}, 400))));
    // The first half still begins with the gzip magic, so it goes to the inflater. The HTTP answer
    // is complete in itself; only the compressed stream inside it ends early.
    serveDocument(gz.substr(0, gz.size() / 2));
    EXPECT_EQ(refresh(true), EpgSyncResult::failed("inflate error"));
    EXPECT_EQ(epg.nowEvent("a", 1'500)->title, "old");
    EXPECT_TRUE(temp.files().empty());
}

// A skip must come before any request, which the request count at the end proves. Force overrides
// freshness but none of these conditions.
TEST_F(EpgSyncTest, SkipsWhatCannotBeAttempted) {
    Playlist unsaved = playlist;
    unsaved.id.reset();
    EpgSync sync = makeSync();
    EXPECT_EQ(sync.refreshIfStale(unsaved, guideUrl, false), EpgSyncResult::skipped("no id"));
    EXPECT_EQ(sync.refreshIfStale(unsaved, guideUrl, true), EpgSyncResult::skipped("no id"));
    EXPECT_EQ(sync.sync(unsaved, guideUrl, true), EpgSyncResult::skipped("no id"));

    // A blank address counts as absent, while text that is no URL and a scheme other than HTTP
    // both count as bad.
    const std::pair<std::optional<std::string>, EpgSyncResult> addresses[] = {
        {std::nullopt, EpgSyncResult::skipped("no XMLTV source")},
        {" \t ", EpgSyncResult::skipped("no XMLTV source")},
        {"not a url", EpgSyncResult::skipped("bad url")},
        {"ftp://127.0.0.1/guide.xml", EpgSyncResult::skipped("bad url")},
    };
    for (const auto& [address, expected] : addresses) {
        EXPECT_EQ(sync.refreshIfStale(playlist, address, true), expected) << address.value_or("(absent)");
    }

    Playlist xtream = addXtreamPlaylist();
    catalog.pool().write([&](db::Connection& c) {
        // The channel sets no epgChannelId, so no programme could ever be matched to this
        // playlist.
        Channel{.id = "x1", .playlistId = *xtream.id, .num = 1, .name = "No guide", .streamUrl = "http://h/1"}
            .insert(c);
    });
    EXPECT_EQ(sync.refreshIfStale(xtream, std::nullopt, true), EpgSyncResult::skipped("no tvg-id"));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(EpgSyncTest, UsesTheXtreamGuideAddress) {
    // For an XTREAM playlist the address comes from the callback and the one passed in is ignored.
    // No force is needed, since a new playlist has no stored check that could be fresh.
    Playlist xtream = addXtreamPlaylist();
    addChannels(*xtream.id, {"a"});
    server.serve("/xmltv.php", test::TestResponse::text(tv(programmes({"a"}, 1))));
    xtreamUrl = server.url("/xmltv.php?username=u&password=p");
    EXPECT_EQ(makeSync().refreshIfStale(xtream, "http://ignored.invalid/", false),
              EpgSyncResult::importedCount(1));
    EXPECT_EQ(server.requestCount("/xmltv.php"), 1u);
}

TEST_F(EpgSyncTest, AnswersFreshForSixHours) {
    serveDocument(tv(programmes({"a"}, 1)), {{"ETag", "\"v1\""}});
    ASSERT_EQ(refresh(), EpgSyncResult::importedCount(1));
    // The import stamped its state with this clock value, so the ages below are measured from it.
    const int64_t checked = clock.wallMs();
    // The age is 21'540'000 ms, one minute short of the limit of 21'600'000.
    EXPECT_EQ(refresh(false, checked + 6 * kHourMs - 60'000), EpgSyncResult::fresh());
    EXPECT_EQ(refresh(false, checked - kHourMs), EpgSyncResult::fresh()); // the clock went back
    EXPECT_EQ(server.requestCount(), 1u);
    server.serve("/guide.xml", test::TestResponse::text("", 304));
    // The age is now exactly six hours and a request goes out, so the limit itself no longer
    // counts as fresh.
    clock.advance(6 * kHourMs);
    EXPECT_EQ(refresh(), EpgSyncResult::notModified());
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(EpgSyncTest, AnEmptyGuideIsNeverFresh) {
    serveDocument(tv(""));
    // The check time is the current one, so only the event count of 0 can make the sync ask again.
    epg.putFetchState({.playlistId = *playlist.id,
                       .etag = std::nullopt,
                       .lastModified = std::nullopt,
                       .lastUpdateMs = clock.wallMs(),
                       .lastEventCount = 0});
    EXPECT_EQ(refresh(), EpgSyncResult::importedCount(0));
    // The import before stored a count of 0 as well, so this run must reach the server again too.
    EXPECT_EQ(refresh(), EpgSyncResult::importedCount(0));
    EXPECT_EQ(server.requestCount(), 2u);
}

// Each validator is sent on its own if it is stored, and both are sent if both are. The first tag
// has a weak prefix and a space, which must come back untouched.
TEST_F(EpgSyncTest, SendsTheStoredValidators) {
    server.serve("/guide.xml", test::TestResponse::text("", 304));
    struct Case {
        std::optional<std::string> etag;
        std::optional<std::string> lastModified;
        bool force;
    };
    const Case cases[] = {
        {"W/\"x y\"", "Fri, 01 Mar 2024 10:00:00 GMT", false},
        {std::nullopt, "Fri, 01 Mar 2024 10:00:00 GMT", false},
        {"\"e\"", std::nullopt, false},
        {"\"e\"", "Fri, 01 Mar 2024 10:00:00 GMT", true}, // forced: unconditional
    };
    for (const Case& c : cases) {
        // Written anew for each case, because the case before left its own validators behind.
        // Calling sync directly leaves the freshness check out of it.
        epg.putFetchState({.playlistId = *playlist.id,
                           .etag = c.etag,
                           .lastModified = c.lastModified,
                           .lastUpdateMs = 1,
                           .lastEventCount = 4});
        makeSync().sync(playlist, guideUrl, c.force);
        const auto request = server.lastRequest("/guide.xml");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->header("If-None-Match"), c.force ? std::nullopt : c.etag);
        EXPECT_EQ(request->header("If-Modified-Since"), c.force ? std::nullopt : c.lastModified);
    }
}

TEST_F(EpgSyncTest, NotModifiedTouchesOnlyTheCheckTime) {
    seed("a", "kept");
    const EpgFetchState stored{.playlistId = *playlist.id,
                               .etag = "\"e\"",
                               .lastModified = "lm",
                               .lastUpdateMs = 1,
                               .lastEventCount = 4};
    epg.putFetchState(stored);
    server.serve("/guide.xml", test::TestResponse::text("", 304));
    EXPECT_EQ(makeSync().sync(playlist, guideUrl, false), EpgSyncResult::notModified());
    // The copy differs from the stored state in one field, so the comparison also proves that
    // validators and event count survive a 304.
    EpgFetchState expected = stored;
    expected.lastUpdateMs = clock.wallMs();
    EXPECT_EQ(epg.fetchState(*playlist.id), expected);
    EXPECT_EQ(epg.nowEvent("a", 1'500)->title, "kept");
    // Forced, there is no state to touch.
    epg.clearPlaylist(*playlist.id, std::vector<std::string>{});
    EXPECT_EQ(makeSync().sync(playlist, guideUrl, true), EpgSyncResult::notModified());
    EXPECT_EQ(epg.fetchState(*playlist.id), std::nullopt);
}

TEST_F(EpgSyncTest, FailsOnHttpErrorsWithoutChangingAnything) {
    seed("a", "kept");
    const EpgFetchState stored{.playlistId = *playlist.id,
                               .etag = "\"e\"",
                               .lastModified = std::nullopt,
                               .lastUpdateMs = 1,
                               .lastEventCount = 4};
    epg.putFetchState(stored);
    // The 301 is given no Location, and it ends as a failure named after its status like the other
    // two.
    for (int status : {500, 404, 301}) {
        test::TestResponse response = test::TestResponse::text("no", status);
        server.serve("/guide.xml", response);
        EXPECT_EQ(refresh(true), EpgSyncResult::failed("HTTP " + std::to_string(status)));
    }
    EXPECT_EQ(epg.fetchState(*playlist.id), stored);
    EXPECT_EQ(epg.nowEvent("a", 1'500)->title, "kept");
    EXPECT_TRUE(temp.files().empty());
}

TEST_F(EpgSyncTest, FailsOnACutTransfer) {
    test::TestResponse response = test::TestResponse::text(tv(programmes({"a"}, 50)));
    // The connection closes after 100 bytes, well short of the document, so here the transfer
    // fails and not the parser.
    response.closeAfterBytes = 100;
    server.serve("/guide.xml", response);
    EpgSyncResult result = refresh(true);
    // Only the kind and the presence of a text are checked, which leaves the wording of transport
    // errors open.
    EXPECT_EQ(result.kind, EpgSyncResult::Kind::failed);
    EXPECT_FALSE(result.text.empty());
    EXPECT_EQ(epg.count(), 0);
    EXPECT_TRUE(temp.files().empty());
}

TEST_F(EpgSyncTest, KeepsWhatWasWrittenWhenTheDocumentBreaks) {
    seed("c", "old c");
    const EpgFetchState stored{.playlistId = *playlist.id,
                               .etag = "\"e\"",
                               .lastModified = "lm",
                               .lastUpdateMs = 1,
                               .lastEventCount = 4};
    epg.putFetchState(stored);
    // 7,000 kept programmes of a and b, then broken markup: 5,000 are written during the
    // parse and 2,000 after it stopped.
    serveDocument("<?xml version=\"1.0\"?>\n<tv>\n" + programmes({"a", "b"}, 3'500) + "<programme <<");
    EXPECT_EQ(refresh(true), EpgSyncResult::failed("XMLTV truncated after 7000 events"));
    // The 7'000 imported programmes plus the seeded one of c.
    EXPECT_EQ(epg.count(), 7'001);
    EXPECT_EQ(epg.nowEvent("c", 1'500)->title, "old c"); // absent channels are not cleared
    // Part of the guide is already replaced, so the old validators must go: with them a server
    // could answer 304 and leave the guide half imported. A check time of 0 makes the next run due
    // at once.
    const EpgFetchState reset{.playlistId = *playlist.id,
                              .etag = std::nullopt,
                              .lastModified = std::nullopt,
                              .lastUpdateMs = 0,
                              .lastEventCount = 0};
    EXPECT_EQ(epg.fetchState(*playlist.id), reset);
    epg.waitForSearchIndex();
    EXPECT_EQ(secondaryIndexCount(epg), 2u); // the broken import's load ended too
    // The reset state is neither fresh nor conditional.
    serveDocument(tv(programmes({"a"}, 1)));
    EXPECT_EQ(refresh(), EpgSyncResult::importedCount(1));
    EXPECT_EQ(server.lastRequest("/guide.xml")->header("If-None-Match"), std::nullopt);
}

// With nothing written, the old state still describes the stored guide, so it stays, validators
// included.
TEST_F(EpgSyncTest, ABreakBeforeTheFirstProgrammeChangesNothing) {
    seed("a", "old a");
    const EpgFetchState stored{.playlistId = *playlist.id,
                               .etag = "\"e\"",
                               .lastModified = "lm",
                               .lastUpdateMs = 1,
                               .lastEventCount = 4};
    epg.putFetchState(stored);
    // The last case does contain programmes, but only for x, so none is kept before the second
    // root element breaks the document. What matters is the first programme that is kept.
    const std::string cases[] = {"<tv><channel id=\"a\"><<", "", "not xml at all",
                                 tv(programmes({"x"}, 2)) + "<trailing/>"};
    for (const std::string& body : cases) {
        serveDocument(body);
        EXPECT_EQ(refresh(true), EpgSyncResult::failed("XMLTV parse failed")) << body;
        EXPECT_EQ(epg.fetchState(*playlist.id), stored);
        EXPECT_EQ(epg.nowEvent("a", 1'500)->title, "old a");
    }
}

TEST_F(EpgSyncTest, ClearsThePlaylistsChannelsTheFeedDropped) {
    seed("a", "old a");
    seed("c", "old c");
    seed("other", "not ours");
    serveDocument(tv(programmes({"a"}, 2)));
    EXPECT_EQ(refresh(true), EpgSyncResult::importedCount(2));
    EXPECT_EQ(startsOf("a").size(), 2u); // replaced, the old programme is gone
    EXPECT_FALSE(epg.nowEvent("a", 1'500));
    // Channel c is in the playlist but not in the feed, so a complete import empties it. The id
    // "other" is in no playlist and stays.
    EXPECT_FALSE(epg.nowEvent("c", 1'500));
    EXPECT_EQ(epg.nowEvent("other", 1'500)->title, "not ours");

    // A sound document with no matching programme is still an import: it clears a as well and
    // leaves only the programme of "other". A broken document would have changed nothing.
    serveDocument(tv(programmes({"x"}, 2)));
    EXPECT_EQ(refresh(true), EpgSyncResult::importedCount(0));
    EXPECT_EQ(epg.count(), 1);
    EXPECT_EQ(epg.fetchState(*playlist.id)->lastEventCount, 0);
}

TEST_F(EpgSyncTest, NeverRunsTwoSyncsOfOnePlaylistAtOnce) {
    std::atomic<int> active{0};
    std::atomic<int> most{0};
    const std::string body = tv(programmes({"a"}, 1));
    // The handler counts the requests being answered at the same time, and most keeps the highest
    // count seen.
    server.route("GET", "/guide.xml", [&](const test::RecordedRequest&) {
        const int now = ++active;
        int seen = most.load();
        // A failed exchange loads the current maximum into seen, so the loop ends once this count
        // is stored or another thread has stored one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Long enough for a second run to arrive if nothing held it back.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        --active;
        return test::TestResponse::text(body);
    });
    // Sized in advance, so each thread writes only its own element and needs no lock. The results
    // are read after both joins.
    std::vector<EpgSyncResult> results(2);
    // Each thread builds its own EpgSync, so whatever holds the second run back must reach beyond
    // a single object.
    std::thread first([&] { results[0] = makeSync().sync(playlist, guideUrl, true); });
    std::thread second([&] { results[1] = makeSync().sync(playlist, guideUrl, true); });
    first.join();
    second.join();
    EXPECT_EQ(results[0], EpgSyncResult::importedCount(1));
    EXPECT_EQ(results[1], EpgSyncResult::importedCount(1));
    // Both runs reach the server, so the second waits its turn and is not dropped or merged with
    // the first.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(most.load(), 1);
}

TEST(EpgSyncResultTest, PrintsItsCases) {
    EXPECT_EQ(EpgSyncResult::importedCount(12).toString(), "imported(12)");
    EXPECT_EQ(EpgSyncResult::skipped("no id").toString(), "skipped(\"no id\")");
    EXPECT_EQ(EpgSyncResult::failed("HTTP 500").toString(), "failed(\"HTTP 500\")");
    EXPECT_EQ(EpgSyncResult::notModified().toString(), "notModified");
    EXPECT_EQ(EpgSyncResult::fresh().toString(), "fresh");
    EXPECT_EQ(EpgSyncResult::importedCount(3).count(), 3);
    // Only an import carries a number; a failure counts as 0 events.
    EXPECT_EQ(EpgSyncResult::failed("x").count(), 0);
}

// Checks the choice of address alone, without server or stores. An XTREAM playlist takes what the
// callback returns, another type takes the passed address with spaces and tabs trimmed, and a
// blank one gives no address.
TEST(EpgSyncAddress, ChoosesTheGuideAddress) {
    const EpgSync::XtreamGuideUrl xtream = [](const Playlist& p) { return p.url + "/xmltv.php"; };
    Playlist m3u{.id = 1,
                 .name = "m",
                 .type = "M3U",
                 .url = "http://h/list.m3u",
                 .username = std::nullopt,
                 .password = std::nullopt,
                 .enabled = true,
                 .fromPanel = false,
                 .createdAt = 0};
    Playlist x = m3u;
    x.type = "XTREAM";
    x.url = "http://h:8080";
    EXPECT_EQ(EpgSync::xmltvUrl(x, std::nullopt, xtream), "http://h:8080/xmltv.php");
    EXPECT_EQ(EpgSync::xmltvUrl(m3u, " \thttp://h/epg.xml\t ", xtream), "http://h/epg.xml");
    EXPECT_EQ(EpgSync::xmltvUrl(m3u, "", xtream), std::nullopt);
    EXPECT_EQ(EpgSync::xmltvUrl(m3u, std::nullopt, xtream), std::nullopt);
    x.type = "xtream"; // exactly "XTREAM"
    EXPECT_EQ(EpgSync::xmltvUrl(x, std::nullopt, xtream), std::nullopt);
}

} // namespace

namespace {

TEST_F(EpgSyncTest, GuideInflatingPastItsBoundFailsAndLeavesNoFile) {
    seed("a", "old");
    // A few kilobytes that inflate a thousandfold.
    const std::string document = tv(programmes({"a"}, 2) + "<!--" + std::string(3'000'000, ' ') + "-->");
    serveDocument(test::gzipBytes(test::GzipMember(document)));
    EpgSync sync = makeSync();
    sync.setMaxInflatedBytes(1'000'000);

    EXPECT_EQ(sync.refreshIfStale(playlist, guideUrl, true),
              EpgSyncResult::failed("inflated guide too large"));
    EXPECT_EQ(epg.nowEvent("a", 1'500)->title, "old");
    EXPECT_TRUE(temp.files().empty());

    // The bound is inclusive: a document of exactly this size passes. The same object works on
    // after its failed run.
    sync.setMaxInflatedBytes(document.size());
    EXPECT_EQ(sync.refreshIfStale(playlist, guideUrl, true), EpgSyncResult::importedCount(2));
}

// The setting counts in MiB, so 512 becomes 536'870'912 bytes. An absent value and 0 both give the
// default of 2 GiB, so 0 means neither no limit nor a limit of nothing.
TEST_F(EpgSyncTest, InflationBoundIsASetting) {
    MemoryPreferences preferences;
    EXPECT_EQ(EpgSync::maxInflatedBytes(preferences), uint64_t{2} << 30);
    preferences.set(EpgSync::maxInflatedKey, 512);
    EXPECT_EQ(EpgSync::maxInflatedBytes(preferences), uint64_t{512} << 20);
    preferences.set(EpgSync::maxInflatedKey, 0);
    EXPECT_EQ(EpgSync::maxInflatedBytes(preferences), uint64_t{2} << 30);
}

TEST_F(EpgSyncTest, GuideSyncStartSweepsLeftoversOfAKilledRun) {
    const std::filesystem::path folder = paths::tempFolder();
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(3);
    for (const char* name : {"epg-OLD.xml", "xmltv-OLD.download", "xt_body_OLD.json"}) {
        test::writeFile(folder / name, "left behind");
        // Set after the write, because writing the file would stamp it with the current time
        // again.
        std::filesystem::last_write_time(folder / name, longAgo);
    }
    // Carries a matching name but a current time, so only its age can save it from the sweep.
    // Another run might still be using such a file.
    test::writeFile(folder / "epg-RECENT.xml", "in use");
    serveDocument(tv(programmes({"a"}, 1)));

    EXPECT_EQ(refresh(true), EpgSyncResult::importedCount(1));

    // One file left also shows that this run removed its own temporary files.
    std::vector<std::filesystem::path> left = temp.files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].filename(), "epg-RECENT.xml");
}

TEST_F(EpgSyncTest, GuideInALegacyEncodingImports) {
    // windows-1251 bytes of "Новости" in a document that declares them.
    serveDocument("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<tv>\n" +
                  programmes({"a"}, 2, "\xCD\xEE\xE2\xEE\xF1\xF2\xE8") + "</tv>\n");
    EXPECT_EQ(refresh(true), EpgSyncResult::importedCount(2));
    EXPECT_EQ(epg.nowEvent("a", kT0)->title, "Новости");
}

} // namespace
