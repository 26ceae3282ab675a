#pragma once

#include "core/db/Database.h"

#include <cstdint>

namespace ondrel::EpgNormVersion {

// Brings the programme norms ("titleNorm") up to the current normal form.
int64_t ensure(db::Database& database);

} // namespace ondrel::EpgNormVersion
