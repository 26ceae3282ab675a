/*
 * Carries a playlist between its struct and a row of the playlist table. Reading goes by column
 * name, writing by position, so the value order in insert must match its column list.
 */
#include "core/records/Playlist.h"

#include "core/db/Database.h"

namespace ondrel {

Playlist Playlist::fromRow(const db::Row& row) {
    return Playlist{.id = row.optInt64("id"),
                    .name = row.text("name"),
                    .type = row.text("type"),
                    .url = row.text("url"),
                    .username = row.optText("username"),
                    .password = row.optText("password"),
                    .enabled = row.int64("enabled") != 0,
                    .fromPanel = row.int64("fromPanel") != 0,
                    .createdAt = row.int64("createdAt")};
}

void Playlist::insert(db::Connection& connection) {
    connection.run(
        "INSERT INTO playlist (id, name, type, url, username, password, enabled, fromPanel, createdAt) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, name, type, url, username, password, enabled, fromPanel, createdAt);
    // Read right after the INSERT, because a further insert on this connection would replace the
    // value.
    id = connection.lastInsertRowId();
}

} // namespace ondrel
