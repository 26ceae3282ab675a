#include "db/Database.h"

#include <cstring>
#include <sqlite3.h>

namespace ondrel::db {

int Row::indexOf(std::string_view column) const {
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        if (name && column == name) return i;
    }
    throw DbError(SQLITE_ERROR, "no such column: " + std::string(column));
}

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
    if (isNullAt(index)) return std::nullopt;
    return int64At(index);
}

std::vector<unsigned char> Row::blob(std::string_view column) const {
    const int index = indexOf(column);
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    if (!data || size <= 0) return {};
    return {data, data + size};
}

int64_t Row::int64At(int index) const {
    return sqlite3_column_int64(statement_, index);
}

std::optional<std::string> Row::optTextAt(int index) const {
    if (isNullAt(index)) return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    if (!data) return std::string();
    return std::string(data, static_cast<size_t>(size));
}

int Row::columnCount() const {
    return sqlite3_column_count(statement_);
}

} // namespace ondrel::db
