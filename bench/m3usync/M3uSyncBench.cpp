/*
 * Times playlist syncs end to end, from the HTTP request to the stored rows. One fixture holds the
 * input file and a server for it, and each iteration gets its own Env with an empty catalog in a
 * temporary directory. The first-import case times one refresh; the unchanged case runs one
 * refresh untimed and times the second. The reference parses the same file once, outside the
 * timing, and then writes the prepared rows with plain SQLite calls, so its time holds no
 * download, parsing or hashing.
 */
#include "base/Clock.h"
#include "catalog/CatalogStore.h"
#include "gen/BenchInput.h"
#include "gen/M3uGen.h"
#include "sources/M3UParser.h"
#include "sources/SourceSync.h"
#include "sources/XtreamClient.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"
#include "vod/SeriesTreeCodec.h"
#include "vod/VodCardKey.h"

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
    // Held by a pointer that is never deleted, so the server and the address captured by its route
    // stay valid until the program ends.
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->file = inputFile() ? *inputFile() : m3uInput(100'000);
        std::printf("m3usync: %s, %.1f MB\n", made->file.c_str(), fs::file_size(made->file) / 1e6);
        // The handler names the file in its response on every request, so both refreshes of one
        // Env receive the same text.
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
        // The list index is not part of what is measured.
        sync.setIndexRebuild([](CatalogStore&, int64_t, const ChannelAliases&) {});
        pid = store.addPlaylist(Playlist{
            .name = "Bench", .type = "M3U", .url = fixture().server.url("/list.m3u"), .createdAt = 1});
    }
    // A failed sync throws, so that it cannot pass as a fast one.
    SyncReport refresh() {
        SyncReport report = sync.updateList(pid, false, false);
        if (report.failed) throw std::runtime_error("sync failed");
        return report;
    }

    // The order of these members matters. They are built from top to bottom, and sync takes
    // references to store and xtream, while store needs the path of dir. Destruction runs the
    // other way, so the directory goes last, after the store that uses it.
    test::TempDir dir;
    CatalogStore store;
    XtreamClient xtream;
    SourceSync sync;
    int64_t pid = 0;
};

void rowCounters(benchmark::State& state, const SyncReport& r) {
    state.counters["channels"] = static_cast<double>(r.channels.total);
    state.counters["films"] = static_cast<double>(r.vod.total);
    state.counters["series"] = static_cast<double>(r.series.total);
}

void BM_M3uSyncFirst(benchmark::State& state) {
    // Called for its side effect: the input is generated and the server set up before the loop
    // starts.
    fixture();
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by a pointer so that the reset below can destroy it while the clock is stopped; a
        // plain local would be destroyed after timing resumes.
        auto env = std::make_unique<Env>();
        state.ResumeTiming();
        report = env->refresh();
        state.PauseTiming();
        env.reset();
        // The clock has to be running again when the iteration ends, because the next one begins
        // by pausing it.
        state.ResumeTiming();
    }
    rowCounters(state, report);
}

void BM_M3uSyncUnchanged(benchmark::State& state) {
    fixture();
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<Env>();
        // The untimed first import fills the catalog, so the timed call below meets rows that
        // already match the text.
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
    // The two members run in parallel: seasons[i] belongs to catalog.series[i].
    M3UCatalog catalog;
    std::vector<std::optional<std::string>> seasons;
};

