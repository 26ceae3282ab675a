/*
 * Drives the live list through the model and checks which channels and group rows it shows. The
 * first fixture starts with seven channels; a test then changes the selection, hidden sets,
 * favourites, sort or stored order and reads the ids again. Changes made through the model's own
 * setters show at once, while preferences written straight to the file need a call that tells the
 * model. The second fixture builds many country-coded groups for the country filter.
 */
#include "core/lists/order/FavKey.h"
#include "core/model/ListLayout.h"
#include "tests/core/model/ModelPartsSupport.h"

#include <nlohmann/json.hpp>

namespace ondrel::test {
namespace {

// Row key of a favourites list. Id 0 gives the key of the row that is shown while the playlist has
// no list.
std::string favKey(int64_t id) {
    return FavKey::of(id);
}

class LiveListTest : public PartsTest {
protected:
    // sep is a separator inside Sport, x1 is in a group the model treats as adult, and free has no
    // group. The numbers rise in list order, and favourites entries are later ordered by them.
    void SetUp() override {
        startWith({channel("n1", 1, "News"), channel("n2", 2, "News"), channel("s1", 3, "Sport"),
                   channel("sep", 4, "Sport", true), channel("x1", 5, "XXX Adult"), channel("k1", 6, "Kids"),
                   channel("free", 7, std::nullopt)});
    }

    std::vector<std::string> visibleIds() { return ids(live().visible()); }
    std::vector<std::string> groupIds() {
        std::vector<std::string> out;
        for (const auto& row : live().shownGroups())
            out.push_back(row.id);
        return out;
    }
    // Publishes the group straight into the state. This goes around openGroup and so around the
    // PIN prompt, which lets a test read an adult group without unlocking it.
    void select(std::optional<std::string> group) {
        model->core().publish(ModelState::Field::group, &ModelState::group, std::move(group));
    }
    // An empty name means the default list, created if there is none; any other name creates a new
    // list. Entries are toggled, so a channel id given twice would be taken out again. The store
    // is written past the model, so loadFavs() has to run before the rows are read.
    int64_t addList(const std::string& name, std::vector<std::string> channelIds) {
        const int64_t id = name.empty() ? model->core().store()->ensureDefaultFavList(playlistId)
                                        : model->core().store()->createFavList(playlistId, name);
        for (const std::string& c : channelIds)
            model->core().store()->toggleFavorite(id, channelById(c));
        favorites().loadFavs();
        return id;
    }
};

TEST_F(LiveListTest, AllChannelsLeaveAdultGroupsOutWhateverTheLockSays) {
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "n2", "s1", "sep", "k1", "free"}));
    // The adult group itself lists its channels.
    select("XXX Adult");
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"x1"}));
    // With adult groups hidden, not even that.
    filePrefs->set(AdultLock::kHideKey, true);
    model->parts().lock().adultModeChanged();
    EXPECT_FALSE(state().group); // the hidden adult group is no longer selected
    select("XXX Adult");
    EXPECT_TRUE(visibleIds().empty());
}

TEST_F(LiveListTest, HiddenChannelsAndGroupsAreStoredAndLeaveTheList) {
    live().setChannelHidden("n2", true);
    live().setGroupHidden("Kids", true);
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "s1", "sep", "free"}));
    // XXX Adult keeps its row although x1 is missing from all channels, while hiding Kids removes
    // both the row and k1.
    EXPECT_EQ(groupIds(), (std::vector<std::string>{favKey(0), "News", "Sport", "XXX Adult"}));

    const FilePreferences stored = storedPrefs();
    // Hidden ids are stored for each playlist as JSON arrays, channels and groups under separate
    // keys. When the last id is shown again an empty array stays behind, not a missing key.
    const std::string suffix = std::to_string(playlistId);
    EXPECT_EQ(nlohmann::json::parse(*stored.text("vw_ch_hidden_" + suffix)), nlohmann::json({"n2"}));
    EXPECT_EQ(nlohmann::json::parse(*stored.text("vw_cat_hidden_live_" + suffix)), nlohmann::json({"Kids"}));

    // Hiding the selected group returns the column to all channels.
    select("Sport");
    live().setGroupHidden("Sport", true);
    EXPECT_FALSE(state().group);
    live().setGroupHidden("Sport", false);
    live().setChannelHidden("n2", false);
    EXPECT_EQ(nlohmann::json::parse(*storedPrefs().text("vw_ch_hidden_" + suffix)), nlohmann::json::array());
}

