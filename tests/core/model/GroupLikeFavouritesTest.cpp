/*
 * Proves that a playlist group whose title looks like a favourites key is never mixed up with
 * favourites list 7. Each model test starts a catalog with two such groups next to the real list,
 * then opens, hides, moves or restores one kind and checks that the other is untouched. Rows are
 * identified by FavKey keys, while preferences hold the separate stored form, and the tests go
 * through both directions. The last test checks the key functions alone, over a set of awkward
 * titles.
 */
#include "core/lists/order/FavKey.h"
#include "core/model/ListLayout.h"
#include "core/model/window/LiveScreenRules.h"
#include "tests/core/model/ModelPartsSupport.h"

#include <nlohmann/json.hpp>

// A playlist may name a group exactly as the model names a favourites row, or as the stored
// form of one. Such a group stays a group everywhere, and the favourites list stays a list.
namespace ondrel::test {
namespace {

// The literal is split because a hex escape takes as many hex digits as follow: written in one
// piece, the f and a of "fav" would become part of the escape.
const std::string kLikeKey = "\x01"
                             "fav:7";
const std::string kLikeStored = "__fav__:7";

// Tests must call start themselves instead of relying on SetUp, so that some can write preferences
// first, which the model then reads as left by an earlier run.
class GroupLikeFavouritesTest : public PartsTest {
protected:
    // A catalog with the groups above and a group "News"; the default favourites list 1 and
    // list 7 holding "n1", both offered.
    void start() {
        filePrefs->set(FavoritesModel::kMultiListsKey, true);
        beforeStart = [this](CatalogStore& store) {
            int64_t id = 0;
            // Lists are created until the store hands out id 7, since the id cannot be chosen. The
            // name uses the last id plus one, so the list that follows 6 is called "Liste 7".
            while (id < 7)
                id = store.createFavList(playlistId, "Liste " + std::to_string(id + 1));
            // Lists 2 to 6 served only to reach the number; without them the default list 1 and
            // list 7 remain.
            for (int64_t other = 2; other < 7; ++other)
                store.deleteFavList(other);
            store.toggleFavorite(7, channel("n1", 5, "News"));
        };
        startWith({channel("g1", 1, kLikeKey), channel("g2", 2, kLikeKey), channel("s1", 3, kLikeStored),
                   channel("s2", 4, kLikeStored), channel("n1", 5, "News")});
        // The later expectations build on exactly these two lists, so a different numbering stops
        // here and not in a confusing comparison.
        ASSERT_EQ(state().favLists.size(), 2u);
        ASSERT_EQ(state().favLists.back().id, 7);
    }

