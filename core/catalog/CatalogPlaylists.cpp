/*
 * Reads, adds, removes and activates playlists, and carries a renamed playlist or changed password
 * into the rows that depend on it. Reads and writes go through the pool as callbacks on a
 * connection it supplies. Channels, films, series and sync rows carry a playlist id without a
 * foreign key, so the code here has to keep them in step with the playlist row.
 */
#include "core/catalog/CatalogStore.h"

namespace ondrel {

std::vector<Playlist> CatalogStore::playlists() {
    return pool_->read([](db::Connection& c) {
        std::vector<Playlist> rows;
        c.query("SELECT * FROM playlist ORDER BY id",
                [&](const db::Row& row) { rows.push_back(Playlist::fromRow(row)); });
        return rows;
    });
}

std::optional<Playlist> CatalogStore::playlist(int64_t id) {
    return pool_->read([&](db::Connection& c) {
        std::optional<Playlist> found;
        c.query(
            "SELECT * FROM playlist WHERE id = ?",
            [&](const db::Row& row) {
                if (!found) found = Playlist::fromRow(row);
            },
            id);
        return found;
    });
}

int64_t CatalogStore::addPlaylist(const Playlist& playlist) {
    return pool_->write([&](db::Connection& c) {
        // The insert works on a copy and the new id is read from that copy, so the caller's record
        // stays without it.
        Playlist row = playlist;
        row.insert(c);
        return *row.id;
    });
}

void CatalogStore::deletePlaylist(int64_t id) {
    pool_->write([&](db::Connection& c) {
        // These tables have no foreign key to the playlist, so deleting its row alone would leave
        // their rows behind.
        for (const char* table : {"channel", "vod", "series"})
            c.run(std::string("DELETE FROM ") + table + " WHERE playlistId = ?", id);
        c.run("DELETE FROM sync_state WHERE playlistId = ?", id);
        c.run("DELETE FROM xtream_memo WHERE playlistId = ?", id);
        // The favourite lists and their entries go with the row through their foreign keys.
        c.run("DELETE FROM playlist WHERE id = ?", id);
    });
}

void CatalogStore::setActivePlaylist(int64_t id) {
    // The comparison yields 1 for the given id and 0 for the others, so one statement switches the
    // old playlist off and the new one on; an unknown id leaves none enabled.
    pool_->write([&](db::Connection& c) { c.run("UPDATE playlist SET enabled = (id = ?)", id); });
}

bool CatalogStore::adoptPanelChanges(const Playlist& stored, const std::string& name,
                                     const std::optional<std::string>& password, const PathSegment& segment) {
    if (!stored.id || !stored.fromPanel) return false;
    const std::string oldPassword = stored.password.value_or("");
    const std::string newPassword = password.value_or("");
    // A missing password and an empty one compare equal, so going from one to the other rewrites
    // nothing.
    const bool passwordChanged = stored.type == "XTREAM" && oldPassword != newPassword;
    const bool nameChanged = stored.name != name;
    if (!passwordChanged && !nameChanged) return false;

    const int64_t id = *stored.id;
    const std::string user = segment(stored.username.value_or(""));
    // The closing slash makes the match cover the whole password: with user "bob" and password
    // "ab", where the segment form leaves both as they are, "/live/bob/ab/" does not match inside
    // "/live/bob/abc/".
    const std::string oldPart = user + "/" + segment(oldPassword) + "/";
    const std::string newPart = user + "/" + segment(newPassword) + "/";
    pool_->write([&](db::Connection& c) {
        if (passwordChanged) {
            c.run("UPDATE channel SET streamUrl = REPLACE(streamUrl, ?, ?) WHERE playlistId = ?",
                  "/live/" + oldPart, "/live/" + newPart, id);
            c.run("UPDATE vod SET streamUrl = REPLACE(streamUrl, ?, ?) WHERE playlistId = ?",
                  "/movie/" + oldPart, "/movie/" + newPart, id);
            // The pattern is anchored at the start of the id: playlist 7 gives "7:series:%", which
            // leaves "17:series:3" alone.
            c.run("DELETE FROM series_info WHERE seriesId LIKE ?", std::to_string(id) + ":series:%");
            // An address the rewrite could not reach (written in another form) must not
            // survive behind an unchanged download: without a state the next sync compares
            // every row, and the stored hashes still cover the old addresses.
            for (const char* kind : {"live", "vod"})
                c.run("DELETE FROM sync_state WHERE playlistId = ? AND kind = ?", id, std::string(kind));
        }
        // When the password does not count as changed, the stored value is written back, so a null
        // stays null.
        c.run("UPDATE playlist SET name = ?, password = ? WHERE id = ?", name,
              passwordChanged ? password : stored.password, id);
    });
    return true;
}

} // namespace ondrel
