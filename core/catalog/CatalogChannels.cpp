#include "core/base/ParallelSlices.h"
#include "core/catalog/CatalogListInput.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/ChannelRows.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace ondrel {

namespace {

// `count` counts the rows `sql` reads, bound alike. The list is reserved whole: grown by
// doubling, a large one would hold up to twice its rows and, at its last growth, the old block
// beside the new one. The rows are read unordered and put in number order here: SQLite's sorter
// would hold a copy of every row until the last one is read. With `withRowids`, `sql` reads the
// row id first and the rows come with theirs.
ChannelRows readChannels(db::Connection& c, const std::string& sql, const std::string& count,
                         int64_t playlistId, const std::optional<std::string>& group, bool withRowids) {
    ChannelRows read;
    const std::optional<int64_t> rows =
        group ? c.scalarInt(count, playlistId, *group) : c.scalarInt(count, playlistId);
    read.channels.reserve(static_cast<size_t>(std::max<int64_t>(rows.value_or(0), 0)));
    if (withRowids) read.rowids.reserve(read.channels.capacity());
    auto onRow = [&](const db::Row& row) {
        read.channels.push_back(Channel::fromRow(row));
        if (withRowids) read.rowids.push_back(row.int64At(0));
    };
    if (group)
        c.query(sql, onRow, playlistId, *group);
    else
        c.query(sql, onRow, playlistId);
    orderByNumber(read);
    return read;
}

// From this many rows on, a playlist's channels are read in two halves side by side.
constexpr int64_t kHalvesFrom = 20000;

// Reads the playlist's rows in two halves of its rowid range at once, each on a reader of its
// own, straight into their places in one list reserved whole, with their row ids. Absent when the list is
// short, or when a write of the channel table may have ended between the reads (the caller then reads it in
// one go). The rows come in the order of the single read: the index's rowid order.
std::optional<ChannelRows> readInHalves(db::Database& pool, int64_t playlistId) {
    const uint64_t before = pool.tableWrites("channel");
    struct Split {
        size_t rows = 0;
        int64_t middle = 0; // the first rowid of the second half
    };
    const std::optional<Split> split = pool.read([&](db::Connection& c) -> std::optional<Split> {
        const int64_t rows =
            c.scalarInt("SELECT COUNT(*) FROM channel WHERE playlistId = ?", playlistId).value_or(0);
        if (rows < kHalvesFrom) return std::nullopt;
        const std::optional<int64_t> middle =
            c.scalarInt("SELECT rowid FROM channel WHERE playlistId = ? ORDER BY rowid LIMIT 1 OFFSET ?",
                        playlistId, rows / 2);
        if (!middle) return std::nullopt;
        return Split{static_cast<size_t>(rows), *middle};
    });
    if (!split) return std::nullopt;
    ChannelRows read;
    read.channels.resize(split->rows);
    read.rowids.resize(split->rows);
    const size_t firstRows = split->rows / 2;
    std::array<bool, 2> filled{false, false};
    runSlices(2, [&](size_t half) {
        size_t at = half == 0 ? 0 : firstRows;
        const size_t end = half == 0 ? firstRows : split->rows;
        bool overflow = false;
        pool.read([&](db::Connection& c) {
            c.query(
                half == 0 ? "SELECT rowid, * FROM channel WHERE playlistId = ? AND rowid < ?"
                          : "SELECT rowid, * FROM channel WHERE playlistId = ? AND rowid >= ?",
                [&](const db::Row& row) {
                    if (at == end) {
                        overflow = true;
                        return;
                    }
                    read.rowids[at] = row.int64At(0);
                    read.channels[at++] = Channel::fromRow(row);
                },
                playlistId, split->middle);
        });
        filled[half] = !overflow && at == end;
    });
    if (!filled[0] || !filled[1] || pool.tableWritesBegun("channel") != before) return std::nullopt;
    orderByNumber(read);
    return read;
}

constexpr const char* kAllRows = "SELECT rowid, * FROM channel WHERE playlistId = ?";
constexpr const char* kCountRows = "SELECT COUNT(*) FROM channel WHERE playlistId = ?";

ChannelRows readAll(db::Database& pool, int64_t playlistId) {
    if (std::optional<ChannelRows> halves = readInHalves(pool, playlistId)) return std::move(*halves);
    return pool.read([&](db::Connection& c) {
        return readChannels(c, kAllRows, kCountRows, playlistId, std::nullopt, true);
    });
}

// The playlist's rows, from the rows `held` was read as and the rows the writes since changed
// (`changed`, row ids), read in one snapshot. None when the snapshot may be another state than
// the one the changes lead to, or the rows do not add up.
std::optional<ChannelRows> patchedRead(db::Database& pool, int64_t playlistId,
                                       const std::vector<Channel>& held,
                                       const std::vector<int64_t>& heldRowids,
                                       const std::vector<int64_t>& changed, uint64_t writes) {
    ChannelRows fresh;
    int64_t count = 0;
    pool.read([&](db::Connection& c) {
        count = c.scalarInt(kCountRows, playlistId).value_or(0);
        for (size_t from = 0; from < changed.size(); from += CatalogStore::kIdBatch) {
            const size_t n = std::min(CatalogStore::kIdBatch, changed.size() - from);
            std::string sql = "SELECT rowid, * FROM channel WHERE playlistId = ? AND rowid IN (";
            for (size_t i = 0; i < n; ++i)
                sql += i ? ",?" : "?";
            sql += ")";
            db::Statement& statement = c.prepare(sql);
            try {
                statement.bind(1, playlistId);
                for (size_t i = 0; i < n; ++i)
                    statement.bind(static_cast<int>(i) + 2, changed[from + i]);
                while (statement.step()) {
                    fresh.channels.push_back(Channel::fromRow(statement.row()));
                    fresh.rowids.push_back(statement.row().int64At(0));
                }
            } catch (...) {
                statement.reset();
                throw;
            }
            statement.reset();
        }
    });
    // A write that began since the count was taken may be in the snapshot without its rows.
    if (pool.tableWritesBegun("channel") != writes) return std::nullopt;
    return patchedRows(held, heldRowids, changed, std::move(fresh), count);
}

} // namespace

