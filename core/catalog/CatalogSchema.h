#pragma once

#include "core/db/Database.h"

#include <vector>

namespace ondrel::CatalogSchema {

// The named migrations of the catalog file, in the order they must run.
const std::vector<db::Migration>& migrations();

} // namespace ondrel::CatalogSchema
