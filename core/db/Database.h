#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ondrel::db {

// A database failure; what() is SQLite's own message.
class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& message)
        : std::runtime_error(message)
        , code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// One result row; columns are read by name. A NULL reads as 0, 0.0, "" or std::nullopt.
// Column names of one prepared statement, looked up by name with a moving hint: readers take
// columns mostly in order, so a lookup is usually one comparison instead of a scan.
struct ColumnNames {
    std::vector<std::string> names;
    mutable size_t hint = 0;
    bool loaded = false;
};

class Row {
public:
    explicit Row(sqlite3_stmt* statement, const ColumnNames* columns = nullptr)
        : statement_(statement)
        , columns_(columns) {}

    bool has(std::string_view column) const;
    bool isNull(std::string_view column) const;
    int64_t int64(std::string_view column) const;
    int integer(std::string_view column) const { return static_cast<int>(int64(column)); }
    double real(std::string_view column) const;
    std::string text(std::string_view column) const;
    std::optional<std::string> optText(std::string_view column) const;
    std::optional<int64_t> optInt64(std::string_view column) const;
    std::vector<unsigned char> blob(std::string_view column) const;

    // By position, for statements whose columns have no useful name.
    int64_t int64At(int index) const;
    bool isNullAt(int index) const;
    std::optional<std::string> optTextAt(int index) const;
    int columnCount() const;

private:
    int indexOf(std::string_view column) const; // throws DbError for an unknown column
    sqlite3_stmt* statement_;
    const ColumnNames* columns_;
};

// A bindable value: integers, doubles, texts, absent optionals and nullptr become
// their SQLite types; nothing is ever spliced into the statement text.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* statement)
        : db_(db)
        , statement_(statement) {}

    Statement& reset(); // clears bindings and resets the cursor
    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    template <class T>
    Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, nullptr);
    }
    template <class... Args>
    Statement& bindAll(const Args&... args) {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    // Advances; true while a row is available (read it with row()).
    bool step();
    Row row() const;
    sqlite3_stmt* handle() const { return statement_; }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
    mutable ColumnNames columns_;
};

// One SQLite connection with its own statement cache. A connection is used by one thread
// at a time; the Database hands them out.
// Settles SQLite's process-wide settings, once; the first connection does it. Code that opens
// SQLite by itself calls it before its first use, so it runs with the same settings.
void configureLibrary();

class Connection {
public:
    Connection(const std::filesystem::path& path, bool readOnly);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs statements without results (several separated by ';').
    void exec(std::string_view sql);
    // The cached prepared statement for this text, reset and unbound. There is one per text, so
    // a statement must not be prepared again inside its own row loop.
    Statement& prepare(const std::string& sql);
    // Resets every statement still stepping, so the connection holds no read snapshot or lock.
    void resetStatements();
    size_t cachedStatementCount() const;
    void setBusyTimeout(int ms);

    // Binds the values, runs the statement and calls onRow for every row.
    template <class... Args>
    void query(const std::string& sql, const std::function<void(const Row&)>& onRow, const Args&... args) {
        Statement& statement = prepare(sql);
        ResetOnExit guard{statement};
        statement.bindAll(args...);
        while (statement.step())
            onRow(statement.row());
    }
    // Binds the values and runs a statement without results; answers the changed row count.
    template <class... Args>
    int run(const std::string& sql, const Args&... args) {
        Statement& statement = prepare(sql);
        ResetOnExit guard{statement};
        statement.bindAll(args...);
        while (statement.step()) {
        }
        return changes();
    }
    // The first column of the first row, if any row and the value is not NULL.
    template <class... Args>
    std::optional<int64_t> scalarInt(const std::string& sql, const Args&... args) {
        std::optional<int64_t> result;
        query(
            sql,
            [&](const Row& row) {
                if (!result && !row.isNullAt(0)) result = row.int64At(0);
            },
            args...);
        return result;
    }
    template <class... Args>
    std::optional<std::string> scalarText(const std::string& sql, const Args&... args) {
        std::optional<std::string> result;
        bool seen = false;
        query(
            sql,
            [&](const Row& row) {
                if (!seen) {
                    seen = true;
                    result = row.optTextAt(0);
                }
            },
            args...);
        return result;
    }

    int64_t lastInsertRowId() const;
    int changes() const;
    bool tableExists(std::string_view table);
    bool columnExists(std::string_view table, std::string_view column);
    sqlite3* handle() const { return db_; }

private:
    // A statement left stepping (a callback threw) would keep its snapshot and locks.
    struct ResetOnExit {
        Statement& statement;
        ~ResetOnExit() { statement.reset(); }
    };
    struct StatementCache;
    sqlite3* db_ = nullptr;
    std::unique_ptr<StatementCache> cache_;
};

