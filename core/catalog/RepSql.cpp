/*
 * Keeps the rep flag of film and series rows in line with the choice of one visible row per group.
 * recompute fetches the visibility condition once, then hands applyChoice either the whole
 * playlist or batches of groups. applyChoice picks the winners in memory from the rows choiceSql
 * reads and writes the differences through setFlag. Only the whole-playlist path rewrites the
 * group column; for named groups the stored grp values must already be right.
 */
#include "core/catalog/RepSql.h"

#include "core/db/Database.h"
#include "core/lists/groups/AdultGate.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace ondrel::RepSql {

namespace {

// A table name cannot be a bound parameter, so it is pasted into the SQL; returning the constant
// keeps the caller's own text out of it.
const std::string& itemTable(const std::string& table) {
    static const std::string names[] = {"vod", "series"};
    for (const std::string& name : names)
        if (name == table) return name;
    throw std::invalid_argument("not a film or series table");
}

std::string placeholders(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += i ? ",?" : "?";
    return text;
}

constexpr size_t kPartialLimit = 4000;
// Full batches share one SQL text, and so one statement in the connection's cache.
constexpr size_t kGroupBatch = 500;
constexpr size_t kRowBatch = 500;

void setFlag(db::Connection& c, const std::string& table, int64_t flag, const std::vector<int64_t>& rows) {
    for (size_t from = 0; from < rows.size(); from += kRowBatch) {
        const size_t n = std::min(kRowBatch, rows.size() - from);
        db::Statement& statement =
            c.prepare("UPDATE `" + table + "` SET rep = ? WHERE rowid IN (" + placeholders(n) + ")");
        try {
            statement.bind(1, flag);
            // Parameters count from 1 and the flag holds the first, so row 0 of the batch goes to
            // parameter 2.
            for (size_t i = 0; i < n; ++i)
                statement.bind(static_cast<int>(i) + 2, rows[from + i]);
            while (statement.step()) {
            }
        } catch (...) {
            // The statement stays in the connection's cache, so it is reset on failure too and not
            // left in mid-run.
            statement.reset();
            throw;
        }
        statement.reset();
    }
}

// A row's rank, added * 1000000 - num, with SQL's arithmetic: exact while it fits 64 bits,
// a double once it overflows. A real long double holds both without loss.
long double rankOf(int64_t added, int64_t num) {
    int64_t product = 0;
    // For example, added 1700000000 and num 5 give 1699999999999995. The product overflows once
    // added passes about 9.2e12 in size.
    if (__builtin_mul_overflow(added, int64_t{1000000}, &product))
        return static_cast<long double>(static_cast<double>(added) * 1000000.0 - static_cast<double>(num));
    int64_t rank = 0;
    if (__builtin_sub_overflow(product, num, &rank))
        return static_cast<long double>(static_cast<double>(product) - static_cast<double>(num));
    return static_cast<long double>(rank);
}

// The representative of each group is its visible row of the largest rank, among equals the
// one first in row order. Every row of the groups is read once; only the flags that differ
// from the choice are written.
void applyChoice(db::Connection& c, const std::string& table, int64_t playlistId,
                 const std::vector<std::string>& groups, const AdultGate::Visible& visible) {
    // An empty group list drops the IN clause and so reads the whole playlist.
    const std::string sql = choiceSql(table, groups.size(), visible.condition);
    struct Best {
        int64_t rowid;
        long double rank;
    };
    std::unordered_map<std::string, Best> best;
    std::vector<std::pair<int64_t, int64_t>> flagged; // row id, flag of the rows flagged now
    db::Statement& statement = c.prepare(sql);
    try {
        // The visibility condition's list comes first in the text, so it is bound first.
        int index = 1;
        statement.bind(index++, visible.list);
        statement.bind(index++, playlistId);
        for (const std::string& group : groups)
            statement.bind(index++, group);
        while (statement.step()) {
            const db::Row row = statement.row();
            const int64_t rowid = row.int64At(0);
            // Noted before the visibility test, so that a flagged row which is now hidden loses
            // its flag.
            if (const int64_t rep = row.int64At(2); rep != 0) flagged.emplace_back(rowid, rep);
            // A group whose rows are all hidden gets no entry, and ends without a representative.
            if (row.int64At(5) == 0) continue;
            const long double rank = rankOf(row.int64At(3), row.int64At(4));
            auto [it, fresh] = best.try_emplace(row.optTextAt(1).value_or(""), Best{rowid, rank});
            Best& b = it->second;
            // The query has no ORDER BY, so the tie is settled by row id: with equal ranks, row 3
            // replaces row 7 whichever is read first.
            if (!fresh && (rank > b.rank || (rank == b.rank && rowid < b.rowid))) b = Best{rowid, rank};
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();

    std::unordered_set<int64_t> chosen;
    chosen.reserve(best.size());
    for (const auto& [group, b] : best)
        chosen.insert(b.rowid);
    std::vector<int64_t> cleared;
    std::vector<int64_t> raised;
    // If row 4 is flagged and row 9 is chosen, 4 is cleared and 9 raised. A chosen row whose flag
    // is neither 0 nor 1 stays in the set and is written as 1.
    for (const auto& [rowid, rep] : flagged) {
        if (!chosen.count(rowid))
            cleared.push_back(rowid);
        else if (rep == 1)
            chosen.erase(rowid); // flagged already
    }
    raised.assign(chosen.begin(), chosen.end());
    // In row order, so the writes walk the table once.
    std::sort(cleared.begin(), cleared.end());
    std::sort(raised.begin(), raised.end());
    setFlag(c, table, 0, cleared);
    setFlag(c, table, 1, raised);
}

} // namespace

// Must give the same text as grpExpr, or groups named from here would not match the stored column.
std::string grpOf(const std::string& cardKey, const std::string& nameNorm) {
    return cardKey.empty() ? "~" + nameNorm : cardKey;
}

std::string choiceSql(const std::string& table, size_t n, const std::string& visible) {
    const std::string& t = itemTable(table);
    // applyChoice reads these columns by position, so their order is fixed.
    return "SELECT rowid, grp, rep, added, num, " + visible + " FROM `" + t + "` WHERE playlistId = ?" +
           (n == 0 ? "" : " AND grp IN (" + placeholders(n) + ")");
}

std::string groupSql(const std::string& table) {
    const std::string& t = itemTable(table);
    return "UPDATE `" + t + "` SET grp = " + grpExpr + " WHERE playlistId = ? AND grp <> " + grpExpr;
}

std::set<std::string> affected(const std::vector<std::string>& stored,
                               const std::vector<std::string>& written) {
    // A row that moves from group A to group B changes the choice in both, so the groups from
    // before and after the write are joined.
    std::set<std::string> groups(stored.begin(), stored.end());
    groups.insert(written.begin(), written.end());
    return groups;
}

void recompute(db::Connection& c, const std::string& table, int64_t playlistId,
               const std::set<std::string>& groups) {
    const AdultGate::Visible visible = AdultGate::sqlVisible(c, itemTable(table), playlistId);
    if (groups.empty() || groups.size() > kPartialLimit) {
        c.run(groupSql(table), playlistId);
        applyChoice(c, table, playlistId, {}, visible);
        return;
    }
    std::vector<std::string> batch;
    for (const std::string& group : groups) {
        batch.push_back(group);
        if (batch.size() == kGroupBatch) {
            applyChoice(c, table, playlistId, batch, visible);
            batch.clear();
        }
    }
    // The batch is empty when the number of groups is a multiple of 500; passing it on would
    // process the whole playlist.
    if (!batch.empty()) applyChoice(c, table, playlistId, batch, visible);
}

} // namespace ondrel::RepSql
