/*
 * Times SourceSync importing an M3U playlist over loopback HTTP into a catalog on disk, and
 * compares it with bare inserts. One Fixture serves the playlist file for the whole process, while
 * every iteration of the sync benchmarks gets a new Env with its own catalog. The first-import
 * case times one refresh, the unchanged case a second refresh on the same Env. The reference takes
 * rows parsed and hashed beforehand and writes them through RawCatalog. Setup and teardown inside
 * the loops run with the timer paused.
 */
#include "bench/gen/BenchInput.h"
#include "bench/gen/M3uGen.h"
#include "bench/gen/RawCatalog.h"
#include "bench/gen/SyncTimings.h"
#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/vod/SeriesTreeCodec.h"
#include "core/vod/VodCardKey.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

// The sync of a 100,000-entry M3U playlist from the loopback server: the first import and the
// same text again, beside a raw SQLite loop inserting the rows the first import stores.
namespace ondrel::bench {

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path file;
    test::HttpTestServer server;
};

Fixture& fixture() {
    // Allocated once and not deleted, so the server lasts until the process ends and the pointer
    // captured by the route stays valid.
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->file = inputFile() ? *inputFile() : m3uInput(100'000);
        std::printf("m3usync: %s, %.1f MB\n", made->file.c_str(), fs::file_size(made->file) / 1e6);
        made->server.route("GET", "/list.m3u", [made](const test::RecordedRequest&) {
            test::TestResponse response;
            response.file = made->file;
            return response;
        });
        return made;
    }();
    return *f;
}

// A fresh catalog with one M3U playlist pointing at the loopback server.
struct Env {
    Env()
        : store(dir.path())
        , sync(store, xtream, ChannelAliases{}, Clock::system()) {
        pid = store.addPlaylist(Playlist{
            .name = "Bench", .type = "M3U", .url = fixture().server.url("/list.m3u"), .createdAt = 1});
    }
    // The sync and the list-index rebuild it asks for.
    SyncReport refresh() {
        return timings.run([this] {
            SyncReport report = sync.updateList(pid, false, false);
            // Thrown so that a failed sync is not counted as a fast one.
            if (report.failed) throw std::runtime_error("sync failed");
            return report;
        });
    }

    // The order of these members matters: sync is given store and xtream, and timings is given
    // sync, so each comes after what it needs. Destruction runs the other way, so the store is
    // gone before its folder object is.
    test::TempDir dir;
    CatalogStore store;
    XtreamClient xtream;
    SourceSync sync;
    SyncTimings timings{sync};
    int64_t pid = 0;
};

void rowCounters(benchmark::State& state, const SyncReport& r) {
    state.counters["channels"] = static_cast<double>(r.channels.total);
    state.counters["films"] = static_cast<double>(r.vod.total);
    state.counters["series"] = static_cast<double>(r.series.total);
}

void BM_M3uSyncFirst(benchmark::State& state) {
    // Makes the playlist file and the server ahead of the loop.
    fixture();
    SyncReport report;
    double syncMs = 0;
    double indexMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>();
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        // Each env has run one sync, so the sums divided by the iteration count below are plain
        // means: 300, 330 and 360 ms give 330.
        syncMs += env->timings.syncMs();
        indexMs += env->timings.indexMs();
        // Freed while the timer is stopped; a plain local would be destroyed after ResumeTiming
        // and so be timed.
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
    // The time above holds both: the sync, and the list-index rebuild it asks for.
    state.counters["sync_ms"] = syncMs / static_cast<double>(state.iterations());
    state.counters["index_ms"] = indexMs / static_cast<double>(state.iterations());
}

void BM_M3uSyncUnchanged(benchmark::State& state) {
    fixture();
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>();
        // Fills the catalog untimed. The timed call below uses the same env, so it meets the rows
        // stored here and is served the same file.
        env->refresh();
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    rowCounters(state, report);
}

// The rows the first sync stores, parsed and prepared once.
struct Rows {
    M3UCatalog catalog;
    // Runs parallel to catalog.series: entry i holds the encoded seasons of series i, so neither
    // may be reordered alone.
    std::vector<std::optional<std::string>> seasons;
};

const Rows& preparedRows() {
    static const Rows rows = [] {
        std::ifstream in(fixture().file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Rows r;
        r.catalog = M3UParser::parseAll(text, 1, true);
        for (Channel& c : r.catalog.channels)
            c.contentHash = CatalogWriter::channelHash(c);
        // Serves films and series alike. It runs before the hash is taken, so the hash is computed
        // on a row whose card key and group are set.
        auto card = [](auto& row) {
            row.cardKey = VodCardKey::card(row.name, row.category, row.nameNorm).key;
            row.grp = row.cardKey;
        };
        for (Vod& v : r.catalog.vod) {
            card(v);
            v.contentHash = CatalogWriter::vodHash(v);
        }
        for (M3USeries& s : r.catalog.series) {
            card(s.series);
            s.series.contentHash = CatalogWriter::seriesHash(s.series);
            // Collects the seasons in the codec's own types. One result is pushed for every
            // series, even one without seasons, which keeps the two lists in step.
            std::vector<SeasonRef> tree;
            for (const XtreamSeriesSeasonRaw& raw : s.seasons()) {
                SeasonRef season{.number = raw.number, .name = raw.name};
                for (const XtreamSeriesEp& e : raw.episodes)
                    season.episodes.push_back(EpisodeRef{e.id, e.season, e.episode, e.title, e.plot, e.poster,
                                                         e.durationSecs, e.releaseDate, e.streamUrl});
                tree.push_back(std::move(season));
            }
            r.seasons.push_back(SeriesTreeCodec::encode(tree));
        }
        return r;
    }();
    return rows;
}

// The same channel, film, series and seasons rows into the same schema with one prepared
// statement per table, in one transaction.
void BM_M3uSyncFirst_Reference(benchmark::State& state) {
    const Rows& rows = preparedRows();
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir dir;
        { CatalogStore schema(dir.path()); }
        // The store in the braces above has created the schema and is already destroyed, so the
        // raw writer opens a file that no other object here holds.
        auto raw = std::make_unique<RawCatalog>(dir.path() / CatalogStore::kFileName);
        state.ResumeTiming();
        raw->begin();
        for (const Channel& channel : rows.catalog.channels)
            raw->insert(channel);
        for (const Vod& film : rows.catalog.vod)
            raw->insert(film);
        for (const M3USeries& series : rows.catalog.series)
            raw->insert(series.series);
        for (size_t i = 0; i < rows.catalog.series.size(); ++i)
            raw->insertSeasons(rows.catalog.series[i].series.id, rows.seasons[i]);
        // The commit is timed as part of the cost of storing the rows; destroying the writer is
        // not.
        raw->commit();
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["channels"] = static_cast<double>(rows.catalog.channels.size());
    state.counters["films"] = static_cast<double>(rows.catalog.vod.size());
    state.counters["series"] = static_cast<double>(rows.catalog.series.size());
}

} // namespace

// The fixed count of three stops the library from choosing its own, which could repeat the long
// untimed setup many more times.
BENCHMARK(BM_M3uSyncFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_M3uSyncFirst_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_M3uSyncUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ondrel::bench
