/*
 * Exercises how the catalog store keeps playlists in its SQLite database: listing and id
 * assignment, the choice of the active one, deletion, and the adoption of a name and password
 * delivered by a panel. The cases seed rows partly through the store and partly with raw SQL on
 * its pool, make a store call, and then compare what a new read returns. Two cases install a
 * trigger that aborts a statement during the call, so that a half-finished change would show.
 * Adoption is handed a function that turns a password into its address segment; most cases pass
 * the text through unchanged, one escapes it.
 */
#include "CatalogFixture.h"

namespace ondrel::test {
namespace {

// The passwords of these cases need no escaping in an address.
std::string asStored(std::string_view segment) {
    return std::string(segment);
}

class CatalogPlaylists : public CatalogFixture {
protected:
    // Everything the sync and the screens store for one playlist.
    void fill(int64_t id) {
        // Content keys begin with the playlist id, so id 5 gives "5:vod:1" and "5:series:1", and
        // two filled playlists get separate rows.
        const std::string p = std::to_string(id);
        insert(channel(id, 1));
        store->pool().write([&](db::Connection& c) {
            Vod{.id = p + ":vod:1",
                .playlistId = id,
                .num = 1,
                .name = "F",
                .nameNorm = "f",
                .streamUrl = "http://host:8080/movie/u/p/1.mp4"}
                .insert(c);
            Series{.id = p + ":series:1", .playlistId = id, .num = 1, .name = "S", .nameNorm = "s"}.insert(c);
            // The inserts without a column list depend on the number and order of the table's
            // columns; a migration that adds a column to one of these tables has to be followed
            // here.
            c.run("INSERT INTO sync_state VALUES (?, 'live', 1, 1, 1)", id);
            c.run("INSERT INTO xtream_memo VALUES (?, 'live', 1, x'00000000')", id);
            c.run("INSERT INTO series_info (seriesId, fetchedAt) VALUES (?, 1)", p + ":series:1");
            c.run("INSERT INTO vod_info (vodId, fetchedAt) VALUES (?, 1)", p + ":vod:1");
            // These tables have no playlist column here and are tied to the playlist by the
            // content key alone, which is why a deletion can treat them differently.
            c.run("INSERT INTO resume VALUES (?, 1, 2, 3)", p + ":vod:1");
            c.run("INSERT INTO catalog_favorite VALUES (?, 'vod', 3)", p + ":vod:1");
        });
        // The same channel goes into a named list and into the default list, so a filled playlist
        // has two lists and its channel two memberships.
        int64_t named = store->createFavList(id, "Sport");
        store->toggleFavorite(named, channel(id, 1));
        store->toggleFavorite(store->ensureDefaultFavList(id), channel(id, 1));
    }

    // Table and condition are pasted into the SQL, so pass literals only. The value is bound as
    // text even for playlistId, and the comparison with a number relies on the type affinity of
    // the column.
    int64_t rows(const std::string& table, const std::string& where, const std::string& value) {
        return store->pool().read([&](db::Connection& c) {
            return *c.scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where, value);
        });
    }
};

TEST_F(CatalogPlaylists, ListComesInIdOrder) {
    EXPECT_TRUE(store->playlists().empty());
    // Ids 9, 5 and 10 carry createdAt 1, 3 and 2: creation order would list 9, 10, 5 and insertion
    // order 9, 5, 10, so neither passes for id order.
    store->addPlaylist(Playlist{.id = 9, .name = "C", .type = "M3U", .url = "u", .createdAt = 1});
    store->addPlaylist(Playlist{.id = 5, .name = "A", .type = "M3U", .url = "u", .createdAt = 3});
    int64_t next = store->addPlaylist(Playlist{.name = "D", .type = "M3U", .url = "u", .createdAt = 2});
    // Without an id of its own the row gets one more than the largest present, here 9 + 1, not one
    // more than the last inserted.
    EXPECT_EQ(next, 10);
    std::vector<int64_t> ids;
    for (const Playlist& p : store->playlists())
        ids.push_back(*p.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{5, 9, 10}));
    // An id already in use must fail instead of replacing the stored playlist.
    EXPECT_THROW(store->addPlaylist(Playlist{.id = 5, .name = "X", .type = "M3U", .url = "u"}), db::DbError);
    EXPECT_FALSE(store->playlist(77));
    EXPECT_EQ(store->playlist(10)->name, "D");
}