    std::vector<std::string> rowKeys() {
        std::vector<std::string> out;
        for (const auto& row : live().shownGroups())
            out.push_back(row.id);
        return out;
    }
    // The row of a group title, as the column offers it.
    std::string rowOf(const std::string& title) {
        // groupTitle gives no value for a favourites row, so a list can never be returned here
        // even if its key equals the title. A missing row is reported as a failure and the empty
        // key goes back to the caller.
        for (const auto& row : live().shownGroups())
            if (FavKey::groupTitle(row.id) == title) return row.id;
        ADD_FAILURE() << "no row for the group";
        return {};
    }
    std::vector<std::string> savedOrder() const {
        // Reads the raw stored entries without translating them into row keys, which lets a test
        // see how lists and groups are written. No stored order gives an empty vector.
        const auto text = storedPrefs().text(ListLayout::orderKey(playlistId));
        if (!text) return {};
        return nlohmann::json::parse(*text).get<std::vector<std::string>>();
    }
    std::vector<std::string> menuOf(const std::string& key) {
        // Everything but the key and the list id derived from it stays fixed, so different menus
        // can only come from whether the key names a list.
        return LiveScreenRules::groupMenu({.key = key,
                                           .favListId = FavKey::listId(key),
                                           .moving = false,
                                           .multiFavLists = true,
                                           .lists = &state().favLists});
    }
};

TEST_F(GroupLikeFavouritesTest, TheGroupOpensItsOwnChannelsAndTheListItsOwn) {
    start();
    const std::string group = rowOf(kLikeKey);
    EXPECT_NE(group, FavKey::of(7));
    // Without a stored order the favourites rows come first, then the groups in the order in which
    // the catalog first names them.
    EXPECT_EQ(rowKeys(),
              (std::vector<std::string>{FavKey::of(1), FavKey::of(7), group, kLikeStored, "News"}));

    live().openGroup(group);
    EXPECT_EQ(ids(live().visible()), (std::vector<std::string>{"g1", "g2"}));
    // The channels of a group can be sorted by hand, those of a favourites list cannot; a group
    // mistaken for a list would fail here as well as in its channels.
    EXPECT_TRUE(live().liveSortable());
    live().openGroup(rowOf(kLikeStored));
    EXPECT_EQ(ids(live().visible()), (std::vector<std::string>{"s1", "s2"}));
    live().openGroup(FavKey::of(7));
    EXPECT_EQ(ids(live().visible()), (std::vector<std::string>{"n1"}));
    EXPECT_FALSE(live().liveSortable());
}

TEST_F(GroupLikeFavouritesTest, TheGroupHasAGroupsMenuAndItsTitle) {
    start();
    // A group can be moved and hidden, while list 7 offers new, rename, move and delete. Its title
    // looks like a key in both groups, yet both get the short menu.
    const std::vector<std::string> groupMenu{"I18n.grpMove", "I18n.grpHide"};
    EXPECT_EQ(menuOf(rowOf(kLikeKey)), groupMenu);
    EXPECT_EQ(menuOf(rowOf(kLikeStored)), groupMenu);
    EXPECT_EQ(menuOf(FavKey::of(7)), (std::vector<std::string>{"I18n.favListNew", "I18n.favListRename",
                                                               "I18n.grpMove", "I18n.favListDelete"}));
    EXPECT_EQ(favorites().favLabel(FavKey::of(7)), "Liste 7");
}

TEST_F(GroupLikeFavouritesTest, HidingTheGroupLeavesTheList) {
    start();
    const std::string group = rowOf(kLikeKey);
    live().openGroup(group);
    // Hiding takes the title and not the row key, hence the conversion. The title is also what
    // gets stored, unchanged, as the check of the hidden groups shows.
    live().setGroupHidden(*FavKey::groupTitle(group), true);
    EXPECT_EQ(rowKeys(), (std::vector<std::string>{FavKey::of(1), FavKey::of(7), kLikeStored, "News"}));
    EXPECT_FALSE(state().group); // the hidden group is no longer selected
    const auto hidden = ListLayout::textArray(storedPrefs(), ListLayout::hiddenGroupsKey(playlistId));
    EXPECT_EQ(hidden, (std::vector<std::string>{kLikeKey}));

    // This title is the same text as the stored form of the list now open. Hiding it must neither
    // clear the selection nor remove the list's row.
    live().openGroup(FavKey::of(7));
    live().setGroupHidden(*FavKey::groupTitle(rowOf(kLikeStored)), true);
    EXPECT_EQ(state().group, FavKey::of(7));
    EXPECT_EQ(rowKeys(), (std::vector<std::string>{FavKey::of(1), FavKey::of(7), "News"}));
}

TEST_F(GroupLikeFavouritesTest, MovingTheGroupsLeavesTheListInPlaceAndTheOrderReadsBack) {
    start();
    GroupMove& move = model->parts().move();
    // From 1, 7, key-like, stored-like, News, the drop without a target puts the stored-like group
    // at the top. Dropping the key-like group on News, which lies below it, places it after News.
    // That gives stored-like, 1, 7, News, key-like.
    move.startMove(rowOf(kLikeStored));
    move.dropMove(std::nullopt);
    move.startMove(rowOf(kLikeKey));
    move.dropMove("News");
    const std::vector<std::string> shown{kLikeStored, FavKey::of(1), FavKey::of(7), "News",
                                         FavKey::ofGroup(kLikeKey)};
    EXPECT_EQ(rowKeys(), shown);
    // The lists and the groups are entries of their own in the stored order.
    const std::vector<std::string> saved = savedOrder();
    EXPECT_EQ(saved.size(), 5u);
    // The text "__fav__:7" may stand in the order once, for list 7. The group of that very title
    // must be written in another form, or reading back could not tell the two apart.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), kLikeStored), 1);

    // Moving the list moves neither group.
    move.startMove(FavKey::of(7));
    move.dropMove(rowOf(kLikeKey));
    EXPECT_EQ(rowKeys(),
              (std::vector<std::string>{kLikeStored, FavKey::of(1), "News", rowOf(kLikeKey), FavKey::of(7)}));

    // The stored order as the next run reads it.
    live().invalidate();
    EXPECT_EQ(rowKeys(),
              (std::vector<std::string>{kLikeStored, FavKey::of(1), "News", rowOf(kLikeKey), FavKey::of(7)}));
    // The titles are handed over in a different order to show that the stored one decides. Entries
    // for favourites lists are passed over, leaving just the groups.
    std::vector<std::string> titles{"News", kLikeKey, kLikeStored};
    EXPECT_EQ(ListLayout::make(titles, playlistId, storedPrefs()).titles,
              (std::vector<std::string>{kLikeStored, "News", kLikeKey}));
}

TEST_F(GroupLikeFavouritesTest, AnOrderStoredByEarlierRunsStillApplies) {
    // Written before groups could be told from lists: the list as "__fav__:7", titles as they are.
    filePrefs->set(ListLayout::orderKey(1), std::string(R"(["News", "__fav__:7", "\u0001fav:7"])"));
    start();
    ASSERT_EQ(playlistId, 1);
    // List 1 and the stored-like group are missing from the old order. They follow after the
    // entries it names, and the bare "__fav__:7" is read as the list, not as the group.
    EXPECT_EQ(rowKeys(),
              (std::vector<std::string>{"News", FavKey::of(7), rowOf(kLikeKey), FavKey::of(1), kLikeStored}));
    EXPECT_EQ(state().groups, (std::vector<std::string>{"News", kLikeKey, kLikeStored}));
}

TEST_F(GroupLikeFavouritesTest, TheLastGroupComesBackAsTheGroup) {
    start();
    for (const std::string& title : {kLikeKey, kLikeStored}) {
        live().openGroup(rowOf(title));
        // Playing a channel is what writes last_group, so the group has to be opened first. The
        // stored text, translated back, must give the row that was open.
        playback().play(channelById(title == kLikeKey ? "g1" : "s1"));
        const FilePreferences stored = storedPrefs();
        // What the next start reads back.
        EXPECT_EQ(FavKey::fromStored(stored.text("last_group").value_or("")), rowOf(title));
    }
    live().openGroup(FavKey::of(7));
    playback().play(channelById("n1"));
    // The list keeps the plain stored form, the same text as the title of a group, so the group's
    // own stored text has to differ from it.
    EXPECT_EQ(storedPrefs().text("last_group"), kLikeStored);
}

class GroupLikeFavouritesStartTest : public GroupLikeFavouritesTest,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(GroupLikeFavouritesStartTest, TheStoredLastGroupSelectsTheGroupAtStart) {
    // A title stored by this run's writer: the start selects that group, not list 7.
    const std::string title = GetParam();
    // Both values must be in the preferences before start, because the selection is restored
    // during it. The channel belongs to the stored group: g1 to the key-like one, s1 to the other.
    filePrefs->set("last_channel_id", std::string(title == kLikeKey ? "g1" : "s1"));
    filePrefs->set("last_group", FavKey::storedOfTitle(title));
    start();
    ASSERT_TRUE(state().group);
    EXPECT_EQ(FavKey::groupTitle(*state().group), title);
    // Both groups hold two channels and list 7 holds one, so the count also shows that the list
    // was not opened.
    EXPECT_EQ(ids(live().visible()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Titles, GroupLikeFavouritesStartTest,
                         ::testing::Values("\x01"
                                           "fav:7",
                                           "__fav__:7"));

// Keys and stored texts of titles that look like the other kind: each comes back as itself
// and none reads as a favourites list; the texts earlier runs stored read as they did.
TEST(FavKeyTitlesTest, EveryTitleKeepsItsOwnKeyAndStoredText) {
    // Besides the plain look-alikes, the set has the empty title, a lone marker character,
    // prefixes without a number and titles that already start with one or two markers, where
    // adding or removing a marker could make two titles meet.
    const std::vector<std::string> titles{"News",
                                          "",
                                          "\x01",
                                          "\x01"
                                          "fav:",
                                          "\x01"
                                          "fav:7",
                                          "\x01\x01"
                                          "fav:7",
                                          "__fav__:7",
                                          "\x01__fav__:7",
                                          "\x01\x01__fav__:",
                                          "__fav__:"};
    std::set<std::string> keys;
    std::set<std::string> texts;
    for (const std::string& title : titles) {
        // Each title goes through title, key, stored text and back. Neither form may read as a
        // list, and storing by key or directly by title must give the same text.
        const std::string key = FavKey::ofGroup(title);
        EXPECT_FALSE(FavKey::listId(key)) << title;
        EXPECT_EQ(FavKey::groupTitle(key), title);
        const std::string text = FavKey::storedOf(key);
        EXPECT_FALSE(FavKey::storedListId(text)) << title;
        EXPECT_EQ(FavKey::storedTitle(text), title);
        EXPECT_EQ(FavKey::fromStored(text), key);
        EXPECT_EQ(FavKey::storedOfTitle(title), text);
        keys.insert(key);
        texts.insert(text);
    }
    // The sets drop duplicates, so equal sizes mean that no two titles share a key or a stored
    // text.
    EXPECT_EQ(keys.size(), titles.size());
    EXPECT_EQ(texts.size(), titles.size());
    // Real lists keep their own form in both directions, and a list's key has no group title.
    EXPECT_EQ(FavKey::storedOf(FavKey::of(7)), "__fav__:7");
    EXPECT_EQ(FavKey::fromStored("__fav__:7"), FavKey::of(7));
    EXPECT_EQ(FavKey::groupTitle(FavKey::of(7)), std::nullopt);
    // Titles earlier runs stored as they are.
    for (const std::string& old : {std::string("News"),
                                   std::string("\x01"
                                               "fav:7"),
                                   std::string("\x01"
                                               "fav:x")})
        EXPECT_EQ(FavKey::storedTitle(old), old);
}

} // namespace
} // namespace ondrel::test
