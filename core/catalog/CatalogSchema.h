#pragma once

#include "core/db/Database.h"

#include <vector>

namespace ondrel::CatalogSchema {

// The rows of a film or series table whose number or added time lies outside the range where
// ordering copies newest first (added descending, number ascending) gives the same choice as
// their rank added * 1,000,000 - number; a partial index holds exactly these rows. A query
// must carry this text unchanged for SQLite to use that index.
inline constexpr const char* kRankApart =
    "(num < 0 OR num >= 1000000 OR added < -9000000000000 OR added > 9000000000000)";

// The named migrations of the catalog file, in the order they must run.
const std::vector<db::Migration>& migrations();

} // namespace ondrel::CatalogSchema
