/*
 * Runs refreshes of an M3U playlist from a loopback server into a real store, and checks the
 * report, the stored rows and the number of downloads. A test sets the served text with serve(),
 * moves the fixture's clock where age matters, and calls refresh() or one of the sync's own steps.
 * The live, vod and series sections are written one after another from a shared parse, each with
 * its own state, so one can fail while the others are stored. The tests cover unchanged, changed,
 * refused, cancelled and suddenly shrunken lists, and what a new SourceSync on the same store
 * still knows.
 */
#include "core/base/Paths.h"
#include "core/sources/http/XtreamError.h"
#include "core/vod/SeriesTreeCodec.h"
#include "tests/core/sources/SourceSyncTestPanel.h"
#include "tests/core/sources/SyncReportPrinter.h"
#include "tests/support/TraceCapture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sqlite3.h>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// The number goes into the tvg-id, the name and the address, so the same number in a later text
// means the same channel. Changing the group alone gives a changed row, not a removed and an added
// one.
std::string liveLine(int i, const std::string& group = "News") {
    return "#EXTINF:-1 tvg-id=\"ch" + std::to_string(i) + "\" group-title=\"" + group + "\",Channel " +
           std::to_string(i) + "\nhttp://srv/live/u/p/" + std::to_string(i) + ".ts\n";
}
std::string filmLine(int i, const std::string& name) {
    return "#EXTINF:-1 group-title=\"Films\"," + name + "\nhttp://srv/movie/u/p/" + std::to_string(i) +
           ".mp4\n";
}
std::string episodeLine(int i, const std::string& show, int season, int episode) {
    char tag[16];
    // Season 2, episode 1 of "Dark" becomes "Dark S02 E01", and the sync gathers such titles into
    // one series. The numbers are padded to two digits but not cut: episode 100 gives "E100",
    // which still fits the buffer.
    std::snprintf(tag, sizeof tag, "S%02d E%02d", season, episode);
    return "#EXTINF:-1 group-title=\"Shows\"," + show + " " + tag + "\nhttp://srv/series/u/p/" +
           std::to_string(i) + ".mp4\n";
}

// Three channels, two films and one series of three episodes over two seasons.
std::string playlistText(int channels = 3) {
    // Eight characters with the newline; a test below cuts this header off with substr(8) to put
    // its own entry in front.
    std::string text = "#EXTM3U\n";
    for (int i = 1; i <= channels; ++i)
        text += liveLine(i);
    text += filmLine(101, "Alpha (2020)") + filmLine(102, "Beta (2021)");
    // Listed as 2/1, 1/2, 1/1, so a stored tree in ascending order shows that the sync sorted it.
    text += episodeLine(201, "Dark", 2, 1) + episodeLine(202, "Dark", 1, 2) + episodeLine(203, "Dark", 1, 1);
    return text;
}

// An M3U playlist on the loopback server whose text the test changes at will.
class M3USyncTest : public SyncFixture {
protected:
    M3USyncTest() {
        // The handler shares response_ and fetches_ with the test body, so both sides take lock_.
        // The response is copied out under the lock, and a later serve() cannot alter one already
        // being sent. Requests count whatever status they are answered with.
        panel.server.route("GET", "/list.m3u", [this](const RecordedRequest&) {
            std::lock_guard guard(lock_);
            ++fetches_;
            return response_;
        });
        m3u = store->addPlaylist(
            Playlist{.name = "M3U", .type = "M3U", .url = panel.server.url("/list.m3u"), .createdAt = 1000});
        serve(playlistText());
    }

    void serve(std::string text, int status = 200) {
        std::lock_guard guard(lock_);
        response_ = TestResponse::text(std::move(text), status);
    }
    size_t fetches() {
        std::lock_guard guard(lock_);
        return fetches_;
    }

    // Without an argument this is a scheduled refresh, which distrusts a sudden collapse of the
    // list; a manual one accepts it.
    SyncReport refresh(bool manual = false) { return sync.updateList(m3u, manual, false); }

