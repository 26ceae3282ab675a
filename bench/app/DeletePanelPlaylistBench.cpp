/*
 * Times the removal of one large playlist in two ways: through an AppCore whose panel answers with
 * an empty list, and through plain SQLite statements. Both benchmarks call prepareTemplate(),
 * which refills a template folder when its row counts do not match, and each pass then works on a
 * fresh copy in the work folder. The core's pass runs its main queue until the state shows no
 * list, then checks the row counts. The plain pass gathers the guide ids from the catalog before
 * emptying that file and then the guide. Both use the same work folder, so they must run one after
 * the other.
 */
#include "bench/gen/BenchInput.h"
#include "bench/gen/RawOpen.h"
#include "bench/gen/TimedQueue.h"
#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/model/AppCore.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/sources/panel/PanelRefresh.h"
#include "tests/support/ManualTimerSource.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

// The web panel's playlist going away after ten minutes of empty answers: the model deletes
// a playlist of 100,000 channels and 100,000 films with a guide of 500,000 programmes, beside
// the same DELETE statements on the raw SQLite API on a copy of the same files. The longest
// single step on the main thread is reported too: a window that stops drawing for that long
// is what the user feels.
namespace ondrel {
namespace {

namespace fs = std::filesystem;

// The generated channel and film ids spell this number out as the prefix "1:", so a change here
// has to be made there too.
constexpr int64_t kPlaylist = 1;
constexpr int kChannels = 100'000;
constexpr int kFilms = 100'000;
constexpr int kProgrammesPerChannel = 5;
constexpr int64_t kGuideStart = 1'767'225'600; // 2026-01-01

fs::path templateFolder() {
    return bench::generatedFolder() / "app-delete-panel" / "template";
}
fs::path workFolder() {
    return bench::generatedFolder() / "app-delete-panel" / "work";
}

void generate(CatalogStore& store, EpgStore& guide) {
    store.pool().write([](db::Connection& c) {
        Playlist{.id = kPlaylist,
                 .name = "Bench",
                 .type = "XTREAM",
                 .url = "http://bench:8080",
                 .username = "user",
                 .password = "pass",
                 .fromPanel = true,
                 .createdAt = 1}
            .insert(c);
        // Each channel has its own epgChannelId, which the reference counts on when it checks the
        // number of guide ids. The remainder spreads the channels over 400 groups of 250: channel
        // 401 gets num 402, "Group 1" and catOrder 1. The largest contentHash, 99,999 * 7919 =
        // 791,892,081, still fits an int.
        for (int i = 0; i < kChannels; ++i) {
            Channel{.id = "1:live:" + std::to_string(i),
                    .playlistId = kPlaylist,
                    .num = i + 1,
                    .name = "Channel " + std::to_string(i),
                    .grp = "Group " + std::to_string(i % 400),
                    .logo = "http://bench/logo/" + std::to_string(i) + ".png",
                    .streamUrl = "http://bench:8080/live/user/pass/" + std::to_string(i) + ".ts",
                    .epgChannelId = "ch" + std::to_string(i) + ".bench",
                    .archiveSid = std::to_string(i),
                    .catOrder = i % 400,
                    .contentHash = i * 7919,
                    .archiveDays = 3}
                .insert(c);
        }
        // The films fall into 250 categories of 400. The factor 37 shares no divisor with 100,000,
        // so each film gets its own added time, out of order: film 3000 gives 111,000 % 100,000 =
        // 11,000 and so 1,600,011,000.
        for (int i = 0; i < kFilms; ++i) {
            Vod{.id = "1:vod:" + std::to_string(i),
                .playlistId = kPlaylist,
                .num = i,
                .name = "Film " + std::to_string(i),
                .nameNorm = "film " + std::to_string(i),
                .category = "Category " + std::to_string(i % 250),
                .poster = "http://bench/poster/" + std::to_string(i) + ".jpg",
                .streamUrl = "http://bench:8080/movie/user/pass/" + std::to_string(i) + ".mp4",
                .rating = "7.5",
                .year = "2019",
                .plot = "A plot of some length for film " + std::to_string(i),
                .genre = "Drama",
                .added = 1'600'000'000 + (i * 37) % 100'000,
                .catOrder = i % 250}
                .insert(c);
        }
    });
    std::vector<EpgEvent> events;
    events.reserve(static_cast<size_t>(kChannels) * kProgrammesPerChannel);
    for (int i = 0; i < kChannels; ++i) {
        for (int p = 0; p < kProgrammesPerChannel; ++p) {
            // Programmes follow each other without a gap: the fifth (p = 4) starts 14,400 seconds
            // after kGuideStart and ends at 18,000.
            const int64_t start = kGuideStart + p * 3'600;
            events.push_back(EpgEvent{.epgChannelId = "ch" + std::to_string(i) + ".bench",
                                      .startSec = start,
                                      .endSec = start + 3'600,
                                      .title = "Programme " + std::to_string(p),
                                      .titleNorm = "programme " + std::to_string(p)});
        }
    }
    guide.bulkImport(kPlaylist, events);
    guide.putFetchState(EpgFetchState{.playlistId = kPlaylist,
                                      .etag = "\"bench\"",
                                      .lastModified = std::nullopt,
                                      .lastUpdateMs = 1,
                                      .lastEventCount = static_cast<int64_t>(events.size())});
}

// Made once and kept in the generated folder for later runs; the stores close (and so
// checkpoint their logs) before the files are copied.
void prepareTemplate() {
    fs::create_directories(templateFolder());
    {
        CatalogStore store(templateFolder());
        EpgStore guide(templateFolder() / EpgStore::fileName);
        // Only the counts decide whether the template is reused. After a change to the generated
        // values that keeps the counts, the template folder has to be deleted by hand or the old
        // rows stay in use.
        if (store.count("channel", kPlaylist) == kChannels && store.count("vod", kPlaylist) == kFilms &&
            guide.count() == static_cast<int64_t>(kChannels) * kProgrammesPerChannel)
            return;
        // A run that stopped halfway can leave some of the rows behind. They go first, because
        // generate() inserts the same ids again.
        store.pool().write(
            [](db::Connection& c) { c.exec("DELETE FROM channel; DELETE FROM vod; DELETE FROM playlist"); });
        guide.prune(INT64_MAX);
        generate(store, guide);
    }
}

// A fresh copy of the generated catalog and guide to delete from.
void copyTemplate() {
    // The whole folder goes, not just the two databases: a write-ahead log left from the last pass
    // must not end up beside a fresh copy.
    fs::remove_all(workFolder());
    fs::create_directories(workFolder());
    for (const char* name : {CatalogStore::kFileName, EpgStore::fileName})
        fs::copy_file(templateFolder() / name, workFolder() / name);
}

void BM_DeletePanelPlaylist(benchmark::State& state) {
    prepareTemplate();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyTemplate();
        // Filled before the core is built, so the time is already there when the core starts.
        // 660,000 ms is eleven minutes, one more than the ten that must have passed.
        MemoryPreferences prefs;
        // Every answer has been empty for more than ten minutes: this one removes the playlist.
        prefs.set(PanelRefresh::kEmptySinceKey, static_cast<double>(Clock::system().wallMs() - 660'000));
        // The queue, timers, events and Kanit are declared before the core, so they are destroyed
        // after it. A new queue for each pass also keeps longestMs to that pass.
        bench::TimedQueue main{std::chrono::seconds(120), "the panel's playlist was never deleted"};
        test::ManualTimerSource timers; // never moved on: no timer fires
        bench::NoEvents events;
        Kanit kanit{Kanit::Env{}};
        AppCore core(AppCore::Environment{
            .dataDir = workFolder(),
            .prefs = prefs,
            .clock = Clock::system(),
            .main = main,
            .timers = timers,
            .events = events,
            .kanit = kanit,
            .panelAsk =
                [](const DeviceIdentity&) {
                    // An answer that did arrive but names no playlists.
                    return AppCore::PanelAnswer{std::vector<PanelList>{}, {}};
                },
        });
        // The start asks the panel on a worker; its answer waits on the main queue.
        core.start();
        state.ResumeTiming();

        // Runs the queued work on this thread. Both conditions are needed: the check has to be
        // over, and the gate has to show that no list is left.
        main.runUntil([&] { return !core.state().panelChecking && core.state().gate == ListGate::noList; });
        state.PauseTiming();
        // The state alone does not prove that the rows are gone, so both files are counted,
        // outside the measured time.
        if (core.store()->count("channel", kPlaylist) != 0 || core.store()->count("vod", kPlaylist) != 0 ||
            core.epg()->count() != 0)
            state.SkipWithError("the playlist was not deleted");
        // The worst step of all passes, not a mean: passes of 12, 30 and 18 ms report 30.
        longest = std::max(longest, main.longestMs);
        state.ResumeTiming();
    }
    state.counters["longest_main_step_ms"] = longest;
}
// Wall time, since work done on other threads would not show in this thread's CPU time.
BENCHMARK(BM_DeletePanelPlaylist)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The raw side: the program's connection settings and the same statements, each prepared
// once and run with bound values.
class Raw {
public:
    // cacheKiB: the page cache of the store's own writer for this file.
    Raw(const fs::path& file, int cacheKiB) {
        if (sqlite3_open_v2(file.c_str(), &db_, bench::kRawReadWrite, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the bench file");
        // A negative cache_size is a size in KiB, a positive one a number of pages: 2048 becomes
        // -2048, which is 2 MiB whatever the page size.
        const std::string settings =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY; "
            "PRAGMA foreign_keys=ON; PRAGMA cache_size=-" +
            std::to_string(cacheKiB);
        exec(settings.c_str());
    }
    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has some.
    ~Raw() {
        for (sqlite3_stmt* s : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // The statement belongs to this object and lives as long as it does; callers must not finalize
    // it.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        statements_.push_back(s);
        return s;
    }
    // A DELETE without RETURNING gives no rows, so one step does all its work. The reset makes the
    // statement ready for new values, and clearing the bindings drops pointers to the caller's
    // text.
    void run(sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

void BM_DeletePanelPlaylist_Reference(benchmark::State& state) {
    prepareTemplate();
    for (auto _ : state) {
        state.PauseTiming();
        copyTemplate();
        state.ResumeTiming();
        // Kept outside the catalog's block, as the guide's deletes need the ids after that
        // connection has closed.
        std::vector<std::string> guideIds;
        {
            Raw catalog(workFolder() / CatalogStore::kFileName, db::DatabaseOptions{}.writerCacheKiB);
            sqlite3_stmt* ids = catalog.prepare("SELECT DISTINCT epgChannelId FROM channel WHERE playlistId "
                                                "= ? AND epgChannelId IS NOT NULL");
            sqlite3_bind_int64(ids, 1, kPlaylist);
            // SQLite's text pointer is good only until the next step, so each id is copied. The
            // query leaves out NULL, from which no string could be built.
            while (sqlite3_step(ids) == SQLITE_ROW)
                guideIds.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(ids, 0)));
            sqlite3_reset(ids);
            // Takes the write lock at once and makes the five deletes a single commit.
            catalog.exec("BEGIN IMMEDIATE");
            // The playlist's own row goes last, after the tables that refer to it by playlistId.
            for (const char* sql :
                 {"DELETE FROM channel WHERE playlistId = ?", "DELETE FROM vod WHERE playlistId = ?",
                  "DELETE FROM series WHERE playlistId = ?", "DELETE FROM sync_state WHERE playlistId = ?",
                  "DELETE FROM playlist WHERE id = ?"}) {
                sqlite3_stmt* s = catalog.prepare(sql);
                sqlite3_bind_int64(s, 1, kPlaylist);
                catalog.run(s);
            }
            catalog.exec("COMMIT");
        }
        {
            Raw guide(workFolder() / EpgStore::fileName, EpgStore::writerCacheKiB);
            guide.exec("BEGIN IMMEDIATE");
            sqlite3_stmt* state_ = guide.prepare("DELETE FROM epg_fetch_state WHERE playlistId = ?");
            sqlite3_bind_int64(state_, 1, kPlaylist);
            guide.run(state_);
            // Prepared once and run 100,000 times, each run removing one channel's five
            // programmes.
            sqlite3_stmt* programmes = guide.prepare("DELETE FROM epg_event WHERE epgChannelId = ?");
            for (const std::string& id : guideIds) {
                // SQLITE_STATIC makes no copy: the text must stay in place until the run ends,
                // which holds because guideIds is not changed in the loop.
                sqlite3_bind_text(programmes, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_STATIC);
                guide.run(programmes);
            }
            guide.exec("COMMIT");
        }
        // Fewer ids would mean fewer guide deletes and a time that cannot be compared with the
        // core's.
        if (guideIds.size() != kChannels) state.SkipWithError("unexpected catalog");
    }
}
BENCHMARK(BM_DeletePanelPlaylist_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace ondrel