TEST_F(CatalogPlaylists, ActivatingLeavesOnlyTheChosenRowEnabled) {
    // Playlists are enabled by default, so all three start enabled and the call has to switch two
    // of them off.
    for (int64_t id : {5, 7, 9})
        store->addPlaylist(Playlist{.id = id, .name = "P", .type = "M3U", .url = "u"});
    store->setActivePlaylist(7);
    for (const Playlist& p : store->playlists())
        EXPECT_EQ(p.enabled, *p.id == 7);
    // No playlist has id 4. The call still disables the others, so the result is no active
    // playlist, not the previous choice.
    store->setActivePlaylist(4);
    for (const Playlist& p : store->playlists())
        EXPECT_FALSE(p.enabled);
}

TEST_F(CatalogPlaylists, DeleteRemovesEverythingOfThePlaylistAndNothingElse) {
    int64_t gone = addXtream("Gone");
    int64_t kept = addXtream("Kept");
    fill(gone);
    fill(kept);
    // Confirms that the lists exist beforehand; otherwise finding none after the deletion would
    // prove nothing.
    ASSERT_EQ(store->favLists(gone).size(), 2u);

    store->deletePlaylist(gone);

    EXPECT_FALSE(store->playlist(gone));
    for (const char* table : {"channel", "vod", "series", "sync_state", "xtream_memo", "fav_list"})
        EXPECT_EQ(rows(table, "playlistId = ?", std::to_string(gone)), 0) << table;
    // Favorites know only their list, not the playlist, so leftovers are found as rows whose list
    // no longer exists.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM favorite f LEFT JOIN fav_list l ON l.id = f.listId WHERE l.id IS NULL"),
        0);
    // Marks and cached details stay with their content keys.
    EXPECT_EQ(rows("resume", "contentKey = ?", std::to_string(gone) + ":vod:1"), 1);
    EXPECT_EQ(rows("catalog_favorite", "contentKey = ?", std::to_string(gone) + ":vod:1"), 1);
    EXPECT_EQ(rows("vod_info", "vodId = ?", std::to_string(gone) + ":vod:1"), 1);

    // The second playlist was filled in the same way and must still have its one row per table,
    // which catches a deletion without a playlist condition.
    for (const char* table : {"channel", "vod", "series", "sync_state", "xtream_memo"})
        EXPECT_EQ(rows(table, "playlistId = ?", std::to_string(kept)), 1) << table;
    EXPECT_EQ(store->favLists(kept).size(), 2u);
    EXPECT_EQ(store->favMembership(kept).at(std::to_string(kept) + ":live:1").size(), 2u);
    EXPECT_EQ(rows("series_info", "seriesId = ?", std::to_string(kept) + ":series:1"), 1);

    store->deletePlaylist(12345); // unknown ids change nothing
    EXPECT_EQ(store->playlists().size(), 1u);
}

