/*
 * Syncs live streams, films and series from a fake panel and checks the memo rows stored beside
 * the catalog. The fixture serves one category text for the three sections; memoEntries reads a
 * memo back and counts its objects, while putMemo overwrites one with a body of the test's
 * choosing. The tests import a list, alter the answer or the memo, sync one section again and
 * compare the delta, the stored rows or the memo's size.
 */
#include "tests/core/sources/SourceSyncTestPanel.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/sources/xtream/XtreamParseMemo.h"

#include <algorithm>

using namespace ondrel;
using namespace ondrel::test;

// The memo of what each stream object gave at the last sync: when it is written, and that a
// memo which is damaged or disagrees with the parse never changes a result.
namespace {

// Joins objects that are already text, so their bytes reach the panel unaltered. The memo key is
// made from an object's text, and a test can make the same key from the same string.
std::string arrayOf(const std::vector<std::string>& objects) {
    std::string body = "[";
    for (size_t i = 0; i < objects.size(); ++i)
        body += (i ? "," : "") + objects[i];
    return body + "]";
}

class XtreamMemoSync : public SyncFixture {
protected:
    // putMemo derives its context from this same text, so what is served and what is used there
    // must stay one string.
    XtreamMemoSync() {
        panel.setRaw("get_live_categories", categories);
        panel.setRaw("get_vod_categories", categories);
        panel.setRaw("get_series_categories", categories);
    }

    // Gives 0 for a section with no memo row as well as for a body that read() turns down, so a 0
    // does not tell the two apart.
    size_t memoEntries(const std::string& kind) {
        const auto body = store->pool().read([&](db::Connection& c) {
            std::optional<std::vector<unsigned char>> out;
            c.query(
                "SELECT body FROM xtream_memo WHERE playlistId = ? AND kind = ?",
                [&](const db::Row& row) { out = row.blob("body"); }, pid, kind);
            return out;
        });
        if (!body) return 0;
        const auto memo = XtreamParseMemo::read(*body);
        return memo ? memo->size() : 0;
    }

    // Replaces a section's memo. The context is made from the current account and the served
    // categories, which leaves the body as the part that does not fit. The body is bound as a
    // string, hence the cast: memoEntries reads the column as a blob.
    void putMemo(const std::string& kind, const std::string& body) {
        const Playlist p = playlist();
        const XtreamServer server{p.url, *p.username, *p.password};
        const uint64_t context = XtreamMemo::context(kind, pid, server, categories);
        store->pool().write([&](db::Connection& c) {
            c.run("INSERT OR REPLACE INTO xtream_memo VALUES (?, ?, ?, CAST(? AS BLOB))", pid, kind,
                  static_cast<int64_t>(context), body);
        });
    }

    std::vector<Series> seriesRows() {
        std::vector<Series> rows;
        store->pool().read([&](db::Connection& c) {
            c.query(
                "SELECT * FROM series WHERE playlistId = ? ORDER BY id",
                [&](const db::Row& row) { rows.push_back(Series::fromRow(row)); }, pid);
        });
        return rows;
    }

    std::vector<Channel> channels(CatalogStore& from, int64_t playlistId) {
        std::vector<Channel> rows = from.channelsAll(playlistId);
        std::sort(rows.begin(), rows.end(), [](const Channel& a, const Channel& b) { return a.id < b.id; });
        return rows;
    }

    const std::string categories = categoryList({{1, "Eins"}, {2, "Zwei"}}).dump();
};

std::vector<std::string> seriesObjects(size_t count, int64_t modified) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(seriesItem(static_cast<int>(100 + i), "Serie " + std::to_string(i), modified,
                                 static_cast<int>(1 + i % 2))
                          .dump());
    return out;
}