std::vector<Channel> CatalogStore::channelsAll(int64_t playlistId) {
    return readAll(*pool_, playlistId).channels;
}

ChannelList CatalogStore::channelList(int64_t playlistId) {
    const uint64_t before = pool_->tableWrites("channel");
    ChannelList::Shared last;
    std::shared_ptr<const std::vector<int64_t>> lastRowids;
    uint64_t lastWrites = 0;
    {
        std::lock_guard guard(heldLock_);
        if (auto it = held_.find(playlistId); it != held_.end()) {
            last = it->second.list.lock();
            if (last && it->second.writes == before) return ChannelList(std::move(last));
            lastRowids = it->second.rowids;
            lastWrites = it->second.writes;
        }
    }
    // Still held and a few rows written since: only those are read.
    std::optional<ChannelRows> rows;
    if (last && lastRowids)
        if (const auto changed = pool_->changedRows("channel", lastWrites, before);
            changed && changed->size() <= last->size() / 2)
            rows = patchedRead(*pool_, playlistId, *last, *lastRowids, *changed, before);
    last.reset();
    if (rows) ++patchedLists_;
    if (!rows) rows = readAll(*pool_, playlistId);
    auto rowids = std::make_shared<const std::vector<int64_t>>(std::move(rows->rowids));
    ChannelList list(std::move(rows->channels));
    // Kept only when no channel write ended while the rows were read: otherwise they may be
    // older than the count says.
    if (pool_->tableWrites("channel") == before) {
        std::lock_guard guard(heldLock_);
        std::erase_if(held_, [](const auto& entry) { return entry.second.list.expired(); });
        held_[playlistId] = HeldList{.writes = before, .list = list.shared(), .rowids = std::move(rowids)};
    }
    return list;
}

std::vector<Channel> CatalogStore::channels(int64_t playlistId, const std::string& group) {
    return pool_->read([&](db::Connection& c) {
        return readChannels(c, "SELECT * FROM channel WHERE playlistId = ? AND grp = ?",
                            "SELECT COUNT(*) FROM channel WHERE playlistId = ? AND grp = ?", playlistId,
                            group, false)
            .channels;
    });
}

