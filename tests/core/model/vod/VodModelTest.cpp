/*
 * Covers the browse model: the category column, the selection, the adult lock, sorting, filtering,
 * toasts and notices to views. After reload() the rows and the selection can be read at once, but
 * a list loaded by a worker reaches items() only when its job and its posted answer have run,
 * hence the calls to settle(). Tests about overtaken loads leave jobs or answers queued on
 * purpose. Row ids are "fav", "recent", "alle" and "adult", or "g:" followed by a category name.
 */
#include "core/model/AdultLock.h"
#include "core/model/PinHash.h"
#include "tests/core/model/vod/VodFixture.h"

namespace ondrel::test {
namespace {

using Kind = VodRow::Kind;
using F = VodModel::Field;

class VodModelTest : public VodFixture {};

TEST_F(VodModelTest, APlaylistWithoutFilmsIsEmptyWithoutRowsOrSelection) {
    auto vm = model();
    vm->reload(false);
    settle();
    EXPECT_TRUE(vm->empty());
    // With no titles at all even the all row is missing, unlike in the next test.
    EXPECT_TRUE(vm->rows().empty());
    EXPECT_FALSE(vm->selected());
    EXPECT_TRUE(vm->items().empty());
}

// The store lists titles without a category under an absent name: no category row, but the
// list is not empty, so the all row stays; without category rows the first row is selected.
TEST_F(VodModelTest, TitlesWithoutCategoryGiveTheMarkRowsAndTheAllRowAndSelectTheFavourites) {
    films({{"a", std::nullopt}, {"b", std::nullopt}});
    ASSERT_EQ(store->toggleCatalogFavorite(item("a")), CatalogStore::FavResult::added);
    store->touchRecent(item("b"));
    auto vm = model();
    vm->reload(false);
    settle();
    EXPECT_EQ(rowIds(*vm), (std::vector<std::string>{"fav", "recent", "alle"}));
    EXPECT_EQ(vm->rows()[0].label, "\u2605 I18n.favoriten");
    EXPECT_EQ(vm->selected(), "fav");
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"a"}));
}

TEST_F(VodModelTest, HiddenAdultSettingLeavesNoAdultRowAndNothingUnlocks) {
    films({{"a", "Action"}, {"x", "XXX"}, {"y", "XXX Adults"}});
    // Set before the reload, so both adult categories are left out without a lock row in their
    // place.
    prefs.set(AdultLock::kHideKey, true);
    auto vm = model();
    vm->reload(false);
    EXPECT_EQ(rowIds(*vm), (std::vector<std::string>{"alle", "g:Action"}));
    vm->submitPIN("8514");
    // The PIN itself is still accepted; the setting alone keeps the categories out of the rows.
    EXPECT_TRUE(vm->adultUnlocked());
    EXPECT_EQ(rowIds(*vm), (std::vector<std::string>{"alle", "g:Action"}));
}

TEST_F(VodModelTest, ThreeLockedAdultCategoriesShowOneLockRowAtTheFirstsPlaceThenAllAfterThePin) {
    films({{"a", "Action"}, {"x", "XXX"}, {"b", "Drama"}, {"y", "XXX 2"}, {"z", "XXX 3"}});
    auto vm = model();
    vm->reload(false);
    ASSERT_EQ(rowIds(*vm), (std::vector<std::string>{"alle", "g:Action", "adult", "g:Drama"}));
    // The count stays 0 although three titles lie behind the lock.
    EXPECT_EQ(row(*vm, "adult")->count, 0);
    EXPECT_EQ(row(*vm, "adult")->label, "Keymap.adultRow");
    vm->submitPIN("8514");
    // Each category returns to its own place in the order; they are not gathered where the lock
    // row stood.
    EXPECT_EQ(rowIds(*vm),
              (std::vector<std::string>{"alle", "g:Action", "g:XXX", "g:Drama", "g:XXX 2", "g:XXX 3"}));
    // The first adult category is selected as a tap would, and is not remembered.
    EXPECT_EQ(vm->selected(), "g:XXX");
    EXPECT_FALSE(prefs.text(vm->lastCategoryKey()));
}

