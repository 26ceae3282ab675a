/*
 * Exercises the favourites lists of a playlist: naming, renaming, deleting, toggling channels and
 * the selection that follows each step. Tests call the favourites model, whose changes go to the
 * catalog store, and then read the lists, the selected group and the notice from the published
 * state. The fixture's typedName and confirmDeletion answer the prompts, and the prompts shown are
 * recorded for comparison. A list is selected by publishing its FavKey as the group.
 */
#include "core/lists/order/FavKey.h"
#include "tests/core/model/ModelPartsSupport.h"

namespace ondrel::test {
namespace {

class FavoritesModelTest : public PartsTest {
protected:
    // The two adult channels differ in kind: x1 carries the adult flag inside a normal group,
    // while p1 has no flag set here and is known by its group name. The default list must be in
    // the store before loadFavs reads the lists into the state.
    void SetUp() override {
        Channel adult = channel("x1", 3, "Night");
        adult.adult = true;
        startWith({channel("n1", 1, "News"), channel("n2", 2, "News"), adult, channel("p1", 4, "XXX Adult")});
        defaultList = model->core().store()->ensureDefaultFavList(playlistId);
        favorites().loadFavs();
    }

    // Returns a copy, so a test may keep it while later calls replace the lists in the state. An
    // unknown name throws and fails the test at once.
    FavList listNamed(const std::string& name) const {
        for (const FavList& l : state().favLists)
            if (l.name == name) return l;
        throw std::out_of_range(name);
    }
    // Relies on the default list being the first entry and on the lists being loaded; front on an
    // empty vector is undefined.
    FavList defaultFavList() const { return state().favLists.front(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const FavList& l : state().favLists)
            out.push_back(l.name);
        return out;
    }

