#include "catalog/RepSql.h"

#include "db/Database.h"
#include "lists/groups/AdultGate.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace ondrel::RepSql {

namespace {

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
constexpr size_t kGroupBatch = 500;
constexpr size_t kRowBatch = 500;

// Runs `sql` bound with the playlist id, the groups and, when given, the visibility list,
// handing each result row to `onRow`.
template <class OnRow>
void query(db::Connection& c, const std::string& sql, int64_t playlistId,
           const std::vector<std::string>& groups, const std::string* list, OnRow onRow) {
    db::Statement& statement = c.prepare(sql);
    try {
        int index = 1;
        statement.bind(index++, playlistId);
        for (const std::string& group : groups)
            statement.bind(index++, group);
        if (list) statement.bind(index++, *list);
        while (statement.step())
            onRow(statement.row());
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
}

void setFlag(db::Connection& c, const std::string& table, int64_t flag, const std::vector<int64_t>& rows) {
    for (size_t from = 0; from < rows.size(); from += kRowBatch) {
        const size_t n = std::min(kRowBatch, rows.size() - from);
        db::Statement& statement =
            c.prepare("UPDATE `" + table + "` SET rep = ? WHERE rowid IN (" + placeholders(n) + ")");
        try {
            statement.bind(1, flag);
            for (size_t i = 0; i < n; ++i)
                statement.bind(static_cast<int>(i) + 2, rows[from + i]);
            while (statement.step()) {
            }
        } catch (...) {
            statement.reset();
            throw;
        }
        statement.reset();
    }
}

// The groups' representatives are chosen first, then only the flags that differ from the
// choice are written: the same outcome as clearing every flag and setting the chosen ones,
// without rewriting the rows whose flag stays.
void applyChoice(db::Connection& c, const std::string& table, int64_t playlistId,
                 const std::vector<std::string>& groups, const AdultGate::Visible& visible) {
    std::unordered_set<int64_t> chosen;
    query(c, chosenSql(table, groups.size(), visible.condition), playlistId, groups, &visible.list,
          [&](const db::Row& row) { chosen.insert(row.int64At(0)); });
    std::vector<int64_t> cleared;
    std::unordered_set<int64_t> kept; // chosen and flagged already
    query(c, flaggedSql(table, groups.size()), playlistId, groups, nullptr, [&](const db::Row& row) {
        const int64_t rowid = row.int64At(0);
        if (!chosen.count(rowid))
            cleared.push_back(rowid);
        else if (row.int64At(1) == 1)
            kept.insert(rowid);
    });
    std::vector<int64_t> raised;
    for (int64_t rowid : chosen)
        if (!kept.count(rowid)) raised.push_back(rowid);
    // In row order, so the writes walk the table once.
    std::sort(cleared.begin(), cleared.end());
    std::sort(raised.begin(), raised.end());
    setFlag(c, table, 0, cleared);
    setFlag(c, table, 1, raised);
}

} // namespace

std::string grpOf(const std::string& cardKey, const std::string& nameNorm) {
    return cardKey.empty() ? "~" + nameNorm : cardKey;
}

std::string groupSql(const std::string& table) {
    const std::string& t = itemTable(table);
    return "UPDATE `" + t + "` SET grp = " + grpExpr + " WHERE playlistId = ? AND grp <> " + grpExpr;
}

std::string chosenSql(const std::string& table, size_t n, const std::string& visible) {
    const std::string& t = itemTable(table);
    const std::string groups = n == 0 ? "" : " AND grp IN (" + placeholders(n) + ")";
    return "SELECT r FROM (SELECT rowid AS r, MAX(added * 1000000 - num) AS m FROM `" + t +
           "` WHERE playlistId = ?" + groups + " AND " + visible + " GROUP BY grp) WHERE m IS NOT NULL";
}

std::string flaggedSql(const std::string& table, size_t n) {
    const std::string& t = itemTable(table);
    const std::string groups = n == 0 ? "" : " AND grp IN (" + placeholders(n) + ")";
    return "SELECT rowid, rep FROM `" + t + "` WHERE playlistId = ?" + groups + " AND rep <> 0";
}

std::set<std::string> affected(const std::vector<std::string>& stored,
                               const std::vector<std::string>& written) {
    std::set<std::string> groups(stored.begin(), stored.end());
    groups.insert(written.begin(), written.end());
    return groups;
}

void recompute(db::Connection& c, const std::string& table, int64_t playlistId,
               const std::set<std::string>& groups) {
    const AdultGate::Visible visible = AdultGate::sqlVisible(c, itemTable(table), playlistId);
    if (groups.empty() || groups.size() > kPartialLimit) {
        query(c, groupSql(table), playlistId, {}, nullptr, [](const db::Row&) {});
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
    if (!batch.empty()) applyChoice(c, table, playlistId, batch, visible);
}

} // namespace ondrel::RepSql
