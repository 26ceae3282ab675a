/*
 * Writes channel, film, series and season rows through SQLite into a catalog file already in
 * write-ahead mode. The constructor opens the file, applies the connection settings, checks the
 * journal mode and prepares the statements; each insert then binds a record's fields by position,
 * and run() steps and resets the statement. They share one connection, so begin() and commit()
 * bracket the inserts between them, and without begin() each insert commits by itself. A failed
 * step throws std::runtime_error with SQLite's message.
 */
#include "bench/gen/RawCatalog.h"

#include "bench/gen/RawOpen.h"
#include "core/db/Database.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace ondrel::bench {

namespace {

// DONE and ROW are normal results of sqlite3_step(), so they pass beside OK and one check serves
// step, prepare and exec.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void text(sqlite3_stmt* s, int i, const std::string& v) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so v must live
    // until the statement has stepped. The inserts ensure this by calling run() before they
    // return.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}
void text(sqlite3_stmt* s, int i, const std::optional<std::string>& v) {
    if (v)
        text(s, i, *v);
    else
        sqlite3_bind_null(s, i);
}
void num(sqlite3_stmt* s, int i, int64_t v) {
    sqlite3_bind_int64(s, i, v);
}

} // namespace

RawCatalog::RawCatalog(const std::filesystem::path& file) {
    check(db_, sqlite3_open(file.c_str(), &db_));
    // The catalog's own settings: its writer's page cache, and the log copied back into the file
    // outside the commit (the catalog does it on a thread of its own). Page size and the
    // write-ahead log come with the file the catalog made.
    const std::string settings =
        "PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY; "
        "PRAGMA cache_size=-" +
        std::to_string(db::DatabaseOptions{}.writerCacheKiB) + "; PRAGMA wal_autocheckpoint=0;";
    // A negative cache_size counts KiB rather than pages. SQLite ignores foreign_keys inside a
    // transaction, so the settings must come before begin().
    check(db_, sqlite3_exec(db_, settings.c_str(), nullptr, nullptr, nullptr));
    std::string mode;
    check(db_, sqlite3_exec(
                   db_, "PRAGMA journal_mode",
                   [](void* out, int, char** values, char**) {
                       *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                       // A nonzero result would make sqlite3_exec() stop with SQLITE_ABORT.
                       return 0;
                   },
                   &mode, nullptr));
    // sqlite3_open() creates a missing file, and a new database does not start in write-ahead
    // mode, so a mistyped path also ends here.
    if (mode != "wal") throw std::runtime_error("the catalog file is not in write-ahead mode: " + mode);
    channel_ = prepare("INSERT INTO channel (id, playlistId, num, name, grp, logo, streamUrl, epgChannelId, "
                       "archiveSid, isSeparator, catOrder, contentHash, archiveDays, archiveSource, adult) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    film_ =
        prepare("INSERT INTO vod (id, playlistId, num, name, nameNorm, category, poster, streamUrl, rating, "
                "year, plot, genre, added, catOrder, contentHash, cardKey, grp, rep, adult) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    series_ =
        prepare("INSERT INTO series (id, playlistId, num, name, nameNorm, category, poster, rating, year, "
                "plot, genre, added, catOrder, contentHash, cardKey, grp, rep, adult) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // On a uniqueness conflict the old row is replaced, where the plain INSERTs above would throw.
    seasons_ =
        prepare("INSERT OR REPLACE INTO series_info (seriesId, seasonsJson, fetchedAt) VALUES (?,?,?)");
}

RawCatalog::~RawCatalog() {
    // sqlite3_close() refuses with SQLITE_BUSY while statements remain, so they are finalized
    // first; finalizing a null statement does nothing.
    for (sqlite3_stmt* statement : {channel_, film_, series_, seasons_})
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

sqlite3_stmt* RawCatalog::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(db_, sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr));
    return statement;
}

void RawCatalog::run(sqlite3_stmt* statement) {
    check(db_, sqlite3_step(statement));
    // A stepped statement takes new bindings only after a reset. The reset keeps the old values,
    // so each insert must bind all its parameters again.
    sqlite3_reset(statement);
}

void RawCatalog::begin() {
    check(db_, sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr));
}

void RawCatalog::commit() {
    check(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
}

void RawCatalog::insert(const Channel& c) {
    sqlite3_stmt* s = channel_;
    text(s, 1, c.id), num(s, 2, c.playlistId), num(s, 3, c.num), text(s, 4, c.name);
    text(s, 5, c.grp), text(s, 6, c.logo), text(s, 7, c.streamUrl), text(s, 8, c.epgChannelId);
    text(s, 9, c.archiveSid), num(s, 10, c.isSeparator), num(s, 11, c.catOrder);
    num(s, 12, c.contentHash), num(s, 13, c.archiveDays), text(s, 14, c.archiveSource);
    num(s, 15, c.adult);
    run(s);
}

void RawCatalog::insert(const Vod& v) {
    sqlite3_stmt* s = film_;
    text(s, 1, v.id), num(s, 2, v.playlistId), num(s, 3, v.num), text(s, 4, v.name);
    text(s, 5, v.nameNorm), text(s, 6, v.category), text(s, 7, v.poster), text(s, 8, v.streamUrl);
    text(s, 9, v.rating), text(s, 10, v.year), text(s, 11, v.plot), text(s, 12, v.genre);
    num(s, 13, v.added), num(s, 14, v.catOrder), num(s, 15, v.contentHash);
    text(s, 16, v.cardKey), text(s, 17, v.grp), num(s, 18, v.rep), num(s, 19, v.adult);
    run(s);
}

void RawCatalog::insert(const Series& v) {
    sqlite3_stmt* s = series_;
    // Series have no streamUrl, so from the eighth parameter on the numbers are one lower than for
    // films: rating is 8 here and 9 there.
    text(s, 1, v.id), num(s, 2, v.playlistId), num(s, 3, v.num), text(s, 4, v.name);
    text(s, 5, v.nameNorm), text(s, 6, v.category), text(s, 7, v.poster), text(s, 8, v.rating);
    text(s, 9, v.year), text(s, 10, v.plot), text(s, 11, v.genre), num(s, 12, v.added);
    num(s, 13, v.catOrder), num(s, 14, v.contentHash), text(s, 15, v.cardKey);
    text(s, 16, v.grp), num(s, 17, v.rep), num(s, 18, v.adult);
    run(s);
}

void RawCatalog::insertSeasons(const std::string& seriesId, const std::optional<std::string>& seasonsJson) {
    text(seasons_, 1, seriesId), text(seasons_, 2, seasonsJson), num(seasons_, 3, 1);
    run(seasons_);
}

} // namespace ondrel::bench
