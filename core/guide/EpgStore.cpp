#include "core/guide/EpgStore.h"

#include "core/catalog/NormVersion.h"
#include "core/guide/EpgNormVersion.h"
#include "core/guide/EpgRunningNow.h"
#include "core/trace/Trace.h"

#include <algorithm>

namespace ondrel {

namespace {

const std::string kInsert =
    "INSERT OR IGNORE INTO epg_event (epgChannelId, startSec, endSec, title, titleNorm, "
    "desc, hasArchive) VALUES (?,?,?,?,?,?,?)";
const std::string kDeleteChannel = "DELETE FROM epg_event WHERE epgChannelId = ?";
const std::string kNowEvent = EpgRunningNow::kOneChannel;

// The search index holds every column the search tests, in the order of the unique channel
// and start index, so the search walks the rows in the same order without visiting them. Like
// the other secondary indexes it is made at each opening when missing, which is how an older
// file gains it.
constexpr const char* kCreateSearchIndex = "CREATE INDEX IF NOT EXISTS index_epg_event_search ON epg_event "
                                           "(epgChannelId, startSec, endSec, titleNorm)";
// The indexes an import's bulk load leaves out: the first migration's two and the search index.
constexpr const char* kDropSecondaryIndexes =
    "DROP INDEX IF EXISTS index_epg_event_startSec; DROP INDEX IF EXISTS index_epg_event_titleNorm; "
    "DROP INDEX IF EXISTS index_epg_event_search";
// What runs now is read through the start index, so it is back when the import ends; the other
// two serve the search alone, which walks the table without them.
constexpr const char* kCreateStartIndex =
    "CREATE INDEX IF NOT EXISTS index_epg_event_startSec ON epg_event (startSec); ";
const std::string kCreateSearchIndexes =
    std::string("CREATE INDEX IF NOT EXISTS index_epg_event_titleNorm ON epg_event (titleNorm); ") +
    kCreateSearchIndex;
const std::string kCreateSecondaryIndexes = std::string(kCreateStartIndex) + kCreateSearchIndexes;
constexpr const char* kWriterPragmas = "PRAGMA wal_autocheckpoint=16384; PRAGMA journal_size_limit=67108864";

const std::vector<db::Migration>& migrations() {
    static const std::vector<db::Migration> list = {
        {"v1",
         [](db::Connection& c) {
             c.exec("CREATE TABLE epg_event (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, epgChannelId "
                    "TEXT NOT "
                    "NULL, startSec INTEGER NOT NULL,\n  endSec INTEGER NOT NULL, title TEXT NOT NULL, "
                    "titleNorm "
                    "TEXT NOT NULL DEFAULT '', desc TEXT, hasArchive INTEGER NOT NULL DEFAULT 0);");
             c.exec("CREATE UNIQUE INDEX index_epg_event_epgChannelId_startSec ON epg_event (epgChannelId, "
                    "startSec);");
             c.exec("CREATE INDEX index_epg_event_startSec ON epg_event (startSec);");
             c.exec("CREATE INDEX index_epg_event_titleNorm ON epg_event (titleNorm);");
             c.exec(
                 "CREATE TABLE epg_fetch_state (playlistId INTEGER NOT NULL PRIMARY KEY, etag TEXT, "
                 "lastModified TEXT,\n  lastUpdateMs INTEGER NOT NULL DEFAULT 0, lastEventCount INTEGER NOT "
                 "NULL DEFAULT 0);");
         }},
        {"v2-norm-version", NormVersion::createTable},
        // The programmes over two hours: with them what runs at a time is one window of the start
        // index plus this small index (EpgRunningNow).
        {"v3-long-programmes", [](db::Connection& c) {
             c.exec(
                 "CREATE INDEX index_epg_event_long ON epg_event (startSec, endSec) WHERE endSec - startSec "
                 "> 7200;");
         }}};
    return list;
}

void insert(db::Connection& c, const std::vector<EpgEvent>& events) {
    db::Statement& statement = c.prepare(kInsert);
    for (const EpgEvent& e : events) {
        statement.reset();
        statement.bindAll(e.epgChannelId, e.startSec, e.endSec, e.title, e.titleNorm, e.desc, e.hasArchive);
        while (statement.step()) {
        }
    }
    statement.reset();
}

// Inserts in start order, so the programmes running at one time sit together in the table
// and a lookup of what runs now touches a few pages instead of one per channel. The sort is
// stable: of two programmes with one channel and start the first given still wins.
void insertByStart(db::Connection& c, const std::vector<EpgEvent>& events) {
    std::vector<const EpgEvent*> order;
    order.reserve(events.size());
    for (const EpgEvent& e : events)
        order.push_back(&e);
    std::stable_sort(order.begin(), order.end(),
                     [](const EpgEvent* a, const EpgEvent* b) { return a->startSec < b->startSec; });
    db::Statement& statement = c.prepare(kInsert);
    for (const EpgEvent* e : order) {
        statement.reset();
        statement.bindAll(e->epgChannelId, e->startSec, e->endSec, e->title, e->titleNorm, e->desc,
                          e->hasArchive);
        while (statement.step()) {
        }
    }
    statement.reset();
}

std::optional<EpgEvent> first(db::Connection& c, const std::string& sql, const std::string& id, int64_t now,
                              bool bindNowTwice) {
    std::optional<EpgEvent> found;
    auto take = [&](const db::Row& row) {
        if (!found) found = EpgEvent::fromRow(row);
    };
    if (bindNowTwice)
        c.query(sql, take, id, now, now);
    else
        c.query(sql, take, id, now);
    return found;
}

} // namespace

static_assert(EpgRunningNow::kMaxThreads < EpgStore::readers,
              "a reader stays free beside a long list's read");

EpgStore::EpgStore(const std::filesystem::path& path)
    : database_(path, db::DatabaseOptions{.readers = readers,
                                          .busyTimeoutMs = 3000,
                                          .writerCacheKiB = writerCacheKiB,
                                          .readerCacheKiB = readerCacheKiB,
                                          .watchedTables = {"epg_event"}}) {
    database_.migrate(migrations());
    EpgNormVersion::ensure(database_);
    // An import inserts into three indexes in no useful order. The writer's larger page cache
    // (writerCacheKiB) keeps the index pages in memory between its batches, and rarer
    // checkpoints copy each changed page back once instead of after every few batches.
    database_.write([](db::Connection& c) {
        c.exec(kWriterPragmas);
        c.exec(kCreateSecondaryIndexes); // left out by a load that never ended
    });
}

void EpgStore::beginBulkLoad() {
    std::lock_guard lock(bulkMutex_);
    if (bulkLoads_ == 0) {
        database_.write([](db::Connection& c) { c.exec(kDropSecondaryIndexes); });
    }
    ++bulkLoads_;
}

void EpgStore::endBulkLoad() {
    std::lock_guard lock(bulkMutex_);
    if (--bulkLoads_ > 0) return;
    // The index builds sort on helper threads.
    database_.write([](db::Connection& c) {
        c.exec("PRAGMA threads=4");
        c.exec(kCreateStartIndex);
        c.exec("PRAGMA threads=0");
    });
    // Built after the import has ended, so the guide is in at once.
    searchIndex_.submit([this] {
        std::lock_guard later(bulkMutex_);
        if (bulkLoads_ > 0) return; // a new load began; its end builds the index
        try {
            database_.write([](db::Connection& c) {
                c.exec("PRAGMA threads=4");
                c.exec(kCreateSearchIndexes);
                c.exec("PRAGMA threads=0");
            });
        } catch (const std::exception& error) {
            // The search keeps its plain walk; the next opening builds the index.
            trace::log(std::string("EPG hata=") + error.what());
        }
    });
}

void EpgStore::waitForSearchIndex() {
    searchIndex_.waitIdle();
}

EpgStore::BulkLoad::BulkLoad(EpgStore& store)
    : store_(&store) {
    store_->beginBulkLoad();
}

EpgStore::BulkLoad::~BulkLoad() {
    if (finished_) return;
    try {
        store_->endBulkLoad();
    } catch (const std::exception& error) {
        // An unfinished load ends here while its error is on its way out; the guide still
        // reads without the secondary indexes, only slower.
        trace::log(std::string("EPG hata=") + error.what());
    }
}

void EpgStore::BulkLoad::finish() {
    if (finished_) return;
    finished_ = true;
    store_->endBulkLoad();
}

std::vector<EpgEvent> EpgStore::programs(const std::string& epgChannelId, int64_t now,
                                         std::optional<int64_t> fromSec, int pastLimit, int futureLimit) {
    static const std::string sql =
        "SELECT * FROM (SELECT * FROM epg_event WHERE epgChannelId = ? AND endSec > ? AND endSec <= ? ORDER "
        "BY "
        "startSec DESC LIMIT ?) UNION ALL SELECT * FROM (SELECT * FROM epg_event WHERE epgChannelId = ? AND "
        "endSec > ? ORDER BY startSec LIMIT ?) ORDER BY startSec";
    const int64_t bound = fromSec.value_or(now - 604'800);
    return database_.read([&](db::Connection& c) {
        std::vector<EpgEvent> events;
        c.query(
            sql, [&](const db::Row& row) { events.push_back(EpgEvent::fromRow(row)); }, epgChannelId, bound,
            now, pastLimit, epgChannelId, now, futureLimit);
        return events;
    });
}

std::optional<EpgEvent> EpgStore::nowEvent(const std::string& epgChannelId, int64_t now) {
    return database_.read([&](db::Connection& c) { return first(c, kNowEvent, epgChannelId, now, true); });
}

std::optional<EpgEvent> EpgStore::nextEvent(const std::string& epgChannelId, int64_t now) {
    static const std::string sql = "SELECT * FROM epg_event WHERE epgChannelId = ? AND startSec > ? ORDER BY "
                                   "startSec LIMIT 1";
    return database_.read([&](db::Connection& c) { return first(c, sql, epgChannelId, now, false); });
}

RunningEvents EpgStore::nowEvents(const std::vector<std::string>& epgIds, int64_t now) {
    const std::vector<std::string_view> views(epgIds.begin(), epgIds.end());
    return nowEvents(std::span<const std::string_view>(views), now);
}

RunningEvents EpgStore::nowEvents(std::span<const std::string_view> epgIds, int64_t now) {
    if (epgIds.empty()) return {};
    return EpgRunningNow::find(database_, epgIds, now);
}

int64_t EpgStore::count() {
    return database_.read(
        [](db::Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM epg_event").value_or(0); });
}

void EpgStore::writeBatch(const std::vector<EpgEvent>& events, std::unordered_set<std::string>& seen) {
    std::vector<std::string> fresh;
    for (const EpgEvent& e : events) {
        if (seen.insert(e.epgChannelId).second) fresh.push_back(e.epgChannelId);
    }
    database_.write([&](db::Connection& c) {
        for (const std::string& id : fresh)
            c.run(kDeleteChannel, id);
        insertByStart(c, events);
    });
}

void EpgStore::clearChannelList(const std::vector<std::string>& epgIds) {
    database_.write([&](db::Connection& c) {
        for (const std::string& id : epgIds)
            c.run(kDeleteChannel, id);
    });
}

std::optional<EpgFetchState> EpgStore::fetchState(int64_t playlistId) {
    return database_.read([&](db::Connection& c) {
        std::optional<EpgFetchState> state;
        c.query(
            "SELECT * FROM epg_fetch_state WHERE playlistId = ? LIMIT 1",
            [&](const db::Row& row) {
                if (!state) state = EpgFetchState::fromRow(row);
            },
            playlistId);
        return state;
    });
}

void EpgStore::putFetchState(const EpgFetchState& s) {
    database_.write([&](db::Connection& c) {
        c.run("INSERT OR REPLACE INTO epg_fetch_state (playlistId, etag, lastModified, lastUpdateMs, "
              "lastEventCount) VALUES (?,?,?,?,?)",
              s.playlistId, s.etag, s.lastModified, s.lastUpdateMs, s.lastEventCount);
    });
}

void EpgStore::clearPlaylistList(int64_t playlistId, const std::vector<std::string>& epgIds) {
    database_.write([&](db::Connection& c) {
        c.run("DELETE FROM epg_fetch_state WHERE playlistId = ?", playlistId);
        for (const std::string& id : epgIds)
            c.run(kDeleteChannel, id);
    });
}

int64_t EpgStore::bulkImport(int64_t, const std::vector<EpgEvent>& events,
                             const std::optional<std::unordered_set<std::string>>& channelIds) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    for (const EpgEvent& e : events) {
        if (seen.insert(e.epgChannelId).second) ids.push_back(e.epgChannelId);
    }
    if (channelIds) {
        for (const std::string& id : *channelIds) {
            if (seen.insert(id).second) ids.push_back(id);
        }
    }
    database_.write([&](db::Connection& c) {
        for (const std::string& id : ids)
            c.run(kDeleteChannel, id);
        insert(c, events);
    });
    return static_cast<int64_t>(events.size());
}

void EpgStore::prune(int64_t beforeSec) {
    database_.write([&](db::Connection& c) { c.run("DELETE FROM epg_event WHERE endSec < ?", beforeSec); });
}

std::shared_ptr<std::mutex> EpgStore::syncLock(int64_t playlistId) {
    std::lock_guard lock(syncLocksMutex_);
    std::shared_ptr<std::mutex>& slot = syncLocks_[playlistId];
    if (!slot) slot = std::make_shared<std::mutex>();
    return slot;
}

} // namespace ondrel