TEST_F(VodModelTest, AHiddenCategoryLowersTheAllCountToTheVisibleSum) {
    films({{"a", "Action"}, {"b", "Action"}, {"c", "Drama"}, {"d", std::nullopt}});
    auto vm = model();
    vm->reload(false);
    // Counts all four titles, including d, which has no category.
    EXPECT_EQ(row(*vm, "alle")->count, 4);
    prefs.set(vm->hiddenKey(), std::string(R"(["Action"])"));
    vm->reload(false);
    EXPECT_FALSE(row(*vm, "g:Action"));
    // The count is now the sum of the visible category rows, just Drama with 1. So d drops out
    // along with the two hidden films, instead of leaving 2.
    EXPECT_EQ(row(*vm, "alle")->count, 1);
}

TEST_F(VodModelTest, AStoredLastCategoryThatWasHiddenSinceGivesTheFirstCategory) {
    films({{"a", "Action"}, {"c", "Drama"}});
    auto vm = model();
    vm->reload(false);
    vm->select(*row(*vm, "g:Drama"));
    EXPECT_EQ(prefs.text("last_vod_cat"), "Drama");
    // A second model on the same preferences starts from what the first one stored.
    auto again = model();
    again->reload(false);
    EXPECT_EQ(again->selected(), "g:Drama");
    prefs.set(again->hiddenKey(), std::string(R"(["Drama"])"));
    again->reload(false);
    // The fallback is the first category, not the all row that stands above it.
    EXPECT_EQ(again->selected(), "g:Action");
}

TEST_F(VodModelTest, SelectingTheLockRowAsksForThePinAndKeepsSelectionAndTitles) {
    films({{"a", "Action"}, {"x", "XXX"}});
    auto vm = model();
    vm->reload(false);
    settle();
    const auto before = vm->items();
    vm->select(*row(*vm, "adult"));
    EXPECT_TRUE(vm->pinPrompt());
    EXPECT_EQ(vm->selected(), "g:Action");
    EXPECT_EQ(vm->items(), before);
    // An empty queue shows that no load was started; the settle() above had emptied it.
    EXPECT_TRUE(jobs.empty());
}

// The film tabs share the run's wait after wrong PINs with the live list.
TEST_F(VodModelTest, WrongPinsMakeTheNextTryWaitThenTheRightOneOpens) {
    films({{"a", "Action"}, {"x", "XXX"}});
    auto vm = model();
    vm->reload(false);
    // The third wrong PIN starts a wait of 5'000 ms, and the toast then names both the error and
    // the wait.
    for (const char* wrong : {"0000", "0001", "0002"})
        vm->submitPIN(wrong);
    EXPECT_EQ(vm->toast(), "I18n.falschePin \u2013 I18n.pinWait");
    EXPECT_EQ(pinWait.remainingMs(), 5'000);
    // One millisecond short of the end: even the right PIN is turned away, with a toast that
    // speaks only of the wait.
    clock.advance(4'999);
    vm->submitPIN("8514");
    EXPECT_EQ(vm->toast(), "I18n.pinWait");
    EXPECT_FALSE(vm->adultUnlocked());
    clock.advance(1);
    vm->submitPIN("8514");
    EXPECT_TRUE(vm->adultUnlocked());
    EXPECT_EQ(pinWait.remainingMs(), 0);
}

TEST_F(VodModelTest, AWrongPinShowsTheToastAndChangesNothing) {
    films({{"a", "Action"}, {"x", "XXX"}});
    auto vm = model();
    vm->reload(false);
    // Opened by hand to show that a wrong PIN closes the prompt as well.
    vm->setPinPrompt(true);
    vm->submitPIN("0000");
    EXPECT_FALSE(vm->pinPrompt());
    EXPECT_FALSE(vm->adultUnlocked());
    EXPECT_EQ(vm->toast(), "I18n.falschePin");
    // The toast lasts 2'500 ms: still there at 2'499, gone with the next millisecond.
    timers.advance(std::chrono::milliseconds(2499));
    EXPECT_TRUE(vm->toast());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(vm->toast());
}

TEST_F(VodModelTest, ThePinGoesThroughTheStoredHashAndTheBuiltInPinNoLongerOpens) {
    films({{"a", "Action"}, {"x", "XXX"}});
    // Once a PIN is stored, only that one is accepted, and the preferences hold its protected form
    // rather than the digits.
    prefs.set(AdultLock::kPinKey, *PinHash::protect("2468"));
    auto vm = model();
    vm->reload(false);
    vm->submitPIN("8514");
    EXPECT_FALSE(vm->adultUnlocked());
    // The stored text itself is no PIN.
    vm->submitPIN(*prefs.text(AdultLock::kPinKey));
    EXPECT_FALSE(vm->adultUnlocked());
    vm->submitPIN("2468");
    EXPECT_TRUE(vm->adultUnlocked());
}

TEST_F(VodModelTest, AnUnlockWithoutPinOpensOnlyWhileTheApplicationIsUnlocked) {
    films({{"a", "Action"}, {"x", "XXX"}});
    auto vm = model();
    vm->reload(false);
    EXPECT_FALSE(vm->unlock());
    EXPECT_FALSE(vm->adultUnlocked());
    // The model asks for this flag on each try, so the change reaches it without a reload.
    appUnlocked = true;
    EXPECT_TRUE(vm->unlock());
    EXPECT_TRUE(vm->adultUnlocked());
    // Leads to the same selection as an unlock by PIN.
    EXPECT_EQ(vm->selected(), "g:XXX");
}

TEST_F(VodModelTest, AnOlderLoadNeverReplacesANewerList) {
    films({{"a", "Action"}, {"b", "Drama"}});
    auto vm = model();
    vm->reload(false);
    // Runs the jobs without pumping the main queue, so their answers are ready but not yet
    // delivered when the selection changes.
    while (!jobs.empty())
        runJob(); // the hint refresh and the load of Action, their answers still queued
    vm->select(*row(*vm, "g:Drama"));
    ASSERT_TRUE(runJob());
    // Delivers the answers asked for before the selection changed as well as the new one; only the
    // titles of Drama may remain.
    main.pump();
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"b"}));
}