    // A table name cannot be bound as a parameter, so it is pasted into the statement; pass
    // literals.
    int64_t rows(const std::string& table) {
        return scalarP("SELECT COUNT(*) FROM `" + table + "` WHERE playlistId = ?");
    }
    // The statement needs one placeholder, which receives the playlist's id. A missing value gives
    // -1, which cannot be mistaken for a count of zero.
    int64_t scalarP(const std::string& sql) {
        return store->pool().read([&](db::Connection& c) { return c.scalarInt(sql, m3u).value_or(-1); });
    }
    std::optional<SyncState> m3uState(const std::string& kind) { return store->syncState(m3u, kind); }

    // The series ids with their stored seasons trees.
    std::vector<std::pair<std::string, std::optional<std::string>>> seasons() {
        // The query is not limited to this playlist, so a test that expects a single tree relies
        // on no other playlist having stored one.
        std::vector<std::pair<std::string, std::optional<std::string>>> out;
        store->pool().read([&](db::Connection& c) {
            c.query("SELECT seriesId, seasonsJson FROM series_info ORDER BY seriesId",
                    [&](const db::Row& row) {
                        out.emplace_back(row.text("seriesId"), row.optText("seasonsJson"));
                    });
        });
        return out;
    }

    // Id of the playlist under test, set in the constructor once the server's address is known.
    int64_t m3u = 0;

private:
    std::mutex lock_;
    TestResponse response_;
    size_t fetches_ = 0;
};

} // namespace

TEST_F(M3USyncTest, FirstSyncStoresAllSectionsFromOneDownload) {
    const SyncReport report = refresh();
    EXPECT_FALSE(report.failed);
    EXPECT_EQ(fetches(), 1u) << "the three sections share one download";
    // The whole Delta is compared, so the fields not named here must keep their defaults too.
    EXPECT_EQ(report.channels, (Delta{.total = 3, .added = 3}));
    EXPECT_EQ(report.vod.total, 2);
    EXPECT_EQ(report.vod.added, 2);
    EXPECT_EQ(report.series.total, 1);
    EXPECT_EQ(rows("channel"), 3);
    EXPECT_EQ(rows("vod"), 2);
    EXPECT_EQ(rows("series"), 1);
    for (const char* kind : {"live", "vod", "series"}) {
        ASSERT_TRUE(m3uState(kind)) << kind;
        EXPECT_EQ(m3uState(kind)->updatedAtMs, clock.wallSeconds() * 1000) << kind;
    }

    const auto trees = seasons();
    ASSERT_EQ(trees.size(), 1u);
    const auto decoded = SeriesTreeCodec::decode(trees[0].second);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].name, "Staffel 1");
    ASSERT_EQ((*decoded)[0].episodes.size(), 2u);
    EXPECT_EQ((*decoded)[0].episodes[0].episode, 1);
    // Address 203 is the last episode in the text but the first of season 1, so it must have moved
    // to the front.
    EXPECT_EQ((*decoded)[0].episodes[0].streamUrl, "http://srv/series/u/p/203.mp4");
    EXPECT_EQ((*decoded)[1].name, "Staffel 2");

    // The next refresh downloads again.
    refresh();
    // The clock has not moved since the first refresh, so age cannot have expired the earlier
    // parse; a refresh asks the server regardless.
    EXPECT_EQ(fetches(), 2u);
}

// Lines of a local file or device make no channel; the trace counts them and names none.
TEST_F(M3USyncTest, AddressesThatNeverPlayAreCountedInTheTraceOnly) {
    serve("#EXTM3U\n" + liveLine(1) + "#EXTINF:-1,Local\nfile:///home/user/secret-file.ts\n" +
          "#EXTINF:-1,Camera\nv4l2:///dev/video0\n" + liveLine(2));
    TraceCapture trace;
    EXPECT_FALSE(refresh().failed);
    EXPECT_EQ(rows("channel"), 2);
    // The file and the v4l2 address are summed in a single line, hence 2 and one occurrence.
    EXPECT_EQ(trace.count("M3U liste=" + std::to_string(m3u) + " oynatilamaz_adres=2"), 1u);
    for (const std::string& line : trace.lines()) {
        EXPECT_EQ(line.find("secret-file"), std::string::npos) << line;
        EXPECT_EQ(line.find("video0"), std::string::npos) << line;
    }
    // A list whose every address plays says nothing of the kind.
    TraceCapture clean;
    serve(playlistText());
    refresh();
    EXPECT_FALSE(clean.hasPrefix("M3U liste="));
}

