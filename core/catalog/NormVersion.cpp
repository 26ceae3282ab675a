/*
 * Rewrites stored search norms once their normal form has changed. refresh compares versions in a
 * plain read first, so an up-to-date file needs no write transaction, and again inside the
 * transaction. There it recomputes column by column and stores the version last. The store_meta
 * table must exist beforehand, as both checks read it.
 */
#include "core/catalog/NormVersion.h"

#include "core/lists/naming/SearchNorm.h"

#include <string>
#include <utility>
#include <vector>

namespace ondrel::NormVersion {

namespace {

constexpr int64_t kBatch = 2000;

// Walks the table in rowid order, one batch in memory at a time; rows are rewritten only
// when their norm changed.
int64_t recompute(db::Connection& c, const NormColumn& column) {
    const std::string table = std::string("`") + column.table + "`";
    const std::string select = std::string("SELECT rowid, `") + column.source + "`, `" + column.norm +
                               "` FROM " + table + " WHERE rowid > ? ORDER BY rowid LIMIT ?";
    const std::string update = "UPDATE " + table + " SET `" + column.norm + "` = ? WHERE rowid = ?";
    int64_t changed = 0;
    // Rowids can be negative, so a walk starting at 0 could miss rows.
    int64_t after = INT64_MIN;
    std::vector<std::pair<int64_t, std::string>> batch;
    for (;;) {
        int64_t read = 0;
        batch.clear();
        c.query(
            select,
            [&](const db::Row& row) {
                ++read;
                after = row.int64At(0);
                std::string norm = SearchNorm::normalize(row.optTextAt(1).value_or(""));
                // NULL counts as empty text on both sides, so a row with a NULL norm whose new
                // norm is empty is left alone.
                if (norm != row.optTextAt(2).value_or("")) batch.emplace_back(after, std::move(norm));
            },
            after, kBatch);
        // The updates wait until the query is done, so the table is not changed while it is being
        // read.
        for (const auto& [rowid, norm] : batch)
            c.run(update, norm, rowid);
        changed += static_cast<int64_t>(batch.size());
        // Rows read are counted, not rows changed, so a full batch without changes does not end
        // the walk. With 4000 rows, a third query finds none and ends it.
        if (read < kBatch) return changed;
    }
}

} // namespace

void createTable(db::Connection& connection) {
    connection.exec(
        "CREATE TABLE IF NOT EXISTS store_meta (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL)");
}

std::optional<int64_t> stored(db::Connection& connection) {
    return connection.scalarInt("SELECT value FROM store_meta WHERE key = ?", kKey);
}

int64_t refresh(db::Database& database, std::span<const NormColumn> columns, int version,
                const std::function<void(db::Connection&, std::string_view table)>& onChanged) {
    if (database.read([](db::Connection& c) { return stored(c); }) == version) return 0;
    return database.write([&](db::Connection& c) -> int64_t {
        // Another process may have brought the file up to date in the meantime.
        if (stored(c) == version) return 0;
        int64_t changed = 0;
        for (const NormColumn& column : columns) {
            const int64_t n = recompute(c, column);
            if (n > 0 && onChanged) onChanged(c, column.table);
            changed += n;
        }
        c.run("INSERT OR REPLACE INTO store_meta (key, value) VALUES (?, ?)", kKey, int64_t{version});
        return changed;
    });
}

} // namespace ondrel::NormVersion