TEST_F(VodModelTest, TheImmediatePublishAlsoAdvancesTheTokenSoAnOlderSortRunIsDropped) {
    films({{"b", "Action", "Beta"}, {"a", "Action", "Alpha"}});
    auto vm = model();
    vm->reload(false);
    settle();
    vm->setSort(VodSort::az); // a background run starts
    const uint64_t token = vm->loadToken();
    vm->setSort(VodSort::standard); // published at once
    // The standard order is published without a worker, yet it has to raise the token, or the
    // waiting sort by name would still count as current.
    EXPECT_GT(vm->loadToken(), token);
    settle();
    // This is the order of writing. The dropped run would have put Alpha, which is a, first.
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(prefs.text("sort_vod_" + std::to_string(playlist)), "std");
}

TEST_F(VodModelTest, OneCharacterSortsWithoutFilteringAndTwoFilterIgnoringCase) {
    films({{"1", "A", "Zorro"}, {"2", "A", "Banane"}, {"3", "A", "Anna"}});
    auto vm = model();
    vm->reload(false);
    settle();
    vm->setSort(VodSort::az);
    // Trimmed to one character, which is too short to filter: all three titles stay, sorted by
    // name. A filter would have left only Zorro.
    vm->setQuery(" z ");
    settle();
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"3", "2", "1"}));
    // Matches inside a name and regardless of case: Anna and Banane both contain "an".
    vm->setQuery("AN");
    settle();
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"3", "2"}));
    // Blanks alone count as no query. Together with the standard order the list is back at once,
    // so no settle() is needed before the check.
    vm->setQuery("   ");
    vm->setSort(VodSort::standard);
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(VodModelTest, TheStoredSortModeAppliesAtCreationAndTheSameModeWritesNothing) {
    prefs.set("sort_vod_" + std::to_string(playlist), std::string("za"));
    auto vm = model();
    EXPECT_EQ(vm->sort(), VodSort::za);
    // With the entry removed, any write by the next call would show up as a new one.
    prefs.remove("sort_vod_" + std::to_string(playlist));
    vm->setSort(VodSort::za);
    EXPECT_FALSE(prefs.contains("sort_vod_" + std::to_string(playlist)));
    // An unknown text falls back to the standard order. Series have a key of their own, so the
    // films' setting does not matter here.
    prefs.set("sort_series_" + std::to_string(playlist), std::string("bogus"));
    EXPECT_EQ(model(CatalogKind::series)->sort(), VodSort::standard);
}

