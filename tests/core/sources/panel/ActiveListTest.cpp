#include "core/sources/panel/ActiveList.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

Playlist list(int64_t id, bool enabled, bool fromPanel) {
    return {.id = id, .name = "L", .type = "M3U", .url = "u", .enabled = enabled, .fromPanel = fromPanel};
}

TEST(ActiveList, ChoosesThePlaylistToOpen) {
    const std::vector<Playlist> rows = {list(1, true, false), list(2, false, true), list(3, true, true),
                                        list(4, true, true)};
    struct Case {
        const char* what;
        std::vector<Playlist> rows;
        std::optional<int64_t> userPick;
        std::optional<int64_t> panelDefault;
        std::optional<int64_t> chosen;
    };
    const Case cases[] = {
        {"the user's pick first", rows, 4, 3, 4},
        {"a pick that is not enabled falls to the panel default", rows, 2, 4, 4},
        {"a pick that does not exist falls to the panel default", rows, 9, 4, 4},
        {"a panel default that is not enabled falls to the first enabled panel row", rows, std::nullopt, 2,
         3},
        {"with neither, the first enabled panel row", rows, std::nullopt, std::nullopt, 3},
        {"without panel rows, the first enabled row", {list(5, false, false), list(6, true, false)}, 5, 5, 6},
        {"nothing enabled, nothing", {list(1, false, true)}, 1, 1, std::nullopt},
        {"no rows, nothing", {}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto chosen = ActiveList::resolve(c.rows, c.userPick, c.panelDefault);
        EXPECT_EQ(chosen ? chosen->id : std::nullopt, c.chosen) << c.what;
    }
}

} // namespace
} // namespace ondrel::test
