/*
 * Measures how long the application model takes to activate a stored playlist of 100,000 channels,
 * and how long plain SQLite takes for the two reads behind it. Both sides use one generated
 * catalog on disk, which prepareCatalog() makes or reuses. The model side starts an AppCore once,
 * then in each iteration touches a row, activates the playlist and runs the main queue until a new
 * catalog version appears; the reference side steps two prepared statements and builds the
 * records. Both check their channel and group counts, so a wrong catalog is reported as an error.
 */
#include "bench/gen/BenchInput.h"
#include "bench/gen/Names.h"
#include "bench/gen/RawOpen.h"
#include "bench/gen/Rng.h"
#include "bench/gen/TimedQueue.h"
#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/AppCore.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/settings/UpdateStrategy.h"
#include "tests/support/ManualTimerSource.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

// Activating a large stored playlist until its list is shown, beside the two reads it needs
// (every channel, the group counts) on the raw SQLite API: the ratio is the model's cost.
// The longest single step on the main thread is reported too: a window that stops drawing
// for that long is what the user feels.
namespace ondrel {
namespace {

constexpr int64_t kPlaylist = 1;
constexpr int kChannels = 100'000;
// 100,000 channels dealt over 3,000 groups make 33 in each and 1,000 over, so groups 0 to 999 hold
// 34.
constexpr int kGroups = 3'000;

std::filesystem::path benchFolder() {
    std::filesystem::path folder = bench::generatedFolder() / "app-activate";
    std::filesystem::create_directories(folder);
    return folder;
}

// Group titles and names in the languages and shapes of the generator's pools.
void generate(CatalogStore& store) {
    bench::Rng rng(20261219);
    const auto langs = bench::languages();
    const std::vector<std::string> seps = {" | ", ": ", " ➾ ", " - ", " "};
    std::vector<std::string> groups;
    for (int g = 0; g < kGroups; ++g) {
        const auto& l = langs[static_cast<size_t>(g) % langs.size()];
        // The number at the end keeps titles distinct; without it, groups drawn alike would merge
        // and the count would fall short of kGroups.
        groups.push_back(std::string(l.code) + seps[rng.below(seps.size())] +
                         std::string(rng.pick(l.liveGroups)) + " " + std::to_string(g));
    }
    store.pool().write([&](db::Connection& c) {
        Playlist{.id = kPlaylist,
                 .name = "Bench",
                 .type = "XTREAM",
                 .url = "http://bench:8080",
                 .username = "user",
                 .password = "pass",
                 .fromPanel = true,
                 .createdAt = 1}
            .insert(c);
        for (int i = 0; i < kChannels; ++i) {
            // Channels go round the groups in turn: 0, 3,000 and 6,000 all land in group 0.
            const size_t g = static_cast<size_t>(i) % groups.size();
            const auto& l = langs[g % langs.size()];
            Channel{.id = "1:live:" + std::to_string(i),
                    .playlistId = kPlaylist,
                    .num = i + 1,
                    .name = std::string(l.code) + ": " + std::string(rng.pick(l.channels)) + " " +
                            std::to_string(i % 97) + std::string(rng.pick(bench::qualityTags())),
                    .grp = groups[g],
                    .logo = "http://bench/logo/" + std::to_string(i) + ".png",
                    .streamUrl = "http://bench:8080/live/user/pass/" + std::to_string(i) + ".ts",
                    .epgChannelId = "ch" + std::to_string(i) + ".bench",
                    .archiveSid = std::to_string(i),
                    .catOrder = static_cast<int64_t>(g),
                    .contentHash = i * 7919,
                    .archiveDays = 3}
                .insert(c);
        }
    });
}

// Made once and kept in the generated folder for later runs.
void prepareCatalog() {
    CatalogStore store(benchFolder());
    // Only the two counts decide whether the stored catalog is reused; after a change to what
    // generate() writes, the folder has to be deleted by hand.
    if (store.count("channel", kPlaylist) == kChannels && store.groupCounts(kPlaylist).size() == kGroups)
        return;
    store.pool().write([](db::Connection& c) { c.exec("DELETE FROM channel; DELETE FROM playlist"); });
    generate(store);
}

// A model started on the generated catalog, its list within the refresh interval.
struct Model {
    Model() {
        // Comes first because the core opens the same folder; the store used for preparing is
        // closed again by then.
        prepareCatalog();
        prefs.set(AppCore::kPanelAnsweredKey, true);
        UpdateStrategy::stamp(kPlaylist, prefs, Clock::system().wallMs());
        core = std::make_unique<AppCore>(AppCore::Environment{
            .dataDir = benchFolder(),
            .prefs = prefs,
            .clock = Clock::system(),
            .main = main,
            .timers = timers,
            .events = events,
            .kanit = kanit,
            .panelAsk =
                [](const DeviceIdentity&) {
                    return AppCore::PanelAnswer{std::nullopt, "offline"};
                },
        });
        core->start();
        // Waits for the panel check as well as the ready phase, so that both are over before the
        // measured loop.
        main.runUntil([&] {
            return core->state().phase.kind == AppPhase::Kind::ready && !core->state().panelChecking;
        });
        playlist = *core->state().active();
        std::printf("catalog %s: %zu channels in %zu groups\n", benchFolder().c_str(),
                    core->state().channels.size(), core->state().groups.size());
    }