// A named schema change, applied once and recorded in the layer's own table.
struct Migration {
    std::string name;
    std::function<void(Connection&)> apply;
};

struct DatabaseOptions {
    int readers = 5;
    int busyTimeoutMs = 3000;
    // Page cache of the writer: a sync or guide import touches far more index pages than
    // SQLite's default 2 MiB keeps, and would read them again and again. A large section fills
    // whatever it is given; 16 MiB costs a first sync of 170,000 items about 6 % over 32 MiB and
    // keeps 16 MiB less beside the catalog being written.
    int writerCacheKiB = 16 * 1024;
    // Page cache of each reader; 0 keeps SQLite's default (2 MiB).
    int readerCacheKiB = 0;
    // Copies the log back into the file on a thread of its own once a commit leaves it at
    // 1000 pages or more, instead of inside that commit, so a large write returns without
    // waiting for the copy and its flush to disk.
    bool checkpointInBackground = false;
    // Tables whose committed writes are counted (`tableWrites`), for caches of what they hold.
    std::vector<std::string> watchedTables{};
    // Watched tables of whose last few writes the row ids each changed are kept (`changedRows`),
    // for each write that changed no more than `changedRowsKept`.
    std::vector<std::string> rowsKeptOf{};
    size_t changedRowsKept = 0;
};

// The database of one file: one writer connection (writes serialized, each call one
// transaction, rolled back when the function throws) and a pool of reader connections
// that read concurrently under WAL. The file is created with mode 0600.
class Database {
public:
    explicit Database(std::filesystem::path path, DatabaseOptions options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Applies, in order, every migration not yet recorded, each in its own transaction.
    void migrate(const std::vector<Migration>& migrations);
    // Names of the migrations recorded as applied, in the order they were applied.
    std::vector<std::string> appliedMigrations();

    // Returns once no background checkpoint is asked for or running.
    void waitForCheckpoints();

    // How many write transactions have changed rows of a watched table, counted as each one
    // ends. A read that finds the same count before and after it saw no write of the table
    // begin and end in between, so what it read may be kept under that count.
    uint64_t tableWrites(std::string_view table) const;
    // The same writes counted as each one starts to commit (or ends without committing), so
    // never fewer than tableWrites. Several reads, each its own snapshot, saw one committed
    // state of the table when this count after the last equals tableWrites before the first.
    uint64_t tableWritesBegun(std::string_view table) const;
    // The row ids of the watched table that the writes after the state counted `from` up to
    // the one counted `to` (counts of `tableWrites`) inserted, changed or deleted, ascending.
    // None when the table's rows are not kept, one of those writes is no longer kept, changed
    // more rows than are kept, or changed rows the update hook did not see.
    std::optional<std::vector<int64_t>> changedRows(std::string_view table, uint64_t from, uint64_t to) const;

    // Empties the page caches of the writer and of the readers not in use. After a large
    // write the writer's cache stays full; what reads or writes next fills it again as needed.
    void releaseCaches();

    // One read transaction on a leased reader: every statement in it sees the same committed
    // snapshot. Blocks while every reader is leased.
    template <class F>
    auto read(F&& work) -> std::invoke_result_t<F, Connection&> {
        Lease lease = leaseReader();
        return work(*lease.connection);
    }
    // One transaction (BEGIN IMMEDIATE ... COMMIT); an exception rolls it back and propagates.
    template <class F>
    auto write(F&& work) -> std::invoke_result_t<F, Connection&> {
        WriteLock lock(*this);
        if constexpr (std::is_void_v<std::invoke_result_t<F, Connection&>>) {
            work(lock.connection());
            lock.commit();
        } else {
            auto result = work(lock.connection());
            lock.commit();
            return result;
        }
    }

private:
    struct Pool;
    class Checkpointer;
    struct Lease {
        Pool* pool = nullptr;
        Connection* connection = nullptr;
        Lease(Pool* p, Connection* c)
            : pool(p)
            , connection(c) {}
        Lease(Lease&& other) noexcept
            : pool(other.pool)
            , connection(other.connection) {
            other.pool = nullptr;
        }
        ~Lease();
    };
    class WriteLock {
    public:
        explicit WriteLock(Database& database);
        ~WriteLock(); // rolls back unless committed
        Connection& connection();
        void commit();

    private:
        Database& database_;
        bool done_ = false;
    };

    Lease leaseReader();
    // The watched table's count of ended writes, or of begun ones.
    const std::atomic<uint64_t>& watchCount(std::string_view table, bool begun) const;

    std::filesystem::path path_;
    DatabaseOptions options_;
    std::unique_ptr<Pool> pool_;
};

} // namespace ondrel::db
