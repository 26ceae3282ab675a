/*
 * Builds the fetch state from a database row by column name, so the query has to supply all five
 * columns.
 */
#include "core/guide/EpgFetchState.h"

#include "core/db/Database.h"

namespace ondrel {

EpgFetchState EpgFetchState::fromRow(const db::Row& row) {
    return EpgFetchState{.playlistId = row.int64("playlistId"),
                         .etag = row.optText("etag"),
                         .lastModified = row.optText("lastModified"),
                         .lastUpdateMs = row.int64("lastUpdateMs"),
                         .lastEventCount = row.int64("lastEventCount")};
}

} // namespace ondrel
