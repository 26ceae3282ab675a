/*
 * Builds a guide programme from a database row, finding columns by name. Only desc may be absent;
 * any non-zero hasArchive counts as true.
 */
#include "core/records/EpgEvent.h"

#include "core/db/Database.h"

namespace ondrel {

EpgEvent EpgEvent::fromRow(const db::Row& row) {
    return EpgEvent{.epgChannelId = row.text("epgChannelId"),
                    .startSec = row.int64("startSec"),
                    .endSec = row.int64("endSec"),
                    .title = row.text("title"),
                    .titleNorm = row.text("titleNorm"),
                    .desc = row.optText("desc"),
                    .hasArchive = row.int64("hasArchive") != 0};
}

} // namespace ondrel
