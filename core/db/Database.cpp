#include "db/Database.h"

#include "base/Clock.h"
#include "text/Ascii.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace ondrel::db {

namespace {

constexpr const char* kCreateMigrations =
    "CREATE TABLE IF NOT EXISTS _migrations (name TEXT PRIMARY KEY NOT NULL, appliedAt INTEGER NOT NULL)";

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

struct Database::Pool {
    std::unique_ptr<Connection> writer;
    std::mutex writeMutex;
    std::atomic<std::thread::id> writeOwner{};

    // Declared after the writer so they close first and the writer's close checkpoints the log.
    std::vector<std::unique_ptr<Connection>> readers;
    std::mutex readMutex;
    std::condition_variable readerFree;
    std::vector<Connection*> idle;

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
        pool_->idle.push_back(reader.get());
        pool_->readers.push_back(std::move(reader));
    }
}

Database::~Database() = default;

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
    pool.writeOwner = std::thread::id();
    pool.writeMutex.unlock();
}

Connection& Database::WriteLock::connection() {
    return *database_.pool_->writer;
}

void Database::WriteLock::commit() {
    Connection& writer = *database_.pool_->writer;
    writer.resetStatements();
    writer.exec("COMMIT");
    done_ = true;
}

} // namespace ondrel::db
