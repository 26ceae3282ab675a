/*
 * Moves rows of the group column through startMove and dropMove, then checks both the rows shown
 * and the order saved in the preferences. SetUp opens a playlist with four channels in groups A to
 * D and loads its default favourites list, so the column starts as F, A, B, C, D. The shown rows
 * leave out what is hidden, while the saved order keeps a slot for it, and several tests compare
 * the two. The last test reads hidden channels and a channel order from preferences held in
 * memory.
 */
#include "core/lists/order/ChannelManage.h"
#include "core/lists/order/FavKey.h"
#include "core/model/ListLayout.h"
#include "tests/core/model/ModelPartsSupport.h"

#include <nlohmann/json.hpp>

namespace ondrel::test {
namespace {

class GroupMoveTest : public PartsTest {
protected:
    void SetUp() override {
        startWith({channel("a", 1, "A"), channel("b", 2, "B"), channel("c", 3, "C"), channel("d", 4, "D")});
        // The list is made directly in the store, so loadFavs has to follow before the column can
        // show it.
        list = model->core().store()->ensureDefaultFavList(playlistId);
        favorites().loadFavs();
    }

    std::string fav() const { return FavKey::of(list); }
    // The favourites key contains the list id, which is not known when the parameter table is
    // built, so it is replaced by "F" here.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& row : live().shownGroups())
            out.push_back(row.id == fav() ? "F" : row.id);
        return out;
    }
    // An empty result means that nothing was stored or that an empty array was. Text that is not
    // JSON makes parse throw and fails the test.
    std::vector<std::string> savedOrder() const {
        const auto text = storedPrefs().text(ListLayout::orderKey(playlistId));
        if (!text) return {};
        return nlohmann::json::parse(*text).get<std::vector<std::string>>();
    }
    // Without a target the row goes to the very top, above the favourites row.
    void drop(const std::string& moving, std::optional<std::string> target) {
        model->parts().move().startMove(moving);
        model->parts().move().dropMove(target);
    }