TEST_F(CatalogPlaylists, FailedDeleteLeavesThePlaylistWhole) {
    int64_t id = addXtream("A");
    fill(id);
    // SQLite fires the trigger once per deleted row, so it needs the sync_state row from fill; a
    // delete matching nothing would pass. Whatever was removed before the abort has to come back
    // with the rollback.
    store->pool().write([](db::Connection& c) {
        c.exec("CREATE TRIGGER refuse BEFORE DELETE ON sync_state BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(store->deletePlaylist(id), db::DbError);
    EXPECT_TRUE(store->playlist(id));
    EXPECT_EQ(store->count("channel", id), 1);
    EXPECT_EQ(store->count("vod", id), 1);
}

// One case of the table further down: the stored state, what the panel delivers, and the expected
// outcome. The passwords are optional because an absent one and an empty one are different column
// values.
struct PanelCase {
    const char* label;
    const char* type;
    std::optional<std::string> storedPassword;
    std::string deliveredName;
    std::optional<std::string> deliveredPassword;
    bool answer;
    std::optional<std::string> passwordAfter;
    std::string addressPassword; // the password part of the addresses afterwards
    // False in the cases where the password changes; a rename alone keeps the cached series
    // details.
    bool seriesInfoKept;
};

class CatalogPanelChanges : public CatalogPlaylists, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(CatalogPanelChanges, AdoptsNameAndPassword) {
    const PanelCase& t = GetParam();
    int64_t id = store->addPlaylist(Playlist{.name = "Name",
                                             .type = t.type,
                                             .url = "http://host:8080",
                                             .username = "u",
                                             .password = t.storedPassword,
                                             .fromPanel = true});
    int64_t other = addXtream("Other");
    const std::string old = t.storedPassword.value_or("");
    auto live = [&](int64_t pid, const std::string& password, int n) {
        Channel c = channel(pid, n);
        c.streamUrl = "http://host:8080/live/u/" + password + "/" + std::to_string(n) + ".ts";
        return c;
    };
    insert(live(id, old, 1));
    Channel otherForm = channel(id, 2);
    otherForm.streamUrl = "http://host:8080/u/" + old + "/2"; // another address form stays
    insert(otherForm);
    // The other playlist holds the same old password in its address, so a rewrite not limited to
    // one playlist would change it too.
    insert(live(other, old, 1));
    store->pool().write([&](db::Connection& c) {
        Vod{.id = std::to_string(id) + ":vod:1",
            .playlistId = id,
            .num = 1,
            .name = "F",
            .nameNorm = "f",
            .streamUrl = "http://host:8080/movie/u/" + old + "/1.mp4"}
            .insert(c);
        // No series row stands behind these details, so dropping them cannot depend on a join with
        // the series table; the playlist shows only in the key.
        c.run("INSERT INTO series_info (seriesId, fetchedAt) VALUES (?, 1)",
              std::to_string(id) + ":series:1");
        c.run("INSERT INTO series_info (seriesId, fetchedAt) VALUES (?, 1)",
              std::to_string(other) + ":series:1");
    });

    Playlist stored = *store->playlist(id);
    EXPECT_EQ(store->adoptPanelChanges(stored, t.deliveredName, t.deliveredPassword, asStored), t.answer);

    Playlist after = *store->playlist(id);
    EXPECT_EQ(after.name, t.answer ? t.deliveredName : "Name");
    EXPECT_EQ(after.password, t.passwordAfter);
    EXPECT_EQ(after.url, stored.url);
    EXPECT_EQ(after.username, stored.username);
    std::vector<Channel> channels = store->channelsAll(id);
    // In the first case ".../live/u/old/1.ts" becomes ".../live/u/new/1.ts". The indexes rely on
    // channelsAll returning number 1 before number 2.
    EXPECT_EQ(channels[0].streamUrl, "http://host:8080/live/u/" + t.addressPassword + "/1.ts");
    EXPECT_EQ(channels[1].streamUrl, otherForm.streamUrl);
    const std::string filmAfter = "http://host:8080/movie/u/" + t.addressPassword + "/1.mp4";
    // Needs no condition, because the case stores a single film.
    EXPECT_EQ(
        store->pool().read([&](db::Connection& c) { return *c.scalarText("SELECT streamUrl FROM vod"); }),
        filmAfter);
    EXPECT_EQ(rows("series_info", "seriesId = ?", std::to_string(id) + ":series:1"),
              t.seriesInfoKept ? 1 : 0);
    EXPECT_EQ(rows("series_info", "seriesId = ?", std::to_string(other) + ":series:1"), 1);
    EXPECT_EQ(store->channelsAll(other)[0].streamUrl, live(other, old, 1).streamUrl);
}

// No stored password and an empty delivered one count as equal, so nothing is written and the
// column stays NULL. A password no longer delivered does count as a change and clears the column.
// M3U rows ignore the delivered password but still take the name. The labels become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogPanelChanges,
    ::testing::Values(
        PanelCase{"password", "XTREAM", "old", "Name", "new", true, "new", "new", false},
        PanelCase{"passwordAndName", "XTREAM", "old", "Renamed", "new", true, "new", "new", false},
        PanelCase{"absentEqualsEmpty", "XTREAM", std::nullopt, "Name", "", false, std::nullopt, "", true},
        PanelCase{"passwordRemoved", "XTREAM", "old", "Name", std::nullopt, true, std::nullopt, "", false},
        PanelCase{"m3uNeverChangesPassword", "M3U", "old", "Name", "new", false, "old", "old", true},
        PanelCase{"m3uRename", "M3U", "old", "Renamed", "new", true, "old", "old", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogPlaylists, PanelChangesNeedAStoredPanelRow) {
    // Has no id, so there is no row to update, and the answer is false although name and password
    // differ.
    Playlist notStored{.name = "A", .type = "XTREAM", .url = "u", .password = "p", .fromPanel = true};
    EXPECT_FALSE(store->adoptPanelChanges(notStored, "B", "q", asStored));
    // Stored, but fromPanel keeps its default of false, which is enough to refuse the change.
    int64_t id = store->addPlaylist(Playlist{.name = "A", .type = "XTREAM", .url = "u", .password = "p"});
    EXPECT_FALSE(store->adoptPanelChanges(*store->playlist(id), "B", "q", asStored));
    EXPECT_EQ(store->playlist(id)->name, "A");
}

TEST_F(CatalogPlaylists, FailedPasswordAdoptionLeavesAddressesAndPassword) {
    int64_t id = addXtream("A", "u", "old");
    Channel c = channel(id, 1);
    c.streamUrl = "old";
    insert(c);
    // The delivered name equals the stored one, so it is the password change that runs into the
    // refused update. The error has to reach the caller.
    store->pool().write([](db::Connection& connection) {
        connection.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON playlist BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(store->adoptPanelChanges(*store->playlist(id), "A", "new", asStored), db::DbError);
    EXPECT_EQ(store->channelsAll(id)[0].streamUrl, c.streamUrl);
    EXPECT_EQ(store->playlist(id)->password, "old");
}

TEST_F(CatalogPlaylists, PasswordRewriteWritesTheSegmentFormAndDropsTheAddressSyncStates) {
    // A stand-in segment form that differs from the raw text, so a raw rewrite shows.
    const auto escaped = [](std::string_view raw) {
        std::string out;
        for (char c : raw)
            out += c == '#' ? std::string("%23") : std::string(1, c);
        return out;
    };
    int64_t id = addXtream("A", "u#1", "ab#12");
    Channel c = channel(id, 1);
    // User name and password both contain '#', so the stored address holds "u%231" and "ab%2312";
    // a search for the raw text would not find them.
    c.streamUrl = "http://host:8080/live/u%231/ab%2312/1.m3u8";
    insert(c);
    store->pool().write([&](db::Connection& connection) {
        for (const char* kind : {"live", "vod", "series", "vodRep", "seriesRep"})
            connection.run("INSERT INTO sync_state VALUES (?, ?, 1, 1, 1)", id, std::string(kind));
    });
    auto kinds = [&] {
        std::vector<std::string> out;
        store->pool().read([&](db::Connection& connection) {
            connection.query(
                "SELECT kind FROM sync_state WHERE playlistId = ? ORDER BY kind",
                [&](const db::Row& row) { out.push_back(row.text("kind")); }, id);
        });
        return out;
    };

    // With an unchanged password no address changes, so all five sync states stay.
    ASSERT_TRUE(store->adoptPanelChanges(*store->playlist(id), "B", "ab#12", escaped)); // a name alone
    EXPECT_EQ(kinds(), (std::vector<std::string>{"live", "series", "seriesRep", "vod", "vodRep"}));

    // Now the states of live and vod go, the kinds whose stored addresses contain the password.
    // The other three stay.
    ASSERT_TRUE(store->adoptPanelChanges(*store->playlist(id), "B", "cd#34", escaped));
    EXPECT_EQ(store->channelsAll(id)[0].streamUrl, "http://host:8080/live/u%231/cd%2334/1.m3u8");
    EXPECT_EQ(kinds(), (std::vector<std::string>{"series", "seriesRep", "vodRep"}));
    EXPECT_EQ(store->playlist(id)->password, "cd#34"); // the column keeps the password as delivered
}

} // namespace
} // namespace ondrel::test
