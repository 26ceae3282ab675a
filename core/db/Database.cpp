#include "core/db/Database.h"

#include "core/base/Clock.h"
#include "core/text/Ascii.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace ondrel::db {

namespace {

constexpr const char* kCreateMigrations =
    "CREATE TABLE IF NOT EXISTS _migrations (name TEXT PRIMARY KEY NOT NULL, appliedAt INTEGER NOT NULL)";

// SQLite's own threshold for a checkpoint after a commit.
constexpr int kCheckpointPages = 1000;

void protectSidecar(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(file.c_str(), info.st_mode & 0700);
}

// Ends whatever transaction is open; used on paths that must not throw.
void endTransaction(Connection& connection, const char* how) {
    if (!sqlite3_get_autocommit(connection.handle()))
        sqlite3_exec(connection.handle(), how, nullptr, nullptr, nullptr);
}

} // namespace

// Runs the checkpoints a commit asks for, one at a time, on its own connection. PASSIVE
// copies what no reader still needs and never blocks the writer or the readers; whatever it
// leaves is copied by a later checkpoint or when the writer closes.
class Database::Checkpointer {
public:
    explicit Checkpointer(const std::filesystem::path& path)
        : connection_(path, false)
        , thread_([this] { run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // Called from the writer's commit: must not block.
    void request() {
        {
            std::lock_guard lock(mutex_);
            pending_ = true;
        }
        wake_.notify_one();
    }

    void waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !pending_ && !running_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return pending_ || stopping_; });
            if (stopping_) break;
            pending_ = false;
            running_ = true;
            lock.unlock();
            // A failed checkpoint only leaves the log longer until the next one.
            sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            lock.lock();
            running_ = false;
            if (!pending_) idle_.notify_all();
        }
        running_ = false;
        pending_ = false;
        idle_.notify_all();
    }

    Connection connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool pending_ = false;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the rest is ready
};

struct Database::Pool {
    // A watched table: `touched` is the writer's own (under writeMutex), `writes` is read anywhere.
    struct Watch {
        explicit Watch(std::string name)
            : table(std::move(name)) {}
        std::string table;
        bool touched = false;
        bool committing = false; // `begun` already counts the open transaction
        std::atomic<uint64_t> begun{0};
        std::atomic<uint64_t> writes{0};
        bool keepsRows = false;
        // The row ids the open transaction changed (the writer's own), while they are few enough.
        std::vector<int64_t> pending;
        bool overflowed = false;
        // Of the last counted writes, oldest first, under changesMutex: the count each made
        // and its row ids, none when they are not all known.
        struct Change {
            uint64_t writes = 0;
            std::optional<std::vector<int64_t>> rows;
        };
        std::deque<Change> changes;
    };
    // Writes kept per watched table.
    static constexpr size_t kChangesKept = 8;

    // Ends the open transaction's record of a watched table: `counted` when its count moves.
    void recordChanges(Watch& watch, bool counted, bool committed, bool unseen) {
        if (watch.keepsRows && counted) {
            Watch::Change change{.writes = watch.writes.load() + 1, .rows = std::vector<int64_t>()};
            // A write that did not commit changed nothing.
            if (committed) {
                if (watch.overflowed || unseen)
                    change.rows.reset();
                else
                    change.rows = std::move(watch.pending);
            }
            std::lock_guard lock(changesMutex);
            watch.changes.push_back(std::move(change));
            if (watch.changes.size() > kChangesKept) watch.changes.pop_front();
        }
        watch.pending.clear();
        watch.overflowed = false;
    }

    // Whether the writer's open transaction changed rows the update hook did not see.
    bool unseenChanges() const {
        return sqlite3_total_changes64(writer->handle()) - changesAtBegin > hookedChanges;
    }

    std::deque<Watch> watches; // before the writer, whose update hook points here
    size_t changedRowsKept = 0;
    mutable std::mutex changesMutex;
    // Of the writer's open transaction: its row changes as SQLite counts them at its start, and
    // those the update hook saw. SQLite's hook misses some (a DELETE without WHERE, tables
    // without rowid); a transaction with changes it missed counts for every watched table.
    int64_t changesAtBegin = 0;
    int64_t hookedChanges = 0;
    std::unique_ptr<Connection> writer;
    std::mutex writeMutex;
    std::atomic<std::thread::id> writeOwner{};

    // Declared after the writer so they close first and the writer's close checkpoints the log.
    std::vector<std::unique_ptr<Connection>> readers;
    std::mutex readMutex;
    std::condition_variable readerFree;
    std::vector<Connection*> idle;

    // Declared last so it stops before any connection closes.
    std::unique_ptr<Checkpointer> checkpointer;

    void release(Connection* connection) {
        {
            std::lock_guard lock(readMutex);
            idle.push_back(connection);
        }
        readerFree.notify_one();
    }
};

