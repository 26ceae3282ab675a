/*
 * Reads column values out of the row a prepared statement currently stands on. A Row holds only
 * pointers, so it shows whatever row the statement has reached and must not outlive it. Lookups by
 * name turn the name into an index through indexOf and then read by position. The name list and
 * its hint belong to the Statement and are shared by the rows it hands out.
 */
#include "core/db/Database.h"

#include <cstring>
#include <sqlite3.h>

namespace ondrel::db {

int Row::indexOf(std::string_view column) const {
    if (columns_) {
        const auto& names = columns_->names;
        const size_t count = names.size();
        // Starts at the hint and wraps round, so a full miss costs one pass. With columns id,
        // name, size and hint 0, reading name takes two comparisons and sets the hint to 2; size
        // then matches at once and the hint returns to 0.
        for (size_t step = 0, i = columns_->hint; step < count; ++step, i = (i + 1 == count ? 0 : i + 1)) {
            if (names[i] == column) {
                columns_->hint = i + 1 == count ? 0 : i + 1;
                return static_cast<int>(i);
            }
        }
        throw DbError(SQLITE_ERROR, "no such column: " + std::string(column));
    }
    // A Row built without a name list asks SQLite for each name instead.
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        if (name && column == name) return i;
    }
    throw DbError(SQLITE_ERROR, "no such column: " + std::string(column));
}

Row Statement::row() const {
    // A "SELECT *" re-prepared after a schema change may gain columns: reload then.
    const int count = sqlite3_column_count(statement_);
    if (!columns_.loaded || columns_.names.size() != static_cast<size_t>(count)) {
        columns_.names.clear();
        // An old hint could lie past the end of a shorter list.
        columns_.hint = 0;
        columns_.names.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(statement_, i);
            // A missing name still takes a slot, so list positions stay equal to column indexes.
            columns_.names.emplace_back(name ? name : "");
        }
        columns_.loaded = true;
    }
    return Row(statement_, &columns_);
}

// Answers false where indexOf would throw, and leaves the hint alone.
bool Row::has(std::string_view column) const {
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        if (name && column == name) return true;
    }
    return false;
}

bool Row::isNull(std::string_view column) const {
    return isNullAt(indexOf(column));
}

bool Row::isNullAt(int index) const {
    return sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

int64_t Row::int64(std::string_view column) const {
    return int64At(indexOf(column));
}

double Row::real(std::string_view column) const {
    return sqlite3_column_double(statement_, indexOf(column));
}

std::string Row::text(std::string_view column) const {
    return optTextAt(indexOf(column)).value_or(std::string());
}

std::optional<std::string> Row::optText(std::string_view column) const {
    return optTextAt(indexOf(column));
}

std::optional<int64_t> Row::optInt64(std::string_view column) const {
    const int index = indexOf(column);
    // SQLite would read NULL as 0, so the type is checked first.
    if (isNullAt(index)) return std::nullopt;
    return int64At(index);
}

std::vector<unsigned char> Row::blob(std::string_view column) const {
    const int index = indexOf(column);
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    // NULL and a zero-length blob both come back empty.
    if (!data || size <= 0) return {};
    return {data, data + size};
}

int64_t Row::int64At(int index) const {
    return sqlite3_column_int64(statement_, index);
}

std::optional<std::string> Row::optTextAt(int index) const {
    if (isNullAt(index)) return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    // Asked after the text call, so it is the byte length of the UTF-8 form; text with embedded
    // zero bytes keeps its full length.
    const int size = sqlite3_column_bytes(statement_, index);
    if (!data) return std::string();
    return std::string(data, static_cast<size_t>(size));
}

int Row::columnCount() const {
    return sqlite3_column_count(statement_);
}

} // namespace ondrel::db
