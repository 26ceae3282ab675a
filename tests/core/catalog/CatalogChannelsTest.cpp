#include "CatalogFixture.h"

#include <algorithm>
#include <thread>

namespace ondrel::test {
namespace {

using GroupCount = CatalogStore::GroupCount;

class CatalogChannels : public CatalogFixture {
protected:
    Channel make(int64_t num, std::optional<std::string> group, int64_t catOrder, bool separator = false) {
        Channel c = channel(pid, num, std::move(group));
        c.catOrder = catOrder;
        c.isSeparator = separator;
        return c;
    }
    int64_t pid = 1;
};

TEST_F(CatalogChannels, GroupsInProviderOrderWithoutSeparators) {
    insert(make(5, "Sport", 2));
    insert(make(1, "Sport", 2));
    insert(make(2, std::nullopt, 1));
    insert(make(3, "News", 0));
    insert(make(4, "News", 0, true));
    insert(make(6, "Info", 3, true));
    EXPECT_EQ(store->groupCounts(pid),
              (std::vector<GroupCount>{{"News", 1}, {std::nullopt, 1}, {"Sport", 2}}));
    std::vector<int64_t> nums;
    for (const Channel& c : store->channelsAll(pid))
        nums.push_back(c.num);
    EXPECT_EQ(nums, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(store->channels(pid, "Sport").size(), 2u);
    EXPECT_TRUE(store->channelsAll(2).empty());
}

// Stored out of number order, with equal numbers: number order, equal ones as they were stored.
TEST_F(CatalogChannels, ListsComeInNumberOrderWithEqualNumbersAsStored) {
    const std::vector<std::pair<int64_t, std::string>> stored = {{3, "a"}, {1, "b"}, {7, "c"}, {1, "d"},
                                                                 {3, "e"}, {2, "f"}, {7, "g"}};
    for (size_t i = 0; i < stored.size(); ++i) {
        Channel c = make(stored[i].first, "Sport", 0);
        c.id = "1:live:" + stored[i].second;
        c.name = stored[i].second;
        insert(c);
    }
    const auto names = [](const std::vector<Channel>& channels) {
        std::string out;
        for (const Channel& c : channels)
            out += c.name;
        return out;
    };
    EXPECT_EQ(names(store->channelsAll(pid)), "bdfaecg");
    EXPECT_EQ(names(store->channels(pid, "Sport")), "bdfaecg");
}

// A list long enough to be read in two halves, stored out of number order with equal numbers and
// with another playlist's rows between its own: the same records, in the same order, as stored.
TEST_F(CatalogChannels, ALongListReadInHalvesKeepsEveryRecordAndItsOrder) {
    std::vector<Channel> stored;
    store->pool().write([&](db::Connection& connection) {
        for (int64_t i = 0; i < 25001; ++i) {
            Channel c =
                make((i * 7919) % 9000, i % 5 == 0 ? std::nullopt : std::optional<std::string>("G"), i % 3);
            c.id = "1:live:" + std::to_string(i);
            c.logo = i % 2 ? std::optional<std::string>("http://logo/" + std::to_string(i)) : std::nullopt;
            c.archiveDays = i % 4 - 1;
            c.insert(connection);
            stored.push_back(c);
            if (i % 3 == 0) channel(2, i).insert(connection);
        }
    });
    std::stable_sort(stored.begin(), stored.end(),
                     [](const Channel& a, const Channel& b) { return a.num < b.num; });
    EXPECT_TRUE(store->channelsAll(pid) == stored);
    EXPECT_EQ(store->channelsAll(2).size(), 8334u);

    // The halves carry their row ids, so a list read so is patched after a few writes alike.
    const ChannelList held = store->channelList(pid);
    const uint64_t patched = store->patchedChannelLists();
    store->pool().write([&](db::Connection& c) {
        c.run("UPDATE channel SET name = 'Renamed' WHERE playlistId = ? AND id = '1:live:12500'", pid);
        c.run("UPDATE channel SET num = 4 WHERE playlistId = ? AND id = '1:live:3'", pid);
    });
    const ChannelList read = store->channelList(pid);
    EXPECT_EQ(store->patchedChannelLists(), patched + 1);
    EXPECT_TRUE(read.all() == store->channelsAll(pid));
}

TEST_F(CatalogChannels, OnlySeparatorsGiveNoGroupsButStillChannels) {
    insert(make(1, "—", 0, true));
    insert(make(2, "—", 0, true));
    EXPECT_TRUE(store->groupCounts(pid).empty());
    EXPECT_EQ(store->channelsAll(pid).size(), 2u);
}

TEST_F(CatalogChannels, GuideIdsSkipNullButKeepEmptyText) {
    Channel a = make(1, "A", 0);
    a.epgChannelId = "bbc.uk";
    Channel b = make(2, "A", 0);
    b.epgChannelId = "";
    Channel c = make(3, "A", 0);
    Channel d = make(4, "A", 0);
    d.epgChannelId = "bbc.uk";
    for (const Channel& x : {a, b, c, d})
        insert(x);
    EXPECT_EQ(store->epgIds(pid), (std::set<std::string>{"", "bbc.uk"}));
}

TEST_F(CatalogChannels, SyncStateOfAKindNeverWrittenIsAbsent) {
    EXPECT_FALSE(store->syncState(pid, "live"));
    store->pool().write(
        [](db::Connection& c) { c.exec("INSERT INTO sync_state VALUES (1, 'vod', -5, 10, 99)"); });
    EXPECT_EQ(store->syncState(pid, "vod"), (SyncState{1, "vod", -5, 10, 99}));
    EXPECT_FALSE(store->syncState(2, "vod"));
}

TEST_F(CatalogChannels, HintPairsComeFromTheSectionOfTheKind) {
    insert(make(1, "DE | Live", 0));
    insert(make(2, "Sep", 0, true));
    store->pool().write([](db::Connection& c) {
        c.exec(
            "INSERT INTO vod (id, playlistId, num, name, category, streamUrl) VALUES ('1:vod:1', 1, 1, 'F', "
            "'DE | Filme', 'u')");
        c.exec("INSERT INTO series (id, playlistId, num, name) VALUES ('1:series:1', 1, 1, 'S')");
    });
    using Pairs = std::vector<std::pair<std::optional<std::string>, std::string>>;
    EXPECT_EQ(store->groupNamePairs(pid, "live"), (Pairs{{"DE | Live", "Channel 1"}}));
    EXPECT_EQ(store->groupNamePairs(pid, "vod"), (Pairs{{"DE | Filme", "F"}}));
    EXPECT_EQ(store->groupNamePairs(pid, "series"), (Pairs{{std::nullopt, "S"}}));
    EXPECT_EQ(store->groupNamePairs(pid, "anything"), (Pairs{{std::nullopt, "S"}}));
}

TEST_F(CatalogChannels, HintsRefreshOnlyWhenTheGroupsOrThePlaylistChange) {
    // Playlist ids of its own keep this test apart from other users of the shared hint state.
    const std::string kind = "vod";
    const std::vector<GroupCount> none;
    const std::vector<GroupCount> two = {{"A", 3}, {"B", 4}};
    EXPECT_TRUE(store->refreshHints(101, kind, none)); // the first refresh always derives, even signature 0
    EXPECT_FALSE(store->refreshHints(101, kind, none));
    EXPECT_TRUE(store->refreshHints(101, kind, two));
    EXPECT_FALSE(store->refreshHints(101, kind, two));
    // Another playlist replaces the kind's hints; coming back must derive this playlist's again.
    EXPECT_TRUE(store->refreshHints(102, kind, two));
    EXPECT_TRUE(store->refreshHints(101, kind, two));
    EXPECT_FALSE(store->refreshHints(101, kind, two));
}

TEST_F(CatalogChannels, DerivedHintsRebuildThePlaylistsListIndex) {
    const int64_t own = 103; // a playlist id of its own in the shared hint state
    insert(channel(own, 1, "DE | News"));
    store->pool().write([](db::Connection& c) {
        c.exec(
            "INSERT INTO vod (id, playlistId, num, name, category, streamUrl) VALUES ('103:vod:1', 103, 1, "
            "'DE: Film', 'DE | Filme', 'u')");
    });
    ListIndexHolder& holder = ListIndexHolder::shared();
    holder.reset();
    const std::vector<GroupCount> groups = store->catalogCategories(CatalogKind::vod, own);
    // The queued read queues its build behind it.
    const auto settle = [&] {
        holder.drain();
        holder.drain();
    };

    ASSERT_TRUE(store->refreshHints(own, "vod", groups));
    settle();
    EXPECT_EQ(holder.builds(), 1);
    EXPECT_EQ(holder.current()->playlistId(), own);
    EXPECT_EQ(holder.current()->groups(0).size(), 1u); // read from this store: its live group
    EXPECT_EQ(holder.current()->groups(1).size(), 1u); // and its film category

    // Unchanged groups derive nothing and ask for no index.
    ASSERT_FALSE(store->refreshHints(own, "vod", groups));
    settle();
    EXPECT_EQ(holder.builds(), 1);
    EXPECT_EQ(holder.cacheHits(), 0);

    // New hints are new input: the index is built again, not answered from the cache.
    ASSERT_TRUE(store->refreshHints(own, "vod", {{"DE | Filme", 2}}));
    settle();
    EXPECT_EQ(holder.builds(), 2);
}

// Everyone who reads the live list while it is held and unchanged gets that same list; a
// changed channel, and only that, makes the next read a new one.
TEST_F(CatalogChannels, AHeldListIsHandedOutAgainUntilAChannelChanges) {
    for (int64_t num = 1; num <= 3; ++num)
        insert(make(num, "Sport", 0));
    insert(channel(2, 1, "Sport"));
    const auto renameFirst = [&](const std::string& name) {
        store->pool().write([&](db::Connection& c) {
            c.run("UPDATE channel SET name = ? WHERE playlistId = ? AND num = 1", name, pid);
        });
    };

    const ChannelList shown = store->channelList(pid);
    EXPECT_EQ(shown.all(), store->channelsAll(pid));
    EXPECT_EQ(store->channelList(pid).shared(), shown.shared());
    EXPECT_NE(store->channelList(2).shared(), shown.shared());
    store->pool().write([](db::Connection& c) {
        c.exec("INSERT INTO vod (id, playlistId, num, name, category, streamUrl) VALUES ('1:vod:1', 1, 1, "
               "'Film', 'Filme', 'u')");
    });
    EXPECT_EQ(store->channelList(pid).shared(), shown.shared()); // a film changes no channel

    renameFirst("Renamed");
    const ChannelList renamed = store->channelList(pid);
    EXPECT_NE(renamed.shared(), shown.shared());
    EXPECT_EQ(renamed.front().name, "Renamed");
    EXPECT_NE(shown.front().name, "Renamed"); // a list handed out never changes

    // A read beside an open write gets the rows before it and is not handed out after it.
    ChannelList during;
    store->pool().write([&](db::Connection& c) {
        c.run("UPDATE channel SET name = 'Again' WHERE playlistId = ? AND num = 1", pid);
        std::thread([&] { during = store->channelList(pid); }).join();
    });
    EXPECT_EQ(during.front().name, "Renamed");
    EXPECT_EQ(store->channelList(pid).front().name, "Again");
}

// While a list is held, a read after a few channel writes reads only the rows written and
// makes of them and the held list the very rows a full read gives, equal numbers in the order
// they were stored; a write it cannot follow makes it read everything.
TEST_F(CatalogChannels, AListReadAfterAFewWritesEqualsAFullRead) {
    const auto run = [&](const std::string& sql) {
        store->pool().write([&](db::Connection& c) {
            if (sql.find('?') == std::string::npos)
                c.exec(sql);
            else
                c.run(sql, pid);
        });
    };
    struct Case {
        const char* what;
        std::vector<std::string> writes; // bound with the playlist id where they take one
        bool patched;
    };
    const std::vector<Case> cases = {
        {"renamed", {"UPDATE channel SET name = 'Renamed' WHERE playlistId = ? AND num = 2"}, true},
        {"moved to another group",
         {"UPDATE channel SET grp = 'Kids' WHERE playlistId = ? AND num = 4"},
         true},
        {"added beside an equal number and first",
         {"INSERT INTO channel (id, playlistId, num, name, grp, streamUrl) VALUES ('n1', ?, 3, 'New 3', "
          "'News', "
          "'u'), ('n0', 1, 0, 'New 0', NULL, 'u')"},
         true},
        {"removed", {"DELETE FROM channel WHERE playlistId = ? AND num = 5"}, true},
        {"one of equal numbers removed",
         {"DELETE FROM channel WHERE playlistId = ? AND id = '1:live:3'"},
         true},
        {"renumbered to an equal number",
         {"UPDATE channel SET num = 3 WHERE playlistId = ? AND num IN (1, 6)"},
         true},
        {"numbers swapped",
         {"UPDATE channel SET num = CASE num WHEN 2 THEN 4 ELSE 2 END WHERE playlistId = ? AND num IN (2, "
          "4)"},
         true},
        {"one of equal numbers renamed",
         {"UPDATE channel SET name = 'Second' WHERE playlistId = ? AND id = 'b:3'"},
         true},
        {"two writes",
         {"UPDATE channel SET name = 'First' WHERE playlistId = ? AND num = 1",
          "DELETE FROM channel WHERE playlistId = ? AND num = 2"},
         true},
        {"another playlist's channel", {"UPDATE channel SET name = 'Other' WHERE playlistId = ? + 1"}, true},
        // The old row goes unseen: the read must not keep it beside the new one.
        {"replaced under a new row id",
         {"INSERT OR REPLACE INTO channel (id, playlistId, num, name, grp, streamUrl) VALUES ('1:live:4', ?, "
          "4, "
          "'Replaced', 'News', 'u')"},
         false},
        {"emptied past the hook", {"DELETE FROM channel"}, false},
    };
    for (const Case& each : cases) {
        store->pool().write([](db::Connection& c) { c.exec("DELETE FROM channel WHERE playlistId > 0"); });
        for (int64_t num = 1; num <= 6; ++num)
            insert(make(num, num % 2 ? "News" : "Sport", 0));
        Channel equal = make(3, "Sport", 0);
        equal.id = "b:3"; // a second channel 3, stored after the first
        insert(equal);
        insert(channel(2, 1, "Other"));
        const ChannelList held = store->channelList(pid);
        ASSERT_EQ(held.all(), store->channelsAll(pid)) << each.what;
        const uint64_t patched = store->patchedChannelLists();
        for (const std::string& sql : each.writes)
            run(sql);
        const ChannelList read = store->channelList(pid);
        EXPECT_EQ(read.all(), store->channelsAll(pid)) << each.what;
        EXPECT_EQ(store->patchedChannelLists(), patched + (each.patched ? 1 : 0)) << each.what;
        EXPECT_EQ(store->channelList(pid).shared(), read.shared()) << each.what << ": the new list is held";
    }
}

// The list index built after the list was shown keeps the shown list, not a second copy.
TEST_F(CatalogChannels, TheListIndexKeepsTheListShown) {
    const int64_t own = 104; // a playlist id of its own in the shared hint state
    insert(channel(own, 1, "DE | News"));
    insert(channel(own, 2, "DE | Sport"));
    ListIndexHolder& holder = ListIndexHolder::shared();
    holder.reset();
    const ChannelList shown = store->channelList(own);
    ASSERT_TRUE(store->refreshHints(own, "vod", {{"DE | Filme", 1}}));
    holder.drain();
    holder.drain();
    ASSERT_EQ(holder.current()->playlistId(), own);
    ASSERT_TRUE(holder.current()->live());
    EXPECT_EQ(holder.current()->live()->list().data(), shown.all().data());
}

} // namespace
} // namespace ondrel::test
