/*
 * Reads films and series from the catalogue: categories with counts, items by category or id, the
 * rows flagged rep = 1, and the film search. The CatalogItem reads share one path, in which
 * selectItems builds the statement, readItems binds and steps it, and CatalogItem::fromRow turns
 * rows into items; the kind picks the table and the columns. The Vod reads go to the vod table
 * directly and fetch whole rows. Nothing here writes, so no order of calls is needed.
 */
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"
#include "core/lists/groups/AdultGate.h"

#include <algorithm>
#include <unordered_map>

namespace ondrel {

namespace {

// The columns of every item read; films add their stream address.
std::string itemColumns(CatalogKind kind) {
    std::string columns = "id, playlistId, name, category, poster, rating, year, plot, genre, added, adult";
    if (kind == CatalogKind::vod) columns += ", streamUrl";
    return columns;
}

// A table name cannot be bound as a parameter, so it is joined into the text. The result ends
// right after it, and callers append their clause with a leading space.
std::string selectItems(CatalogKind kind) {
    return "SELECT " + itemColumns(kind) + " FROM " + table(kind);
}

// bind runs once before the first step and has to fill the placeholders of sql.
std::vector<CatalogItem> readItems(db::Connection& c, const std::string& sql, CatalogKind kind,
                                   const std::function<void(db::Statement&)>& bind) {
    std::vector<CatalogItem> items;
    db::Statement& statement = c.prepare(sql);
    bind(statement);
    while (statement.step())
        items.push_back(CatalogItem::fromRow(statement.row(), kind));
    statement.reset();
    return items;
}

std::vector<CatalogStore::GroupCount> readGroups(db::Connection& c, const std::string& sql,
                                                 int64_t playlistId) {
    std::vector<CatalogStore::GroupCount> groups;
    c.query(
        sql,
        [&](const db::Row& row) {
            groups.push_back({row.optText("grp"), row.int64("cnt")});
        },
        playlistId);
    return groups;
}

} // namespace

std::vector<CatalogStore::GroupCount> CatalogStore::catalogCategories(CatalogKind kind, int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        // A category stands where its lowest catOrder and num put it. Items without a category
        // form a group of their own, with an empty grp.
        return readGroups(c,
                          std::string("SELECT category AS grp, COUNT(*) AS cnt FROM ") + table(kind) +
                              " WHERE playlistId = ? GROUP BY category ORDER BY MIN(catOrder), MIN(num)",
                          playlistId);
    });
}

std::vector<std::string> CatalogStore::categoryOrder(CatalogKind kind, int64_t playlistId) {
    // The two minima are kept separately and may come from different rows, as MIN(catOrder) and
    // MIN(num) do: rows (1, 9) and (2, 4) give (1, 4).
    struct First {
        int64_t catOrder = 0;
        int64_t num = 0;
    };
    std::unordered_map<std::string, First> first;
    pool_->read([&](db::Connection& c) {
        // One pass in table order: through the category index every row would be looked up
        // again for its order and number, several times slower.
        c.query(
            std::string("SELECT category, catOrder, num FROM ") + table(kind) +
                " NOT INDEXED WHERE playlistId = ? AND category IS NOT NULL",
            [&](const db::Row& row) {
                const First here{row.int64At(1), row.int64At(2)};
                auto [it, fresh] = first.try_emplace(row.optTextAt(0).value_or(std::string()), here);
                if (!fresh) {
                    it->second.catOrder = std::min(it->second.catOrder, here.catOrder);
                    it->second.num = std::min(it->second.num, here.num);
                }
            },
            playlistId);
    });
    // The sort moves pointers to the map's keys instead of copying names, so first must stay
    // unchanged until names is filled.
    std::vector<std::pair<const std::string*, First>> order;
    order.reserve(first.size());
    for (const auto& [name, at] : first)
        order.emplace_back(&name, at);
    // Ordered as the grouped statement orders them; equal places by name, as it groups them.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.second.catOrder != b.second.catOrder) return a.second.catOrder < b.second.catOrder;
        if (a.second.num != b.second.num) return a.second.num < b.second.num;
        return *a.first < *b.first;
    });
    std::vector<std::string> names;
    names.reserve(order.size());
    for (const auto& [name, at] : order)
        names.push_back(*name);
    return names;
}