    // The order of members matters: core comes after the objects handed to it and is therefore
    // destroyed before them.
    MemoryPreferences prefs;
    bench::TimedQueue main{std::chrono::seconds(60), "the activation never showed its list"};
    test::ManualTimerSource timers; // never moved on: no timer fires
    bench::NoEvents events;
    Kanit kanit{Kanit::Env{}};
    std::unique_ptr<AppCore> core;
    Playlist playlist;
};

void BM_ActivateStored(benchmark::State& state) {
    // The benchmark library may call this function several times while it looks for an iteration
    // count; a static model starts only once.
    static Model model;
    AppCore& core = *model.core;
    double longest = 0;
    for (auto _ : state) {
        // A channel row written again, unchanged: the list shown is no longer known to be
        // current, so every activation reads the stored list as a changed catalog would.
        state.PauseTiming();
        core.store()->pool().write([](db::Connection& c) {
            c.run("UPDATE channel SET num = num WHERE rowid = (SELECT MIN(rowid) FROM channel)");
        });
        state.ResumeTiming();
        // Clears the steps of the start-up and of earlier iterations, which are not part of this
        // activation.
        model.main.longestMs = 0;
        // Read before activating: with version 4 shown, the wait below ends at exactly 5, so an
        // activation has to raise the version by one and no more.
        const int64_t shown = core.state().catalogVersion + 1;
        // activate() is called directly, not from the queue, so its own share of the main thread's
        // work is passed to time().
        model.main.time([&] { core.activate(model.playlist, false); });
        model.main.runUntil([&] { return core.state().catalogVersion == shown; });
        longest = std::max(longest, model.main.longestMs);
        benchmark::DoNotOptimize(core.state().channels.all().data());
    }
    if (core.state().channels.size() != kChannels || core.state().groups.size() != kGroups)
        state.SkipWithError("the list shown is not the generated one");
    state.counters["longest_main_step_ms"] = longest;
}
// Real time counts the waiting in runUntil() too, which the processor time of this thread would
// leave out.
BENCHMARK(BM_ActivateStored)->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw side: one read-only connection with its statements prepared once, as the store's
// connections cache theirs, building the same records by column position.
class Raw {
public:
    Raw() {
        prepareCatalog();
        if (sqlite3_open_v2((benchFolder() / CatalogStore::kFileName).c_str(), &db_, bench::kRawReadOnly,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the bench catalog");
        bench::useCatalogReaderCache(db_);
    }
    ~Raw() {
        // sqlite3_close refuses while statements are open, so they go first; an entry left null by
        // a failed prepare is harmless to finalize.
        for (auto& [sql, s] : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt*& s = statements_[sql];
        if (!s &&
            sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // Rewinds a statement that the last iteration stepped to its end; a reset keeps old
        // bindings, so they are cleared separately and the caller binds again.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

std::string text(sqlite3_stmt* s, int i) {
    const unsigned char* p = sqlite3_column_text(s, i);
    // The byte count is asked after the text, so that it is the length of the UTF-8 form.
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}
std::optional<std::string> optText(sqlite3_stmt* s, int i) {
    // The type is asked before text() reads the column, as a conversion may make it meaningless;
    // NULL stays distinct from an empty string.
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
    return text(s, i);
}

void BM_ActivateStored_Reference(benchmark::State& state) {
    static Raw raw;
    for (auto _ : state) {
        // The records are filled by position, so SELECT * ties the indexes 0 to 14 below to the
        // table's column order.
        sqlite3_stmt* all = raw.prepare("SELECT * FROM channel WHERE playlistId = ? ORDER BY num");
        sqlite3_bind_int64(all, 1, kPlaylist);
        std::vector<Channel> channels;
        while (sqlite3_step(all) == SQLITE_ROW)
            channels.push_back(Channel{.id = text(all, 0),
                                       .playlistId = sqlite3_column_int64(all, 1),
                                       .num = sqlite3_column_int64(all, 2),
                                       .name = text(all, 3),
                                       .grp = optText(all, 4),
                                       .logo = optText(all, 5),
                                       .streamUrl = text(all, 6),
                                       .epgChannelId = optText(all, 7),
                                       .archiveSid = optText(all, 8),
                                       .isSeparator = sqlite3_column_int64(all, 9) != 0,
                                       .catOrder = sqlite3_column_int64(all, 10),
                                       .contentHash = sqlite3_column_int64(all, 11),
                                       .archiveDays = sqlite3_column_int64(all, 12),
                                       .archiveSource = optText(all, 13),
                                       .adult = sqlite3_column_int64(all, 14) != 0});
        // Groups come in the order of generation, as catOrder holds the group's index.
        sqlite3_stmt* counts =
            raw.prepare("SELECT grp, COUNT(*) AS cnt FROM channel WHERE playlistId = ? AND "
                        "isSeparator = 0 GROUP BY grp ORDER BY MIN(catOrder), MIN(num)");
        sqlite3_bind_int64(counts, 1, kPlaylist);
        std::vector<CatalogStore::GroupCount> groups;
        while (sqlite3_step(counts) == SQLITE_ROW)
            groups.push_back({optText(counts, 0), sqlite3_column_int64(counts, 1)});
        if (channels.size() != kChannels || groups.size() != kGroups)
            state.SkipWithError("unexpected catalog");
        benchmark::DoNotOptimize(channels.data());
        benchmark::DoNotOptimize(groups.data());
    }
}
// Same unit and clock as the model's benchmark, so the two figures divide directly into a ratio.
BENCHMARK(BM_ActivateStored_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ondrel
