/*
 * Pins down what the catalog's record types promise on their own and after a trip through their
 * tables. The plain cases cover default values, equality, hashing and the identity of programmes
 * without a database. The fixture cases insert records through the store or its pool, read them
 * back with fromRow and compare whole records, so a column missing from either direction shows as
 * a difference.
 */
#include "CatalogFixture.h"
#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/records/FavList.h"
#include "core/records/Playlist.h"
#include "core/records/SyncState.h"
#include "core/records/VodSeries.h"

namespace ondrel::test {
namespace {

TEST(CatalogRecords, ChannelDefaults) {
    Channel c{.id = "1:live:1", .playlistId = 1, .num = 1, .name = "A", .streamUrl = "http://x"};
    EXPECT_FALSE(c.grp || c.logo || c.epgChannelId || c.archiveSid || c.archiveSource);
    // Unlike the other numbers the default is -1, so an explicit 0 days can be told apart from no
    // value.
    EXPECT_EQ(c.archiveDays, -1);
    EXPECT_FALSE(c.isSeparator);
    EXPECT_FALSE(c.adult);
    EXPECT_EQ(c.catOrder, 0);
    EXPECT_EQ(c.contentHash, 0);
}

TEST(CatalogRecords, PlaylistDefaults) {
    Playlist p{.name = "P", .type = "M3U", .url = "http://x/list.m3u", .createdAt = 5};
    // The id stays empty until the database assigns one on insertion.
    EXPECT_FALSE(p.id);
    EXPECT_TRUE(p.enabled);
    EXPECT_FALSE(p.fromPanel);
}

TEST(CatalogRecords, EqualityAndHashCoverEveryField) {
    Channel a{.id = "1:live:1", .playlistId = 1, .num = 1, .name = "A", .streamUrl = "http://x"};
    Channel b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Channel>{}(a), std::hash<Channel>{}(b));
    // A difference in the content hash alone must already make two channels unequal.
    b.contentHash = 7;
    EXPECT_NE(a, b);

    // An absent group and an empty one are different values, and the hash has to take the presence
    // of the optional into account, not just its text.
    Channel absent = a;
    Channel empty = a;
    empty.grp = "";
    EXPECT_NE(absent, empty);
    EXPECT_NE(std::hash<Channel>{}(absent), std::hash<Channel>{}(empty));

    Vod v{.id = "1:vod:1", .playlistId = 1, .num = 1, .name = "F", .nameNorm = "f", .streamUrl = "u"};
    Vod w = v;
    w.poster = "";
    EXPECT_NE(v, w);
}

TEST(CatalogRecords, ProgrammesStartingInTheSameSecondShareTheirIdentity) {
    EpgEvent a{.epgChannelId = "bbc.uk", .startSec = 100, .endSec = 200, .title = "A", .titleNorm = "a"};
    EpgEvent b{.epgChannelId = "bbc.uk", .startSec = 100, .endSec = 300, .title = "B", .titleNorm = "b"};
    // The identity joins channel id and start as "bbc.uk@100"; end and title do not take part,
    // though equality still sees them.
    EXPECT_EQ(a.identity(), "bbc.uk@100");
    EXPECT_EQ(a.identity(), b.identity());
    EXPECT_NE(a, b);
}

class CatalogRows : public CatalogFixture {};

TEST_F(CatalogRows, NullArchiveDaysAndAdultReadAsDefaults) {
    // Rows written before the columns were NOT NULL may still carry NULL in an old file; a
    // view over the table reproduces that without breaking the schema.
    store->pool().write([](db::Connection& c) {
        c.exec("CREATE TEMP VIEW legacy_channel AS SELECT id, playlistId, num, name, grp, logo, streamUrl, "
               "epgChannelId, archiveSid, isSeparator, catOrder, contentHash, NULL AS archiveDays, "
               "archiveSource, "
               "NULL AS adult FROM channel");
    });
    // Stored with values other than the defaults, so reading the real columns instead of the
    // view's NULLs would be noticed.
    Channel written = channel(1, 3);
    written.archiveDays = 7;
    written.adult = true;
    insert(written);
    Vod film{.id = "1:vod:1", .playlistId = 1, .num = 1, .name = "F", .nameNorm = "f", .streamUrl = "u"};
    store->pool().write([&](db::Connection& c) { film.insert(c); });

    // A temporary view exists only on the connection that created it, so the query goes through
    // write again instead of read.
    store->pool().write([](db::Connection& c) {
        std::optional<Channel> read;
        c.query("SELECT * FROM legacy_channel", [&](const db::Row& row) { read = Channel::fromRow(row); });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->archiveDays, -1);
        EXPECT_FALSE(read->adult);
        std::optional<Vod> vod;
        // The columns are spelled out so that adult can be replaced by NULL; a star would also
        // bring in the real column.
        c.query(
            "SELECT id, playlistId, num, name, nameNorm, category, poster, streamUrl, rating, year, plot, "
            "genre, added, catOrder, contentHash, cardKey, grp, rep, NULL AS adult FROM vod",
            [&](const db::Row& row) { vod = Vod::fromRow(row); });
        ASSERT_TRUE(vod);
        EXPECT_FALSE(vod->adult);
    });
}

TEST_F(CatalogRows, EveryRecordSurvivesItsRow) {
    Channel c = channel(1, 4, std::nullopt);
    // An empty text must come back as empty and not as absent; the film's year checks the same.
    c.logo = "";
    c.epgChannelId = "e";
    c.archiveSid = "4";
    c.archiveDays = 3;
    c.archiveSource = "tpl";
    // A negative hash must keep its sign in the column.
    c.contentHash = -9;
    insert(c);
    Vod v{.id = "1:vod:1",
          .playlistId = 1,
          .num = 2,
          .name = "F",
          .nameNorm = "f",
          .category = "Action",
          .streamUrl = "u",
          .year = "",
          .added = 33,
          .cardKey = "f||||0|0",
          .grp = "f||||0|0",
          .rep = true,
          .adult = true};
    Series s{.id = "1:series:1",
             .playlistId = 1,
             .num = 2,
             .name = "S",
             .nameNorm = "s",
             .plot = "p",
             .added = 9,
             .grp = "~s"};
    store->pool().write([&](db::Connection& connection) {
        v.insert(connection);
        s.insert(connection);
    });
    store->pool().read([&](db::Connection& connection) {
        // Each table holds a single row here, so the queries need no condition.
        connection.query("SELECT * FROM channel",
                         [&](const db::Row& row) { EXPECT_EQ(Channel::fromRow(row), c); });
        connection.query("SELECT * FROM vod", [&](const db::Row& row) { EXPECT_EQ(Vod::fromRow(row), v); });
        connection.query("SELECT * FROM series",
                         [&](const db::Row& row) { EXPECT_EQ(Series::fromRow(row), s); });
    });
}

TEST_F(CatalogRows, PlaylistInsertTakesTheAssignedId) {
    Playlist p{.name = "P", .type = "M3U", .url = "http://x", .createdAt = 1};
    // The insertion writes the new id back into p, so p cannot be const and the comparison below
    // includes the id.
    store->pool().write([&](db::Connection& c) { p.insert(c); });
    ASSERT_TRUE(p.id);
    EXPECT_EQ(store->playlist(*p.id), p);
}

TEST_F(CatalogRows, DuplicateKeyFailsWithTheDatabaseError) {
    insert(channel(1, 1));
    // The same playlist and number give the same key. The insertion has to fail, not replace the
    // row.
    EXPECT_THROW(insert(channel(1, 1)), db::DbError);
}

} // namespace
} // namespace ondrel::test