std::vector<CatalogStore::GroupCount> CatalogStore::groupCounts(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        std::vector<GroupCount> groups;
        c.query(
            "SELECT grp, COUNT(*) AS cnt FROM channel WHERE playlistId = ? AND isSeparator = 0 GROUP BY grp "
            "ORDER BY MIN(catOrder), MIN(num)",
            [&](const db::Row& row) {
                groups.push_back(GroupCount{row.optText("grp"), row.int64("cnt")});
            },
            playlistId);
        return groups;
    });
}

std::set<std::string> CatalogStore::epgIds(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        std::set<std::string> ids;
        c.query(
            "SELECT DISTINCT epgChannelId FROM channel WHERE playlistId = ? AND epgChannelId IS NOT NULL",
            [&](const db::Row& row) { ids.insert(row.text("epgChannelId")); }, playlistId);
        return ids;
    });
}

std::optional<SyncState> CatalogStore::syncState(int64_t playlistId, const std::string& kind) {
    return pool_->read([&](db::Connection& c) {
        std::optional<SyncState> state;
        c.query(
            "SELECT * FROM sync_state WHERE playlistId = ? AND kind = ?",
            [&](const db::Row& row) {
                if (!state) state = SyncState::fromRow(row);
            },
            playlistId, kind);
        return state;
    });
}

void CatalogStore::forEachGroupName(int64_t playlistId, const std::string& kind,
                                    const GroupNameVisit& visit) {
    const char* sql = kind == "live"
                          ? "SELECT grp, name FROM channel WHERE playlistId = ? AND isSeparator = 0"
                      : kind == "vod" ? "SELECT category AS grp, name FROM vod WHERE playlistId = ?"
                                      : "SELECT category AS grp, name FROM series WHERE playlistId = ?";
    pool_->read([&](db::Connection& c) {
        c.query(
            sql, [&](const db::Row& row) { visit(row.optText("grp"), row.text("name")); }, playlistId);
    });
}

std::vector<std::pair<std::optional<std::string>, std::string>>
CatalogStore::groupNamePairs(int64_t playlistId, const std::string& kind) {
    std::vector<std::pair<std::optional<std::string>, std::string>> pairs;
    forEachGroupName(playlistId, kind, [&](const std::optional<std::string>& group, const std::string& name) {
        pairs.emplace_back(group, name);
    });
    return pairs;
}

// Fed row by row: a section of 100,000 films is never held as pairs.
GroupDecor::HintMap CatalogStore::groupHints(int64_t playlistId, const std::string& kind) {
    GroupDecor::HintDeriver deriver([](const std::string& name) {
        std::optional<std::string> prefix;
        if (auto split = TvGroupLabels::parsePrefix(name)) prefix = split->first;
        return prefix;
    });
    forEachGroupName(playlistId, kind, [&](const std::optional<std::string>& group, const std::string& name) {
        deriver.add(group, name);
    });
    return deriver.hints();
}

bool CatalogStore::refreshHints(int64_t playlistId, const std::string& kind,
                                const std::vector<GroupCount>& groups) noexcept {
    try {
        int64_t total = 0;
        for (const GroupCount& group : groups)
            total += group.cnt;
        const int64_t signature = total * 31 + static_cast<int64_t>(groups.size());
        // The decoder keeps one hint map per kind; it derives again when the map is another
        // playlist's, so switching playlists never keeps the other one's hints.
        const bool derived = GroupDecor::refresh(kind, playlistId, signature, [&]() -> GroupDecor::HintMap {
            try {
                return groupHints(playlistId, kind);
            } catch (...) {
                // A failed read counts as no hints; its signature is kept so it is not retried.
                return {};
            }
        });
        // New hints change labels and chips: the playlist's index is built again with them.
        if (derived)
            ListIndexHolder::shared().load(catalogListInput(*this, playlistId), playlistId, std::nullopt);
        return derived;
    } catch (...) {
        return false;
    }
}

} // namespace ondrel
