/*
 * Computes the content hashes of catalog rows and runs the statements that read, delete and mark
 * those rows. The pairs from idHashes are what diffRows compares with fresh hashes; rowsByIds can
 * reload stored rows for splitHashOnly, whose hash-only pairs suit writeHashes. Nothing is kept
 * between calls: each statement runs on the caller's connection, so whether several changes commit
 * together is up to the caller. Order matters in two places: grpsOf must read the groups before
 * deleteByIds removes the rows, and markRepReady counts flags that recomputeRep has to have set.
 */
#include "core/sources/sync/CatalogWriter.h"

#include "core/catalog/CatalogTables.h"
#include "core/catalog/RepSql.h"
#include "core/db/Database.h"

#include <charconv>
#include <stdexcept>

namespace ondrel {

namespace {

// For example, 3 gives "?,?,?" and 0 gives an empty text.
std::string placeholders(size_t n) {
    std::string text;
    text.reserve(n * 2);
    for (size_t i = 0; i < n; ++i)
        text += i ? ",?" : "?";
    return text;
}

// The statements on grp and rep go through this check, which turns the channel table away before
// any SQL is built.
const std::string& itemTable(const std::string& table) {
    const std::string& name = catalog_tables::sectionTable(table);
    if (name == "channel") throw std::invalid_argument("not a film or series table");
    return name;
}

// Runs one statement with the playlist id and a list of texts bound in order. The id-list
// statements write "+playlistId" so the planner looks the ids up by primary key instead of
// walking every row of the playlist through a playlistId index.
template <class OnRow>
void runIdList(db::Connection& c, const std::string& sql, int64_t playlistId, const std::string* first,
               size_t count, OnRow onRow) {
    // The statement is only borrowed from the connection, so it is reset on both ways out. Left
    // unreset after a throw, it could stay in the middle of its read and hold that read open.
    db::Statement& statement = c.prepare(sql);
    try {
        statement.bind(1, playlistId);
        // Parameters count from 1 and the playlist id takes the first, so the ids start at 2.
        for (size_t i = 0; i < count; ++i)
            statement.bind(static_cast<int>(i) + 2, first[i]);
        while (statement.step())
            onRow(statement.row());
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
}

} // namespace

// The closing 0x1f keeps field borders in the hash: "ab","c" and "a","bc" would otherwise feed the
// same bytes. An absent text is fed as an empty one, so the two hash alike.
FieldHasher& FieldHasher::add(std::string_view text) {
    h_.addBytes(text);
    h_.add(0x1f);
    return *this;
}

// A number is hashed as its decimal text. The longest, -9223372036854775808, has 20 characters, so
// the 24 byte buffer always suffices and the error can be ignored.
FieldHasher& FieldHasher::add(int64_t number) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    (void)error;
    return add(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// XORs the upper half into the lower and widens the result with its sign, so the value always fits
// a signed 32-bit range. For example, 0x0000000180000000 folds to 0x80000001, which is returned as
// -2147483647.
int64_t FieldHasher::value() const {
    const uint64_t h = h_.value();
    const uint32_t folded = static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32);
    return static_cast<int64_t>(static_cast<int32_t>(folded));
}

int64_t CatalogWriter::fnv(const std::vector<std::optional<std::string>>& fields) {
    FieldHasher h;
    for (const auto& field : fields)
        h.add(field);
    return h.value();
}

// The field order is part of the hash. Adding, dropping or moving a field makes stored hashes
// differ for unchanged rows, which is the case splitHashOnly sorts out. The adult mark is fed only
// when set, so other rows hash as if the field did not exist.
int64_t CatalogWriter::channelHash(const Channel& c) {
    FieldHasher h;
    h.add(c.id).add(c.playlistId).add(c.num).add(c.name).add(c.grp).add(c.logo).add(c.streamUrl);
    h.add(c.epgChannelId).add(c.archiveSid).flag(c.isSeparator).add(c.catOrder).add(c.archiveDays);
    h.add(c.archiveSource);
    if (c.adult) h.add(std::string_view("adult"));
    return h.value();
}

// A film's derived nameNorm takes part as well, so a change in how names are normalised marks the
// row as changed even when the delivered name is the same.
int64_t CatalogWriter::vodHash(const Vod& v) {
    FieldHasher h;
    h.add(v.id).add(v.playlistId).add(v.name).add(v.nameNorm).add(v.category).add(v.poster).add(v.streamUrl);
    h.add(v.rating).add(v.year).add(v.plot).add(v.genre).add(v.added).add(v.catOrder);
    if (v.adult) h.add(std::string_view("adult"));
    return h.value();
}

// Unlike a film, a series has no stream URL in its hash; the remaining fields follow the same
// order.
int64_t CatalogWriter::seriesHash(const Series& s) {
    FieldHasher h;
    h.add(s.id).add(s.playlistId).add(s.name).add(s.nameNorm).add(s.category).add(s.poster);
    h.add(s.rating).add(s.year).add(s.plot).add(s.genre).add(s.added).add(s.catOrder);
    if (s.adult) h.add(std::string_view("adult"));
    return h.value();
}

CatalogWriter::Args CatalogWriter::args(int64_t playlistId, std::vector<std::string> ids) {
    return Args{.playlistId = playlistId, .ids = std::move(ids)};
}

// The query sets no order, so callers must not count on one; diffRows merely runs faster when the
// pairs come in the order of the new rows. A null id is read as an empty text.
std::vector<CatalogWriter::IdHash> CatalogWriter::idHashes(db::Connection& c, const std::string& table,
                                                           int64_t playlistId) {
    // Table names cannot be bound as parameters and are pasted into the SQL text, so each passes
    // through sectionTable first.
    const std::string& t = catalog_tables::sectionTable(table);
    std::vector<IdHash> pairs;
    // Films and series have no index on the playlist alone: through one that begins with it
    // the rows come in group order, each looked up apart, which costs far more than reading
    // the table once in its own order. Channels have one in row order.
    const char* const playlist = t == "channel" ? "playlistId" : "+playlistId";
    c.query(
        "SELECT id, contentHash FROM `" + t + "` WHERE " + playlist + " = ?",
        [&](const db::Row& row) { pairs.emplace_back(row.optTextAt(0).value_or(""), row.int64At(1)); },
        playlistId);
    return pairs;
}

// Rows come back in whatever order the database finds them, and an id without a stored row is
// simply left out. Match the results by id, never by position.
template <class R>
std::vector<R> CatalogWriter::rowsByIds(db::Connection& c, const std::string& table, int64_t playlistId,
                                        const std::vector<std::string>& ids) {
    const std::string& t = catalog_tables::sectionTable(table);
    std::vector<R> rows;
    // Chunks bound the number of parameters in a statement: 1200 ids run as 500, 500 and 200. An
    // empty list runs nothing.
    for (size_t from = 0; from < ids.size(); from += kIdChunk) {
        const size_t n = std::min(kIdChunk, ids.size() - from);
        runIdList(c, "SELECT * FROM `" + t + "` WHERE +playlistId = ? AND id IN (" + placeholders(n) + ")",
                  playlistId, ids.data() + from, n,
                  [&](const db::Row& row) { rows.push_back(R::fromRow(row)); });
    }
    return rows;
}

// The template's body is in this file, so other files can link only against the row types
// instantiated here. A new row type needs its own line.
template std::vector<Channel> CatalogWriter::rowsByIds<Channel>(db::Connection&, const std::string&, int64_t,
                                                                const std::vector<std::string>&);
template std::vector<Vod> CatalogWriter::rowsByIds<Vod>(db::Connection&, const std::string&, int64_t,
                                                        const std::vector<std::string>&);
template std::vector<Series> CatalogWriter::rowsByIds<Series>(db::Connection&, const std::string&, int64_t,
                                                              const std::vector<std::string>&);

// Touches only the hash column and selects by id alone, so the ids must be unique across
// playlists.
void CatalogWriter::writeHashes(db::Connection& c, const std::string& table,
                                const std::vector<IdHash>& pairs) {
    const std::string sql =
        "UPDATE `" + catalog_tables::sectionTable(table) + "` SET contentHash = ? WHERE id = ?";
    for (const auto& [id, hash] : pairs)
        c.run(sql, hash, id);
}

// Long lists take several DELETE statements; without a surrounding transaction a failure would
// leave the earlier chunks deleted.
void CatalogWriter::deleteByIds(db::Connection& c, const std::string& table, int64_t playlistId,
                                const std::vector<std::string>& ids) {
    const std::string& t = catalog_tables::sectionTable(table);
    for (size_t from = 0; from < ids.size(); from += kIdChunk) {
        const size_t n = std::min(kIdChunk, ids.size() - from);
        runIdList(c, "DELETE FROM `" + t + "` WHERE +playlistId = ? AND id IN (" + placeholders(n) + ")",
                  playlistId, ids.data() + from, n, [](const db::Row&) {});
    }
}

// DISTINCT works within one chunk, so a group whose ids fall into two chunks is listed twice.
// Collect the result in a set where that matters.
std::vector<std::string> CatalogWriter::grpsOf(db::Connection& c, const std::string& table,
                                               int64_t playlistId, const std::vector<std::string>& ids) {
    const std::string& t = itemTable(table);
    std::vector<std::string> groups;
    for (size_t from = 0; from < ids.size(); from += kIdChunk) {
        const size_t n = std::min(kIdChunk, ids.size() - from);
        runIdList(
            c,
            "SELECT DISTINCT grp FROM `" + t + "` WHERE +playlistId = ? AND id IN (" + placeholders(n) + ")",
            playlistId, ids.data() + from, n, [&](const db::Row& row) { groups.push_back(row.text("grp")); });
    }
    return groups;
}

void CatalogWriter::recomputeRep(db::Connection& c, const std::string& table, int64_t playlistId,
                                 const std::optional<std::set<std::string>>& groups) {
    const std::string& t = itemTable(table);
    // An absent set and an empty one mean opposite things here: everything, or nothing to do.
    if (groups && groups->empty()) return;
    // The store's recompute takes an empty set for the whole table.
    RepSql::recompute(c, t, playlistId, groups ? *groups : std::set<std::string>{});
}

// Stores the marker under the table name plus "Rep", such as "vodRep", with the number of flagged
// rows as its row count. Call it after the flags are computed, or the count describes the old
// state.
void CatalogWriter::markRepReady(db::Connection& c, const std::string& table, int64_t playlistId,
                                 int64_t nowMs) {
    const std::string& t = itemTable(table);
    const int64_t n =
        c.scalarInt("SELECT COUNT(*) FROM `" + t + "` WHERE playlistId = ? AND rep = 1", playlistId)
            .value_or(0);
    writeSyncState(c, playlistId, t + "Rep", 1, n, nowMs);
}

// Only the marker's presence is tested, so a playlist with no flagged rows still counts as marked.
bool CatalogWriter::hasRepMarker(db::Connection& c, const std::string& table, int64_t playlistId) {
    const std::string& t = itemTable(table);
    return c.scalarInt("SELECT COUNT(*) FROM sync_state WHERE playlistId = ? AND kind = ?", playlistId,
                       t + "Rep")
               .value_or(0) >= 1;
}

// A replace writes the whole row anew instead of merging columns, so every value has to be given
// on each call.
void CatalogWriter::writeSyncState(db::Connection& c, int64_t playlistId, const std::string& kind,
                                   int64_t bodyFp, int64_t rowCount, int64_t nowMs) {
    c.run("INSERT OR REPLACE INTO sync_state (playlistId, kind, bodyFp, rowCount, updatedAtMs) VALUES (?, ?, "
          "?, ?, ?)",
          playlistId, kind, bodyFp, rowCount, nowMs);
}

int64_t CatalogWriter::storedAfterImport(db::Connection& c, const std::string& table, int64_t playlistId) {
    return c
        .scalarInt("SELECT COUNT(*) FROM `" + catalog_tables::sectionTable(table) + "` WHERE playlistId = ?",
                   playlistId)
        .value_or(0);
}

bool CatalogWriter::sameCredentials(db::Connection& c, const Playlist& playlist) {
    // A playlist without an id has no stored row to compare with, so it passes.
    if (!playlist.id) return true;
    const std::optional<std::string> stored =
        c.scalarText("SELECT password FROM playlist WHERE id = ?", *playlist.id);
    return stored == playlist.password;
}

} // namespace ondrel