TEST_F(LiveListTest, AFavouritesRowShowsItsChannelsHiddenOrNotButNeverSeparatorsOrAdult) {
    // n1 is hidden by itself and k1 through its group, and both still show inside the favourites
    // row.
    live().setChannelHidden("n1", true);
    live().setGroupHidden("Kids", true);
    // Added as n1, k1, s1 but shown as n1, s1, k1, because their channel numbers are 1, 6 and 3.
    const int64_t list = addList("", {"n1", "k1", "s1"});
    select(favKey(list));
    // In list order: an entry is added with its channel number.
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "s1", "k1"}));
    EXPECT_FALSE(live().liveSortable());
    // The row of no list shows nothing and is sortable like a title.
    select(favKey(0));
    EXPECT_TRUE(visibleIds().empty());
    // A favourites key without a valid id belongs to no list. The literal is split because a hex
    // escape takes in every hex digit that follows, so the f and a of fav would become part of it.
    select("\x01"
           "fav:x");
    EXPECT_TRUE(visibleIds().empty());
    EXPECT_TRUE(live().liveSortable());
}

TEST_F(LiveListTest, FavouritesRowsFollowTheMultiListSetting) {
    EXPECT_EQ(live().favRowKeys(), (std::vector<std::string>{favKey(0)}));
    const int64_t first = addList("", {});
    // Named like the playlist group Sport. The list's row has a favourites key, so the two rows
    // stand side by side in the result below.
    const int64_t second = addList("Sport", {});
    const int64_t third = addList("Kino", {});
    EXPECT_EQ(live().favRowKeys(), (std::vector<std::string>{favKey(first)}));
    filePrefs->set(FavoritesModel::kMultiListsKey, true);
    // The setting was written past the model, so the rows have to be invalidated before they are
    // read again. The lists then appear in the order they were created.
    live().invalidate();
    EXPECT_EQ(live().favRowKeys(), (std::vector<std::string>{favKey(first), favKey(second), favKey(third)}));
    EXPECT_EQ(groupIds(), (std::vector<std::string>{favKey(first), favKey(second), favKey(third), "News",
                                                    "Sport", "Kids", "XXX Adult"}));
}

TEST_F(LiveListTest, TheSavedOrderPlacesRowsAndAdultGroupsGoLast) {
    const int64_t list = addList("", {});
    // The adult group is placed first and News is left out on purpose. Rows named in the order
    // come in that order, News follows them, and the adult group still goes last. The favourites
    // row is written in its stored form, not with its row key.
    filePrefs->set(ListLayout::orderKey(playlistId),
                   std::string(nlohmann::json({"XXX Adult", "Kids", FavKey::stored(list), "Sport"}).dump()));
    live().invalidate();
    EXPECT_EQ(groupIds(), (std::vector<std::string>{"Kids", favKey(list), "Sport", "News", "XXX Adult"}));
    // An order that does not decode is no order.
    filePrefs->set(ListLayout::orderKey(playlistId), std::string("{not json"));
    live().invalidate();
    EXPECT_EQ(groupIds(), (std::vector<std::string>{favKey(list), "News", "Sport", "Kids", "XXX Adult"}));
}

TEST_F(LiveListTest, OrderKeysOfFavouritesRows) {
    // List 4 is stored as __fav__:4 instead of its row key, which begins with a control character.
    // Id 0 belongs to no list and gets no order key, while the bare prefix passes through
    // unchanged like a group title.
    EXPECT_EQ(LiveRules::orderKey(favKey(4)), "__fav__:4");
    EXPECT_EQ(LiveRules::orderKey(favKey(0)), std::nullopt);
    EXPECT_EQ(LiveRules::orderKey("\x01"
                                  "fav:"),
              "\x01"
              "fav:");
    EXPECT_EQ(LiveRules::orderKey("News"), "News");
}