// The last writes of a sync mark the stored details stale, and an M3U playlist keeps its
// episodes among them: a sync, scheduled or manual, leaves none of their pages in the writer's
// cache, where they would stay for as long as the program runs.
TEST_F(M3USyncTest, ASyncLeavesTheWritersCacheEmpty) {
    std::string text = playlistText();
    // Season and episode come from the quotient and remainder of e, so no pair repeats: e = 99
    // gives season 1 episode 100, e = 100 gives season 2 episode 1, and e = 3000 gives season 31
    // episode 1.
    for (int e = 1; e <= 3000; ++e)
        text += episodeLine(1000 + e, "Long", 1 + e / 100, e % 100 + 1);
    serve(text);
    // SQLite counts cache use per connection, so the figure has to be read on the pool's writing
    // connection; a reading one would report its own cache.
    const auto writerCacheBytes = [&] {
        return store->pool().write([](db::Connection& c) {
            int used = 0;
            int highest = 0;
            sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
            return used;
        });
    };
    for (const bool manual : {false, true}) {
        EXPECT_FALSE(refresh(manual).failed);
        EXPECT_LT(writerCacheBytes(), 32 * 1024) << (manual ? "manual" : "scheduled");
    }
    // "Dark" and "Long": the 3000 added episodes make one more series.
    EXPECT_EQ(rows("series"), 2);
}

TEST_F(M3USyncTest, PartsAskedForAfterTheirSectionAreDownloadedAgain) {
    // Once a section's rows are written the parse keeps only what the later sections need.
    struct Seen {
        // Looking up a phase the callback never reached creates a default Seen. The 99s match no
        // expected count, so a check for zero cannot pass by accident.
        size_t channels = 99, films = 99, series = 99, fetches = 0;
    };
    std::map<int, Seen> kept;    // by phase: the section's own parse
    std::map<int, Seen> refetch; // by phase: the whole parse asked for then
    // The callback runs as a phase begins, before that section's rows are written. It first takes
    // the parse that the section itself would use, then asks for the whole catalog, which
    // downloads again if a part has been dropped.
    const SyncReport report = sync.updateList(m3u, false, false, {}, [&](int phase) {
        const Playlist playlist = *store->playlist(m3u);
        std::shared_ptr<const M3UCatalog> parse;
        if (phase == SourceSync::phaseVod) parse = sync.m3uForFilms(playlist);
        if (phase == SourceSync::phaseSeries) parse = sync.m3uForSeries(playlist);
        if (!parse) return;
        // Recorded before the call below, since that call may raise the fetch count.
        kept[phase] = {parse->channels.size(), parse->vod.size(), parse->series.size(), fetches()};
        parse = sync.m3uCatalog(playlist);
        refetch[phase] = {parse->channels.size(), parse->vod.size(), parse->series.size(), fetches()};
    });
    EXPECT_FALSE(report.failed);
    // Before the films: the channels are gone, one download so far; asking for them downloads.
    EXPECT_EQ(kept[SourceSync::phaseVod].channels, 0u);
    EXPECT_EQ(kept[SourceSync::phaseVod].films, 2u);
    EXPECT_EQ(kept[SourceSync::phaseVod].fetches, 1u);
    EXPECT_EQ(refetch[SourceSync::phaseVod].channels, 3u);
    // The downloads run 1 at the start of the films, 2 after the whole parse is asked for, still 2
    // at the start of the series, and 3 after the second request.
    EXPECT_EQ(refetch[SourceSync::phaseVod].fetches, 2u);
    // Before the series: the films of that second download are gone (its channels, asked for
    // after the live section, stay).
    EXPECT_EQ(kept[SourceSync::phaseSeries].channels, 3u);
    EXPECT_EQ(kept[SourceSync::phaseSeries].films, 0u);
    EXPECT_EQ(kept[SourceSync::phaseSeries].series, 1u);
    EXPECT_EQ(kept[SourceSync::phaseSeries].fetches, 2u);
    EXPECT_EQ(refetch[SourceSync::phaseSeries].films, 2u);
    EXPECT_EQ(refetch[SourceSync::phaseSeries].fetches, 3u);
    // The extra downloads in between must neither double nor lose rows.
    EXPECT_EQ(rows("channel"), 3);
    EXPECT_EQ(rows("vod"), 2);
    EXPECT_EQ(rows("series"), 1);
}

