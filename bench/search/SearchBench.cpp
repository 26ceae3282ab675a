/*
 * Times SearchService on a catalog and a guide that files() opens once per process and fills when
 * their row counts do not match the constants. Titles, ids and times come from loop counters and a
 * fixed kNow, so a rebuilt set holds the same ones. BM_SearchRun and BM_SearchIndexFill read
 * through the two stores, while the reference opens the same files again through Raw and steps
 * plain SQL. Every benchmark calls files() first, because the read-only connections need files
 * that are already there and filled.
 */
#include "bench/gen/BenchInput.h"
#include "bench/gen/RawOpen.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"
#include "core/guide/EpgStore.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/search/SearchService.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <unordered_set>

// The whole search of one query over a large generated catalog and guide, beside four plain
// LIKE statements on the same files with the same orders and caps: the ratio is the cost of
// grouping, filtering and the archive walk.
namespace ondrel {
namespace {

constexpr int64_t kPlaylist = 1;
constexpr int kChannels = 100'000;
constexpr int kGroups = 3'000;
constexpr int kFilms = 100'000;
constexpr int kFilmCategories = 2'000;
constexpr int kSeries = 20'000;
constexpr int kGuideChannels = 10'000;
constexpr int kProgrammesPerChannel = 50; // 500,000 over 7 days
// A fixed present: the guide is laid out around it and the searches are given it, so which
// programmes have ended does not depend on the day of the run.
constexpr int64_t kNow = 1'738'600'000;
constexpr int64_t kWeek = 7 * 86'400;

// Titles from a pool of words; "zander" is rare, "qxqj" matches nothing.
constexpr std::array<const char*, 24> kWords = {"news",   "sport",  "world",   "kino",   "music",   "drama",
                                                "comedy", "family", "nature",  "travel", "cook",    "crime",
                                                "music",  "night",  "morning", "live",   "planet",  "story",
                                                "city",   "auto",   "history", "kids",   "science", "action"};

// Built by appending, which also spares the compiler's false alarm over joined temporaries.
std::string title(uint64_t i, const char* prefix = "") {
    std::string t = prefix;
    // The first word changes with every i, the second only after a full round of the pool. For i =
    // 997 the indexes are 997 % 24 = 13 and (41 + 7) % 24 = 0, and 997 is divisible by 997, which
    // gives "night news zander 997".
    t += kWords[i % kWords.size()];
    t += " ";
    t += kWords[(i / kWords.size() + 7) % kWords.size()];
    if (i % 997 == 0) t += " zander";
    t += " ";
    t += std::to_string(i % 1000);
    return t;
}

std::string guideId(int g) {
    std::string id = "g";
    id += std::to_string(g);
    return id;
}

std::filesystem::path folder() {
    std::filesystem::path path = bench::generatedFolder() / "search";
    std::filesystem::create_directories(path);
    return path;
}

void generateCatalog(CatalogStore& store) {
    store.pool().write([](db::Connection& c) {
        // Clears what an earlier or partial generation left, since the rows below use the same ids
        // every time.
        c.exec("DELETE FROM channel; DELETE FROM vod; DELETE FROM series; DELETE FROM playlist");
        Playlist{.id = kPlaylist, .name = "Bench", .type = "XTREAM", .url = "http://bench", .createdAt = 1}
            .insert(c);
        // The factor 31 shares no divisor with the 24 words, so neighbouring channels start with
        // different words and each word comes up once in 24 rows. Channel 1 uses title(31) and
        // becomes "TV family nature 31". Films and series do the same with 17 and 13.
        for (int i = 0; i < kChannels; ++i) {
            // Every fourth channel has an archive, 25,000 in all. Ten channels share each guide
            // id, and as 10,000 is divisible by 4, those ten either all have an archive or all
            // lack one.
            const bool archive = i % 4 == 0;
            Channel{.id = "1:live:" + std::to_string(i),
                    .playlistId = kPlaylist,
                    .num = i,
                    .name = title(static_cast<uint64_t>(i) * 31, "TV "),
                    .grp = "DE | Group " + std::to_string(i % kGroups),
                    .streamUrl = "http://bench/live/" + std::to_string(i) + ".ts",
                    .epgChannelId = guideId(i % kGuideChannels),
                    .archiveSid = archive ? std::optional<std::string>(std::to_string(i)) : std::nullopt,
                    .archiveDays = archive ? 3 : -1}
                .insert(c);
        }
        for (int i = 0; i < kFilms; ++i) {
            const std::string name = title(static_cast<uint64_t>(i) * 17, "Film ");
            // 30 % are copies of another title under its card key.
            const int card = i % 10 < 3 ? i / 10 : i;
            // Films 130, 131 and 132 all get card 13, the key film 13 has from its own number. The
            // added times multiply by 37, which shares no factor with 100,000, so all films have
            // different times and their order by date is unlike their order by number.
            Vod{.id = "1:vod:" + std::to_string(i),
                .playlistId = kPlaylist,
                .num = i,
                .name = name,
                .nameNorm = SearchNorm::normalize(name),
                .category = "DE | Filme " + std::to_string(i % kFilmCategories),
                .streamUrl = "http://bench/movie/" + std::to_string(i) + ".mp4",
                .added = 1'600'000'000 + (i * 37) % 100'000,
                .cardKey = "card " + std::to_string(card)}
                .insert(c);
        }
        for (int i = 0; i < kSeries; ++i) {
            const std::string name = title(static_cast<uint64_t>(i) * 13, "Serie ");
            Series{.id = "1:series:" + std::to_string(i),
                   .playlistId = kPlaylist,
                   .num = i,
                   .name = name,
                   .nameNorm = SearchNorm::normalize(name),
                   .category = "DE | Serien " + std::to_string(i % 500),
                   .added = 1'600'000'000 + i}
                .insert(c);
        }
        // Comes after the inserts, because it is given only a table and a playlist and so has to
        // work on the rows already stored.
        RepSql::recompute(c, "vod", kPlaylist, {});
        RepSql::recompute(c, "series", kPlaylist, {});
    });
}

void generateGuide(EpgStore& epg) {
    std::vector<EpgEvent> events;
    events.reserve(static_cast<size_t>(kGuideChannels) * kProgrammesPerChannel);
    // 604,800 s over 50 programmes gives 12,096 s each, a little over three hours, with no gap
    // between one programme and the next.
    const int64_t span = kWeek / kProgrammesPerChannel;
    for (int g = 0; g < kGuideChannels; ++g)
        for (int p = 0; p < kProgrammesPerChannel; ++p) {
            // The guide begins six days before kNow and runs about a day past it. Programmes 0 to
            // 41 of a channel have ended at kNow, number 42 is on air and the rest lie ahead. The
            // g % 60 shifts channels by up to 59 seconds, so that they do not all start in the
            // same second.
            const int64_t start = kNow - kWeek + 86'400 + p * span + g % 60;
            const std::string t = title(static_cast<uint64_t>(g) * 7 + static_cast<uint64_t>(p));
            events.push_back(EpgEvent{.epgChannelId = guideId(g),
                                      .startSec = start,
                                      .endSec = start + span,
                                      .title = t,
                                      .titleNorm = SearchNorm::normalize(t)});
        }
    epg.bulkImport(kPlaylist, events);
}

// Holds the stores by pointer, so they keep their addresses when the struct is moved, and the
// services can refer to them for as long as the process runs.
struct Files {
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<EpgStore> epg;
};

Files& files() {
    // Built on the first call, whichever benchmark makes it, so a filtered run that picks a single
    // benchmark still finds its data. Generation is skipped where the counts already match.
    static Files instance = [] {
        Files f{std::make_unique<CatalogStore>(folder()),
                std::make_unique<EpgStore>(folder() / EpgStore::fileName)};
        if (f.store->count("channel", kPlaylist) != kChannels ||
            f.store->count("series", kPlaylist) != kSeries)
            generateCatalog(*f.store);
        if (f.epg->count() != static_cast<int64_t>(kGuideChannels) * kProgrammesPerChannel)
            generateGuide(*f.epg);
        std::printf("search files in %s\n", folder().c_str());
        return f;
    }();
    return instance;
}

// A common, a rare and a missing text: "mu" occurs in "music", which is in the pool twice. The
// benchmarks pick by index, so DenseRange(0, 2) has to follow the size of this array.
const std::array<const char*, 3> kQueries = {"mu", "zander", "qxqj"};

// The service lives outside the timed loop and has already answered the query once, so the loop
// measures repeated searches; BM_SearchIndexFill measures the first one. A run that returns no
// result counts as 0 hits.
void BM_SearchRun(benchmark::State& state) {
    Files& f = files();
    SearchService service(*f.store, *f.epg);
    const std::string query = kQueries[static_cast<size_t>(state.range(0))];
    service.run(query, kPlaylist, {}, {}, {}, {}, kNow, std::nullopt); // the index is filled
    size_t hits = 0;
    for (auto _ : state) {
        const auto groups = service.run(query, kPlaylist, {}, {}, {}, {}, kNow, std::nullopt);
        hits = groups ? groups->size() : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel(query + std::string(" hits=") + std::to_string(hits));
}
// Wall time: the reads of one search run on several threads.
BENCHMARK(BM_SearchRun)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The raw side: one read-only connection per file, statements prepared once, rows read into
// records by column position.
class Raw {
public:
    explicit Raw(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, bench::kRawReadOnly, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open a bench file");
        // Picks the cache setup by file name, so that each raw connection gets the one meant for
        // the readers of its file.
        if (file.filename() == CatalogStore::kFileName) bench::useCatalogReaderCache(db_);
        if (file.filename() == EpgStore::fileName) bench::useGuideReaderCache(db_);
    }
    ~Raw() {
        // Statements go before the connection, because sqlite3_close refuses to close while any of
        // them is still open. Finalizing a null entry, left by a failed prepare, does nothing.
        for (auto& [sql, s] : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        // A reference into the map: a new text inserts a null pointer, which the prepare below
        // fills in place. Later calls with the same text find the compiled statement and skip that
        // work.
        sqlite3_stmt*& s = statements_[sql];
        if (!s &&
            sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // A reused statement may still stand on its last row and hold old values. Reset makes it
        // start from the first row again, and cleared bindings read as NULL, so callers must bind
        // every parameter after each call.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

std::string text(sqlite3_stmt* s, int i) {
    // The text is fetched before its length, as the byte count then refers to the converted UTF-8
    // form. A NULL column becomes an empty string.
    const unsigned char* p = sqlite3_column_text(s, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

size_t rawItems(Raw& raw, const char* table, const std::string& pattern) {
    // The table name is joined into the SQL because SQLite cannot bind one as a parameter; the
    // callers pass only the literals "vod" and "series". Each gives a different text and so its
    // own prepared statement.
    sqlite3_stmt* s =
        raw.prepare(std::string("SELECT id, playlistId, name, category, added FROM ") + table +
                    " WHERE playlistId = ? AND nameNorm LIKE ? ORDER BY added DESC, num LIMIT 600");
    sqlite3_bind_int64(s, 1, kPlaylist);
    sqlite3_bind_text(s, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<CatalogItem> items;
    while (sqlite3_step(s) == SQLITE_ROW)
        items.push_back(CatalogItem{.id = text(s, 0),
                                    .playlistId = sqlite3_column_int64(s, 1),
                                    .name = text(s, 2),
                                    .category = text(s, 3),
                                    .added = sqlite3_column_int64(s, 4)});
    // Up to 600 rows are read and copied, but at most 60 count as hits: 600 matches cost 600
    // records and add 60.
    return std::min<size_t>(items.size(), 60);
}

void BM_SearchRun_Reference(benchmark::State& state) {
    // Called only for its effect: both files must exist and be filled before the connections below
    // open them.
    files();
    Raw catalog(folder() / CatalogStore::kFileName);
    Raw guide(folder() / EpgStore::fileName);
    const std::string query = kQueries[static_cast<size_t>(state.range(0))];
    // The leading wildcard rules out an index lookup by prefix, so each statement has to test the
    // rows one by one. The queries contain neither % nor _, which LIKE would treat as wildcards.
    const std::string pattern = "%" + query + "%";
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        sqlite3_stmt* live = catalog.prepare("SELECT id, num, name, grp FROM channel WHERE playlistId = ? "
                                             "AND name LIKE ? ORDER BY num LIMIT 60");
        sqlite3_bind_int64(live, 1, kPlaylist);
        sqlite3_bind_text(live, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
        // The rows are copied into records, not merely stepped over, so that the reference also
        // pays for building its results.
        std::vector<Channel> channels;
        while (sqlite3_step(live) == SQLITE_ROW)
            channels.push_back(
                Channel{.id = text(live, 0), .num = sqlite3_column_int64(live, 1), .name = text(live, 2)});
        hits += channels.size();
        hits += rawItems(catalog, "vod", pattern);
        hits += rawItems(catalog, "series", pattern);
        sqlite3_stmt* ended =
            guide.prepare("SELECT epgChannelId, startSec, endSec, title FROM epg_event WHERE "
                          "titleNorm LIKE ? AND endSec <= ? AND startSec >= ? ORDER BY "
                          "startSec DESC LIMIT 400");
        sqlite3_bind_text(ended, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ended, 2, kNow);
        // Four days back from kNow. Together with the end limit this leaves programmes 15 to 41 of
        // each channel, 27 of its 50, before the title is compared.
        sqlite3_bind_int64(ended, 3, kNow - 4 * 86'400);
        std::vector<EpgEvent> events;
        while (sqlite3_step(ended) == SQLITE_ROW)
            events.push_back(EpgEvent{.epgChannelId = text(ended, 0),
                                      .startSec = sqlite3_column_int64(ended, 1),
                                      .endSec = sqlite3_column_int64(ended, 2),
                                      .title = text(ended, 3)});
        // Adds at most 60 of up to 400 rows, so with the three capped counts above the label
        // cannot exceed 240.
        hits += std::min<size_t>(events.size(), 60);
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel(query + std::string(" hits=") + std::to_string(hits));
}
BENCHMARK(BM_SearchRun_Reference)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The first search of a fresh service: 100,000 channels read and their names normalised.
void BM_SearchIndexFill(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        // Made anew in every iteration, so each one pays for the fill. The query matches nothing,
        // which keeps the cost of building results out of the figure.
        SearchService service(*f.store, *f.epg);
        benchmark::DoNotOptimize(service.searchLive(kPlaylist, "qxqj", {}, {}, std::nullopt));
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_SearchIndexFill)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