TEST_F(VodModelTest, RateIsOfferedOnlyWhenATitleHasAUsableRating) {
    // Absent, zero, above the scale, not a number, and blank: none of these counts as a rating.
    const std::vector<std::optional<std::string>> unusable{std::nullopt, "0", "11", "gut", " "};
    std::vector<Title> list;
    for (size_t i = 0; i < unusable.size(); ++i)
        list.push_back({.id = "t" + std::to_string(i), .category = "A", .rating = unusable[i]});
    films(list);
    auto vm = model();
    vm->reload(false);
    settle();
    // Sorting by year is offered although no title here has a year; only the rating mode depends
    // on the data.
    EXPECT_EQ(vm->sortModes(), (std::vector<VodSort>{VodSort::standard, VodSort::newest, VodSort::az,
                                                     VodSort::za, VodSort::year}));
    // Blanks around the number and a decimal comma are accepted, so this one title is enough to
    // offer the mode.
    films({{.id = "r", .category = "A", .rating = " 7,5 "}});
    vm->reload(true);
    settle();
    EXPECT_EQ(vm->sortModes().back(), VodSort::rate);
}

TEST_F(VodModelTest, ANewerToastStaysForItsOwnFullTime) {
    auto vm = model();
    vm->say("first", 4000);
    timers.advance(std::chrono::milliseconds(1000));
    // Said at 1'000 ms for 2'500 ms, so it is due to end at 3'500 ms. It replaces the first toast
    // at once instead of waiting for it.
    vm->say("second", 2500);
    timers.advance(std::chrono::milliseconds(2499));
    EXPECT_EQ(vm->toast(), "second");
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(vm->toast());
}

TEST_F(VodModelTest, NeighbourStopsAtBothEndsAndForAnUnknownId) {
    films({{"a", "A"}, {"b", "A"}, {"c", "A"}});
    auto vm = model();
    vm->reload(false);
    settle();
    ASSERT_EQ(itemIds(*vm), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(vm->neighbor(key("b"), 1)->id, key("c"));
    EXPECT_EQ(vm->neighbor(key("b"), -1)->id, key("a"));
    EXPECT_FALSE(vm->neighbor(key("a"), -1));
    EXPECT_FALSE(vm->neighbor(key("c"), 1));
    // Even a step of 0 finds nothing when the id is not in the list.
    EXPECT_FALSE(vm->neighbor("nothing", 0));
}

TEST_F(VodModelTest, SeriesUseTheirOwnKeysAndRows) {
    series({{"s", "Krimi"}});
    // A film in the same playlist, to show that it appears in neither the rows nor the items of
    // the series model.
    films({{"f", "Action"}});
    auto vm = model(CatalogKind::series);
    vm->reload(false);
    settle();
    EXPECT_EQ(rowIds(*vm), (std::vector<std::string>{"alle", "g:Krimi"}));
    EXPECT_EQ(itemIds(*vm), (std::vector<std::string>{"s"}));
    vm->select(*row(*vm, "alle"));
    // Choosing the all row is not remembered; only the category chosen next is stored, under the
    // key for series.
    EXPECT_FALSE(prefs.text("last_series_cat"));
    vm->select(*row(*vm, "g:Krimi"));
    EXPECT_EQ(prefs.text("last_series_cat"), "Krimi");
    EXPECT_FALSE(prefs.text("last_vod_cat"));
}

TEST_F(VodModelTest, ARowsRebuildTellsTheViews) {
    films({{"a", "Action"}});
    auto vm = model();
    std::vector<F> seen;
    // Set before the reload, so the notices it causes are seen.
    vm->setObserver([&](F field) { seen.push_back(field); });
    vm->reload(false);
    settle();
    // Only asks that both notices came; their order and number are left open.
    EXPECT_NE(std::find(seen.begin(), seen.end(), F::rows), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), F::items), seen.end());
    // One reload builds the rows exactly once.
    EXPECT_EQ(vm->rowsGen(), 1u);
}

} // namespace
} // namespace ondrel::test
