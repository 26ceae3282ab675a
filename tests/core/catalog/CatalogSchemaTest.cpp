/*
 * Checks that the catalog database ends up with one and the same schema whether its file is new,
 * reopened or left at an earlier migration. Upgrade cases build a file with the first few
 * migrations, fill it with raw SQL, close it, and then open a CatalogStore on its folder, which
 * runs the remaining ones. expectFullSchema describes the common end state, while the cases add
 * what must happen to existing rows: kept, reset or dropped. The last case makes a migration fail
 * halfway and reopens the file without migrating, to see what was left behind.
 */
#include "core/catalog/CatalogSchema.h"

#include "CatalogFixture.h"

#include <sys/stat.h>

namespace ondrel::test {
namespace {

// Lists what the migrations created. SQLite's own objects, such as the automatic indexes behind
// primary keys, start with "sqlite_" and are left out, as is the table that records the applied
// migrations.
std::vector<std::string> names(db::Database& database, const std::string& type) {
    return database.read([&](db::Connection& c) {
        std::vector<std::string> list;
        c.query(
            "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' AND name <> "
            "'_migrations' "
            "ORDER BY name",
            [&](const db::Row& row) { list.push_back(row.text("name")); }, type);
        return list;
    });
}

std::vector<std::string> columns(db::Database& database, const std::string& table) {
    return database.read([&](db::Connection& c) {
        std::vector<std::string> list;
        c.query(
            "SELECT name FROM pragma_table_info(?) ORDER BY cid",
            [&](const db::Row& row) { list.push_back(row.text("name")); }, table);
        return list;
    });
}

// The order matters: the upgrade cases choose their starting point by count, so 2 stops after
// v19-fav, 5 after v22-archive-window and 7 after v24-norm-version. Inserting a name in the middle
// would shift them.
const std::vector<std::string> kMigrationNames = {"v19",
                                                  "v19-fav",
                                                  "v20-vod-marks",
                                                  "v21-director",
                                                  "v22-archive-window",
                                                  "v23-adult-flag",
                                                  "v24-norm-version",
                                                  "v25-xtream-memo",
                                                  "v26-group-rank-index",
                                                  "v27-search-index",
                                                  "v28-newest-search-index"};

// The state every successful opening must reach. A new migration usually means changing the
// expectations here together with kMigrationNames.
void expectFullSchema(db::Database& database) {
    EXPECT_EQ(
        names(database, "table"),
        (std::vector<std::string>{"catalog_favorite", "catalog_recent", "channel", "fav_list", "favorite",
                                  "playlist", "resume", "series", "series_info", "store_meta", "sync_state",
                                  "vod", "vod_info", "watched", "xtream_memo"}));
    std::vector<std::string> indexes = names(database, "index");
    // Only the number is compared here; the names are spelled out once, in the case for a new
    // file.
    EXPECT_EQ(indexes.size(), 22u);
    // The last three columns stand where ALTER TABLE puts an added column, at the end, so new and
    // upgraded files agree in order as well.
    EXPECT_EQ(columns(database, "channel"),
              (std::vector<std::string>{"id", "playlistId", "num", "name", "grp", "logo", "streamUrl",
                                        "epgChannelId", "archiveSid", "isSeparator", "catOrder",
                                        "contentHash", "archiveDays", "archiveSource", "adult"}));
    EXPECT_EQ(columns(database, "vod").size(), 19u);
    EXPECT_EQ(columns(database, "series").size(), 18u);
    EXPECT_EQ(columns(database, "vod_info").back(), "director");
    EXPECT_EQ(columns(database, "series_info").back(), "director");
    EXPECT_EQ(database.appliedMigrations(), kMigrationNames);
}

class CatalogSchema : public CatalogFixture {};

TEST_F(CatalogSchema, MigrationsAreRegisteredInOrder) {
    std::vector<std::string> registered;
    for (const db::Migration& m : ondrel::CatalogSchema::migrations())
        registered.push_back(m.name);
    EXPECT_EQ(registered, kMigrationNames);
}

TEST_F(CatalogSchema, NewFileHasTheFullSchemaAndPrivateMode) {
    expectFullSchema(store->pool());
    EXPECT_EQ(names(store->pool(), "index"),
              (std::vector<std::string>{"index_catalog_favorite_kind",
                                        "index_catalog_recent_kind",
                                        "index_channel_epgChannelId",
                                        "index_channel_grp",
                                        "index_channel_playlistId",
                                        "index_fav_list_playlistId",
                                        "index_favorite_channelId",
                                        "index_favorite_listId_sortOrder",
                                        "index_series_nameNorm",
                                        "index_series_playlistId_cardKey_added_num",
                                        "index_series_playlistId_category_added",
                                        "index_series_playlistId_grp_rank",
                                        "index_series_playlistId_newest_card",
                                        "index_series_playlistId_rank_apart",
                                        "index_series_playlistId_rep_added_num",
                                        "index_vod_nameNorm",
                                        "index_vod_playlistId_cardKey_added_num",
                                        "index_vod_playlistId_category_added",
                                        "index_vod_playlistId_grp_rank",
                                        "index_vod_playlistId_newest_card",
                                        "index_vod_playlistId_rank_apart",
                                        "index_vod_playlistId_rep_added_num"}));
    // The mask removes the file type bits and leaves the permissions; 0600 lets only the owner
    // read and write.
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "catalog.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CatalogSchema, SecondOpeningChangesNothing) {
    int64_t id = addXtream("A");
    insert(channel(id, 1));
    // Opens the same file again. Migrations already recorded must not run twice, or the list of
    // applied names or the rows would differ.
    reopen();
    expectFullSchema(store->pool());
    EXPECT_EQ(store->channelsAll(id).size(), 1u);
    EXPECT_EQ(store->playlists().size(), 1u);
}

TEST(CatalogSchemaOpen, MissingFolderFailsAndCreatesNothing) {
    TempDir dir;
    ManualClock clock;
    // SQLite creates a missing file but not a missing folder, and the store must report that
    // instead of creating the folder itself.
    EXPECT_THROW(CatalogStore(dir.path() / "missing", clock), db::DbError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(CatalogSchema, CountOfAPlaylistWithoutRowsIsZero) {
    // No playlist 42 was ever added: the count looks at the rows of the table and does not require
    // the playlist to exist.
    EXPECT_EQ(store->count("channel", 42), 0);
    insert(channel(42, 1));
    insert(channel(42, 2));
    EXPECT_EQ(store->count("channel", 42), 2);
    EXPECT_EQ(store->count("vod", 42), 0);
    // A table name cannot be bound as a parameter, so a text that is not one of the expected names
    // is refused with its own error type, not a database error.
    EXPECT_THROW(store->count("playlist; DROP TABLE vod", 42), std::invalid_argument);
}

// A file left by a program that knew only some of the migrations.
void buildOldFile(const std::filesystem::path& file, size_t migrationCount,
                  const std::function<void(db::Connection&)>& fill) {
    const auto& all = ondrel::CatalogSchema::migrations();
    db::Database old(file);
    // Takes the first migrations in their registered order, so the count may not exceed their
    // number. The database closes at the end of this function, before the case opens a store on
    // the file.
    old.migrate(std::vector<db::Migration>(all.begin(), all.begin() + static_cast<long>(migrationCount)));
    old.write(fill);
}

TEST(CatalogUpgrade, FileAfterTheSecondMigrationGainsTheFullSchemaAndKeepsItsRows) {
    TempDir dir;
    ManualClock clock;
    // Two migrations stop after v19-fav, so the inserts may name only columns that existed then:
    // no archiveDays, archiveSource, adult or director.
    buildOldFile(dir / "catalog.sqlite", 2, [](db::Connection& c) {
        c.exec(
            "INSERT INTO playlist (id, name, type, url, username, password, enabled, fromPanel, createdAt) "
            "VALUES (3, 'Old', 'XTREAM', 'http://h', 'u', 'p', 1, 1, 77)");
        c.exec("INSERT INTO channel (id, playlistId, num, name, grp, streamUrl, archiveSid, catOrder, "
               "contentHash) "
               "VALUES ('3:live:1', 3, 1, 'One', 'News', 'http://h/live/u/p/1.ts', '1', 2, 99)");
        c.exec("INSERT INTO vod (id, playlistId, num, name, nameNorm, streamUrl, added) "
               "VALUES ('3:vod:1', 3, 1, 'Film', 'film', 'http://h/movie/u/p/1.mp4', 5)");
        c.exec("INSERT INTO vod_info (vodId, plot, fetchedAt) VALUES ('3:vod:1', 'plot', 123)");
        c.exec("INSERT INTO series_info (seriesId, seasonsJson, fetchedAt) VALUES ('3:series:1', '[]', 456)");
        // Three states, told apart by 11, 12 and 13 in the third column, to show which of them
        // outlive the upgrade.
        c.exec("INSERT INTO sync_state VALUES (3, 'live', 11, 1, 1), (3, 'vod', 12, 1, 1), (3, 'vodRep', 13, "
               "1, 1)");
        c.exec("INSERT INTO fav_list (id, playlistId, name, isDefault, sortOrder) VALUES (8, 3, '', 1, 0)");
        c.exec("INSERT INTO favorite (listId, channelId, sortOrder) VALUES (8, '3:live:1', 1)");
    });

    CatalogStore store(dir.path(), clock);
    expectFullSchema(store.pool());

    std::vector<Channel> channels = store.channelsAll(3);
    ASSERT_EQ(channels.size(), 1u);
    // The channel was written before this column existed, so it reads as the default.
    EXPECT_EQ(channels[0].archiveDays, -1);
    EXPECT_FALSE(channels[0].archiveSource);
    EXPECT_EQ(channels[0].archiveSid, "1");
    EXPECT_EQ(channels[0].contentHash, 99);
    EXPECT_FALSE(channels[0].adult);
    EXPECT_EQ(store.playlist(3)->createdAt, 77);
    EXPECT_EQ(store.favChannels(8).size(), 1u);

    std::optional<VodInfoRow> info = store.vodInfoRow("3:vod:1");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->plot, "plot");
    EXPECT_EQ(info->fetchedAt, 0); // stale, so it is fetched again with its director
    EXPECT_FALSE(info->director);
    // The series details went in with 456 and are reset to 0 in the same way as the film details.
    EXPECT_EQ(store.seriesDetailRow("3:series:1")->fetchedAt, 0);

    // The states of live and vod are dropped on the way up, while vodRep keeps its 13. A migration
    // clearing the whole table would fail here.
    EXPECT_FALSE(store.syncState(3, "live"));
    EXPECT_FALSE(store.syncState(3, "vod"));
    EXPECT_EQ(store.syncState(3, "vodRep")->bodyFp, 13);
}

TEST(CatalogUpgrade, FileAfterTheArchiveWindowRunsOnlyTheAdultFlag) {
    TempDir dir;
    ManualClock clock;
    // Five migrations stop after v22-archive-window, so v23-adult-flag and the five after it still
    // run on opening.
    buildOldFile(dir / "catalog.sqlite", 5, [](db::Connection& c) {
        c.exec("INSERT INTO channel (id, playlistId, num, name, streamUrl, archiveDays) "
               "VALUES ('1:live:1', 1, 1, 'One', 'u', 4)");
        c.exec("INSERT INTO series (id, playlistId, num, name, category) VALUES ('1:series:1', 1, 1, 'S', "
               "'XXX')");
        c.exec("INSERT INTO vod_info (vodId, director, fetchedAt) VALUES ('1:vod:1', 'D', 500)");
        c.exec("INSERT INTO sync_state VALUES (1, 'series', 1, 1, 1), (1, 'seriesRep', 2, 1, 1)");
    });

    CatalogStore store(dir.path(), clock);
    expectFullSchema(store.pool());
    // The 4 was stored in an existing archiveDays column and must not fall back to the default of
    // -1.
    EXPECT_EQ(store.channelsAll(1)[0].archiveDays, 4);
    EXPECT_FALSE(store.channelsAll(1)[0].adult);
    EXPECT_EQ(store.vodInfoRow("1:vod:1")->fetchedAt, 500); // the director migration did not run again
    // The series state goes although the file already had the archive window, and seriesRep stays,
    // just as vodRep does in the case above.
    EXPECT_FALSE(store.syncState(1, "series"));
    EXPECT_TRUE(store.syncState(1, "seriesRep"));
}

TEST(CatalogUpgrade, FileAfterTheNormVersionGainsOnlyTheXtreamMemo) {
    TempDir dir;
    ManualClock clock;
    // Seven migrations stop after v24-norm-version, which leaves the last four to run.
    buildOldFile(dir / "catalog.sqlite", 7, [](db::Connection& c) {
        c.exec("INSERT INTO channel (id, playlistId, num, name, streamUrl, contentHash) "
               "VALUES ('1:live:1', 1, 1, 'One', 'u', 5)");
        c.exec("INSERT INTO sync_state VALUES (1, 'live', 1, 1, 1)");
    });

    CatalogStore store(dir.path(), clock);
    expectFullSchema(store.pool());
    // From this point on no migration may touch stored rows or states: the hash stays 5 and the
    // live state survives, unlike in upgrades from earlier files.
    EXPECT_EQ(store.channelsAll(1)[0].contentHash, 5);
    EXPECT_TRUE(store.syncState(1, "live"));
    // The memo table is created empty; nothing is derived for channels already stored.
    EXPECT_EQ(
        store.pool().read([](db::Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM xtream_memo"); }),
        0);
}

} // namespace
} // namespace ondrel::test

namespace ondrel::test {
namespace {

// The director migration fails on its second table: its first table's change must go too,
// the earlier migrations stay, and the failed one is not recorded.
TEST(CatalogUpgrade, FailedMigrationIsRolledBackWhole) {
    TempDir dir;
    ManualClock clock;
    const auto& all = CatalogStore::migrator();
    {
        // The inner block closes this database before the store opens the same file.
        db::Database old(dir / "catalog.sqlite");
        // Stops after v20-vod-marks, so the director migration is the next to run.
        old.migrate(std::vector<db::Migration>(all.begin(), all.begin() + 3));
        old.write([](db::Connection& c) {
            c.exec("INSERT INTO vod_info (vodId, fetchedAt) VALUES ('1:vod:1', 99)");
            // Adding the column ahead of time makes the migration's own ALTER TABLE fail with a
            // duplicate column, after it has already changed vod_info.
            c.exec("ALTER TABLE series_info ADD COLUMN director TEXT");
        });
    }
    EXPECT_THROW(CatalogStore(dir.path(), clock), db::DbError);
    // Opened as a plain database without migrating, so it shows exactly what the failed opening
    // left.
    db::Database file(dir / "catalog.sqlite");
    EXPECT_EQ(file.appliedMigrations(), (std::vector<std::string>{"v19", "v19-fav", "v20-vod-marks"}));
    file.read([](db::Connection& c) {
        EXPECT_FALSE(c.columnExists("vod_info", "director"));
        // A completed director migration resets fetchedAt to 0, so 99 shows that the change to the
        // rows was undone along with the new column.
        EXPECT_EQ(c.scalarInt("SELECT fetchedAt FROM vod_info"), 99);
    });
}

} // namespace
} // namespace ondrel::test