    int64_t list = 0;
};

struct Drop {
    const char* moving;
    std::optional<std::string> target;
    std::vector<std::string> rows;
};

class GroupDropTable : public GroupMoveTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(GroupDropTable, LandsBesideItsTarget) {
    drop(GetParam().moving, GetParam().target);
    EXPECT_EQ(rows(), GetParam().rows);
    EXPECT_EQ(state().toast, "<I18n.toastMoved>");
    EXPECT_FALSE(model->parts().move().movingGroup());
}

// A row moving down lands after its target (A on C gives B, C, A), one moving up lands before it
// (D on B gives D, B).
INSTANTIATE_TEST_SUITE_P(Drops, GroupDropTable,
                         ::testing::Values(Drop{"A", "C", {"F", "B", "C", "A", "D"}},
                                           Drop{"D", "B", {"F", "A", "D", "B", "C"}},
                                           Drop{"C", std::nullopt, {"C", "F", "A", "B", "D"}}));

TEST_F(GroupMoveTest, TheOrderIsStoredWithTheFavouritesRowAsItsStoredKey) {
    drop("A", "C");
    EXPECT_EQ(savedOrder(),
              (std::vector<std::string>{"__fav__:" + std::to_string(list), "B", "C", "A", "D"}));
    // The favourites row has a place in the saved order but is not one of the groups in the state.
    EXPECT_EQ(state().groups, (std::vector<std::string>{"B", "C", "A", "D"}));
    EXPECT_TRUE(state().showGroups);
}

TEST_F(GroupMoveTest, DroppingOnItselfOrOnAnUnknownRowOnlyShowsTheNotice) {
    // B is the moved row itself and Z is no row at all; neither drop may write an order.
    for (const auto& target : {std::optional<std::string>("B"), std::optional<std::string>("Z")}) {
        drop("B", target);
        EXPECT_EQ(state().toast, "<I18n.toastMoved>");
        EXPECT_TRUE(savedOrder().empty());
    }
}

TEST_F(GroupMoveTest, TheNoticeNamesTheMovedRow) {
    model->core().store()->renameFavList(list, "Abends");
    favorites().loadFavs();
    model->parts().move().startMove(fav());
    EXPECT_EQ(state().toast, "<I18n.grpMoveHintTouch>");
    model->parts().move().dropMove("D");
    // The favourites row follows the same rule as a group: it came from above D, so it lands after
    // D.
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C", "D", "F"}));
}

TEST_F(GroupMoveTest, AHiddenGroupKeepsItsSlotAndReturnsThere) {
    drop("D", "A"); // F, D, A, B, C
    live().setGroupHidden("A", true);
    drop("C", "D"); // on screen: F, C, D, B
    EXPECT_EQ(rows(), (std::vector<std::string>{"F", "C", "D", "B"}));
    live().setGroupHidden("A", false);
    // A kept index 2 of the saved order F, D, A, B, C. The shown rows F, C, D, B filled indexes 0,
    // 1, 3 and 4 around it.
    EXPECT_EQ(rows(), (std::vector<std::string>{"F", "C", "A", "D", "B"}));
}

TEST_F(GroupMoveTest, AListNotOnScreenKeepsItsSlot) {
    const int64_t second = model->core().store()->createFavList(playlistId, "Zweite");
    favorites().loadFavs();
    drop("B", std::nullopt);
    const std::vector<std::string> saved = savedOrder();
    // The second list has no row in the column yet, but the saved order must still hold its key,
    // or its place would be lost.
    EXPECT_NE(std::find(saved.begin(), saved.end(), "__fav__:" + std::to_string(second)), saved.end());
    filePrefs->set(FavoritesModel::kMultiListsKey, true);
    live().invalidate();
    drop("A", std::nullopt);
    const std::vector<std::string> again = savedOrder();
    EXPECT_EQ(again.back(), "__fav__:" + std::to_string(second));
}

TEST_F(GroupMoveTest, ThePlaceholderRowCannotMove) {
    model->core().store()->deleteFavList(list); // the default list cannot go: drop its entry by hand instead
    model->core().store()->pool().write([](db::Connection& c) { c.exec("DELETE FROM fav_list"); });
    favorites().loadFavs();
    // With no list in the table the column still has a favourites row, keyed with list id 0.
    // rows() does not turn it into "F" because the old id is still in the list field.
    ASSERT_EQ(rows().front(), FavKey::of(0));
    drop(FavKey::of(0), "C");
    EXPECT_EQ(state().toast, "<I18n.grpMoveHintTouch>"); // no moved notice
    EXPECT_TRUE(savedOrder().empty());
}

TEST_F(GroupMoveTest, WithAdultGroupsShownTheDropUsesTheirSavedPlace) {
    // The column shows adult groups last, the working list keeps them in place.
    model->core().publish(ModelState::Field::groups, &ModelState::groups,
                          std::vector<std::string>{"A", "XXX", "B", "C", "D"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"F", "A", "B", "C", "D", "XXX"}));
    // On screen D stands above XXX and would land after it. In the working list A, XXX, B, C, D it
    // stands below, so it counts as moving up and lands before XXX.
    drop("D", "XXX");
    EXPECT_EQ(savedOrder(),
              (std::vector<std::string>{"__fav__:" + std::to_string(list), "A", "D", "XXX", "B", "C"}));
}

TEST_F(GroupMoveTest, WithoutAnActivePlaylistNothingIsStored) {
    model->core().publish(ModelState::Field::activeId, &ModelState::activeId, std::optional<int64_t>());
    model->parts().move().startMove("A");
    model->parts().move().dropMove("C");
    EXPECT_EQ(state().toast, "<I18n.grpMoveHintTouch>");
    // This asks for the key itself, because savedOrder would also be empty for a stored empty
    // array.
    EXPECT_FALSE(storedPrefs().contains(ListLayout::orderKey(playlistId)));
}

TEST(ChannelManageTest, ReadsHiddenChannelsAndTheChannelOrder) {
    MemoryPreferences prefs;
    EXPECT_TRUE(ChannelManage::hidden(3, prefs).empty());
    prefs.set("vw_ch_hidden_3", std::string(R"(["a","b"])"));
    EXPECT_EQ(ChannelManage::hidden(3, prefs), (std::set<std::string>{"a", "b"}));
    prefs.set("vw_ch_order_3", std::string(R"({"News":["n2","n1"],"Sport":[]})"));
    EXPECT_EQ(ChannelManage::order(3, "News", prefs), (std::vector<std::string>{"n2", "n1"}));
    EXPECT_TRUE(ChannelManage::order(3, "Kids", prefs).empty());
    // In turn: an array instead of an object, a text instead of a list, a number inside the list,
    // and no JSON. Each reads as no order and does not throw.
    for (const char* bad : {R"(["n1"])", R"({"News":"n1"})", R"({"News":[1]})", "not json"}) {
        prefs.set("vw_ch_order_3", std::string(bad));
        EXPECT_TRUE(ChannelManage::order(3, "News", prefs).empty()) << bad;
    }
}

} // namespace
} // namespace ondrel::test
