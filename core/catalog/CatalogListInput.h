#pragma once

#include "core/catalog/CatalogStore.h"
#include "core/lists/index/ListIndexHolder.h"

#include <cstdint>

namespace ondrel {

// Reads what a list-index build of the playlist needs from the catalog. A failed read of one
// part builds without that part. The store must outlive the reader (it lives for the run).
// Stamped with the store's counts of channel, film and series writes.
ListIndexHolder::StampedReader catalogListInput(CatalogStore& store, int64_t playlistId);

} // namespace ondrel