TEST_F(XtreamMemoSync, EveryWrittenSectionKeepsItsMemo) {
    panel.set("get_live_streams", nlohmann::json::array({liveStream(1, "Eins"), liveStream(2, "Zwei")}));
    panel.set("get_vod_streams",
              nlohmann::json::array({vodStream(5, "Alpha"), vodStream(6, "Beta"), vodStream(7, "Gamma")}));
    panel.setRaw("get_series", arrayOf(seriesObjects(4, 1'700'000'000)));
    EXPECT_FALSE(sync.updateList(pid, false, false).failed);
    EXPECT_EQ(memoEntries("live"), 2u);
    EXPECT_EQ(memoEntries("vod"), 3u);
    EXPECT_EQ(memoEntries("series"), 4u);

    // The password changes while the films download: nothing of the section is written.
    panel.set("get_vod_streams", nlohmann::json::array({vodStream(5, "Alpha"), vodStream(8, "Delta")}));
    panel.onAction("get_vod_streams", [&] { setPassword("new"); });
    // The total is the three films still stored, not the two of the answer, and nothing counts as
    // added or removed.
    EXPECT_EQ(sync.syncVod(playlist()), Delta{.total = 3});
    EXPECT_EQ(memoEntries("vod"), 3u);
}

// A memo that knew nearly every object of a download is kept; once a sixteenth of the objects
// are new to it, it is written again.
TEST_F(XtreamMemoSync, MemoIsRewrittenOnceItMissesASixteenth) {
    std::vector<std::string> objects = seriesObjects(32, 1'700'000'000);
    panel.setRaw("get_series", arrayOf(objects));
    ASSERT_FALSE(sync.updateList(pid, false, false).failed);
    ASSERT_EQ(memoEntries("series"), 32u);

    objects.push_back(seriesItem(900, "Neu", 1'700'000'000).dump()); // 1 of 33 unknown
    panel.setRaw("get_series", arrayOf(objects));
    EXPECT_EQ(sync.syncSeries(playlist()).added, 1);
    EXPECT_EQ(memoEntries("series"), 32u);

    objects.push_back(seriesItem(901, "Neu 2", 1'700'000'000).dump()); // 2 of 34
    objects.push_back(seriesItem(902, "Neu 3", 1'700'000'000).dump()); // 3 of 35
    panel.setRaw("get_series", arrayOf(objects));
    // Two series are new to the store, since 900 came in with the sync before. The memo still
    // lacks all three, because that sync left it at 32 objects: 3 of 35 is above a sixteenth
    // (about 2.2), while 1 of 33 was below it (about 2.1).
    EXPECT_EQ(sync.syncSeries(playlist()).added, 2);
    EXPECT_EQ(memoEntries("series"), 35u);
}

// Every so many known objects one is decoded again; a memo that disagrees with today's parse
// (here: provider times that are not the objects') is dropped and the section decoded whole.
TEST_F(XtreamMemoSync, MemoThatDisagreesWithTheParseIsDropped) {
    const std::vector<std::string> objects = seriesObjects(1100, 1'700'000'000);
    panel.setRaw("get_series", arrayOf(objects));
    ASSERT_FALSE(sync.updateList(pid, false, false).failed);
    const std::vector<Series> before = seriesRows();

    const Playlist p = playlist();
    const XtreamServer server{p.url, *p.username, *p.password};
    const XtreamCategoryIndex index = XtreamCatalog::categories(categories);
    const XtreamCatalog::ItemParse parse = XtreamCatalog::seriesParse(server, pid, index);
    XtreamParseMemo::Builder lies;
    // Each row is built from the object's own text and place, so id and hash are the true ones and
    // just the time is 99 too high. Were the memo believed, the stored series would seem to have
    // been modified later.
    for (size_t n = 0; n < objects.size(); ++n) {
        const std::optional<Series> s =
            XtreamCatalog::seriesItem(nlohmann::json::parse(objects[n]), static_cast<int64_t>(n), parse);
        ASSERT_TRUE(s);
        lies.add(
            XtreamMemo::objectKey(objects[n]),
            XtreamMemo::encode({.id = s->id, .hash = CatalogWriter::seriesHash(*s), .added = s->added + 99}));
    }
    putMemo("series", lies.finish());

    // One series more, so the download differs from the stored one.
    std::vector<std::string> grown = objects;
    // Appended at the end, so the other objects keep their places and their rows can be compared
    // with the earlier ones as they are.
    grown.push_back(seriesItem(5000, "Neu", 1'700'000'000).dump());
    panel.setRaw("get_series", arrayOf(grown));
    const Delta d = sync.syncSeries(playlist());
    EXPECT_EQ(d.total, 1101);
    EXPECT_EQ(d.added, 1);
    EXPECT_EQ(d.changed, 0) << "no stored series has a later provider time";
    EXPECT_TRUE(d.changedIds.empty());
    std::vector<Series> after = seriesRows();
    after.erase(std::remove_if(after.begin(), after.end(), [&](const Series& s) { return s.name == "Neu"; }),
                after.end());
    EXPECT_EQ(after, before);
    // One unknown object in 1101 is far below a sixteenth, so the new memo comes from dropping the
    // old one and not from the rewrite rule.
    EXPECT_EQ(memoEntries("series"), 1101u);
}

TEST_F(XtreamMemoSync, DamagedMemoIsIgnored) {
    panel.set("get_vod_streams", nlohmann::json::array({vodStream(5, "Alpha"), vodStream(6, "Beta")}));
    ASSERT_FALSE(sync.updateList(pid, false, false).failed);
    // Bodies of 4, 40 and 0 bytes. The first is given its length because a string made from the
    // bare literal would end at the first zero byte. The size goes into the name of film 5, which
    // therefore differs in each round: Alpha 4, Alpha 40, Alpha 0.
    for (const std::string& garbage :
         {std::string("\x01\x00\x00\x00", 4), std::string(40, '\xff'), std::string()}) {
        putMemo("vod", garbage);
        panel.set("get_vod_streams",
                  nlohmann::json::array(
                      {vodStream(5, "Alpha " + std::to_string(garbage.size())), vodStream(7, "Gamma")}));
        const Delta d = sync.syncVod(playlist());
        EXPECT_EQ(d.total, 2);
        EXPECT_EQ(store->count("vod", pid), 2);
        const auto name = store->pool().read([&](db::Connection& c) {
            return c.scalarText("SELECT name FROM vod WHERE id = ?", std::to_string(pid) + ":vod:5");
        });
        EXPECT_EQ(name, "Alpha " + std::to_string(garbage.size()));
        EXPECT_EQ(memoEntries("vod"), 2u);
    }
}

// A channel gone from the top of the list renumbers every channel after it; they are stored
// exactly as a first import of the new list stores them.
TEST_F(XtreamMemoSync, RenumberedChannelsEndAsAFreshImport) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= 40; ++i) {
        nlohmann::json s = liveStream(i, "Kanal " + std::to_string(i), 1 + i % 2);
        s.erase("num"); // numbered by place
        if (i % 5 == 0) s["tv_archive"] = 1;
        list.push_back(s);
    }
    panel.set("get_live_streams", list);
    ASSERT_FALSE(sync.updateList(pid, false, false).failed);
    list.erase(0);
    // With stream 1 gone, index 3 is stream 5, which is also one of the channels with an archive.
    list[3]["name"] = "Umbenannt";
    panel.set("get_live_streams", list);
    // Neither the new name nor the new numbers show in the delta; just the channel that went does.
    EXPECT_EQ(sync.syncChannels(playlist()), (Delta{.total = 39, .removed = 1}));

    TempDir freshData;
    CatalogStore fresh(freshData.path(), clock);
    XtreamClient client;
    client.onServerTime = nullptr;
    SourceSync freshSync(fresh, client, ChannelAliases{}, clock);
    freshSync.setIndexRebuild([](CatalogStore&, int64_t, const ChannelAliases&) {});
    Playlist copy = playlist();
    // Without its id the playlist is added as a new one. The empty store has to give it the same
    // id as pid, because channel ids start with the playlist's id and the rows could not match
    // otherwise.
    copy.id.reset();
    const int64_t freshId = fresh.addPlaylist(copy);
    ASSERT_EQ(freshId, pid);
    EXPECT_EQ(freshSync.syncChannels(*fresh.playlist(freshId)).added, 39);
    EXPECT_EQ(channels(*store, pid), channels(fresh, freshId));
}

} // namespace
