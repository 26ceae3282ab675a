#include "core/db/Database.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace ondrel::db {

namespace {

// Creates a missing database file as 0600 before SQLite opens it, and takes group and other
// access away from an existing one; SQLite gives its -wal and -shm files the same mode.
// Failures are left for sqlite3_open_v2 to report in its own words.
void preparePrivateFile(const std::filesystem::path& path) {
    if (path.empty() || path == ":memory:") return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        fchmod(fd, 0600); // the umask may have taken more than group and other bits
        ::close(fd);
        return;
    }
    if (errno != EEXIST) return;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(path.c_str(), info.st_mode & 0700);
}

bool onlySeparatorsLeft(const char* tail) {
    for (; tail && *tail; ++tail)
        if (*tail != ';' && *tail != ' ' && *tail != '\n' && *tail != '\r' && *tail != '\t') return false;
    return true;
}

} // namespace

void configureLibrary() {
    static std::once_flag once;
    // SQLite's count of its own memory takes one process-wide lock around every allocation,
    // which readers on several threads then wait on. Only possible before SQLite's first use.
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

struct Connection::StatementCache {
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements;

    ~StatementCache() {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement->handle());
    }
};

Connection::Connection(const std::filesystem::path& path, bool readOnly)
    : cache_(std::make_unique<StatementCache>()) {
    configureLibrary();
    if (!readOnly) preparePrivateFile(path);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX; // one thread at a time; the Database hands connections out
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        DbError error(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw error;
    }
    try {
        setBusyTimeout(3000);
        exec("PRAGMA foreign_keys=ON");
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA temp_store=MEMORY");
    } catch (...) {
        cache_.reset();
        sqlite3_close_v2(db_);
        throw;
    }
}

Connection::~Connection() {
    cache_.reset(); // statements are finalized before the connection closes
    sqlite3_close_v2(db_);
}

void Connection::setBusyTimeout(int ms) {
    const int rc = sqlite3_busy_timeout(db_, ms);
    if (rc != SQLITE_OK) throw DbError(rc, sqlite3_errmsg(db_));
}

void Connection::exec(std::string_view sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return;
    std::string text = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw DbError(rc, text);
}

Statement& Connection::prepare(const std::string& sql) {
    auto found = cache_->statements.find(sql);
    if (found != cache_->statements.end()) return found->second->reset();

    sqlite3_stmt* handle = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1),
                                      SQLITE_PREPARE_PERSISTENT, &handle, &tail);
    if (rc != SQLITE_OK) throw DbError(rc, sqlite3_errmsg(db_));
    if (!handle) throw DbError(SQLITE_MISUSE, "empty statement");
    // Text after the first statement would silently never run.
    if (!onlySeparatorsLeft(tail)) {
        sqlite3_finalize(handle);
        throw DbError(SQLITE_MISUSE, "more than one statement: " + sql);
    }
    auto statement = std::make_unique<Statement>(db_, handle);
    Statement& result = *statement;
    cache_->statements.emplace(sql, std::move(statement));
    return result;
}

void Connection::resetStatements() {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
        if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
}

size_t Connection::cachedStatementCount() const {
    return cache_->statements.size();
}

int64_t Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Connection::changes() const {
    return sqlite3_changes(db_);
}

bool Connection::tableExists(std::string_view table) {
    return scalarInt("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", table).has_value();
}

bool Connection::columnExists(std::string_view table, std::string_view column) {
    return scalarInt("SELECT 1 FROM pragma_table_info(?) WHERE name = ?", table, column).has_value();
}

} // namespace ondrel::db