TEST_F(M3USyncTest, UnchangedSecondSyncWritesNothing) {
    refresh();
    // Taken after the first sync, so that any later write through the writer shows as a
    // difference.
    const int64_t before = writerChanges();
    clock.advance(60'000);
    const SyncReport report = refresh();
    EXPECT_FALSE(report.failed);
    // The totals are still reported although nothing was added or removed.
    EXPECT_EQ(report, (SyncReport{.channels = {.total = 3}, .vod = {.total = 2}, .series = {.total = 1}}));
    EXPECT_EQ(writerChanges(), before) << "no row, state or seasons written";
}

TEST_F(M3USyncTest, ChangedTextWritesTheDifference) {
    refresh();
    // Channel 3 goes and channel 4 comes, while channel 2 only changes its group. That makes a
    // total of 3 with one added and one removed; the regrouped channel counts as neither.
    std::string text = "#EXTM3U\n" + liveLine(1) + liveLine(2, "Sport") + liveLine(4);
    text += filmLine(101, "Alpha (2020)");
    text += episodeLine(201, "Dark", 2, 1) + episodeLine(202, "Dark", 1, 2) + episodeLine(203, "Dark", 1, 1) +
            episodeLine(204, "Dark", 2, 2);
    serve(text);
    // An hour passes so that the state's new time differs from that of the first sync.
    clock.advance(3'600'000);
    const SyncReport report = refresh();
    EXPECT_FALSE(report.failed);
    EXPECT_EQ(report.channels, (Delta{.total = 3, .added = 1, .removed = 1}));
    EXPECT_EQ(report.vod, (Delta{.total = 1, .removed = 1}));
    EXPECT_EQ(rows("channel"), 3);
    EXPECT_EQ(rows("vod"), 1);
    // The series row is the same, but its seasons are rewritten with the new episode.
    const auto decoded = SeriesTreeCodec::decode(seasons().at(0).second);
    ASSERT_TRUE(decoded);
    // Index 1 is season 2, which now holds episodes 1 and 2.
    EXPECT_EQ(decoded->at(1).episodes.size(), 2u);
    EXPECT_EQ(m3uState("series")->updatedAtMs, clock.wallSeconds() * 1000);
}

TEST_F(M3USyncTest, InvalidTextsAreRefusedAndTheCatalogKept) {
    refresh();
    const int64_t before = writerChanges();
    struct Case {
        const char* label;
        std::string body;
        int status;
        const char* error; // what every section reports
    };
    // The 503 answer carries a valid header, so it is the status that refuses it and the error
    // names the status instead of the body.
    const Case cases[] = {
        {"HTML page", "<!DOCTYPE html><html><body>Login</body></html>", 200, "Invalid M3U body"},
        {"empty body", "", 200, "Invalid M3U body"},
        {"server error", "#EXTM3U\n", 503, "HTTP 503"},
    };
    for (const Case& c : cases) {
        serve(c.body, c.status);
        clock.advance(3'600'000);
        const SyncReport report = refresh();
        EXPECT_TRUE(report.failed) << c.label;
        // The totals are those of the rows kept from the first sync, and all three sections report
        // the same error, since they depend on the same download.
        EXPECT_EQ(report,
                  (SyncReport{.channels = {.total = 3},
                              .vod = {.total = 2},
                              .series = {.total = 1},
                              .failed = true,
                              .failures = {{"live", c.error}, {"vod", c.error}, {"series", c.error}}}))
            << c.label;
        EXPECT_EQ(writerChanges(), before) << c.label;
    }
    serve("<html></html>");
    // Called directly, the catalog request throws, whereas a refresh puts the error in its report.
    try {
        sync.m3uCatalog(*store->playlist(m3u));
        ADD_FAILURE() << "an HTML page is no playlist";
    } catch (const XtreamError& error) {
        EXPECT_STREQ(error.what(), "Invalid M3U body");
    }
}

TEST_F(M3USyncTest, OnlyWebAddressesAreFetched) {
    const std::string file = (data.path() / "local.m3u").string();
    // The file really exists and holds a valid playlist, so a refresh that fails on it was stopped
    // by the kind of address and not by a missing file.
    std::ofstream(file) << playlistText();
    for (const std::string& url :
         std::vector<std::string>{"file://" + file, "ftp://127.0.0.1/list.m3u", "not an address"}) {
        // The address is changed in the table itself, and the next refresh has to pick it up from
        // there.
        store->pool().write(
            [&](db::Connection& c) { c.run("UPDATE playlist SET url = ? WHERE id = ?", url, m3u); });
        EXPECT_TRUE(refresh().failed) << url;
        EXPECT_EQ(rows("channel"), 0) << url;
    }
}

TEST_F(M3USyncTest, CancelledRefreshEndsItsDownload) {
    // The refresh is cancelled while the server is still sending, slowly: the whole text
    // would take about a second, a cancelled download must end at the next chunk.
    auto cancel = std::make_shared<net::CancelToken>();
    panel.server.route("GET", "/slow.m3u", [&](const RecordedRequest&) {
        // Cancelling inside the handler guarantees that the request has reached the server before
        // the token is set, so this tests a running download and not one that never began.
        cancel->cancel();
        TestResponse response = TestResponse::text(playlistText());
        // The text is about 600 bytes, so 64 bytes every 100 ms makes some ten chunks.
        response.dripBytes = 64;
        response.dripIntervalMs = 100;
        return response;
    });
    store->pool().write([&](db::Connection& c) {
        c.run("UPDATE playlist SET url = ? WHERE id = ?", panel.server.url("/slow.m3u"), m3u);
    });

    const SyncReport report = sync.updateList(m3u, false, false, {}, {}, cancel);

    EXPECT_TRUE(report.failed);
    EXPECT_EQ(rows("channel") + rows("vod") + rows("series"), 0);
    // A cancelled section must not leave a state, or its missing rows would look synced.
    EXPECT_FALSE(m3uState("live"));
    // The later sections see the cancellation before they ask the server again.
    EXPECT_EQ(panel.server.requestCount("/slow.m3u"), 1u);
}

TEST_F(M3USyncTest, NoDownloadedTextIsLeftInTheTemporaryFolder) {
    // The text goes through a file of the program's temporary folder on every way out of a
    // section: written, refused, failed by status, converted from a legacy encoding, cancelled.
    namespace fs = std::filesystem;
    // The folder may hold files of other origin, so the tests compare its whole contents before
    // and after instead of expecting it to be empty.
    auto files = [] {
        std::set<fs::path> found;
        for (const auto& entry : fs::directory_iterator(paths::tempFolder()))
            found.insert(entry.path());
        return found;
    };
    const std::set<fs::path> before = files();
    struct Case {
        const char* label;
        std::string body;
        int status;
        bool failed;
    };
    // In the last case the byte e9 is followed by a newline, which is not valid UTF-8, so the text
    // has to be converted before it is read.
    const Case cases[] = {
        {"written", playlistText(5), 200, false},
        {"HTML page", "<!DOCTYPE html><html><body>Login</body></html>", 200, true},
        {"server error", "#EXTM3U\n", 503, true},
        {"legacy encoding", "#EXTM3U\n#EXTINF:-1,Caf\xe9\nhttp://srv/live/u/p/9.ts\n", 200, false},
    };
    for (const Case& c : cases) {
        serve(c.body, c.status);
        clock.advance(3'600'000);
        // Manual, so the last text, with one channel after five, cannot be held back as a
        // collapse.
        EXPECT_EQ(refresh(true).failed, c.failed) << c.label;
        EXPECT_EQ(files(), before) << c.label;
    }

    auto cancel = std::make_shared<net::CancelToken>();
    panel.server.route("GET", "/slow.m3u", [&](const RecordedRequest&) {
        cancel->cancel();
        // Forty channels make about 3,600 bytes, or over five seconds at this rate, so the
        // cancellation falls well before the end.
        TestResponse response = TestResponse::text(playlistText(40));
        response.dripBytes = 64;
        response.dripIntervalMs = 100;
        return response;
    });
    store->pool().write([&](db::Connection& c) {
        c.run("UPDATE playlist SET url = ? WHERE id = ?", panel.server.url("/slow.m3u"), m3u);
    });
    EXPECT_TRUE(sync.updateList(m3u, false, false, {}, {}, cancel).failed);
    EXPECT_EQ(files(), before) << "cancelled";
}

TEST_F(M3USyncTest, AFailedFirstChannelWriteIsRetriedWithWholeRows) {
    // The first import writes the channels as they are made; a write that fails leaves
    // nothing, and the retry of the same refresh writes every row whole, catch-up included.
    serve("#EXTM3U\n#EXTINF:-1 catchup=\"default\" catchup-days=\"3\" "
          "catchup-source=\"http://srv/arch/{utc}\",Archive\nhttp://srv/live/u/p/77.ts\n" +
          playlistText().substr(8));
    // The trigger aborts every insert into channel, so the write fails in the database after the
    // playlist has been fetched and read.
    store->pool().write([&](db::Connection& c) {
        c.run("CREATE TRIGGER refuse BEFORE INSERT ON channel BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    const Playlist p = *store->playlist(m3u);
    // Called on its own, the section throws instead of filling in a report.
    EXPECT_ANY_THROW(sync.syncChannels(p));
    EXPECT_EQ(rows("channel"), 0);
    EXPECT_FALSE(m3uState("live"));
    store->pool().write([&](db::Connection& c) { c.run("DROP TRIGGER refuse"); });

    // The archive entry and the three usual channels. All four count as added, because the failed
    // attempt left no row behind.
    EXPECT_EQ(sync.syncChannels(p), (Delta{.total = 4, .added = 4}));
    EXPECT_EQ(m3uState("live")->rowCount, 4);
    EXPECT_EQ(scalarP("SELECT archiveDays FROM channel WHERE playlistId = ? AND name = 'Archive'"), 3);
    // The {utc} placeholder is stored as written, not filled in.
    EXPECT_EQ(scalarP("SELECT COUNT(*) FROM channel WHERE playlistId = ? AND archiveSource = "
                      "'http://srv/arch/{utc}'"),
              1);
}

TEST_F(M3USyncTest, CollapseIsBelievedOnlyAfterSightingsOverADay) {
    serve(playlistText(60));
    refresh();
    ASSERT_EQ(rows("channel"), 60);
    // One channel of sixty, and no films or series at all.
    const std::string collapsed = "#EXTM3U\n" + liveLine(1);
    serve(collapsed);

    struct Step {
        int64_t afterMs; // since the first sighting
        bool believed;
    };
    // Three sightings within eleven minutes are not enough; the one at 86,400,000 ms, exactly 24
    // hours after the first, is believed.
    const Step steps[] = {{0, false}, {5 * 60'000, false}, {11 * 60'000, false}, {86'400'000, true}};
    // Fixed before the loop: the steps are offsets from the first sighting and do not add up.
    const int64_t t0 = clock.wallMs() + 3'600'000;
    for (const Step& s : steps) {
        clock.setWallMs(t0 + s.afterMs);
        const SyncReport report = refresh();
        // A collapse that is not believed makes the refresh fail and leaves the 60 channels in
        // place.
        EXPECT_EQ(report.failed, !s.believed) << s.afterMs;
        EXPECT_EQ(rows("channel"), s.believed ? 1 : 60) << s.afterMs;
    }
    EXPECT_FALSE(sync.shrinkStore().entry(m3u)) << "an accepted shrink leaves no entry";
}

TEST_F(M3USyncTest, ManualRefreshBelievesACollapseAtOnce) {
    serve(playlistText(60));
    refresh();
    serve("#EXTM3U\n" + liveLine(1));
    clock.advance(3'600'000);
    EXPECT_TRUE(refresh().failed);
    // The refused refresh leaves an entry, which the manual one below has to clear as well as
    // accepting the list.
    EXPECT_TRUE(sync.shrinkStore().entry(m3u));
    clock.advance(3'600'000);
    EXPECT_FALSE(refresh(true).failed);
    EXPECT_EQ(rows("channel"), 1);
    EXPECT_FALSE(sync.shrinkStore().entry(m3u));
    // The manual mode must end with its refresh, or later scheduled ones would believe a collapse
    // too.
    EXPECT_FALSE(sync.manualSync());
}

TEST_F(M3USyncTest, ShrinkMemorySurvivesARestart) {
    serve(playlistText(60));
    refresh();
    serve("#EXTM3U\n" + liveLine(1));
    clock.advance(3'600'000);
    refresh();
    EXPECT_TRUE(std::filesystem::exists(data.path() / "m3u_shrink.json"));
    // A second SourceSync shares nothing in memory with the first, so an entry found here must
    // have been saved and read back.
    SourceSync again(*store, xtream, ChannelAliases{}, clock);
    ASSERT_TRUE(again.shrinkStore().entry(m3u));
    EXPECT_EQ(again.shrinkStore().entry(m3u)->n, 1);
}

TEST_F(M3USyncTest, FailedSeasonsWriteIsRetriedNextRefresh) {
    // A trigger makes the seasons write fail once the series section writes them.
    store->pool().write([](db::Connection& c) {
        // The one-row table is a switch for the trigger: an update to 0 lets the writes through
        // again without dropping the trigger.
        c.run("CREATE TABLE fail_seasons (on_ INTEGER)");
        c.run("INSERT INTO fail_seasons VALUES (1)");
        c.run("CREATE TRIGGER seasons_fail BEFORE INSERT ON series_info "
              "WHEN (SELECT on_ FROM fail_seasons) = 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    const SyncReport first = refresh();
    EXPECT_TRUE(first.failed);
    EXPECT_FALSE(m3uState("series")) << "no state without its seasons";
    EXPECT_EQ(rows("series"), 0) << "rows, seasons and state change together";
    EXPECT_EQ(rows("channel"), 3) << "the other sections are stored";
    EXPECT_TRUE(seasons().empty());

    store->pool().write([](db::Connection& c) { c.run("UPDATE fail_seasons SET on_ = 0"); });
    clock.advance(3'600'000);
    // The served text has not changed. The retry therefore depends on the failed section having
    // left no state; otherwise the same text would pass as already stored.
    const SyncReport second = refresh();
    EXPECT_FALSE(second.failed);
    EXPECT_EQ(second.series.total, 1);
    EXPECT_EQ(seasons().size(), 1u);
    EXPECT_TRUE(m3uState("series"));
}

TEST_F(M3USyncTest, MemoIsKeyedByPlaylistAndAddress) {
    // Same type and address as the first playlist, so only the id tells the two apart.
    const int64_t twin = store->addPlaylist(
        Playlist{.name = "Twin", .type = "M3U", .url = panel.server.url("/list.m3u"), .createdAt = 1000});
    const auto a = sync.m3uCatalog(*store->playlist(m3u));
    const auto again = sync.m3uCatalog(*store->playlist(m3u));
    EXPECT_EQ(fetches(), 1u);
    // The same object is handed out twice, not an equal copy.
    EXPECT_EQ(a, again);
    const auto b = sync.m3uCatalog(*store->playlist(twin));
    EXPECT_EQ(fetches(), 2u) << "another playlist with the same address gets its own parse";
    // Channels carry the id of their playlist, so sharing a parse between the two would file rows
    // under the wrong one.
    EXPECT_EQ(b->channels.at(0).playlistId, twin);
    // The memo lives 120 seconds.
    clock.advance(119'000);
    sync.m3uCatalog(*store->playlist(twin));
    EXPECT_EQ(fetches(), 2u);
    // This makes exactly 120 seconds, at which the memo has expired. The use at 119 seconds did
    // not renew it.
    clock.advance(1'000);
    sync.m3uCatalog(*store->playlist(twin));
    EXPECT_EQ(fetches(), 3u);
}

TEST_F(M3USyncTest, UnchangedTextRefillsALostSection) {
    refresh();
    // The rows are deleted behind the sync's back and the section's state stays, so an unchanged
    // text alone must not count as proof that the films are stored.
    store->pool().write([&](db::Connection& c) { c.run("DELETE FROM vod WHERE playlistId = ?", m3u); });
    clock.advance(60'000);
    const SyncReport report = refresh();
    EXPECT_FALSE(report.failed);
    EXPECT_EQ(report.channels, Delta{.total = 3});
    EXPECT_EQ(report.vod.added, 2);
    EXPECT_EQ(rows("vod"), 2);
    EXPECT_EQ(fetches(), 2u);
}

TEST_F(M3USyncTest, AfterARestartOnlyATextThatChangesASectionIsMadeIntoRecords) {
    refresh();
    const Playlist playlist = *store->playlist(m3u);
    // Each call gives a SourceSync without any memo, as after a program start. The index rebuild
    // is replaced by one that does nothing.
    const auto restartedSync = [&] {
        clock.advance(60'000);
        auto restarted = std::make_unique<SourceSync>(*store, xtream, ChannelAliases{}, clock);
        restarted->setIndexRebuild([](CatalogStore&, int64_t, const ChannelAliases&) {});
        return restarted;
    };

    // The text every section was stored from: its fingerprint alone, no records.
    {
        const auto again = restartedSync();
        // With every section intact and the text unchanged, the source carries the text and its
        // fingerprint but a null catalog, so callers must check before using it.
        const SourceSync::M3USource source = again->m3uSource(playlist);
        EXPECT_EQ(source.catalog, nullptr);
        ASSERT_NE(source.text, nullptr);
        // The state stores the fingerprint in its versioned form, so the raw one has to go through
        // versionedFp before the two are compared.
        EXPECT_EQ(SourceSync::versionedFp(source.fp), m3uState("live")->bodyFp);
        const int64_t before = writerChanges();
        const SyncReport report = again->updateList(m3u, false, false);
        EXPECT_EQ(report,
                  (SyncReport{.channels = {.total = 3}, .vod = {.total = 2}, .series = {.total = 1}}));
        EXPECT_EQ(writerChanges(), before);
    }

    // A section that lost its rows, then a changed text: the records are made and written.
    store->pool().write([&](db::Connection& c) { c.run("DELETE FROM vod WHERE playlistId = ?", m3u); });
    {
        const auto again = restartedSync();
        ASSERT_NE(again->m3uSource(playlist).catalog, nullptr)
            << "read, each section's records made as asked";
        // The films are made when asked for, which is how the lost section gets its two rows back.
        EXPECT_EQ(again->m3uForFilms(playlist)->vod.size(), 2u);
        EXPECT_EQ(again->updateList(m3u, false, false).vod.added, 2);
        EXPECT_EQ(rows("vod"), 2);
    }
    // A fourth channel is the only difference, yet the changed text is enough for a catalog.
    serve(playlistText(4));
    {
        const auto again = restartedSync();
        ASSERT_NE(again->m3uSource(playlist).catalog, nullptr);
        EXPECT_EQ(again->updateList(m3u, false, false).channels.added, 1);
        EXPECT_EQ(rows("channel"), 4);
    }
}
