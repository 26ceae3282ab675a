/*
 * Checks how the active playlist is chosen and how the ids behind that choice are read from
 * preferences. The first test gives pick the user's id and the panel's default id and compares the
 * result with a table. The second writes one key in several value types and reads it back through
 * storedId, where 0 stands for no usable id.
 */
#include "core/model/ActiveListChoice.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

Playlist list(int64_t id) {
    return Playlist{.id = id, .name = "P" + std::to_string(id), .type = "M3U"};
}

TEST(ActiveListChoiceTest, UserPickThenPanelDefaultThenFirst) {
    const std::vector<Playlist> three{list(4), list(7), list(9)};
    struct Case {
        const char* label;
        std::vector<Playlist> playlists;
        int64_t active;
        int64_t panelDefault;
        std::optional<int64_t> chosen;
    };
    // The order is active id, then panel default, then first of the list. With ids 4, 7 and 9,
    // active 5 matches nothing, so default 9 wins; with 5 and 6 both unmatched, the first entry,
    // 4, is taken.
    const Case cases[] = {
        {"user pick", three, 7, 9, 7},
        {"user pick gone, panel default", three, 5, 9, 9},
        {"neither exists", three, 5, 6, 4},
        {"both absent (0)", three, 0, 0, 4},
        {"only the default set", three, 0, 7, 7},
        {"no playlists", {}, 7, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto chosen = ActiveListChoice::pick(c.playlists, c.active, c.panelDefault);
        EXPECT_EQ(chosen ? chosen->id : std::nullopt, c.chosen) << c.label;
    }
    // The 0 of an absent key never matches a playlist without id; the first one is taken.
    const auto first = ActiveListChoice::pick({Playlist{.name = "new"}, list(3)}, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->id);
}

TEST(ActiveListChoiceTest, StoredIdsAreNumbersTruncated) {
    MemoryPreferences prefs;
    EXPECT_EQ(ActiveListChoice::storedId(prefs, ActiveListChoice::kActiveKey), 0);
    prefs.set(ActiveListChoice::kActiveKey, 12.9);
    EXPECT_EQ(ActiveListChoice::storedId(prefs, ActiveListChoice::kActiveKey), 12);
    prefs.set(ActiveListChoice::kActiveKey, static_cast<int64_t>(5));
    EXPECT_EQ(ActiveListChoice::storedId(prefs, ActiveListChoice::kActiveKey), 5);
    prefs.set(ActiveListChoice::kActiveKey, std::string("8"));
    EXPECT_EQ(ActiveListChoice::storedId(prefs, ActiveListChoice::kActiveKey), 8);
    prefs.set(ActiveListChoice::kActiveKey, std::string("none"));
    EXPECT_EQ(ActiveListChoice::storedId(prefs, ActiveListChoice::kActiveKey), 0);
    // 1e300 lies far outside the int64_t range, where a plain cast would be undefined behaviour,
    // so it has to read as 0.
    prefs.set(ActiveListChoice::kActiveKey, 1e300);
    EXPECT_EQ(ActiveListChoice::storedId(prefs, ActiveListChoice::kActiveKey), 0);
}

} // namespace
} // namespace ondrel
