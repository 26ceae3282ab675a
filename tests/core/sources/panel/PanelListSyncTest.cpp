/*
 * Merges delivered playlist entries into a catalog and compares both the returned result and the
 * rows left in the store. A table covers matching, adding, updating and removing; the tests after
 * it cover stream addresses that contain an old password, and a write that fails midway. A changed
 * M3U address or Xtream user name makes another playlist, while a new name or Xtream password is
 * taken over into the existing row. Rows not marked as from the panel are neither matched nor
 * removed.
 */
#include "core/sources/panel/PanelListSync.h"

#include "core/catalog/CatalogStore.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// Handed to apply as the current time. Rows it adds carry this as createdAt while rows built by
// row() carry 1, so a row kept in place can be told from one deleted and added anew.
constexpr int64_t kNow = 1'767'225'600'000;

PanelList m3u(std::string name, std::string url, bool isDefault = false) {
    return {.name = std::move(name), .type = "M3U", .url = std::move(url), .isDefault = isDefault};
}
PanelList xtream(std::string name, std::string url, std::string user, std::string pass,
                 bool isDefault = false) {
    // Filled by position, so the arguments must follow the member order of PanelList.
    return {std::move(name), "XTREAM", std::move(url), std::move(user), std::move(pass), isDefault};
}

// A stored row; panel rows unless said otherwise.
Playlist row(int64_t id, std::string name, const PanelList& as, bool fromPanel = true) {
    return {id, std::move(name), as.type, as.url, as.user, as.pass, true, fromPanel, 1};
}

class PanelListSyncTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so it opens on an existing path and is destroyed before dir is.
    CatalogStore store{dir.path()};
};

