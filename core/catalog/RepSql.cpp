#include "catalog/RepSql.h"

#include "db/Database.h"
#include "lists/groups/AdultGate.h"

#include <stdexcept>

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

void runBound(db::Connection& c, const std::string& sql, int64_t playlistId,
              const std::vector<std::string>& groups, const std::string* list) {
    db::Statement& statement = c.prepare(sql);
    int index = 1;
    statement.bind(index++, playlistId);
    for (const std::string& group : groups)
        statement.bind(index++, group);
    if (list) statement.bind(index++, *list);
    while (statement.step()) {
    }
    statement.reset();
}

constexpr size_t kPartialLimit = 4000;
constexpr size_t kGroupBatch = 500;

} // namespace

std::string grpOf(const std::string& cardKey, const std::string& nameNorm) {
    return cardKey.empty() ? "~" + nameNorm : cardKey;
}

std::vector<std::string> fullSql(const std::string& table, const std::string& visible) {
    const std::string& t = itemTable(table);
    return {
        "UPDATE `" + t + "` SET grp = " + grpExpr + " WHERE playlistId = ? AND grp <> " + grpExpr,
        "UPDATE `" + t + "` SET rep = 0 WHERE playlistId = ? AND rep <> 0",
        "UPDATE `" + t +
            "` SET rep = 1 WHERE rowid IN (SELECT r FROM (SELECT rowid AS r, MAX(added * 1000000 - num) AS "
            "m " +
            "FROM `" + t + "` WHERE playlistId = ? AND " + visible + " GROUP BY grp) WHERE m IS NOT NULL)",
    };
}

std::vector<std::string> partialSql(const std::string& table, size_t n, const std::string& visible) {
    const std::string& t = itemTable(table);
    const std::string p = placeholders(n);
    return {
        "UPDATE `" + t + "` SET rep = 0 WHERE playlistId = ? AND grp IN (" + p + ")",
        "UPDATE `" + t +
            "` SET rep = 1 WHERE rowid IN (SELECT r FROM (SELECT rowid AS r, MAX(added * 1000000 - num) AS "
            "m " +
            "FROM `" + t + "` WHERE playlistId = ? AND grp IN (" + p + ") AND " + visible +
            " GROUP BY grp) WHERE m IS NOT NULL)",
    };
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
        std::vector<std::string> statements = fullSql(table, visible.condition);
        runBound(c, statements[0], playlistId, {}, nullptr);
        runBound(c, statements[1], playlistId, {}, nullptr);
        runBound(c, statements[2], playlistId, {}, &visible.list);
        return;
    }
    std::vector<std::string> batch;
    auto flush = [&] {
        std::vector<std::string> statements = partialSql(table, batch.size(), visible.condition);
        runBound(c, statements[0], playlistId, batch, nullptr);
        runBound(c, statements[1], playlistId, batch, &visible.list);
        batch.clear();
    };
    for (const std::string& group : groups) {
        batch.push_back(group);
        if (batch.size() == kGroupBatch) flush();
    }
    if (!batch.empty()) flush();
}

} // namespace ondrel::RepSql
