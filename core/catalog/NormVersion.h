#pragma once

#include "core/db/Database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

// Stored search norms are only comparable with queries normalized the same way, so a store
// keeps the version of the normal form its norms were written with and computes them again
// when the program's version differs.
namespace ondrel::NormVersion {

// A column of search norms and the column each norm is computed from. Names are fixed by the
// calling store, never taken from stored data.
struct NormColumn {
    const char* table;
    const char* source;
    const char* norm;
};

// The key of the version in the store's "store_meta" table.
inline constexpr const char* kKey = "searchNormVer";

// Migration step: the small key/value table that holds the version.
void createTable(db::Connection& connection);

// The version stored in the file, if any.
std::optional<int64_t> stored(db::Connection& connection);

// When the stored version is absent or differs from `version`, computes every norm of the
// columns again in one write transaction, a batch of rows at a time, and stores `version`.
// `onChanged` runs inside that transaction once for each table in which a norm changed.
// Answers the number of norms rewritten; database errors pass through and change nothing.
int64_t refresh(db::Database& database, std::span<const NormColumn> columns, int version,
                const std::function<void(db::Connection&, std::string_view table)>& onChanged = {});

} // namespace ondrel::NormVersion