TEST_F(LiveListTest, SortChangesAreStoredOnceAndSeparatorsGoUnderAz) {
    model->core().setLiveSort(VodSort::za);
    // The titles are "Channel " plus the id, so descending order gives s1, n2, n1, k1, free. sep
    // is dropped by this sort and x1 is left out as adult.
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"s1", "n2", "n1", "k1", "free"}));
    EXPECT_EQ(storedPrefs().text("sort_live_" + std::to_string(playlistId)), "za");
    // Removed by hand so that a second write would be noticed: if setting the same mode stored it
    // again, the key would be back.
    filePrefs->remove("sort_live_" + std::to_string(playlistId));
    model->core().setLiveSort(VodSort::za); // the same mode again stores nothing
    EXPECT_FALSE(storedPrefs().contains("sort_live_" + std::to_string(playlistId)));
}

// Opening a group keeps the all-channels list for the way back; whatever changes the list
// while the group is open shows on return.
TEST_F(LiveListTest, BackFromAGroupShowsTheAllChannelsListWithTheChangesMadeInTheGroup) {
    const std::vector<std::string> all{"n1", "n2", "s1", "sep", "k1", "free"};
    EXPECT_EQ(visibleIds(), all);
    live().openGroup("News");
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "n2"}));
    live().openGroup(std::nullopt);
    EXPECT_EQ(visibleIds(), all);

    live().openGroup("Sport");
    // n2 belongs to News, not to the open group, so the change has no effect on the view at hand.
    // It would be missed on return if the kept list were reused as it was.
    live().setChannelHidden("n2", true);
    live().openGroup(std::nullopt);
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "s1", "sep", "k1", "free"}));

    // Two changes in one visit: both the hidden group and the new sort must show on return. n2 is
    // still hidden from the step before, and sep goes under za.
    live().openGroup("Sport");
    live().setGroupHidden("Kids", true);
    model->core().setLiveSort(VodSort::za);
    live().openGroup(std::nullopt);
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"s1", "n1", "free"}));
}

// The group rows do not depend on the selection: opening a group leaves them as they are.
TEST_F(LiveListTest, OpeningAGroupLeavesTheGroupRows) {
    // An equal generation means the inputs of the group rows have not changed. The last step shows
    // that the number does move when a group is hidden, so the equality above is not an empty
    // check.
    const uint64_t rows = live().inputsGeneration();
    live().openGroup("News");
    live().openGroup(std::nullopt);
    EXPECT_EQ(live().inputsGeneration(), rows);
    live().setGroupHidden("Kids", true);
    EXPECT_NE(live().inputsGeneration(), rows);
}

TEST_F(LiveListTest, OpeningAnAdultGroupAsksThePinFirst) {
    live().openGroup("XXX Adult");
    EXPECT_FALSE(state().group); // the prompt comes one turn later
    EXPECT_TRUE(pinMessages.empty());
    // Set before runPending(), because that call runs the prompt, which takes the PIN from here. A
    // wrong one leaves the selection empty and sets a toast.
    typedPin = "0000";
    main.runPending();
    EXPECT_EQ(pinMessages, (std::vector<std::string>{"<I18n.erwPinEnterBtn>"}));
    EXPECT_FALSE(state().group);
    EXPECT_EQ(state().toast, "<I18n.falschePin>");

    typedPin = "8514";
    live().openGroup("XXX Adult");
    main.runPending();
    EXPECT_EQ(state().group, "XXX Adult");
    EXPECT_FALSE(state().showGroups);
    // Unlocked for the run: no second prompt.
    live().openGroup(std::nullopt);
    live().openGroup("XXX Adult");
    main.runPending();
    // One refused and one accepted prompt make two; opening the group a third time adds none.
    EXPECT_EQ(pinMessages.size(), 2u);
    EXPECT_EQ(state().group, "XXX Adult");
}

TEST_F(LiveListTest, ChannelTitlesLeaveOutTheGroupsCode) {
    // This channel is not in the list, and its title is still worked out: the ends are trimmed and
    // the inner tab becomes one space.
    EXPECT_EQ(live().chName(Channel{.name = "  News\tOne  "}), "News One");
}

