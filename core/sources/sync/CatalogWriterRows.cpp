/*
 * Stores channel, film and series rows in full by id, using SQL text built once per table from a
 * column list and then reused. Each row writer binds its fields in the order of that list, and one
 * shared template chooses between a single upsert and an update followed by an insert. A narrower
 * path changes only a channel's number and hash. No transaction is opened here: the caller's
 * connection decides what commits together.
 */
#include "core/db/Database.h"
#include "core/sources/sync/CatalogWriter.h"
#include "core/sources/sync/CompatSwitch.h"

#include <string>
#include <vector>

namespace ondrel {

namespace {

// The two statements that write one row in full by its id.
struct RowStatements {
    std::string upsert;
    std::string update;
    std::string insert;
};

RowStatements statementsFor(const std::string& table, const std::vector<std::string>& columns) {
    std::string names;
    std::string marks;
    std::string excluded;
    std::string assigned;
    // For the columns id, num, name this builds names "id, num, name", marks "?, ?, ?", excluded
    // "num = excluded.num, name = excluded.name" and assigned "num = ?, name = ?".
    for (size_t i = 0; i < columns.size(); ++i) {
        const char* sep = i ? ", " : "";
        names += sep + columns[i];
        marks += i ? ", ?" : "?";
        // The id selects the row and is not reassigned. The separators below test for an empty
        // string instead of i, since skipping a leading id would otherwise leave a stray comma.
        if (columns[i] == "id") continue;
        excluded += (excluded.empty() ? "" : ", ") + columns[i] + " = excluded." + columns[i];
        assigned += (assigned.empty() ? "" : ", ") + columns[i] + " = ?";
    }
    const std::string insert = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    return RowStatements{.upsert = insert + " ON CONFLICT(id) DO UPDATE SET " + excluded,
                         .update = "UPDATE " + table + " SET " + assigned + " WHERE id = ?",
                         .insert = insert};
}

const RowStatements& channelStatements() {
    // This order is also the bind order of writeRow: a column added, dropped or moved here needs
    // the same change there, or values land in the wrong columns.
    static const RowStatements s =
        statementsFor("channel", {"id", "playlistId", "num", "name", "grp", "logo", "streamUrl",
                                  "epgChannelId", "archiveSid", "isSeparator", "catOrder", "contentHash",
                                  "archiveDays", "archiveSource", "adult"});
    return s;
}

const RowStatements& vodStatements() {
    static const RowStatements s =
        statementsFor("vod", {"id", "playlistId", "num", "name", "nameNorm", "category", "poster",
                              "streamUrl", "rating", "year", "plot", "genre", "added", "catOrder",
                              "contentHash", "cardKey", "grp", "rep", "adult"});
    return s;
}

const RowStatements& seriesStatements() {
    static const RowStatements s = statementsFor(
        "series", {"id", "playlistId", "num", "name", "nameNorm", "category", "poster", "rating", "year",
                   "plot", "genre", "added", "catOrder", "contentHash", "cardKey", "grp", "rep", "adult"});
    return s;
}

// Binds the id first for the insert forms and last for the update.
template <class... Rest>
void write(db::Connection& c, const RowStatements& s, const std::string& id, const Rest&... rest) {
    if (!CompatSwitch::legacy()) {
        c.run(s.upsert, id, rest...);
        return;
    }
    // An update that touches no row means the id is not stored yet, so the insert follows. The
    // update has its id placeholder in the WHERE clause, after the assignments, hence the id is
    // bound last.
    if (c.run(s.update, rest..., id) == 0) c.run(s.insert, id, rest...);
}

} // namespace

void CatalogWriter::writeRow(db::Connection& c, const Channel& r) {
    write(c, channelStatements(), r.id, r.playlistId, r.num, r.name, r.grp, r.logo, r.streamUrl,
          r.epgChannelId, r.archiveSid, r.isSeparator, r.catOrder, r.contentHash, r.archiveDays,
          r.archiveSource, r.adult);
}

// Returns false, with nothing stored, when the id is absent or another column differs. Columns
// compared with IS also match when both sides are NULL, which = would not.
bool CatalogWriter::writeNumber(db::Connection& c, const Channel& r) {
    // Every other column must hold the row's value already, so this stores the very row a
    // full write would.
    static const std::string sql =
        "UPDATE channel SET num = ?, contentHash = ? WHERE id = ? AND playlistId = ? AND name = ? AND grp IS "
        "? "
        "AND logo IS ? AND streamUrl = ? AND epgChannelId IS ? AND archiveSid IS ? AND isSeparator = ? AND "
        "catOrder = ? AND archiveDays = ? AND archiveSource IS ? AND adult = ?";
    return c.run(sql, r.num, r.contentHash, r.id, r.playlistId, r.name, r.grp, r.logo, r.streamUrl,
                 r.epgChannelId, r.archiveSid, r.isSeparator, r.catOrder, r.archiveDays, r.archiveSource,
                 r.adult) == 1;
}

void CatalogWriter::writeRow(db::Connection& c, const Vod& r) {
    write(c, vodStatements(), r.id, r.playlistId, r.num, r.name, r.nameNorm, r.category, r.poster,
          r.streamUrl, r.rating, r.year, r.plot, r.genre, r.added, r.catOrder, r.contentHash, r.cardKey,
          r.grp, r.rep, r.adult);
}

void CatalogWriter::writeRow(db::Connection& c, const Series& r) {
    write(c, seriesStatements(), r.id, r.playlistId, r.num, r.name, r.nameNorm, r.category, r.poster,
          r.rating, r.year, r.plot, r.genre, r.added, r.catOrder, r.contentHash, r.cardKey, r.grp, r.rep,
          r.adult);
}

} // namespace ondrel