std::vector<CatalogItem> CatalogStore::catalogItems(CatalogKind kind, int64_t playlistId,
                                                    const std::string& category) {
    return pool_->read([&](db::Connection& c) {
        // In SQL, category = ? is never true for NULL, so items without a category cannot be
        // fetched this way.
        return readItems(
            c, selectItems(kind) + " WHERE playlistId = ? AND category = ? ORDER BY added DESC, num", kind,
            [&](db::Statement& s) { s.bindAll(playlistId, category); });
    });
}

std::vector<CatalogItem> CatalogStore::catalogAlle(CatalogKind kind, int64_t playlistId,
                                                   const std::set<std::string>& hidden) {
    std::vector<CatalogItem> items = pool_->read([&](db::Connection& c) {
        return readItems(c, selectItems(kind) + " WHERE playlistId = ? AND rep = 1 ORDER BY added DESC, num",
                         kind, [&](db::Statement& s) { s.bindAll(playlistId); });
    });
    if (hidden.empty()) return items;
    // An item without a category is hidden only by the one-character NUL text.
    const std::string none(1, '\0');
    std::erase_if(items,
                  [&](const CatalogItem& item) { return hidden.count(item.category.value_or(none)) > 0; });
    return items;
}

// Counts the rows catalogAlle reads before it applies hidden, so the number can exceed the length
// of a filtered list.
int64_t CatalogStore::alleCount(CatalogKind kind, int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        return c
            .scalarInt(std::string("SELECT COUNT(*) FROM ") + table(kind) +
                           " WHERE playlistId = ? AND rep = 1",
                       playlistId)
            .value_or(0);
    });
}

std::optional<CatalogItem> CatalogStore::catalogItem(CatalogKind kind, const std::string& id) {
    return pool_->read([&](db::Connection& c) -> std::optional<CatalogItem> {
        std::vector<CatalogItem> items =
            readItems(c, selectItems(kind) + " WHERE id = ?", kind, [&](db::Statement& s) { s.bindAll(id); });
        if (items.empty()) return std::nullopt;
        return items.front();
    });
}

// The unary plus keeps the planner on the id key: with bound ids it would otherwise pick a
// playlist index and walk every row of the playlist (100,000 films: a quarter second).
std::string CatalogStore::itemsByIdsStatement(CatalogKind kind, size_t n) {
    // For n = 3 the text ends in id IN (?,?,?). The playlist id is the first parameter and the ids
    // follow.
    std::string sql = selectItems(kind) + " WHERE +playlistId = ? AND id IN (";
    for (size_t i = 0; i < n; ++i)
        sql += i ? ",?" : "?";
    return sql + ")";
}

std::vector<CatalogItem> CatalogStore::itemsByIds(CatalogKind kind, int64_t playlistId,
                                                  const std::vector<std::string>& ids) {
    return pool_->read([&](db::Connection& c) { return itemsByIds(c, kind, playlistId, ids); });
}

// Works on a connection the caller already holds, so markedItems can use it inside its own read.
std::vector<CatalogItem> CatalogStore::itemsByIds(db::Connection& c, CatalogKind kind, int64_t playlistId,
                                                  const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    std::map<std::string, CatalogItem> found;
    // SQLite limits the parameters of one statement, so the ids go in batches. If kIdBatch were
    // 500, then 1,200 ids would take three statements with 500, 500 and 200 ids.
    for (size_t start = 0; start < ids.size(); start += kIdBatch) {
        const size_t end = std::min(ids.size(), start + kIdBatch);
        for (CatalogItem& item :
             readItems(c, itemsByIdsStatement(kind, end - start), kind, [&](db::Statement& s) {
                 int index = 1;
                 s.bind(index++, playlistId);
                 for (size_t i = start; i < end; ++i)
                     s.bind(index++, ids[i]);
             }))
            found.emplace(item.id, std::move(item));
    }
    std::vector<CatalogItem> items;
    // IN returns rows in no promised order, so the result is rebuilt along ids. An id without a
    // row in this playlist is skipped, and a repeated id yields its item again, which is why the
    // item is copied and not moved.
    for (const std::string& id : ids)
        if (auto it = found.find(id); it != found.end()) items.push_back(it->second);
    return items;
}

