/*
 * Builds favourite lists and sync states from database rows. Columns are found by name, so a query
 * has to name its columns as they are here. The two functions are independent and share nothing.
 */
#include "core/db/Database.h"
#include "core/records/FavList.h"
#include "core/records/SyncState.h"

namespace ondrel {

FavList FavList::fromRow(const db::Row& row) {
    return FavList{.id = row.optInt64("id"),
                   .playlistId = row.int64("playlistId"),
                   .name = row.text("name"),
                   .isDefault = row.int64("isDefault") != 0,
                   .sortOrder = row.int64("sortOrder")};
}

SyncState SyncState::fromRow(const db::Row& row) {
    return SyncState{.playlistId = row.int64("playlistId"),
                     .kind = row.text("kind"),
                     .bodyFp = row.int64("bodyFp"),
                     .rowCount = row.int64("rowCount"),
                     .updatedAtMs = row.int64("updatedAtMs")};
}

} // namespace ondrel
