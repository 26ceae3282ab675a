/*
 * Carries a channel between its struct and a row of the channel table. fromRow finds columns by
 * name while insert binds values by position, so a new field has to be added to both.
 */
#include "core/records/Channel.h"

#include "core/db/Database.h"

namespace ondrel {

Channel Channel::fromRow(const db::Row& row) {
    return Channel{.id = row.text("id"),
                   .playlistId = row.int64("playlistId"),
                   .num = row.int64("num"),
                   .name = row.text("name"),
                   .grp = row.optText("grp"),
                   .logo = row.optText("logo"),
                   .streamUrl = row.text("streamUrl"),
                   .epgChannelId = row.optText("epgChannelId"),
                   .archiveSid = row.optText("archiveSid"),
                   .isSeparator = row.int64("isSeparator") != 0,
                   .catOrder = row.int64("catOrder"),
                   .contentHash = row.int64("contentHash"),
                   .archiveDays = row.optInt64("archiveDays").value_or(-1),
                   .archiveSource = row.optText("archiveSource"),
                   .adult = row.optInt64("adult").value_or(0) != 0};
}

void Channel::insert(db::Connection& connection) const {
    // The values must stand in the order of the column list, fifteen of each. An unknown archive
    // depth is written as the number -1, so a row that was read with NULL there does not get NULL
    // back when inserted again.
    connection.run(
        "INSERT INTO channel (id, playlistId, num, name, grp, logo, streamUrl, epgChannelId, archiveSid, "
        "isSeparator, catOrder, contentHash, archiveDays, archiveSource, adult) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, playlistId, num, name, grp, logo, streamUrl, epgChannelId, archiveSid, isSeparator, catOrder,
        contentHash, archiveDays, archiveSource, adult);
}

} // namespace ondrel
