#include "core/db/Database.h"

#include <sqlite3.h>

namespace ondrel::db {

namespace {
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw DbError(rc, sqlite3_errmsg(db));
}
} // namespace

Statement& Statement::reset() {
    // The return value repeats the last step's error, which was already reported.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
    check(db_, sqlite3_bind_null(statement_, index));
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    check(db_, sqlite3_bind_int64(statement_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(db_, sqlite3_bind_double(statement_, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // An empty view may have no data pointer, which SQLite would store as NULL instead of ''.
    const char* data = value.data() ? value.data() : "";
    check(db_, sqlite3_bind_text64(statement_, index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    DbError error(rc, sqlite3_errmsg(db_));
    // Do not keep a failed statement's read or write lock.
    sqlite3_reset(statement_);
    throw error;
}

} // namespace ondrel::db
