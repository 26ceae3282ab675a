/*
 * Fills a SQLite catalog with 100,000 channels and 100,000 films, then times four reads of it: all
 * channels, all film titles, one category and a list of ids. The catalog store and the raw
 * connection are function-level statics, built at first use and shared by the benchmarks. Opening
 * the raw side first calls for the store, so the file is filled whichever benchmark runs first.
 * Each benchmark touches its side before its loop, which keeps generation and opening out of the
 * measured time. The raw side reads columns by position, so its queries and record builders must
 * change together.
 */
#include "bench/gen/BenchInput.h"
#include "bench/gen/RawOpen.h"
#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

// Browse reads of a large generated catalog through the store, each beside the same
// statement run on the raw SQLite API on the same file: the ratio is the layer's cost.
namespace ondrel {
namespace {

constexpr int64_t kPlaylist = 1;
constexpr int kChannels = 100'000;
constexpr int kFilms = 100'000;
// Film i goes into category i % 250, so each category holds 100,000 / 250 = 400 films.
constexpr int kCategories = 250;
constexpr int kByIds = 1'200;
// Must match a name that generate() writes, or the category benchmarks read no rows. Films 17,
// 267, 517 and so on carry this one.
const std::string kCategory = "Category 17";

// Gives the plain decimal number without leading zeros: 7 becomes "7". As text, "10" therefore
// sorts before "9", which is why order comes from num and not from names or ids.
std::string pad(int n) {
    return std::to_string(n);
}

// Writes fixed ids, so it expects the tables to be empty; prepare() clears them first.
void generate(CatalogStore& store) {
    store.pool().write([](db::Connection& c) {
        Playlist{.id = kPlaylist,
                 .name = "Bench",
                 .type = "XTREAM",
                 .url = "http://bench:8080",
                 .username = "user",
                 .password = "pass",
                 .createdAt = 1}
            .insert(c);
        // With i % 400 each group gets 250 channels. The largest hash, 99,999 * 7919 =
        // 791,892,081, still fits a 32-bit int.
        for (int i = 0; i < kChannels; ++i) {
            Channel{.id = "1:live:" + pad(i),
                    .playlistId = kPlaylist,
                    .num = i,
                    .name = "Channel " + pad(i),
                    .grp = "Group " + pad(i % 400),
                    .logo = "http://bench/logo/" + pad(i) + ".png",
                    .streamUrl = "http://bench:8080/live/user/pass/" + pad(i) + ".ts",
                    .epgChannelId = "ch" + pad(i) + ".bench",
                    .archiveSid = pad(i),
                    .catOrder = i % 400,
                    .contentHash = i * 7919,
                    .archiveDays = 3}
                .insert(c);
        }
        for (int i = 0; i < kFilms; ++i) {
            // A fifth of the films are second copies of a title.
            const int title = i % 80'000;
            // Copies of a title share this key: films 7 and 80,007 both have title 7 and get "film
            // 7|2017||0|0". Adding 10 to title % 15 keeps the last part of the year at two digits,
            // 10 to 24.
            const std::string key = "film " + pad(title) + "|20" + pad(10 + title % 15) + "||0|0";
            // The added time steps by 37 modulo 100,000. As 37 shares no factor with 100,000, no
            // two films have the same time, and sorting by it gives an order other than insertion
            // order.
            Vod{.id = "1:vod:" + pad(i),
                .playlistId = kPlaylist,
                .num = i,
                .name = "Film " + pad(title),
                .nameNorm = "film " + pad(title),
                .category = "Category " + pad(i % kCategories),
                .poster = "http://bench/poster/" + pad(i) + ".jpg",
                .streamUrl = "http://bench:8080/movie/user/pass/" + pad(i) + ".mp4",
                .rating = "7.5",
                .year = "2019",
                .plot = "A plot of some length for film " + pad(i),
                .genre = "Drama",
                .added = 1'600'000'000 + (i * 37) % 100'000,
                .catOrder = i % kCategories,
                .cardKey = key}
                .insert(c);
        }
        // Runs after the last insert so that it works on the full set of films. The raw query for
        // all titles later filters on rep = 1.
        RepSql::recompute(c, "vod", kPlaylist, {});
    });
}

std::filesystem::path benchFolder() {
    std::filesystem::path folder = bench::generatedFolder() / "catalog-browse";
    std::filesystem::create_directories(folder);
    return folder;
}

// Made once and kept in the generated folder for later runs.
bool prepare(CatalogStore& s) {
    // Only the two row counts decide whether the kept file is used again. After a change to
    // generated values that leaves the counts alone, the old file must be removed for the change
    // to show.
    if (s.count("vod", kPlaylist) != kFilms || s.count("channel", kPlaylist) != kChannels) {
        s.pool().write(
            [](db::Connection& c) { c.exec("DELETE FROM channel; DELETE FROM vod; DELETE FROM playlist"); });
        generate(s);
    }
    std::printf("catalog %s: %lld channels, %lld films, %lld representatives\n",
                (benchFolder() / CatalogStore::kFileName).c_str(),
                static_cast<long long>(s.count("channel", kPlaylist)),
                static_cast<long long>(s.count("vod", kPlaylist)),
                static_cast<long long>(s.alleCount(CatalogKind::vod, kPlaylist)));
    return true;
}

// The first call opens and fills the catalog, later calls return the same object. prepare() takes
// the store as an argument because calling store() from there would re-enter the initialisation of
// a static that is still running.
CatalogStore& store() {
    static CatalogStore instance(benchFolder());
    static const bool ready = prepare(instance);
    (void)ready;
    return instance;
}

// The step 7877 shares no factor with 100,000, so the 1,200 ids are distinct and scattered over
// the table: 0, 7877, 15754, and at i = 13 the product 102,401 wraps to 2401.
std::vector<std::string> someIds() {
    std::vector<std::string> ids;
    for (int i = 0; i < kByIds; ++i)
        ids.push_back("1:vod:" + pad((i * 7877) % kFilms));
    return ids;
}

// The raw side: one read-only connection with its statements prepared once, as the store's
// connections cache theirs, building the same records by column position.
class Raw {
public:
    Raw() {
        store();
        if (sqlite3_open_v2((benchFolder() / CatalogStore::kFileName).c_str(), &db_, bench::kRawReadOnly,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the bench catalog");
        bench::useCatalogReaderCache(db_);
    }
    // Statements are finalized before the close, since sqlite3_close refuses with SQLITE_BUSY
    // while any are left.
    ~Raw() {
        for (auto& [sql, s] : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    // Returns the one statement kept for this SQL text, compiled at its first use. A second call
    // with the same text resets it, so the rows of the first must be read by then, and parameters
    // must be bound anew after each call.
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt*& s = statements_[sql];
        if (!s &&
            sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // SQLite rejects binding to a statement that was stepped and not reset, so the reset has
        // to come before the caller binds.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// The store is complete before this object is, so at exit the raw connection closes first.
Raw& raw() {
    static Raw instance;
    return instance;
}

// The text is fetched before its length, so that the byte count is that of the UTF-8 form. NULL
// becomes an empty string.
std::string text(sqlite3_stmt* s, int i) {
    const unsigned char* p = sqlite3_column_text(s, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}
// Keeps NULL apart from an empty string. The type is asked first because it is no longer defined
// once the value has been converted.
std::optional<std::string> optText(sqlite3_stmt* s, int i) {
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
    return text(s, i);
}

// Positions 0 to 14 follow the column order of the channel table, as the query is SELECT *. A
// column added in the middle or moved there shifts what is read here.
std::vector<Channel> rawChannels(sqlite3_stmt* s) {
    std::vector<Channel> out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back(Channel{.id = text(s, 0),
                              .playlistId = sqlite3_column_int64(s, 1),
                              .num = sqlite3_column_int64(s, 2),
                              .name = text(s, 3),
                              .grp = optText(s, 4),
                              .logo = optText(s, 5),
                              .streamUrl = text(s, 6),
                              .epgChannelId = optText(s, 7),
                              .archiveSid = optText(s, 8),
                              .isSeparator = sqlite3_column_int64(s, 9) != 0,
                              .catOrder = sqlite3_column_int64(s, 10),
                              .contentHash = sqlite3_column_int64(s, 11),
                              .archiveDays = sqlite3_column_int64(s, 12),
                              .archiveSource = optText(s, 13),
                              .adult = sqlite3_column_int64(s, 14) != 0});
    return out;
}

// rawItems() reads these by index, so the order is fixed: added is 9, adult 10, streamUrl 11.
const char* const kItemColumns =
    "id, playlistId, name, category, poster, rating, year, plot, genre, added, adult, streamUrl";

// Column 11 is read ahead of 9 and 10 because designated initialisers must follow the order of the
// struct's fields. The statement for ids comes from the store and has to yield this same column
// order.
std::vector<CatalogItem> rawItems(sqlite3_stmt* s, std::vector<CatalogItem> out = {}) {
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back(CatalogItem{.id = text(s, 0),
                                  .kind = CatalogKind::vod,
                                  .playlistId = sqlite3_column_int64(s, 1),
                                  .name = text(s, 2),
                                  .category = optText(s, 3),
                                  .poster = optText(s, 4),
                                  .rating = optText(s, 5),
                                  .year = optText(s, 6),
                                  .plot = optText(s, 7),
                                  .genre = optText(s, 8),
                                  .streamUrl = optText(s, 11),
                                  .added = sqlite3_column_int64(s, 9),
                                  .adult = sqlite3_column_int64(s, 10) != 0});
    return out;
}

// Both sides read in one transaction, as the store's reads do.
template <class F>
auto inRead(F&& work) {
    sqlite3_exec(raw().db(), "BEGIN", nullptr, nullptr, nullptr);
    // The work copies its rows into records before the commit, so the result does not depend on
    // the statement afterwards.
    auto result = work();
    sqlite3_exec(raw().db(), "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

void BM_ChannelsAll(benchmark::State& state) {
    CatalogStore& catalog = store(); // made outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.channelsAll(kPlaylist));
    // Makes the reported rate channels per second rather than calls per second.
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_ChannelsAll)->Unit(benchmark::kMillisecond);

void BM_ChannelsAll_Reference(benchmark::State& state) {
    // Opens the connection, and fills the catalog if need be, before timing starts. The statement
    // itself is compiled inside the loop, at its first use.
    raw();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inRead([] {
            sqlite3_stmt* s = raw().prepare("SELECT * FROM channel WHERE playlistId = ? ORDER BY num");
            sqlite3_bind_int64(s, 1, kPlaylist);
            return rawChannels(s);
        }));
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_ChannelsAll_Reference)->Unit(benchmark::kMillisecond);

void BM_CatalogAlle(benchmark::State& state) {
    CatalogStore& catalog = store(); // made outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.catalogAlle(CatalogKind::vod, kPlaylist, {}));
}
BENCHMARK(BM_CatalogAlle)->Unit(benchmark::kMillisecond);

void BM_CatalogAlle_Reference(benchmark::State& state) {
    raw();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inRead([] {
            sqlite3_stmt* s =
                raw().prepare(std::string("SELECT ") + kItemColumns +
                              " FROM vod WHERE playlistId = ? AND rep = 1 ORDER BY added DESC, num");
            sqlite3_bind_int64(s, 1, kPlaylist);
            return rawItems(s);
        }));
    }
}
BENCHMARK(BM_CatalogAlle_Reference)->Unit(benchmark::kMillisecond);

void BM_CatalogItems(benchmark::State& state) {
    CatalogStore& catalog = store(); // made outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.catalogItems(CatalogKind::vod, kPlaylist, kCategory));
}
BENCHMARK(BM_CatalogItems)->Unit(benchmark::kMicrosecond);

void BM_CatalogItems_Reference(benchmark::State& state) {
    raw();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inRead([] {
            sqlite3_stmt* s =
                raw().prepare(std::string("SELECT ") + kItemColumns +
                              " FROM vod WHERE playlistId = ? AND category = ? ORDER BY added DESC, num");
            sqlite3_bind_int64(s, 1, kPlaylist);
            // SQLITE_STATIC spares a copy of the text, which is allowed because the constant
            // outlives the query.
            sqlite3_bind_text(s, 2, kCategory.c_str(), static_cast<int>(kCategory.size()), SQLITE_STATIC);
            return rawItems(s);
        }));
    }
}
BENCHMARK(BM_CatalogItems_Reference)->Unit(benchmark::kMicrosecond);

void BM_ItemsByIds(benchmark::State& state) {
    const std::vector<std::string> ids = someIds();
    CatalogStore& catalog = store(); // made outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.itemsByIds(CatalogKind::vod, kPlaylist, ids));
}
BENCHMARK(BM_ItemsByIds)->Unit(benchmark::kMicrosecond);

// The same three statements (500, 500, 200 ids), the rows put back in the order of the ids.
void BM_ItemsByIds_Reference(benchmark::State& state) {
    const std::vector<std::string> ids = someIds();
    raw();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inRead([&] {
            std::map<std::string, CatalogItem> found;
            // With 1,200 ids the ranges are 0 to 499, 500 to 999 and 1000 to 1199. Each batch is
            // stored in the map before the next one prepares its statement.
            for (size_t start = 0; start < ids.size(); start += 500) {
                const size_t end = std::min(ids.size(), start + 500);
                sqlite3_stmt* s =
                    raw().prepare(CatalogStore::itemsByIdsStatement(CatalogKind::vod, end - start));
                sqlite3_bind_int64(s, 1, kPlaylist);
                // Parameter 1 is the playlist, so ids start at 2: in the second batch i = 500
                // binds to 2 and i = 999 to 501.
                for (size_t i = start; i < end; ++i)
                    sqlite3_bind_text(s, static_cast<int>(i - start + 2), ids[i].c_str(),
                                      static_cast<int>(ids[i].size()), SQLITE_STATIC);
                for (CatalogItem& item : rawItems(s))
                    found.emplace(item.id, std::move(item));
            }
            std::vector<CatalogItem> items;
            // An id with no row is left out. Items are copied, not moved, so an id listed twice
            // would give two full records.
            for (const std::string& id : ids)
                if (auto it = found.find(id); it != found.end()) items.push_back(it->second);
            return items;
        }));
    }
}
BENCHMARK(BM_ItemsByIds_Reference)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ondrel
