/*
 * Checks favourite lists: how they are created, renamed, deleted and ordered, and which channels
 * may enter them. Entries are stored apart from the channels they name, so an entry can outlive
 * its channel or predate its adult mark, and the tests follow how the reading methods treat such
 * entries. Most changes go through toggleFavorite for one list or toggleFavoriteAnywhere for a
 * whole playlist; direct SQL sets up states those calls would not produce.
 */
#include "CatalogFixture.h"

namespace ondrel::test {
namespace {

using FavResult = CatalogStore::FavResult;

class CatalogFavorites : public CatalogFixture {
protected:
    // A stored playlist is needed, since creating a list for an unknown one throws.
    CatalogFavorites()
        : pid(addXtream("A")) {}

    std::vector<std::string> names(const std::vector<FavList>& lists) {
        std::vector<std::string> out;
        for (const FavList& l : lists)
            out.push_back(l.name);
        return out;
    }
    std::vector<int64_t> nums(const std::vector<Channel>& channels) {
        std::vector<int64_t> out;
        for (const Channel& c : channels)
            out.push_back(c.num);
        return out;
    }

    int64_t pid;
};

TEST_F(CatalogFavorites, NamedListComesAfterTheDefaultListItCreates) {
    EXPECT_FALSE(store->defaultFavList(pid));
    // Creating the first named list also creates the default one, which takes place 0, so Sport
    // gets 1 and News 2.
    int64_t sport = store->createFavList(pid, "Sport");
    int64_t news = store->createFavList(pid, "News");
    std::vector<FavList> lists = store->favLists(pid);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[0].isDefault);
    EXPECT_EQ(lists[0].name, "");
    EXPECT_EQ(lists[0].sortOrder, 0);
    EXPECT_EQ(lists[1], (FavList{sport, pid, "Sport", false, 1}));
    EXPECT_EQ(lists[2], (FavList{news, pid, "News", false, 2}));
    // Asking again returns the existing default list; the count of 3 below shows that no second
    // one was made.
    EXPECT_EQ(store->ensureDefaultFavList(pid), *lists[0].id);
    EXPECT_EQ(store->defaultFavList(pid), lists[0]);
    EXPECT_EQ(store->favLists(pid).size(), 3u);
}

TEST_F(CatalogFavorites, RenameAndDeleteSpareTheDefaultList) {
    int64_t sport = store->createFavList(pid, "Sport");
    // Safe to dereference because createFavList has just made the default list.
    int64_t def = *store->defaultFavList(pid)->id;
    store->renameFavList(sport, "Football");
    store->renameFavList(999, "Nothing");
    // Deleting the default list, like renaming or deleting an unknown id, changes nothing and
    // raises no error.
    store->deleteFavList(def);
    store->deleteFavList(999);
    EXPECT_EQ(names(store->favLists(pid)), (std::vector<std::string>{"", "Football"}));
    insert(channel(pid, 1));
    // Gives the list an entry, so the count at the end proves that deleting a list takes its
    // entries along.
    store->toggleFavorite(sport, channel(pid, 1));
    store->deleteFavList(sport);
    EXPECT_EQ(names(store->favLists(pid)), (std::vector<std::string>{""}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM favorite"), 0);
}

TEST_F(CatalogFavorites, ListsOfAnUnknownPlaylistAreRefused) {
    EXPECT_THROW(store->createFavList(4242, "X"), db::DbError);
    EXPECT_TRUE(store->favLists(4242).empty());
}

TEST_F(CatalogFavorites, EntriesFollowChannelNumbersUntilReordered) {
    int64_t list = store->ensureDefaultFavList(pid);
    // Added as 3, 1, 2, so the sorted result can't come from the order of adding.
    for (int64_t n : {3, 1, 2}) {
        insert(channel(pid, n));
        EXPECT_EQ(store->toggleFavorite(list, channel(pid, n)), FavResult::added);
    }
    EXPECT_EQ(nums(store->favChannels(list)), (std::vector<int64_t>{1, 2, 3}));
    // An id without an entry in the list is skipped and creates none; the others take the order
    // given.
    store->saveFavOrder(list, {channel(pid, 2).id, "not-in-list", channel(pid, 3).id, channel(pid, 1).id});
    EXPECT_EQ(nums(store->favChannels(list)), (std::vector<int64_t>{2, 3, 1}));
    store->saveFavOrder(9999, {channel(pid, 1).id}); // an unknown list writes nothing
    EXPECT_EQ(nums(store->favChannels(list)), (std::vector<int64_t>{2, 3, 1}));
}

struct AdultCase {
    const char* label;
    std::optional<std::string> group;
    bool adultFlag;
    bool refused;
};

class CatalogAdultFavorites : public CatalogFavorites, public ::testing::WithParamInterface<AdultCase> {};

TEST_P(CatalogAdultFavorites, AdultChannelsAreRefusedButAlwaysRemovable) {
    const AdultCase& t = GetParam();
    int64_t list = store->ensureDefaultFavList(pid);
    Channel c = channel(pid, 1, t.group, t.adultFlag);
    insert(c);
    EXPECT_EQ(store->toggleFavorite(list, c), t.refused ? FavResult::refusedAdult : FavResult::added);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM favorite"), t.refused ? 0 : 1);
    // An accepted channel is in the default list by now, so this call removes it. A refused one is
    // in no list, so the call tries to add it and is refused again.
    EXPECT_EQ(store->toggleFavoriteAnywhere(pid, c),
              t.refused ? FavResult::refusedAdult : FavResult::removed);

    // An entry stored earlier (before the channel was marked) still comes out, and is not counted.
    store->pool().write([&](db::Connection& db) {
        // Written past toggleFavorite, which would refuse adult channels. The list is empty at
        // this point in every case, so the entry is never a duplicate.
        db.run("INSERT INTO favorite (listId, channelId, sortOrder) VALUES (?, ?, 1)", list, c.id);
    });
    // A list with nothing to count has no key in the map at all, rather than a key with 0.
    EXPECT_EQ(store->favCounts(pid).count(list), t.refused ? 0u : 1u);
    EXPECT_EQ(store->toggleFavorite(list, c), FavResult::removed);
}

// The flag or the group name alone is enough to refuse. "HENTAİ" has a dotted capital I, so it
// matches only if folding goes beyond ASCII. The labels become test names, which is why they hold
// letters only.
INSTANTIATE_TEST_SUITE_P(Cases, CatalogAdultFavorites,
                         ::testing::Values(AdultCase{"plain", "News", false, false},
                                           AdultCase{"noGroup", std::nullopt, false, false},
                                           AdultCase{"flagged", "News", true, true},
                                           AdultCase{"adultGroup", "XXX Kanäle", false, true},
                                           AdultCase{"foldedGroup", "HENTAİ", false, true},
                                           AdultCase{"spacedIsNotAdult", "FSK 18", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogFavorites, UnknownListFailsEvenForAdultChannels) {
    // The list is checked before the channel: the result is failed, not refusedAdult.
    EXPECT_EQ(store->toggleFavorite(555, channel(pid, 1, "XXX", true)), FavResult::failed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM favorite"), 0);
}

TEST_F(CatalogFavorites, ToggleAnywhereRemovesFromEveryListOrAddsToTheDefault) {
    Channel c = channel(pid, 1);
    insert(c);
    EXPECT_EQ(store->toggleFavoriteAnywhere(pid, c), FavResult::added);
    std::optional<FavList> def = store->defaultFavList(pid);
    ASSERT_TRUE(def);
    EXPECT_EQ(store->favListIds(pid, c.id), (std::vector<int64_t>{*def->id}));

    int64_t sport = store->createFavList(pid, "Sport");
    EXPECT_EQ(store->toggleFavorite(sport, c), FavResult::added);
    EXPECT_EQ(store->favListIds(pid, c.id), (std::vector<int64_t>{*def->id, sport}));
    // The channel is in two lists here, and one call takes it out of both.
    EXPECT_EQ(store->toggleFavoriteAnywhere(pid, c), FavResult::removed);
    EXPECT_TRUE(store->favListIds(pid, c.id).empty());
}

TEST_F(CatalogFavorites, CountsAndMembershipOfVanishedAndSeparatorChannels) {
    int64_t list = store->ensureDefaultFavList(pid);
    Channel kept = channel(pid, 1);
    Channel vanished = channel(pid, 2);
    Channel separator = channel(pid, 3);
    separator.isSeparator = true;
    for (const Channel& c : {kept, vanished, separator}) {
        insert(c);
        store->toggleFavorite(list, c);
    }
    // Only the channel row goes; its favourite entry stays behind.
    store->pool().write([&](db::Connection& db) { db.run("DELETE FROM channel WHERE id = ?", vanished.id); });

    EXPECT_EQ(nums(store->favChannels(list)), (std::vector<int64_t>{1, 3}));
    // Three entries count as 1: the vanished channel and the separator are left out, though
    // favChannels still shows the separator and favMembership keeps all three.
    EXPECT_EQ(store->favCounts(pid), (std::map<int64_t, int64_t>{{list, 1}}));
    std::map<std::string, std::set<int64_t>> membership = store->favMembership(pid);
    EXPECT_EQ(membership.size(), 3u);
    EXPECT_EQ(membership.at(vanished.id), std::set<int64_t>{list});
    EXPECT_EQ(store->favListIds(pid, vanished.id), std::vector<int64_t>{list});

    int64_t other = addXtream("B");
    EXPECT_TRUE(store->favCounts(other).empty());
    EXPECT_TRUE(store->favMembership(other).empty());
}

} // namespace
} // namespace ondrel::test

namespace ondrel::test {
namespace {

class CatalogFavoriteOrder : public CatalogFixture {};

TEST_F(CatalogFavoriteOrder, AFailedReorderLeavesTheEarlierOrder) {
    int64_t pid = addXtream("A");
    int64_t list = store->ensureDefaultFavList(pid);
    for (int64_t n : {1, 2, 3}) {
        insert(channel(pid, n));
        store->toggleFavorite(list, channel(pid, n));
    }
    store->pool().write([](db::Connection& c) {
        // Makes the update of channel 1 fail inside the reorder. ABORT undoes only the failing
        // statement in SQLite, so entries updated before it return to their old places only if the
        // whole reorder is one transaction that rolls back.
        c.exec("CREATE TRIGGER refuse BEFORE UPDATE ON favorite WHEN NEW.channelId LIKE '%:live:1' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(store->saveFavOrder(list, {channel(pid, 3).id, channel(pid, 1).id, channel(pid, 2).id}),
                 db::DbError);
    std::vector<int64_t> nums;
    for (const Channel& c : store->favChannels(list))
        nums.push_back(c.num);
    EXPECT_EQ(nums, (std::vector<int64_t>{1, 2, 3}));
}

} // namespace
} // namespace ondrel::test
