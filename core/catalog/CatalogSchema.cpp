#include "core/catalog/CatalogSchema.h"

#include "core/catalog/NormVersion.h"

#include <string>

namespace ondrel::CatalogSchema {

namespace {

// Films and series share their columns; series have no stream address.
std::string itemTable(const std::string& table, bool withStream) {
    return "CREATE TABLE " + table +
           " ("
           "id TEXT NOT NULL PRIMARY KEY, "
           "playlistId INTEGER NOT NULL, "
           "num INTEGER NOT NULL, "
           "name TEXT NOT NULL, "
           "nameNorm TEXT NOT NULL DEFAULT '', "
           "category TEXT, "
           "poster TEXT, " +
           std::string(withStream ? "streamUrl TEXT NOT NULL, " : "") +
           "rating TEXT, "
           "year TEXT, "
           "plot TEXT, "
           "genre TEXT, "
           "added INTEGER NOT NULL DEFAULT 0, "
           "catOrder INTEGER NOT NULL DEFAULT 0, "
           "contentHash INTEGER NOT NULL DEFAULT 0, "
           "cardKey TEXT NOT NULL DEFAULT '', "
           "grp TEXT NOT NULL DEFAULT '', "
           "rep INTEGER NOT NULL DEFAULT 0);"
           "CREATE INDEX index_" +
           table + "_nameNorm ON " + table + " (nameNorm);" + "CREATE INDEX index_" + table +
           "_playlistId_cardKey_added_num ON " + table + " (playlistId, cardKey, added, num);" +
           "CREATE INDEX index_" + table + "_playlistId_category_added ON " + table +
           " (playlistId, category, added);" + "CREATE INDEX index_" + table +
           "_playlistId_rep_added_num ON " + table + " (playlistId, rep, added, num);" +
           "CREATE INDEX index_" + table + "_playlistId_grp ON " + table + " (playlistId, grp);";
}

std::string v19() {
    return "CREATE TABLE playlist ("
           "id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
           "name TEXT NOT NULL, "
           "type TEXT NOT NULL, "
           "url TEXT NOT NULL, "
           "username TEXT, "
           "password TEXT, "
           "enabled INTEGER NOT NULL DEFAULT 1, "
           "fromPanel INTEGER NOT NULL DEFAULT 0, "
           "createdAt INTEGER NOT NULL);"
           "CREATE TABLE channel ("
           "id TEXT NOT NULL PRIMARY KEY, "
           "playlistId INTEGER NOT NULL, "
           "num INTEGER NOT NULL, "
           "name TEXT NOT NULL, "
           "grp TEXT, "
           "logo TEXT, "
           "streamUrl TEXT NOT NULL, "
           "epgChannelId TEXT, "
           "archiveSid TEXT, "
           "isSeparator INTEGER NOT NULL DEFAULT 0, "
           "catOrder INTEGER NOT NULL DEFAULT 0, "
           "contentHash INTEGER NOT NULL DEFAULT 0);"
           "CREATE INDEX index_channel_playlistId ON channel (playlistId);"
           "CREATE INDEX index_channel_epgChannelId ON channel (epgChannelId);"
           "CREATE INDEX index_channel_grp ON channel (grp);" +
           itemTable("vod", true) + itemTable("series", false) +
           "CREATE TABLE vod_info ("
           "vodId TEXT NOT NULL PRIMARY KEY, "
           "backdrop TEXT, plot TEXT, genre TEXT, year TEXT, rating TEXT, \"cast\" TEXT, duration TEXT, "
           "fetchedAt INTEGER NOT NULL);"
           "CREATE TABLE series_info ("
           "seriesId TEXT NOT NULL PRIMARY KEY, "
           "backdrop TEXT, plot TEXT, genre TEXT, year TEXT, rating TEXT, \"cast\" TEXT, seasonsJson TEXT, "
           "fetchedAt INTEGER NOT NULL);"
           "CREATE TABLE sync_state ("
           "playlistId INTEGER NOT NULL, "
           "kind TEXT NOT NULL, "
           "bodyFp INTEGER NOT NULL, "
           "rowCount INTEGER NOT NULL, "
           "updatedAtMs INTEGER NOT NULL, "
           "PRIMARY KEY (playlistId, kind));";
}

const char* const kV19Fav =
    "CREATE TABLE IF NOT EXISTS fav_list ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "playlistId INTEGER NOT NULL, "
    "name TEXT NOT NULL, "
    "isDefault INTEGER NOT NULL, "
    "sortOrder INTEGER NOT NULL, "
    "FOREIGN KEY (playlistId) REFERENCES playlist(id) ON DELETE CASCADE);"
    "CREATE INDEX IF NOT EXISTS index_fav_list_playlistId ON fav_list (playlistId);"
    "CREATE TABLE IF NOT EXISTS favorite ("
    "listId INTEGER NOT NULL, "
    "channelId TEXT NOT NULL, "
    "sortOrder INTEGER NOT NULL, "
    "PRIMARY KEY (listId, channelId), "
    "FOREIGN KEY (listId) REFERENCES fav_list(id) ON DELETE CASCADE);"
    "CREATE INDEX IF NOT EXISTS index_favorite_channelId ON favorite (channelId);"
    "CREATE INDEX IF NOT EXISTS index_favorite_listId_sortOrder ON favorite (listId, sortOrder);";

const char* const kV20VodMarks =
    "CREATE TABLE IF NOT EXISTS resume ("
    "contentKey TEXT NOT NULL PRIMARY KEY, "
    "positionMs INTEGER NOT NULL, "
    "durationMs INTEGER NOT NULL DEFAULT 0, "
    "updatedAt INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS watched ("
    "contentKey TEXT NOT NULL PRIMARY KEY, "
    "watchedAt INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS catalog_favorite ("
    "contentKey TEXT NOT NULL PRIMARY KEY, "
    "kind TEXT NOT NULL, "
    "addedAt INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS index_catalog_favorite_kind ON catalog_favorite (kind);"
    "CREATE TABLE IF NOT EXISTS catalog_recent ("
    "contentKey TEXT NOT NULL PRIMARY KEY, "
    "kind TEXT NOT NULL, "
    "watchedAt INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS index_catalog_recent_kind ON catalog_recent (kind);";

// Table names of the later migrations come from these fixed lists only.
void v21Director(db::Connection& c) {
    for (const char* table : {"vod_info", "series_info"}) {
        if (!c.tableExists(table)) continue;
        c.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN director TEXT");
        // Every cached detail becomes stale, so it is fetched again with its director.
        c.exec(std::string("UPDATE ") + table + " SET fetchedAt = 0");
    }
}

void v22ArchiveWindow(db::Connection& c) {
    if (!c.tableExists("channel")) return;
    c.exec("ALTER TABLE channel ADD COLUMN archiveDays INTEGER NOT NULL DEFAULT -1");
    c.exec("ALTER TABLE channel ADD COLUMN archiveSource TEXT");
}

void v23AdultFlag(db::Connection& c) {
    for (const char* table : {"channel", "vod", "series"}) {
        if (c.tableExists(table))
            c.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN adult INTEGER NOT NULL DEFAULT 0");
    }
    // Without stored state the next sync rewrites every section, now with the adult flag.
    if (c.tableExists("sync_state")) c.exec("DELETE FROM sync_state WHERE kind IN ('live', 'vod', 'series')");
}

// What the parse of each Xtream stream object gave at a section's last sync (one text per
// playlist and section), so the next sync decodes only the objects that changed.
const char* const kV25XtreamMemo = "CREATE TABLE IF NOT EXISTS xtream_memo ("
                                   "playlistId INTEGER NOT NULL, "
                                   "kind TEXT NOT NULL, "
                                   "context INTEGER NOT NULL, "
                                   "body BLOB NOT NULL, "
                                   "PRIMARY KEY (playlistId, kind))";

// The choice of each group's representative reads every row of the groups it redoes: this
// index holds all it reads, so the rows themselves are not visited. It replaces the plain
// group index, whose lookups it serves as well.
void v26GroupRankIndex(db::Connection& c) {
    for (const char* table : {"vod", "series"}) {
        if (!c.tableExists(table)) continue;
        const std::string t = table;
        c.exec("DROP INDEX IF EXISTS index_" + t + "_playlistId_grp");
        c.exec("CREATE INDEX IF NOT EXISTS index_" + t + "_playlistId_grp_rank ON " + t +
               " (playlistId, grp, rep, added, num, adult, category)");
    }
}

// The search of films and series tests every name of a playlist: this index holds the name
// with all the card grouping reads, so the rows themselves are visited only for the hits.
void v27SearchIndex(db::Connection& c) {
    for (const char* table : {"vod", "series"}) {
        if (!c.tableExists(table)) continue;
        const std::string t = table;
        c.exec("CREATE INDEX IF NOT EXISTS index_" + t + "_playlistId_nameNorm_card ON " + t +
               " (playlistId, nameNorm, cardKey, added, num)");
    }
}

// The search walks a playlist's names newest first and stops at its 600th card, so its index
// holds the names in that order in place of name order. Walking newest first meets each card's
// chosen copy first while every number and added time lies in the range kept apart here, which
// a small partial index tells at once (CatalogSearch).
void v28NewestSearchIndex(db::Connection& c) {
    for (const char* table : {"vod", "series"}) {
        if (!c.tableExists(table)) continue;
        const std::string t = table;
        c.exec("DROP INDEX IF EXISTS index_" + t + "_playlistId_nameNorm_card");
        // Ordered by the negated added time, an expression the browsing statements do not name,
        // so their plans keep their own indexes.
        c.exec("CREATE INDEX IF NOT EXISTS index_" + t + "_playlistId_newest_card ON " + t +
               " (playlistId, -added, num, nameNorm, cardKey, added)");
        c.exec("CREATE INDEX IF NOT EXISTS index_" + t + "_playlistId_rank_apart ON " + t +
               " (playlistId) WHERE " + kRankApart);
    }
}

} // namespace

const std::vector<db::Migration>& migrations() {
    static const std::vector<db::Migration> list = {
        {"v19", [](db::Connection& c) { c.exec(v19()); }},
        {"v19-fav", [](db::Connection& c) { c.exec(kV19Fav); }},
        {"v20-vod-marks", [](db::Connection& c) { c.exec(kV20VodMarks); }},
        {"v21-director", v21Director},
        {"v22-archive-window", v22ArchiveWindow},
        {"v23-adult-flag", v23AdultFlag},
        {"v24-norm-version", NormVersion::createTable},
        {"v25-xtream-memo", [](db::Connection& c) { c.exec(kV25XtreamMemo); }},
        {"v26-group-rank-index", v26GroupRankIndex},
        {"v27-search-index", v27SearchIndex},
        {"v28-newest-search-index", v28NewestSearchIndex},
    };
    return list;
}

} // namespace ondrel::CatalogSchema
