/*
 * Runs whole syncs through updateList against a fake panel and compares the SyncReport with the
 * tables and state records. Tests usually load a small account, sync it, then change an answer,
 * make one fail or edit the database and sync again. Live, films and series succeed or fail
 * separately, so one failed section leaves the others stored. Titles that changed get fetchedAt 0
 * in vod_info or series_info, which marks their details stale. A first load also retries the
 * channels, with waits that the tests inject.
 */
#include "tests/core/sources/SourceSyncTestPanel.h"
#include "tests/core/sources/SyncReportPrinter.h"
#include "core/sources/panel/PanelListSync.h"
#include "core/trace/Trace.h"

#include <atomic>
#include <thread>

using namespace ondrel;
using namespace ondrel::test;

namespace {

class SourceSyncTest : public SyncFixture {
protected:
    void serveAccount() {
        panel.set("get_live_categories", categoryList({{1, "News"}, {2, "Sport"}}));
        panel.set("get_live_streams", nlohmann::json::array({liveStream(11, "One"), liveStream(12, "Two"),
                                                             liveStream(13, "Three", 2)}));
        panel.set("get_vod_categories", categoryList({{1, "Films"}}));
        panel.set("get_vod_streams", nlohmann::json::array({vodStream(21, "Alpha"), vodStream(22, "Beta")}));
        panel.set("get_series_categories", categoryList({{1, "Shows"}}));
        panel.set("get_series", nlohmann::json::array({seriesItem(31, "Gamma"), seriesItem(32, "Delta")}));
    }

    // Passes false for the first-load argument, so a failing live section is tried once and not
    // repeated after pauses.
    SyncReport refresh(bool manual = false) { return sync.updateList(pid, manual, false); }

    // The table name is joined into the SQL because an identifier cannot be bound. Ids are sorted
    // as text, so expected lists must be in text order as well.
    std::vector<std::string> ids(const std::string& table) {
        std::vector<std::string> out;
        store->pool().read([&](db::Connection& c) {
            c.query(
                "SELECT id FROM `" + table + "` WHERE playlistId = ? ORDER BY id",
                [&](const db::Row& row) { out.push_back(row.text("id")); }, pid);
        });
        return out;
    }

    // The 5 stands for "fetched at some time": a sync that marks a title stale turns it into 0,
    // and an untouched row keeps 5.
    void putDetails(const std::string& vodId, const std::string& seriesId) {
        store->pool().write([&](db::Connection& c) {
            c.run("INSERT OR REPLACE INTO vod_info (vodId, fetchedAt) VALUES (?, 5)", vodId);
            c.run("INSERT OR REPLACE INTO series_info (seriesId, fetchedAt) VALUES (?, 5)", seriesId);
        });
    }
    int64_t fetchedAt(const std::string& table, const std::string& column, const std::string& id) {
        return store->pool().read([&](db::Connection& c) {
            // Without a value the answer is -1, so a missing row cannot pass for a stale one (0)
            // or a kept one (5).
            return c.scalarInt("SELECT fetchedAt FROM " + table + " WHERE " + column + " = ?", id)
                .value_or(-1);
        });
    }
};

} // namespace