// A group's channels wherever they stand in the list, in list order, without the hidden ones;
// again after the list changed.
TEST_F(LiveListTest, AGroupShowsItsChannelsWhereverTheyStandInTheList) {
    std::vector<Channel> channels = state().channels;
    // n3 stands behind the other groups, so News is no longer one unbroken run; taking the run n1,
    // n2 alone would miss it.
    channels.push_back(channel("n3", 8, "News"));
    model->core().publish(ModelState::Field::channels, &ModelState::channels, ChannelList(channels));
    live().openGroup("News");
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "n2", "n3"}));
    // News has been read already and is left and opened again below, so a result kept from the
    // first reading would still contain n2.
    live().setChannelHidden("n2", true);
    live().openGroup("Sport");
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"s1", "sep"}));
    live().openGroup("News");
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "n3"}));

    channels.push_back(channel("n4", 9, "News"));
    // News is still open, so the new list has to reach the selected group without another
    // openGroup. n2 stays hidden in it.
    model->core().publish(ModelState::Field::channels, &ModelState::channels, ChannelList(channels));
    EXPECT_EQ(visibleIds(), (std::vector<std::string>{"n1", "n3", "n4"}));
    // A group without channels shows an empty list and does not fall back to all channels.
    live().openGroup("Gone");
    EXPECT_TRUE(visibleIds().empty());
}

// A listed channel's title is read once, and read again when the list changes.
TEST_F(LiveListTest, AListedChannelsTitleFollowsANewList) {
    // Refers into the list that publish replaces below, so the later checks fetch the channel from
    // the state again.
    const Channel& first = state().channels.front();
    EXPECT_EQ(live().chName(first), "Channel n1");
    std::vector<Channel> renamed = state().channels;
    // The name changes and the id stays n1, so a title remembered by id alone would still read
    // Channel n1.
    renamed.front().name = "  Nachrichten\tEins ";
    model->core().publish(ModelState::Field::channels, &ModelState::channels,
                          ChannelList(std::move(renamed)));
    EXPECT_EQ(live().chName(state().channels.front()), "Nachrichten Eins");
    EXPECT_EQ(live().chName(state().channels[1]), "Channel n2");
}

// Groups "DE <n>" and others: enough country-coded groups for the rail.
class CountryModeTest : public PartsTest {
protected:
    // Gives each channel its own group and deals the codes out in turn by i % 3. With 30 groups
    // that makes 10 for each code, and the first FR group is number 1.
    void startWithGroups(int count) {
        std::vector<Channel> channels;
        for (int i = 0; i < count; ++i) {
            const std::string code = i % 3 == 0 ? "DE" : (i % 3 == 1 ? "FR" : "TR");
            channels.push_back(
                channel("c" + std::to_string(i), i + 1, code + " | Group " + std::to_string(i)));
        }
        startWith(channels);
    }
    std::vector<LiveRules::GroupRow> rows() { return live().shownGroups(); }
};

TEST_F(CountryModeTest, TwentyNineGroupsOfferNoToggle) {
    startWithGroups(29);
    // Mode and country are set although the toggle is not offered. They must have no effect, so
    // the rows are 1 + 29 = 30.
    live().setCountryOn(true);
    live().pickCountry("DE");
    EXPECT_FALSE(live().countryToggleShown());
    EXPECT_EQ(rows().size(), 30u); // the favourites row and every group
}

TEST_F(CountryModeTest, ACountryShowsItsGroupsWithTheirLabels) {
    startWithGroups(30);
    ASSERT_TRUE(live().countryToggleShown());
    live().setCountryOn(true);
    live().pickCountry("FR");
    const auto shown = rows();
    // Ten FR groups and no favourites row. id keeps the full group title, while plain leaves out
    // the country code.
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front().id, "FR | Group 1");
    EXPECT_EQ(shown.front().plain, "Group 1");
    const FilePreferences stored = storedPrefs();
    EXPECT_TRUE(stored.flag("grp_country_" + std::to_string(playlistId)));
    EXPECT_EQ(stored.text("grp_country_last_live_" + std::to_string(playlistId)), "FR");

    // The "all" key shows the normal list, favourites row first; an unknown key resolves to it.
    live().pickCountry(GroupCountry::all);
    // The favourites row plus all 30 groups.
    EXPECT_EQ(rows().size(), 31u);
    live().pickCountry("ZZ");
    EXPECT_EQ(live().countryResolved(), GroupCountry::all);
    EXPECT_EQ(rows().front().id, favKey(0));
}

} // namespace
} // namespace ondrel::test
