/*
 * Checks the holder that hands out one search model at a time for a store, guide and playlist. The
 * same three give the same model with its query, another playlist gives a fresh one, and a missing
 * part gives none. Chips and recent queries outlive a change of model because they sit in the
 * preferences.
 */
#include "app/search/SearchBox.h"

#include "core/base/MainQueue.h"
#include "core/prefs/Preferences.h"
#include "tests/core/search/SearchFixture.h"
#include "tests/support/ManualTimerSource.h"

namespace ondrel::test {
namespace {

class SearchBoxTest : public SearchFixture {
protected:
    MemoryPreferences prefs;
    ManualTimerSource timers;
    ManualMainQueue main;
    // Built from the members above, so it is declared after them and destroyed before them.
    SearchBox box{SearchBox::Setup{.prefs = prefs, .timers = timers, .main = main, .clock = clock}};
};

TEST_F(SearchBoxTest, OneModelPerPlaylistAndStoreAndNoneWithoutThem) {
    SearchModel* first = box.model(store.get(), epg.get(), 1);
    ASSERT_NE(first, nullptr);
    first->setQuery("kept");
    EXPECT_EQ(box.model(store.get(), epg.get(), 1), first);
    EXPECT_EQ(box.sm()->query(), "kept");
    SearchModel* other = box.model(store.get(), epg.get(), 2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->playlistId(), 2);
    EXPECT_EQ(other->query(), "") << "a new playlist starts with an empty query";
    EXPECT_EQ(box.model(nullptr, epg.get(), 2), nullptr);
    // The failed request also let go of the model for playlist 2.
    EXPECT_EQ(box.sm(), nullptr);
    EXPECT_EQ(box.model(store.get(), epg.get(), std::nullopt), nullptr);
}

TEST_F(SearchBoxTest, ANewModelKeepsTheStoredRecentsAndChips) {
    prefs.set(SearchModel::recentsKey, std::string(R"(["krimi"])"));
    prefs.set(SearchModel::langsKey, std::string(R"(["DE"])"));
    box.model(store.get(), epg.get(), 1);
    SearchModel* other = box.model(store.get(), epg.get(), 2);
    EXPECT_EQ(other->recents(), (std::vector<std::string>{"krimi"}));
    EXPECT_EQ(other->selectedLangs(), (std::set<std::string>{"DE"}));
}

} // namespace
} // namespace ondrel::test