const Rows& preparedRows() {
    static const Rows rows = [] {
        std::ifstream in(fixture().file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Rows r;
        r.catalog = M3UParser::parseAll(text, 1, true);
        // The parsed rows still need the fields filled in below, so that the reference writes
        // complete rows without computing anything in its timed part.
        for (Channel& c : r.catalog.channels)
            c.contentHash = CatalogWriter::channelHash(c);
        // Generic, because films and the series inside M3USeries take the same treatment. grp is
        // set to the card key, so rows with equal keys share a group.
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
            // A fresh tree for each series. One without seasons still gets an entry, which keeps
            // the positions aligned.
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

// Accepts the three codes that are not errors: OK from prepare and exec, DONE from a finished
// insert, ROW from a step that yields data. The message belongs to the connection's latest call,
// so check has to follow the call directly.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Prepares the statement once and runs it for each row; bind receives the row and its zero-based
// position. An empty list prepares and finalizes without inserting.
template <class R, class Bind>
void insertAll(sqlite3* db, const char* sql, const std::vector<R>& rows, Bind bind) {
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr));
    for (size_t i = 0; i < rows.size(); ++i) {
        bind(statement, rows[i], i);
        check(db, sqlite3_step(statement));
        // Reset makes the statement runnable again but keeps its bound values. A bind function
        // must therefore set every parameter, or a value from the previous row would be stored
        // again.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// SQLITE_STATIC means that SQLite keeps the pointer and makes no copy, so the string must live
// until the statement has run. The prepared rows are static and meet this. Parameter numbers start
// at 1.
void text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}
// A missing value is stored as NULL and an empty string as empty text, so the two stay distinct in
// the table. NULL is bound explicitly because the previous row's value would otherwise remain.
void text(sqlite3_stmt* s, int i, const std::optional<std::string>& v) {
    if (v)
        text(s, i, *v);
    else
        sqlite3_bind_null(s, i);
}
void num(sqlite3_stmt* s, int i, int64_t v) {
    sqlite3_bind_int64(s, i, v);
}

// The same channel, film, series and seasons rows into the same schema with one prepared
// statement per table, in one transaction.
void BM_M3uSyncFirst_Reference(benchmark::State& state) {
    // Fetched before the loop, so that reading, parsing and encoding stay out of the timing.
    const Rows& rows = preparedRows();
    for (auto _ : state) {
        state.PauseTiming();
        // The store in the braces below lives only long enough to create the database and its
        // tables, and is gone before the raw connection opens the same file.
        test::TempDir dir;
        { CatalogStore schema(dir.path()); }
        sqlite3* db = nullptr;
        check(db, sqlite3_open((dir.path() / CatalogStore::kFileName).c_str(), &db));
        // This setting belongs to a connection and is not kept in the file, so it has to be made
        // on this one.
        check(db, sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr));
        state.ResumeTiming();
        // A single transaction around all tables avoids a commit for each inserted row.
        check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        // The bind numbers follow the order of the column list. A new column needs a name, a
        // question mark and a bind call together.
        insertAll(
            db,
            "INSERT INTO channel (id, playlistId, num, name, grp, logo, streamUrl, epgChannelId, archiveSid, "
            "isSeparator, catOrder, contentHash, archiveDays, archiveSource, adult) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            rows.catalog.channels, [](sqlite3_stmt* s, const Channel& c, size_t) {
                text(s, 1, c.id), num(s, 2, c.playlistId), num(s, 3, c.num), text(s, 4, c.name);
                text(s, 5, c.grp), text(s, 6, c.logo), text(s, 7, c.streamUrl), text(s, 8, c.epgChannelId);
                text(s, 9, c.archiveSid), num(s, 10, c.isSeparator), num(s, 11, c.catOrder);
                num(s, 12, c.contentHash), num(s, 13, c.archiveDays), text(s, 14, c.archiveSource);
                num(s, 15, c.adult);
            });
        insertAll(
            db,
            "INSERT INTO vod (id, playlistId, num, name, nameNorm, category, poster, streamUrl, rating, "
            "year, plot, genre, added, catOrder, contentHash, cardKey, grp, rep, adult) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            rows.catalog.vod, [](sqlite3_stmt* s, const Vod& v, size_t) {
                text(s, 1, v.id), num(s, 2, v.playlistId), num(s, 3, v.num), text(s, 4, v.name);
                text(s, 5, v.nameNorm), text(s, 6, v.category), text(s, 7, v.poster), text(s, 8, v.streamUrl);
                text(s, 9, v.rating), text(s, 10, v.year), text(s, 11, v.plot), text(s, 12, v.genre);
                num(s, 13, v.added), num(s, 14, v.catOrder), num(s, 15, v.contentHash);
                text(s, 16, v.cardKey), text(s, 17, v.grp), num(s, 18, v.rep), num(s, 19, v.adult);
            });
        // Series have no streamUrl column, so from rating on the numbers are one lower than for
        // films: rating is 8 here and 9 there.
        insertAll(db,
                  "INSERT INTO series (id, playlistId, num, name, nameNorm, category, poster, rating, year, "
                  "plot, genre, added, catOrder, contentHash, cardKey, grp, rep, adult) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  rows.catalog.series, [](sqlite3_stmt* s, const M3USeries& m, size_t) {
                      const Series& v = m.series;
                      text(s, 1, v.id), num(s, 2, v.playlistId), num(s, 3, v.num), text(s, 4, v.name);
                      text(s, 5, v.nameNorm), text(s, 6, v.category), text(s, 7, v.poster),
                          text(s, 8, v.rating);
                      text(s, 9, v.year), text(s, 10, v.plot), text(s, 11, v.genre), num(s, 12, v.added);
                      num(s, 13, v.catOrder), num(s, 14, v.contentHash), text(s, 15, v.cardKey);
                      text(s, 16, v.grp), num(s, 17, v.rep), num(s, 18, v.adult);
                  });
        // Walks the series a second time and uses the position i to pick the encoded seasons that
        // belong to each one.
        insertAll(db, "INSERT OR REPLACE INTO series_info (seriesId, seasonsJson, fetchedAt) VALUES (?,?,?)",
                  rows.catalog.series, [&](sqlite3_stmt* s, const M3USeries& m, size_t i) {
                      text(s, 1, m.series.id), text(s, 2, rows.seasons[i]), num(s, 3, 1);
                  });
        // The commit is part of the timed work, since the inserts are not finished until it
        // succeeds.
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["channels"] = static_cast<double>(rows.catalog.channels.size());
    state.counters["films"] = static_cast<double>(rows.catalog.vod.size());
    state.counters["series"] = static_cast<double>(rows.catalog.series.size());
}

} // namespace

// The fixed count keeps the library from raising the number of iterations by itself, which would
// repeat the costly untimed setup many times.
BENCHMARK(BM_M3uSyncFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_M3uSyncFirst_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_M3uSyncUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ondrel::bench