std::vector<CatalogStore::GroupCount> CatalogStore::vodCategories(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        return readGroups(
            c,
            "SELECT category AS grp, COUNT(*) AS cnt FROM vod WHERE playlistId = ? GROUP BY category "
            "ORDER BY MIN(catOrder), MIN(num)",
            playlistId);
    });
}

std::vector<Vod> CatalogStore::vodsInCategory(int64_t playlistId, const std::string& category) {
    return pool_->read([&](db::Connection& c) {
        std::vector<Vod> films;
        c.query(
            "SELECT * FROM vod WHERE playlistId = ? AND category = ? ORDER BY added DESC, num",
            [&](const db::Row& row) { films.push_back(Vod::fromRow(row)); }, playlistId, category);
        return films;
    });
}

std::vector<std::string> CatalogStore::alle(const std::string& table, int64_t playlistId) {
    // The name goes into the SQL text, so just these two literals are let through and anything
    // else throws before a connection is taken. The parameter table hides the function table(kind)
    // in this scope.
    const std::string name = table == "vod" ? "vod" : table == "series" ? "series" : "";
    if (name.empty()) throw std::invalid_argument("not a film or series table");
    return pool_->read([&](db::Connection& c) {
        std::vector<std::string> ids;
        c.query(
            "SELECT id FROM `" + name + "` WHERE playlistId = ? AND rep = 1 ORDER BY added DESC, num",
            [&](const db::Row& row) { ids.push_back(row.text("id")); }, playlistId);
        return ids;
    });
}

namespace {

// The query as a LIKE pattern that matches it anywhere, literally: "%" and "_" in a title
// search are letters, not wildcards (the statement names the backslash as its escape).
std::string containsPattern(const std::string& query) {
    // The text 5%_a becomes %5\%\_a%. An empty query gives %%, which matches any name that is not
    // NULL.
    std::string pattern = "%";
    for (char c : query) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

// No normalising happens here: the query is compared with nameNorm as it comes.
std::vector<Vod> CatalogStore::searchVod(int64_t playlistId, const std::string& query, int64_t limit) {
    return pool_->read([&](db::Connection& c) {
        // The condition brings its own placeholder, filled by visible.list, which therefore has to
        // stay between the pattern and the limit in the bind order.
        const AdultGate::Visible visible = AdultGate::sqlVisible(c, "vod", playlistId);
        std::vector<Vod> films;
        // One film per group is returned, the newest, and among equally new ones the one with the
        // lowest num: added 1700 with num 3 scores 1,699,999,997 and beats num 5 with
        // 1,699,999,995. This works because SQLite takes rowid from the row that holds the MAX,
        // and num has to stay below 1,000,000 so as not to outweigh added. The limit counts
        // groups, not matching rows.
        c.query(
            "SELECT * FROM vod t WHERE t.rowid IN (SELECT r FROM (SELECT rowid AS r, MAX(added * 1000000 - "
            "num) "
            "AS m FROM vod WHERE playlistId = ? AND nameNorm LIKE ? ESCAPE '\\' AND " +
                visible.condition + " GROUP BY " + RepSql::grpExpr +
                ") WHERE m IS NOT NULL) ORDER BY added DESC, num LIMIT ?",
            [&](const db::Row& row) { films.push_back(Vod::fromRow(row)); }, playlistId,
            containsPattern(query), visible.list, limit);
        return films;
    });
}

} // namespace ondrel
