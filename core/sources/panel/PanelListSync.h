#pragma once

#include "core/sources/panel/PanelList.h"
#include "core/sources/panel/PanelSyncResult.h"

#include <cstdint>
#include <vector>

namespace ondrel {

class CatalogStore;

// Merges the panel's playlists into the catalog's playlist rows. A row is the same
// playlist while type, address and user name stay; name and password are adopted in place.
struct PanelListSync {
    // Panel rows not delivered are deleted, so an empty delivery removes every panel row:
    // confirm an empty answer first (PanelEmptyGuard). Rows not from the panel stay.
    // Throws the store's database error; changes written before it stay.
    static PanelSyncResult apply(const std::vector<PanelList>& lists, CatalogStore& store, int64_t now);
};

} // namespace ondrel
