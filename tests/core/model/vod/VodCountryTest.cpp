/*
 * Checks how the category column behaves when category names begin with a country code. With
 * thirty category rows the column gains a toggle in front; switched on, with a country picked, it
 * shows a heading and that country's rows. The tests compare catItems(), which adds those entries,
 * with the plain rows(). The switch and the picked country are kept in preferences per playlist,
 * so some tests store them before the model is made.
 */
#include "core/lists/groups/GroupCountry.h"
#include "tests/core/model/vod/VodFixture.h"

namespace ondrel::test {
namespace {

using Type = VodCatItem::Type;

class VodCountryTest : public VodFixture {
protected:
    // n categories, each with a country code in front, one film each.
    void coded(int n, std::vector<Title> extra = {}) {
        const std::vector<std::string> codes{"DE", "FR", "IT", "ES", "NL", "TR"};
        std::vector<Title> list;
        // Deals the six codes out in turn: film 7 gets codes[1] and the category "FR | Kino 7".
        // Thirty categories therefore mean five for each country.
        for (int i = 0; i < n; ++i)
            list.push_back({"f" + std::to_string(i),
                            codes[static_cast<size_t>(i) % codes.size()] + " | Kino " + std::to_string(i)});
        list.insert(list.end(), extra.begin(), extra.end());
        films(list);
    }
    static std::vector<std::string> entryIds(const std::vector<VodCatItem>& items) {
        std::vector<std::string> out;
        for (const VodCatItem& item : items)
            out.push_back(item.id());
        return out;
    }
};

TEST_F(VodCountryTest, TwentyNineCategoriesNeverOfferTheToggleEvenWithTheStoredSwitchOn) {
    // One below the thirty at which the next test sees the toggle.
    coded(29);
    GroupCountry::Prefs::setEnabled(playlist, true, prefs);
    auto vm = model();
    vm->reload(false);
    EXPECT_TRUE(vm->countryOn());
    EXPECT_FALSE(vm->countryToggleShown());
    const auto items = vm->catItems();
    ASSERT_EQ(items.size(), vm->rows().size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].type, Type::row);
        EXPECT_EQ(items[i].row, vm->rows()[i]);
        EXPECT_FALSE(items[i].plain);
    }
}

TEST_F(VodCountryTest, ThirtyCategoriesOfferTheToggleAndTheColumnFollowsTheSwitch) {
    coded(30);
    auto vm = model();
    vm->reload(false);
    EXPECT_EQ(vm->groupRowCount(), 30);
    ASSERT_TRUE(vm->countryToggleShown());
    auto items = vm->catItems();
    // The one extra entry is the toggle; the all row is already part of rows().
    ASSERT_EQ(items.size(), vm->rows().size() + 1);
    EXPECT_EQ(items[0].id(), "country.toggle");
    EXPECT_FALSE(items[0].on);
    // Move mode hides the toggle.
    vm->startMove(vm->rows()[1]);
    EXPECT_FALSE(vm->countryToggleShown());
    EXPECT_EQ(vm->catItems().size(), vm->rows().size());
    vm->setMovingId(std::nullopt);

    vm->setCountryOn(true);
    vm->pickCountry("FR");
    EXPECT_EQ(GroupCountry::Prefs::lastCountry(playlist, "movie", prefs), "FR");
    items = vm->catItems();
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items[0].on);
    EXPECT_EQ(items[1].id(), "country.head.FR");
    // Starts behind the toggle and the country heading.
    for (size_t i = 2; i < items.size(); ++i) {
        EXPECT_EQ(items[i].row.name.substr(0, 2), "FR");
        // "FR | Kino " is ten characters long, so for "FR | Kino 7" the rest is "7" and the plain
        // name has to be "Kino 7".
        EXPECT_EQ(items[i].plain, "Kino " + items[i].row.name.substr(10));
    }
    EXPECT_EQ(items.size(), 2u + 5u);
}

TEST_F(VodCountryTest, TheAllKeyPutsAnUnlockedAdultCategoryAfterAllOthers) {
    coded(30, {{"x", "XXX"}});
    auto vm = model();
    vm->reload(false);
    vm->submitPIN("8514");
    // XXX first in the user's order.
    prefs.set(vm->orderKey(), std::string(R"(["XXX"])"));
    vm->reload(true);
    // Place 0 belongs to the all row, so place 1 is the first a category can take. The rows keep
    // the user's order; only catItems() moves the adult category to the end.
    ASSERT_EQ(vm->rows()[1].name, "XXX");
    vm->setCountryOn(true);
    const auto items = vm->catItems();
    EXPECT_EQ(items.back().row.name, "XXX");
    EXPECT_EQ(items[1].row.id(), "alle");
    // A country view never lists adult content.
    vm->pickCountry("DE");
    for (const VodCatItem& item : vm->catItems())
        EXPECT_NE(item.row.name, "XXX");
}

TEST_F(VodCountryTest, AStoredCountryNoLongerOfferedShowsTheAllViewAndStaysStored) {
    coded(30);
    GroupCountry::Prefs::setEnabled(playlist, true, prefs);
    // No category made by coded() carries this code, so the stored choice has nothing to show.
    GroupCountry::Prefs::setLastCountry(playlist, "movie", "JP", prefs);
    auto vm = model();
    vm->reload(false);
    // The selection still reports the stored code; only the entries fall back to the all view.
    EXPECT_EQ(vm->countrySel(), "JP");
    const auto items = vm->catItems();
    EXPECT_EQ(items.size(), vm->rows().size() + 1);
    EXPECT_EQ(GroupCountry::Prefs::lastCountry(playlist, "movie", prefs), "JP");
}

TEST_F(VodCountryTest, TheFavouritesKeyListsTheFavouritesRowAndFallsBackWhenItGoes) {
    coded(30);
    ASSERT_EQ(store->toggleCatalogFavorite(item("f1")), CatalogStore::FavResult::added);
    auto vm = model();
    vm->reload(false);
    vm->setCountryOn(true);
    ASSERT_EQ(vm->countryKeys()[1], GroupCountry::fav);
    vm->pickCountry(GroupCountry::fav);
    // Unlike a country, the favourites key adds no heading between the toggle and its row.
    EXPECT_EQ(entryIds(vm->catItems()), (std::vector<std::string>{"country.toggle", "fav"}));
    // A second toggle removes the only favourite, so the reload drops its row and key although
    // that key is still the picked one.
    store->toggleCatalogFavorite(item("f1"));
    vm->reload(true);
    EXPECT_EQ(vm->countryKeys()[1] == GroupCountry::fav, false);
    EXPECT_EQ(vm->catItems().size(), vm->rows().size() + 1);
}

TEST_F(VodCountryTest, ANewListIndexTellsTheViewsToAskForTheBadgesAgain) {
    coded(3);
    auto vm = model();
    vm->reload(false);
    const bool first = vm->groupBadgesHidden();
    EXPECT_EQ(vm->groupBadgesHidden(), first);
    bool asked = false;
    vm->setObserver([&](VodModel::Field field) { asked = asked || field == VodModel::Field::badges; });
    ListIndexHolder::shared().buildNow(playlist, {}, {}, {}, {});
    // The notice about the new index reaches the model through the main queue, so the observer
    // hears nothing before this.
    main.pump();
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace ondrel::test
