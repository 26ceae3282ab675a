#pragma once

#include "core/db/Database.h"

#include <cstdint>

namespace ondrel::CatalogNormVersion {

// Brings the film and series norms ("nameNorm") up to the current normal form. A section
// whose norms changed loses its sync state, so the next sync writes its card keys and
// representatives again from the new norms.
int64_t ensure(db::Database& database);

} // namespace ondrel::CatalogNormVersion