TEST_F(PanelListSyncTest, MergeCases) {
    const PanelList a = m3u("A", "http://h/a.m3u");
    const PanelList b = m3u("B", "http://h/b.m3u");
    const PanelList x = xtream("X", "http://x:8080", "u", "p");
    struct Case {
        const char* what;
        std::vector<Playlist> before;
        std::vector<PanelList> delivered;
        // In order: the id of the default playlist, then the ids removed, added and updated.
        PanelSyncResult result;
        std::vector<Playlist> after; // new rows carry createdAt = kNow
    };
    // With no entry marked, the first delivered one names the default. One id can stand in two
    // lists: an entry and its renamed twin, delivered to an empty store, first add row 1 and then
    // update it, giving {1, {}, {1}, {1}}. The id of a removed row is not handed out again, so the
    // replacement of row 1 gets id 2.
    const Case cases[] = {
        {"new entries become panel rows in delivered order; the first is the default",
         {},
         {a, b},
         {1, {}, {1, 2}, {}},
         {{1, "A", "M3U", a.url, {}, {}, true, true, kNow},
          {2, "B", "M3U", b.url, {}, {}, true, true, kNow}}},
        {"the entry marked default names the default id",
         {row(1, "A", a), row(2, "B", b)},
         {a, m3u("B", b.url, true)},
         {2, {}, {}, {}},
         {row(1, "A", a), row(2, "B", b)}},
        {"an unchanged delivery writes nothing", {row(1, "X", x)}, {x}, {1, {}, {}, {}}, {row(1, "X", x)}},
        {"a new name alone is adopted in place",
         {row(1, "A", a)},
         {m3u("Sport", a.url)},
         {1, {}, {}, {1}},
         {{1, "Sport", "M3U", a.url, {}, {}, true, true, 1}}},
        {"a new Xtream password keeps the row and its id",
         {row(1, "X", x)},
         {xtream("X2", x.url, "u", "new")},
         {1, {}, {}, {1}},
         {{1, "X2", "XTREAM", x.url, "u", "new", true, true, 1}}},
        {"a changed M3U address is another playlist: deleted and added anew",
         {row(1, "A", a)},
         {m3u("A", "http://h/a2.m3u")},
         {2, {1}, {2}, {}},
         {{2, "A", "M3U", "http://h/a2.m3u", {}, {}, true, true, kNow}}},
        {"a changed Xtream user name is another playlist",
         {row(1, "X", x)},
         {xtream("X", x.url, "v", "p")},
         {2, {1}, {2}, {}},
         {{2, "X", "XTREAM", x.url, "v", "p", true, true, kNow}}},
        {"rows not delivered go; rows not from the panel stay",
         {row(1, "A", a), row(2, "Own", b, false), row(3, "X", x)},
         {x},
         {3, {1}, {}, {}},
         {row(2, "Own", b, false), row(3, "X", x)}},
        {"a delivered entry matching a row not from the panel adds a panel row beside it",
         {row(1, "Own", a, false)},
         {a},
         {2, {}, {2}, {}},
         {row(1, "Own", a, false), {2, "A", "M3U", a.url, {}, {}, true, true, kNow}}},
        {"an empty delivery removes every panel row and names no default",
         {row(1, "A", a), row(2, "Own", b, false), row(3, "X", x)},
         {},
         {std::nullopt, {1, 3}, {}, {}},
         {row(2, "Own", b, false)}},
        {"a second entry with the same key updates the row the first one added",
         {},
         {a, m3u("A again", a.url)},
         {1, {}, {1}, {1}},
         {{1, "A again", "M3U", a.url, {}, {}, true, true, kNow}}},
        {"of two stored rows with one key the later is merged, the earlier left as it is",
         {row(1, "A", a), row(2, "A", a)},
         {m3u("New", a.url)},
         {2, {}, {}, {2}},
         {row(1, "A", a), {2, "New", "M3U", a.url, {}, {}, true, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store for each case, so that ids handed out in one case do not shift those expected in
        // the next.
        TempDir caseDir;
        CatalogStore catalog(caseDir.path());
        for (const Playlist& p : c.before)
            catalog.addPlaylist(p);
        EXPECT_EQ(PanelListSync::apply(c.delivered, catalog, kNow), c.result);
        EXPECT_EQ(catalog.playlists(), c.after);
    }
}

// Stored channel and film addresses contain the password, so changing it on the playlist row alone
// would leave them asking with the old one. Both tables are expected to be rewritten, and the
// cached series info to be dropped.
TEST_F(PanelListSyncTest, NewPasswordReachesTheStoredStreamAddresses) {
    const PanelList x = xtream("X", "http://x:8080", "u", "old");
    const PanelList other = m3u("M", "http://h/m.m3u");
    store.addPlaylist(row(1, "X", x));
    store.addPlaylist(row(2, "M", other));
    store.pool().write([](db::Connection& c) {
        Channel{.id = "1:live:1",
                .playlistId = 1,
                .num = 1,
                .name = "One",
                .streamUrl = "http://x:8080/live/u/old/1.ts"}
            .insert(c);
        Channel{.id = "2:live:1",
                .playlistId = 2,
                .num = 1,
                .name = "Two",
                .streamUrl = "http://h/live/u/old/1.ts"}
            .insert(c);
        Vod{.id = "1:vod:2",
            .playlistId = 1,
            .num = 1,
            .name = "F",
            .nameNorm = "f",
            .streamUrl = "http://x:8080/movie/u/old/2.mkv"}
            .insert(c);
        c.run("INSERT INTO series_info (seriesId, fetchedAt) VALUES (?, 1)", std::string("1:series:3"));
    });

    const auto result = PanelListSync::apply({xtream("X", x.url, "u", "new")}, store, kNow);
    // Playlist 2 was not delivered and goes; playlist 1 is updated and, as the sole entry, is the
    // default.
    EXPECT_EQ(result, (PanelSyncResult{1, {2}, {}, {1}}));
    const auto channels = store.channelsAll(1);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].streamUrl, "http://x:8080/live/u/new/1.ts");
    EXPECT_TRUE(store.channelsAll(2).empty()); // the playlist no longer delivered went with its rows
    store.pool().read([](db::Connection& c) {
        EXPECT_EQ(c.scalarText("SELECT streamUrl FROM vod WHERE id = '1:vod:2'"),
                  "http://x:8080/movie/u/new/2.mkv");
        EXPECT_EQ(c.scalarInt("SELECT COUNT(*) FROM series_info"), 0);
        return 0;
    });
}

// Passwords the client must escape in a stream path: the addresses are the client's own.
TEST_F(PanelListSyncTest, NewPasswordReachesAddressesInTheClientsForm) {
    // The space means that the user name needs escaping as well, not just the password that
    // changes.
    const std::string user = "ana m";
    // '#' and '?' would end the path, '/' would split it and '%' would begin an escape; the last
    // value has letters that take two bytes each in UTF-8.
    for (const char* password : {"ab#12", "a b", "50%", "a?b", "a/b", "\u015Fifre\u00E7"}) {
        SCOPED_TRACE(password);
        TempDir caseDir;
        CatalogStore catalog(caseDir.path());
        // The '#' makes the stored addresses hold an escaped old password, so looking for its raw
        // text would not find it there.
        const PanelList before = xtream("X", "http://x:8080", user, "old#pw");
        catalog.addPlaylist(row(1, "X", before));
        const XtreamServer oldServer{before.url, user, "old#pw"};
        const XtreamServer newServer{before.url, user, password};
        catalog.pool().write([&](db::Connection& c) {
            Channel{.id = "1:live:7",
                    .playlistId = 1,
                    .num = 1,
                    .name = "Seven",
                    .streamUrl = XtreamClient::liveUrl(oldServer, "7")}
                .insert(c);
            Vod{.id = "1:vod:9",
                .playlistId = 1,
                .num = 1,
                .name = "F",
                .nameNorm = "f",
                .streamUrl = XtreamClient::movieUrl(oldServer, "9", "mkv")}
                .insert(c);
        });

        EXPECT_EQ(PanelListSync::apply({xtream("X", before.url, user, password)}, catalog, kNow),
                  (PanelSyncResult{1, {}, {}, {1}}));
        EXPECT_EQ(catalog.channelsAll(1).at(0).streamUrl, XtreamClient::liveUrl(newServer, "7"));
        catalog.pool().read([&](db::Connection& c) {
            EXPECT_EQ(c.scalarText("SELECT streamUrl FROM vod"),
                      XtreamClient::movieUrl(newServer, "9", "mkv"));
            return 0;
        });
        // The playlist row keeps the password as delivered; the escaped form belongs in the
        // addresses.
        EXPECT_EQ(catalog.playlist(1)->password, password);
    }
}

TEST_F(PanelListSyncTest, ADatabaseErrorIsThrownAndWhatWasWrittenStays) {
    store.addPlaylist(row(1, "A", m3u("A", "http://h/a")));
    store.pool().write([](db::Connection& c) {
        // Refuse new playlist rows so the addition step fails after the removal was written.
        c.run("CREATE TRIGGER no_new_rows BEFORE INSERT ON playlist BEGIN SELECT RAISE(ABORT, 'full'); END");
    });
    // The delivered address differs from that of row 1, so the merge deletes row 1 and then tries
    // the insert that the trigger aborts.
    EXPECT_THROW(PanelListSync::apply({m3u("B", "http://h/b")}, store, kNow), db::DbError);
    // Empty means that the deletion stayed and nothing was added. The merge is not undone as a
    // whole, so a caller that catches the error has to expect a half-finished state.
    EXPECT_TRUE(store.playlists().empty());
}

} // namespace
} // namespace ondrel::test