TEST_F(SourceSyncTest, FirstSyncStoresEverySectionAndItsState) {
    serveAccount();
    std::vector<int> phases;
    const SyncReport report = sync.updateList(pid, false, false, {}, [&](int p) { phases.push_back(p); });

    EXPECT_FALSE(report.failed);
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(report.channels, (Delta{.total = 3, .added = 3}));
    EXPECT_EQ(report.vod.total, 2);
    EXPECT_EQ(report.vod.added, 2);
    // New films are listed among the changed ids, so details already stored for them are marked
    // stale too.
    EXPECT_EQ(report.vod.changedIds,
              (std::set<std::string>{std::to_string(pid) + ":vod:21", std::to_string(pid) + ":vod:22"}));
    // New series are never among the stale ones.
    EXPECT_EQ(report.series, (Delta{.total = 2, .added = 2}));

    EXPECT_EQ(ids("channel").size(), 3u);
    // Channel 13 was sent with category id 2; the stored row carries that category's name.
    EXPECT_EQ(store->channelsAll(pid)[2].grp, "Sport");
    ASSERT_TRUE(state("live"));
    EXPECT_EQ(state("live")->rowCount, 3);
    EXPECT_EQ(state("live")->updatedAtMs, clock.wallSeconds() * 1000);
    ASSERT_TRUE(state("vodRep"));
    EXPECT_EQ(state("vodRep")->rowCount, 2);
    EXPECT_TRUE(state("seriesRep"));
    EXPECT_EQ(rebuilt, std::vector<int64_t>{pid});
    EXPECT_EQ(tmp.bodies(), 0u) << "every body file is removed";
}

TEST_F(SourceSyncTest, UnchangedSecondSyncWritesNothing) {
    serveAccount();
    refresh();
    // Taken after the first sync, so the difference covers the second one alone, including any
    // rewrite of a state row.
    const int64_t before = writerChanges();
    const SyncReport report = refresh();

    EXPECT_FALSE(report.failed);
    EXPECT_EQ(report.channels, Delta{.total = 3});
    EXPECT_EQ(report.vod, Delta{.total = 2});
    EXPECT_EQ(report.series, Delta{.total = 2});
    EXPECT_EQ(writerChanges(), before) << "no row is written when nothing changed";
    EXPECT_EQ(tmp.bodies(), 0u);
}