    int64_t defaultList = 0;
};

struct NameCase {
    const char* label;
    std::vector<std::string> existing; // lists made first
    std::string typed;
    const char* notice;             // the notice of the last submission
    std::vector<std::string> lists; // the names afterwards, default list first
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// row instead of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class NameRules : public FavoritesModelTest, public ::testing::WithParamInterface<NameCase> {};

// A missing id means that a new list is being named. Earlier names are submitted the same way, so
// the notice compared is that of the last submission, and the list names show whether a refused
// one left any trace.
TEST_P(NameRules, RefuseEmptyAndTakenNames) {
    const NameCase& c = GetParam();
    for (const std::string& name : c.existing)
        favorites().submitName(name, std::nullopt);
    favorites().submitName(c.typed, std::nullopt);
    EXPECT_EQ(state().toast, c.notice);
    EXPECT_EQ(names(), c.lists);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRules,
    ::testing::Values(
        NameCase{"only spaces", {}, "  \t ", "<I18n.nameEmpty>", {""}},
        NameCase{"trimmed", {}, "\t Kino  ", "<I18n.toastFavListCreated>", {"", "Kino"}},
        NameCase{"other case", {"Kino"}, "KINO", "<I18n.nameTaken>", {"", "Kino"}},
        // The default list's label counts as taken.
        NameCase{"default label", {}, "<i18n.FAVORITEN>", "<I18n.nameTaken>", {""}},
        NameCase{"Cyrillic", {"Друзья"}, "ДРУЗЬЯ", "<I18n.nameTaken>", {"", "Друзья"}},
        NameCase{"Greek final sigma", {"ΟΔΟΣ"}, "οδος", "<I18n.nameTaken>", {"", "ΟΔΟΣ"}},
        NameCase{"sharp s", {"Straße"}, "STRASSE", "<I18n.nameTaken>", {"", "Straße"}},
        NameCase{"Turkish", {"Çocuk"}, "çocuk", "<I18n.nameTaken>", {"", "Çocuk"}},
        NameCase{"different", {"Kino"}, "Kinder", "<I18n.toastFavListCreated>", {"", "Kino", "Kinder"}}));

TEST_F(FavoritesModelTest, RenamingToItsOwnNameInAnotherCaseIsAccepted) {
    favorites().submitName("Kino", std::nullopt);
    const FavList kino = listNamed("Kino");
    typedName = "KINO";
    // The prompt is offered with the current name as its text and answered with typedName. The
    // comparison with taken names has to skip the list being renamed, or KINO would clash with its
    // own Kino.
    favorites().askRenameFavList(FavKey::of(*kino.id));
    EXPECT_EQ(namePrompts, (std::vector<std::string>{"<I18n.favNameTitleRename>|Kino"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"", "KINO"}));
    // The placeholder row and the default list's row of no number are not renamed.
    favorites().askRenameFavList(FavKey::of(0));
    EXPECT_EQ(namePrompts.size(), 1u);
}

TEST_F(FavoritesModelTest, ANewListOpensAndWithOneListOfferedTheSelectionReturns) {
    favorites().submitName("Kino", std::nullopt);
    // "multi_fav_lists" is off: only the default list is offered.
    EXPECT_EQ(state().group, FavKey::of(defaultList));
    // From here more than one list is offered, and the list just created stays selected.
    filePrefs->set(FavoritesModel::kMultiListsKey, true);
    favorites().submitName("Sport", std::nullopt);
    EXPECT_EQ(state().group, FavKey::of(*listNamed("Sport").id));
}

TEST_F(FavoritesModelTest, DeletingTheSelectedListReturnsToAllChannels) {
    filePrefs->set(FavoritesModel::kMultiListsKey, true);
    favorites().submitName("Kino", std::nullopt);
    favorites().submitName("Sport", std::nullopt);
    const std::string kino = FavKey::of(*listNamed("Kino").id);
    const std::string sport = FavKey::of(*listNamed("Sport").id);

    // Sport is selected while Kino is deleted, to tell apart deleting another list, which keeps
    // the selection, and deleting the selected one, which clears it.
    model->core().publish(ModelState::Field::group, &ModelState::group, std::optional<std::string>(sport));
    favorites().askDeleteFavList(kino);
    EXPECT_EQ(deletePrompts,
              (std::vector<std::string>{"<I18n.favListDeleteTitle>|<I18n.favListDeleteBody>"}));
    EXPECT_EQ(state().group, sport); // another list was deleted
    EXPECT_EQ(state().toast, "<I18n.toastFavListDeleted>");
    favorites().askDeleteFavList(sport);
    EXPECT_FALSE(state().group);
    EXPECT_EQ(names(), (std::vector<std::string>{""}));

    // The default list is never offered for deletion; a cancelled alert changes nothing.
    favorites().askDeleteFavList(FavKey::of(defaultList));
    EXPECT_EQ(deletePrompts.size(), 2u);
    favorites().submitName("Kino", std::nullopt);
    // The alert is now answered with no, and Kino must still be there afterwards.
    confirmDeletion = false;
    favorites().askDeleteFavList(FavKey::of(*listNamed("Kino").id));
    EXPECT_EQ(names(), (std::vector<std::string>{"", "Kino"}));
}

TEST_F(FavoritesModelTest, AFailedDeletionKeepsTheListAndTheSelectionWithoutNotice) {
    filePrefs->set(FavoritesModel::kMultiListsKey, true);
    favorites().submitName("Kino", std::nullopt);
    const std::string kino = FavKey::of(*listNamed("Kino").id);
    // The trigger makes SQLite abort each delete on fav_list, which produces a real database error
    // inside the deletion without a fake store.
    model->core().store()->pool().write([](db::Connection& c) {
        c.exec("CREATE TRIGGER keep_lists BEFORE DELETE ON fav_list BEGIN SELECT RAISE(ABORT, 'kept'); END");
    });
    model->core().publish(ModelState::Field::group, &ModelState::group, std::optional<std::string>(kino));
    // Creating Kino left its own notice. It is cleared so that an empty toast afterwards proves
    // that the failed deletion said nothing.
    model->core().publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>());
    favorites().askDeleteFavList(kino);
    EXPECT_EQ(state().group, kino);
    EXPECT_FALSE(state().toast);
    EXPECT_EQ(names(), (std::vector<std::string>{"", "Kino"}));
}

TEST_F(FavoritesModelTest, TogglingGivesItsNotices) {
    const FavList list = defaultFavList();
    // The same call adds and then removes the channel. After the first, both the id set and the
    // count of the default list must show it without another loadFavs from the test.
    favorites().toggle(channelById("n1"), list);
    EXPECT_EQ(state().toast, "<I18n.toastFavAddedTo>");
    EXPECT_TRUE(favorites().favIds().contains("n1"));
    EXPECT_EQ(favorites().favCounts().at(defaultList), 1);
    favorites().toggle(channelById("n1"), list);
    EXPECT_EQ(state().toast, "<I18n.toastFavRemovedFrom>");
    EXPECT_FALSE(favorites().favIds().contains("n1"));
    // One channel is refused for its flag, the other for its group. The notice is cleared before
    // each, since the first refusal's text would otherwise satisfy the second check.
    for (const char* adult : {"x1", "p1"}) {
        model->core().publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>());
        favorites().toggle(channelById(adult), list);
        EXPECT_EQ(state().toast, "<I18n.toastFavAdultRefused>") << adult;
        EXPECT_FALSE(favorites().favIds().contains(adult)) << adult;
    }
}

TEST_F(FavoritesModelTest, TheOverlayItemRemovesAChannelFromEveryListSilently) {
    favorites().submitName("Kino", std::nullopt);
    favorites().toggle(channelById("n2"), defaultFavList());
    favorites().toggle(channelById("n2"), listNamed("Kino"));
    // The channel must really be in two lists, or removing it from one would look the same as
    // removing it from both.
    ASSERT_EQ(favorites().favMem().at("n2").size(), 2u);
    // isFav and toggleFavorite take no channel; they act on the one published as playing.
    model->core().publish(ModelState::Field::playing, &ModelState::playing,
                          std::optional<Channel>(channelById("n2")));
    EXPECT_TRUE(favorites().isFav());
    model->core().publish(ModelState::Field::toast, &ModelState::toast, std::optional<std::string>());
    // Being in at least one list counts as favourite, so this toggle empties both memberships. The
    // next one finds none and adds the channel to the default list only, not back to Kino.
    favorites().toggleFavorite();
    EXPECT_FALSE(favorites().isFav());
    EXPECT_FALSE(state().toast);
    favorites().toggleFavorite(); // back into the default list
    EXPECT_EQ(favorites().favMem().at("n2"), (std::set<int64_t>{defaultList}));
}

TEST_F(FavoritesModelTest, TheListChooserMakesTheDefaultListOnce) {
    // The rows are deleted behind the model's back. loadFavs then shows no lists, which proves
    // that loading alone does not create the default one.
    model->core().store()->pool().write([](db::Connection& c) { c.exec("DELETE FROM fav_list"); });
    favorites().loadFavs();
    ASSERT_TRUE(state().favLists.empty());
    // Asking for the chooser's lists creates the missing default list. The second call must return
    // an equal result, so it does not create another.
    const std::vector<FavList> offered = favorites().pickerLists();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered.front().isDefault);
    EXPECT_EQ(favorites().pickerLists(), offered);
    EXPECT_EQ(favorites().favLabel(FavKey::of(*offered.front().id)), "<I18n.favoriten>");
    // A key that belongs to no favourites list still gets the general favourites label.
    EXPECT_EQ(favorites().favLabel("News"), "<I18n.favoriten>");
}

TEST_F(FavoritesModelTest, AFavouritesSelectionOfAListNoLongerOfferedMovesToTheFirstRow) {
    // No list has the id 999, so loadFavs must replace this selection with the first offered row,
    // the default list.
    model->core().publish(ModelState::Field::group, &ModelState::group,
                          std::optional<std::string>(FavKey::of(999)));
    favorites().loadFavs();
    EXPECT_EQ(state().group, FavKey::of(defaultList));
}

} // namespace
} // namespace ondrel::test