Database::Database(std::filesystem::path path, DatabaseOptions options)
    : path_(std::move(path))
    , options_(options)
    , pool_(std::make_unique<Pool>()) {
    pool_->writer = std::make_unique<Connection>(path_, false);
    pool_->writer->setBusyTimeout(options_.busyTimeoutMs);
    if (options_.writerCacheKiB > 0)
        pool_->writer->exec("PRAGMA cache_size=-" + std::to_string(options_.writerCacheKiB));
    const std::string mode =
        text::asciiLowered(pool_->writer->scalarText("PRAGMA journal_mode=WAL").value_or(""));
    if (mode != "wal")
        throw DbError(SQLITE_ERROR, "cannot use write-ahead logging (journal mode " + mode + ")");
    protectSidecar(path_.string() + "-wal");
    protectSidecar(path_.string() + "-shm");

    // Readers open only now: the file exists and is in WAL mode, which read-only opening needs.
    const int readers = std::max(options_.readers, 1);
    for (int i = 0; i < readers; ++i) {
        auto reader = std::make_unique<Connection>(path_, true);
        reader->setBusyTimeout(options_.busyTimeoutMs);
        if (options_.readerCacheKiB > 0)
            reader->exec("PRAGMA cache_size=-" + std::to_string(options_.readerCacheKiB));
        pool_->idle.push_back(reader.get());
        pool_->readers.push_back(std::move(reader));
    }
    for (const std::string& table : options_.watchedTables) {
        Pool::Watch& watch = pool_->watches.emplace_back(table);
        watch.keepsRows = options_.changedRowsKept > 0 &&
                          std::find(options_.rowsKeptOf.begin(), options_.rowsKeptOf.end(), table) !=
                              options_.rowsKeptOf.end();
    }
    pool_->changedRowsKept = options_.changedRowsKept;
    if (!pool_->watches.empty())
        // Called inside the writer's statements, so always within a WriteLock.
        sqlite3_update_hook(
            pool_->writer->handle(),
            [](void* data, int, const char* database, const char* table, sqlite3_int64 rowid) {
                Pool& pool = *static_cast<Pool*>(data);
                ++pool.hookedChanges;
                if (std::strcmp(database, "main") != 0) return;
                for (Pool::Watch& watch : pool.watches) {
                    if (!watch.keepsRows) {
                        if (!watch.touched && watch.table == table) watch.touched = true;
                        continue;
                    }
                    if (watch.table != table) continue;
                    watch.touched = true;
                    if (watch.overflowed) break;
                    if (watch.pending.size() < pool.changedRowsKept) {
                        watch.pending.push_back(rowid);
                    } else {
                        watch.overflowed = true;
                        std::vector<int64_t>().swap(watch.pending);
                    }
                    break;
                }
            },
            pool_.get());
    if (options_.checkpointInBackground) {
        pool_->checkpointer = std::make_unique<Checkpointer>(path_);
        // Takes the place of SQLite's own checkpoint at the end of a commit.
        sqlite3_wal_hook(
            pool_->writer->handle(),
            [](void* checkpointer, sqlite3*, const char*, int pages) {
                if (pages >= kCheckpointPages) static_cast<Checkpointer*>(checkpointer)->request();
                return SQLITE_OK;
            },
            pool_->checkpointer.get());
    }
}

Database::~Database() {
    // The writer must not call into a checkpointer that is gone.
    if (pool_->checkpointer) sqlite3_wal_hook(pool_->writer->handle(), nullptr, nullptr);
    pool_->checkpointer.reset();
}

const std::atomic<uint64_t>& Database::watchCount(std::string_view table, bool begun) const {
    for (const Pool::Watch& watch : pool_->watches)
        if (watch.table == table) return begun ? watch.begun : watch.writes;
    throw std::logic_error("table not watched: " + std::string(table));
}

uint64_t Database::tableWrites(std::string_view table) const {
    return watchCount(table, false).load();
}

uint64_t Database::tableWritesBegun(std::string_view table) const {
    return watchCount(table, true).load();
}