TEST_F(SourceSyncTest, AddedChangedAndGoneRows) {
    serveAccount();
    refresh();
    // All four titles get details before the second sync, so the checks at the end can tell marked
    // rows from untouched ones.
    putDetails(std::to_string(pid) + ":vod:21", std::to_string(pid) + ":series:31");
    putDetails(std::to_string(pid) + ":vod:22", std::to_string(pid) + ":series:32");

    panel.set("get_live_streams", nlohmann::json::array({liveStream(11, "One HD"), liveStream(13, "Three", 2),
                                                         liveStream(14, "Four")}));
    panel.set("get_vod_streams", nlohmann::json::array({vodStream(21, "Alpha"), vodStream(22, "Beta II"),
                                                        vodStream(23, "Epsilon")}));
    panel.set("get_series",
              nlohmann::json::array({seriesItem(31, "Gamma", 1'700'000'100), seriesItem(33, "Zeta")}));
    const SyncReport report = refresh();

    // 11 is renamed, 12 is gone, 13 is the same and 14 is new. The rename shows up in no count,
    // which is why the stored name is checked separately below.
    EXPECT_EQ(report.channels, (Delta{.total = 3, .added = 1, .removed = 1}));
    EXPECT_EQ(ids("channel"),
              (std::vector<std::string>{std::to_string(pid) + ":live:11", std::to_string(pid) + ":live:13",
                                        std::to_string(pid) + ":live:14"}));
    EXPECT_EQ(store->channelsAll(pid)[0].name, "One HD");

    const std::string beta = std::to_string(pid) + ":vod:22";
    const std::string epsilon = std::to_string(pid) + ":vod:23";
    // 22 has a new title and 23 is new, so both are listed as changed ids, but the changed counter
    // is not used for films.
    EXPECT_EQ(report.vod, (Delta{.total = 3, .added = 1, .changedIds = {beta, epsilon}}));

    const std::string gamma = std::to_string(pid) + ":series:31";
    // 31 has a later provider time, 32 is gone and 33 is new. Unlike a new film, the new series is
    // missing from the changed ids.
    EXPECT_EQ(report.series,
              (Delta{.total = 2, .added = 1, .removed = 1, .changed = 1, .changedIds = {gamma}}));

    // Details of changed titles are stale; the others keep their fetch time.
    EXPECT_EQ(fetchedAt("vod_info", "vodId", beta), 0);
    EXPECT_EQ(fetchedAt("vod_info", "vodId", std::to_string(pid) + ":vod:21"), 5);
    EXPECT_EQ(fetchedAt("series_info", "seriesId", gamma), 0);
    // This series is no longer in the list, yet its details row is neither deleted nor marked.
    EXPECT_EQ(fetchedAt("series_info", "seriesId", std::to_string(pid) + ":series:32"), 5);
}

TEST_F(SourceSyncTest, ServerErrorInSeriesKeepsTheStoredSeries) {
    serveAccount();
    refresh();
    const std::optional<SyncState> seriesBefore = state("series");
    const std::vector<std::string> seriesIds = ids("series");

    panel.set("get_live_streams", nlohmann::json::array({liveStream(11, "One"), liveStream(15, "Five")}));
    panel.set("get_vod_streams", nlohmann::json::array({vodStream(24, "Eta")}));
    panel.set("get_series", nlohmann::json::array({seriesItem(39, "Theta")}));
    // Just the category request fails; the series answer itself is valid and new. Nothing of it
    // may be stored, because a section is taken over whole or not at all.
    panel.fail("get_series_categories", 500);
    std::vector<std::string> traced;
    trace::setSink([&](std::string_view line) { traced.emplace_back(line); });
    const SyncReport report = refresh();
    // The sink holds a reference to the local vector, so it is removed before the first ASSERT,
    // which could leave the test early and let later traces write into a destroyed object.
    trace::setSink(nullptr);

    EXPECT_TRUE(report.failed);
    EXPECT_EQ(report.failures, (std::vector<SyncFailure>{{"series", "HTTP 500"}}));
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_TRUE(traced[0].ends_with("SENKRON liste=" + std::to_string(pid) + " bolum=series hata=HTTP 500"))
        << traced[0];
    EXPECT_EQ(report.channels.total, 2);
    EXPECT_EQ(report.vod.total, 1);
    EXPECT_EQ(report.series, Delta{.total = 2}) << "a failed section reports its stored rows";
    EXPECT_EQ(ids("channel").size(), 2u);
    EXPECT_EQ(ids("vod"), std::vector<std::string>{std::to_string(pid) + ":vod:24"});
    EXPECT_EQ(ids("series"), seriesIds);
    // Had the state moved on to the new body while the old rows stayed, the next good sync could
    // take that body for unchanged and skip it.
    EXPECT_EQ(state("series"), seriesBefore);
    EXPECT_EQ(tmp.bodies(), 0u) << "the streams body of the failed section is removed";
    EXPECT_EQ(rebuilt.size(), 2u) << "the list index is rebuilt after a failed section too";
}

TEST_F(SourceSyncTest, UnknownPlaylistFailsWithoutPhases) {
    std::vector<int> phases;
    const SyncReport report = sync.updateList(pid + 7, true, false, {}, [&](int p) { phases.push_back(p); });
    EXPECT_EQ(report, SyncReport{.failed = true});
    EXPECT_TRUE(phases.empty());
    // The call asked for a manual refresh, so this also shows that the early exit leaves no manual
    // flag behind.
    EXPECT_FALSE(sync.manualSync());
}

TEST_F(SourceSyncTest, FirstLoadRetriesWithGrowingPauses) {
    panel.fail("get_live_streams", 503);
    std::vector<uint64_t> pauses;
    const SyncReport report = sync.updateList(pid, true, true, [&](uint64_t s) { pauses.push_back(s); }, {});

    // The pauses lie between attempts: try, 3, try, 10, try, 30, try. That makes four requests,
    // with no wait after the last failure.
    EXPECT_EQ(pauses, (std::vector<uint64_t>{3, 10, 30}));
    EXPECT_EQ(panel.calls("get_live_streams"), 4u);
    ASSERT_EQ(logLines.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(logLines[i], "kanal ilk yükleme #" + std::to_string(pid) + " deneme " +
                                   std::to_string(i + 1) + " olmadı: HTTP 503");
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(report.channels.total, 0);
    // A single request shows that the retries repeat the live section and not the whole sync.
    EXPECT_EQ(panel.calls("get_vod_streams"), 1u) << "films and series still run";
    EXPECT_EQ(panel.calls("get_series"), 1u);
}

TEST_F(SourceSyncTest, FirstLoadDefaultWaitUsesTheInjectedClock) {
    panel.fail("get_live_streams", 503);
    const int64_t start = clock.sleptMs();
    sync.updateList(pid, false, true);
    // With no wait function given, the pauses go through the injected clock: 3 + 10 + 30 seconds
    // are 43,000 ms, and the test itself does not wait. The difference is used so that earlier
    // sleeps do not count.
    EXPECT_EQ(clock.sleptMs() - start, (3 + 10 + 30) * 1000);
}

TEST_F(SourceSyncTest, FirstLoadStopsAfterTheAttemptThatStoredChannels) {
    serveAccount();
    panel.fail("get_live_streams", 500);
    std::vector<uint64_t> pauses;
    const SyncReport report = sync.updateList(pid, true, true, [&](uint64_t s) {
        pauses.push_back(s);
        // The panel recovers during the first pause, so attempt 1 fails, attempt 2 stores the
        // channels, and the pauses of 10 and 30 are not reached.
        panel.heal();
    });
    EXPECT_FALSE(report.failed);
    EXPECT_EQ(pauses, std::vector<uint64_t>{3});
    // The retried first load reports the total alone; the three new rows are not given as added,
    // as they are after a plain first sync.
    EXPECT_EQ(report.channels, Delta{.total = 3});
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(SourceSyncTest, FirstLoadWithStoredChannelsSyncsOnce) {
    serveAccount();
    refresh();
    panel.set("get_live_streams", nlohmann::json::array({liveStream(11, "One")}));
    std::vector<uint64_t> pauses;
    const SyncReport report = sync.updateList(pid, true, true, [&](uint64_t s) { pauses.push_back(s); });
    EXPECT_TRUE(pauses.empty());
    // Channels are already stored, so the first-load argument changes nothing: one ordinary sync
    // runs and its removals are reported.
    EXPECT_EQ(report.channels, (Delta{.total = 1, .removed = 2}));
}

TEST_F(SourceSyncTest, CancelledFirstLoadAnswersFailedZeros) {
    panel.fail("get_live_streams", 503);
    auto cancel = std::make_shared<net::CancelToken>();
    bool manualDuring = false;
    const SyncReport report = sync.updateList(
        pid, true, true,
        [&](uint64_t) {
            // Read inside the pause, since the flag is cleared by the time updateList returns.
            // Cancelling here ends the load before a second attempt, the films or the index
            // rebuild.
            manualDuring = sync.manualSync();
            cancel->cancel();
        },
        {}, cancel);
    EXPECT_EQ(report, SyncReport{.failed = true});
    EXPECT_TRUE(manualDuring);
    EXPECT_FALSE(sync.manualSync());
    EXPECT_EQ(panel.calls("get_live_streams"), 1u);
    EXPECT_EQ(panel.calls("get_vod_streams"), 0u);
    EXPECT_TRUE(rebuilt.empty());
}

TEST_F(SourceSyncTest, PanelPasswordChangeReachesEveryAddressByTheNextSync) {
    serveAccount();
    setPassword("old#1");
    // With this column set, the delivery below updates the existing list, as its updatedIds shows,
    // and the list keeps its id and rows.
    store->pool().write(
        [&](db::Connection& c) { c.run("UPDATE playlist SET fromPanel = 1 WHERE id = ?", pid); });
    refresh();
    // Both passwords contain characters that a URL has to escape, so the raw password text does
    // not appear in a correctly built address.
    const XtreamServer oldServer{playlist().url, "user", "old#1"};
    const XtreamServer newServer{playlist().url, "user", "new #2"};
    ASSERT_EQ(store->channelsAll(pid).at(0).streamUrl, XtreamClient::liveUrl(oldServer, "11"));
    // One address in a form the rewrite cannot find, as an older build wrote it unescaped.
    store->pool().write([&](db::Connection& c) {
        c.run("UPDATE channel SET streamUrl = ? WHERE id = ?", playlist().url + "/live/user/old#1/12.m3u8",
              std::to_string(pid) + ":live:12");
    });

    const PanelList delivered{"Panel", "XTREAM", playlist().url, "user", "new #2", true};
    ASSERT_EQ(PanelListSync::apply({delivered}, *store, 1).updatedIds, std::vector<int64_t>{pid});
    refresh(); // the downloads are unchanged, yet no address may stay behind

    // The expected address is rebuilt from the part of the id after the last colon: "4:live:12"
    // gives "12". Channel 12, with the odd address, is therefore checked too.
    for (const Channel& c : store->channelsAll(pid))
        EXPECT_EQ(c.streamUrl, XtreamClient::liveUrl(newServer, c.id.substr(c.id.rfind(':') + 1))) << c.id;
    store->pool().read([&](db::Connection& c) {
        c.query(
            "SELECT id, streamUrl FROM vod WHERE playlistId = ?",
            [&](const db::Row& row) {
                const std::string id = row.text("id");
                EXPECT_EQ(row.text("streamUrl"),
                          XtreamClient::movieUrl(newServer, id.substr(id.rfind(':') + 1), "mkv"));
            },
            pid);
    });
    EXPECT_TRUE(state("live"));
    EXPECT_TRUE(state("vod"));
}

TEST_F(SourceSyncTest, ManualRefreshMarksEveryDetailStale) {
    serveAccount();
    refresh();
    // These ids belong to no list in this test and the bodies are unchanged, so no changed id can
    // explain the marking: a manual refresh reaches the details of all lists.
    putDetails("other:vod:1", "other:series:1");
    refresh(true);
    EXPECT_EQ(fetchedAt("vod_info", "vodId", "other:vod:1"), 0);
    EXPECT_EQ(fetchedAt("series_info", "seriesId", "other:series:1"), 0);
}

TEST_F(SourceSyncTest, ManyChangedFilmsAreMarkedInChunks) {
    nlohmann::json films = nlohmann::json::array();
    for (int i = 0; i < 1200; ++i)
        films.push_back(vodStream(1000 + i, "Film " + std::to_string(i)));
    panel.set("get_vod_streams", films);
    // The details exist before the first sync, and new films count as changed, so all 1200 rows
    // must be marked. The number has to stay above the chunk size, or the step from one chunk to
    // the next goes untested.
    store->pool().write([&](db::Connection& c) {
        for (int i = 0; i < 1200; ++i)
            c.run("INSERT INTO vod_info (vodId, fetchedAt) VALUES (?, 5)",
                  std::to_string(pid) + ":vod:" + std::to_string(1000 + i));
    });
    const SyncReport report = refresh();
    EXPECT_EQ(report.vod.changedIds.size(), 1200u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vod_info WHERE fetchedAt = 0"), 1200);
}

TEST_F(SourceSyncTest, FailedFilmsStillMarkSeries) {
    serveAccount();
    refresh();
    const std::string gamma = std::to_string(pid) + ":series:31";
    putDetails(std::to_string(pid) + ":vod:21", gamma);
    // Valid JSON, but the second element is a number and not an object. The film section fails as
    // a whole and keeps its two stored rows and their details.
    panel.setRaw("get_vod_streams", "[{\"stream_id\": 21}, 4]");
    panel.set("get_series",
              nlohmann::json::array({seriesItem(31, "Gamma", 1'700'000'500), seriesItem(32, "Delta")}));
    const SyncReport report = refresh();
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(report.vod, Delta{.total = 2});
    // The marking of changed series does not depend on the films having succeeded.
    EXPECT_EQ(fetchedAt("series_info", "seriesId", gamma), 0);
    EXPECT_EQ(fetchedAt("vod_info", "vodId", std::to_string(pid) + ":vod:21"), 5);
}

TEST_F(SourceSyncTest, PlaylistTypes) {
    serveAccount();
    refresh();
    // Types are told apart by case: "m3u" matches no known type and downloads nothing for the
    // lists, while "M3U" leads to a request that fails.
    struct Case {
        const char* type;
        SyncReport expected;
    };
    const Case cases[] = {
        // Neither type: live and films report their stored rows, series zeros.
        {"m3u", SyncReport{.channels = {.total = 3}, .vod = {.total = 2}, .series = {}, .failed = false}},
        // The panel's address is no playlist (404): every section fails and keeps its rows.
        {"M3U", SyncReport{.channels = {.total = 3},
                           .vod = {.total = 2},
                           .series = {.total = 2},
                           .failed = true,
                           .failures = {{"live", "HTTP 404"}, {"vod", "HTTP 404"}, {"series", "HTTP 404"}}}},
    };
    // The cases share one database and run in order. Neither changes the stored rows, so the
    // second still finds the counts of the first sync.
    for (const Case& c : cases) {
        store->pool().write([&](db::Connection& conn) {
            conn.run("UPDATE playlist SET type = ? WHERE id = ?", c.type, pid);
        });
        EXPECT_EQ(refresh(), c.expected) << c.type;
    }
}

TEST_F(SourceSyncTest, CheckSection) {
    serveAccount();
    refresh();
    const std::string beta = std::to_string(pid) + ":vod:22";
    putDetails(beta, std::to_string(pid) + ":series:31");
    panel.set("get_vod_streams", nlohmann::json::array({vodStream(21, "Alpha"), vodStream(22, "Beta II")}));

    // No value means that nothing was checked: an unknown section name, an unknown list or, at the
    // end, a failed download. An unchanged section answers with its stored total instead.
    EXPECT_EQ(sync.checkSection(pid, "movies"), std::nullopt);
    EXPECT_EQ(sync.checkSection(pid + 9, "vod"), std::nullopt);
    EXPECT_EQ(sync.checkSection(pid, "live"), Delta{.total = 3});
    const std::optional<Delta> vod = sync.checkSection(pid, "vod");
    ASSERT_TRUE(vod);
    EXPECT_EQ(vod->changedIds, std::set<std::string>{beta});
    // Checking a single section marks its changed titles stale as well, and leaves the details of
    // the other sections alone.
    EXPECT_EQ(fetchedAt("vod_info", "vodId", beta), 0);
    EXPECT_EQ(fetchedAt("series_info", "seriesId", std::to_string(pid) + ":series:31"), 5);
    EXPECT_EQ(rebuilt.size(), 1u) << "a single section does not rebuild the index";
    panel.fail("get_series", 500);
    EXPECT_EQ(sync.checkSection(pid, "series"), std::nullopt);
}

TEST_F(SourceSyncTest, OverlappingRefreshesKeepTheManualFlag) {
    serveAccount();
    std::atomic<bool> release{false};
    std::atomic<bool> inside{false};
    // Parks the manual refresh inside its series download. inside tells the main thread that it
    // has arrived, and release lets it go on.
    panel.onAction("get_series", [&] {
        inside = true;
        while (!release)
            std::this_thread::yield();
    });
    std::thread manual([&] { sync.updateList(pid, true, false); });
    // Without this wait the plain refresh could finish before the manual one has set its flag, or
    // the hook could be removed before it was reached.
    while (!inside)
        std::this_thread::yield();
    // Must come before the plain refresh, which would otherwise spin in the same hook on a release
    // that is set after it returns.
    panel.onAction("get_series", nullptr);
    // A plain refresh that ends while the manual one still runs must not clear its flag.
    sync.updateList(pid, false, false);
    EXPECT_TRUE(sync.manualSync());
    // Has to be set before join, or the manual thread would spin forever and join would not
    // return.
    release = true;
    manual.join();
    EXPECT_FALSE(sync.manualSync());
}