std::optional<std::vector<int64_t>> Database::changedRows(std::string_view table, uint64_t from,
                                                          uint64_t to) const {
    const Pool::Watch* watch = nullptr;
    for (const Pool::Watch& w : pool_->watches)
        if (w.table == table) watch = &w;
    if (!watch) throw std::logic_error("table not watched: " + std::string(table));
    if (!watch->keepsRows || from > to) return std::nullopt;
    std::vector<int64_t> rows;
    std::lock_guard lock(pool_->changesMutex);
    uint64_t next = from + 1;
    for (const Pool::Watch::Change& change : watch->changes) {
        if (change.writes < next || change.writes > to) continue;
        if (change.writes != next || !change.rows) return std::nullopt;
        rows.insert(rows.end(), change.rows->begin(), change.rows->end());
        ++next;
    }
    if (next != to + 1) return std::nullopt;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void Database::waitForCheckpoints() {
    if (pool_->checkpointer) pool_->checkpointer->waitIdle();
}

void Database::migrate(const std::vector<Migration>& migrations) {
    std::set<std::string> applied = write([](Connection& connection) {
        connection.exec(kCreateMigrations);
        std::set<std::string> names;
        connection.query("SELECT name FROM _migrations",
                         [&](const Row& row) { names.insert(row.text("name")); });
        return names;
    });
    for (const Migration& migration : migrations) {
        if (applied.count(migration.name)) continue;
        write([&](Connection& connection) {
            // Another process may have applied it since the names were read.
            if (connection.scalarInt("SELECT 1 FROM _migrations WHERE name = ?", migration.name)) return;
            migration.apply(connection);
            connection.run("INSERT INTO _migrations (name, appliedAt) VALUES (?, ?)", migration.name,
                           Clock::system().wallMs());
        });
        applied.insert(migration.name);
    }
}

std::vector<std::string> Database::appliedMigrations() {
    return read([](Connection& connection) {
        std::vector<std::string> names;
        if (!connection.tableExists("_migrations")) return names;
        connection.query("SELECT name FROM _migrations ORDER BY rowid",
                         [&](const Row& row) { names.push_back(row.text("name")); });
        return names;
    });
}

void Database::releaseCaches() {
    Pool& pool = *pool_;
    if (pool.writeOwner.load() == std::this_thread::get_id())
        throw DbError(SQLITE_MISUSE, "releaseCaches called inside a write of the same database");
    {
        std::lock_guard lock(pool.writeMutex);
        sqlite3_db_release_memory(pool.writer->handle());
    }
    // A leased reader is in use; it keeps its cache.
    std::lock_guard lock(pool.readMutex);
    for (Connection* reader : pool.idle)
        sqlite3_db_release_memory(reader->handle());
}

Database::Lease Database::leaseReader() {
    Pool& pool = *pool_;
    Connection* connection = nullptr;
    {
        std::unique_lock lock(pool.readMutex);
        pool.readerFree.wait(lock, [&] { return !pool.idle.empty(); });
        connection = pool.idle.back();
        pool.idle.pop_back();
    }
    // One read transaction per read call: every statement in it sees the same committed snapshot.
    try {
        connection->exec("BEGIN");
    } catch (...) {
        pool.release(connection);
        throw;
    }
    return Lease(&pool, connection);
}

Database::Lease::~Lease() {
    if (!pool) return;
    connection->resetStatements();
    endTransaction(*connection, "COMMIT");
    endTransaction(*connection, "ROLLBACK");
    pool->release(connection);
}

Database::WriteLock::WriteLock(Database& database)
    : database_(database) {
    Pool& pool = *database_.pool_;
    // The writer mutex is not recursive; a nested write on one thread would wait for itself.
    if (pool.writeOwner.load() == std::this_thread::get_id())
        throw DbError(SQLITE_MISUSE, "write called inside a write of the same database");
    pool.writeMutex.lock();
    pool.writeOwner = std::this_thread::get_id();
    try {
        pool.writer->exec("BEGIN IMMEDIATE");
        pool.changesAtBegin = sqlite3_total_changes64(pool.writer->handle());
        pool.hookedChanges = 0;
    } catch (...) {
        pool.writeOwner = std::thread::id();
        pool.writeMutex.unlock();
        throw;
    }
}

Database::WriteLock::~WriteLock() {
    Pool& pool = *database_.pool_;
    if (!done_) {
        pool.writer->resetStatements();
        endTransaction(*pool.writer, "ROLLBACK");
    }
    // Counted once the transaction is over, so a read that ran beside it sees the count move.
    const bool unseen = pool.unseenChanges();
    for (Pool::Watch& watch : pool.watches) {
        const bool committing = std::exchange(watch.committing, false);
        const bool counted = std::exchange(watch.touched, false) || unseen || committing;
        // Recorded before the count moves, so a reader that sees the count finds its rows.
        pool.recordChanges(watch, counted, done_, unseen);
        if (!counted) continue;
        if (!committing) ++watch.begun;
        ++watch.writes;
    }
    pool.writeOwner = std::thread::id();
    pool.writeMutex.unlock();
}

Connection& Database::WriteLock::connection() {
    return *database_.pool_->writer;
}

void Database::WriteLock::commit() {
    Pool& pool = *database_.pool_;
    Connection& writer = *pool.writer;
    writer.resetStatements();
    // Counted before the commit makes the changes visible.
    const bool unseen = pool.unseenChanges();
    for (Pool::Watch& watch : pool.watches)
        if ((watch.touched || unseen) && !std::exchange(watch.committing, true)) ++watch.begun;
    writer.exec("COMMIT");
    done_ = true;
}

} // namespace ondrel::db
