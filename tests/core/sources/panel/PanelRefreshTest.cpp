#include "core/sources/panel/PanelRefresh.h"

#include "core/catalog/CatalogStore.h"
#include "tools/panel/PanelStandin.h"
#include "core/prefs/Preferences.h"
#include "core/sources/panel/DeviceIdentity.h"
#include "core/sources/panel/PanelClient.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

using nlohmann::json;
using Kind = PanelRefresh::Outcome::Kind;

constexpr int64_t kMinute = 60'000;

// The device as the program starts it, paired on the stand-in panel.
class PanelRefreshTest : public ::testing::Test {
protected:
    PanelRefreshTest()
        : identity(DeviceIdentity::load(dir.path()))
        , client(panel.baseUrl(), identity)
        , refresh(client, store, prefs, clock) {}

    // Files the lists under this device's address and key, replacing those assigned before.
    void assign(json playlists) { panel.assign(identity.mac, identity.key, std::move(playlists)); }

    // Marks rows that are not from the panel, so one comparison shows both which rows are left and
    // whose they are.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Playlist& p : store.playlists())
            out.push_back(p.name + (p.fromPanel ? "" : " (own)"));
        return out;
    }

    // The time is stored as a real. Milliseconds since 1970 stay far below 2^53, so the way back
    // to an integer is exact.
    int64_t emptySince() const { return static_cast<int64_t>(prefs.real(PanelRefresh::kEmptySinceKey)); }

    // The order of these members matters: they are built from top to bottom, and store needs dir
    // and clock, client needs panel and identity, and refresh needs nearly all of them.
    TempDir dir;
    ManualClock clock;
    MemoryPreferences prefs;
    CatalogStore store{dir.path(), clock};
    DeviceIdentity identity;
    tools::PanelStandin panel;
    PanelClient client;
    PanelRefresh refresh;
};

const json kTwoLists = json::parse(R"([
    {"name": "Sport", "url": "http://xt.example:8080/get.php?username=ana&password=one&type=m3u_plus"},
    {"name": "Radio", "url": "http://m3u.example/radio.m3u", "isDefault": true}
])");

TEST_F(PanelRefreshTest, ThePanelsPlaylistsBecomePlaylistRows) {
    assign(kTwoLists);
    const auto outcome = refresh.run();
    ASSERT_EQ(outcome.kind, Kind::merged) << outcome.error;
    // The entry marked isDefault gives the default id 2, although it was delivered second.
    EXPECT_EQ(outcome.result, (PanelSyncResult{2, {}, {1, 2}, {}}));
    const auto rows = store.playlists();
    ASSERT_EQ(rows.size(), 2u);
    // The get.php address is taken apart: the base becomes the url, and the query gives user and
    // password. The second address has no such query and stays M3U.
    EXPECT_EQ(rows[0], (Playlist{1, "Sport", "XTREAM", "http://xt.example:8080", "ana", "one", true, true,
                                 clock.wallMs()}));
    EXPECT_EQ(rows[1], (Playlist{2, "Radio", "M3U", "http://m3u.example/radio.m3u", std::nullopt,
                                 std::nullopt, true, true, clock.wallMs()}));
    EXPECT_EQ(prefs.real(PanelRefresh::kDefaultIdKey), 2.0);

    // The panel owner changes the Xtream password and renames the M3U list.
    assign(json::parse(R"([
        {"name": "Sport", "url": "http://xt.example:8080/get.php?username=ana&password=two"},
        {"name": "Music", "url": "http://m3u.example/radio.m3u", "isDefault": true}
    ])"));
    clock.advance(30 * kMinute);
    const auto again = refresh.run();
    ASSERT_EQ(again.kind, Kind::merged);
    // The new address also lacks the type parameter, yet it still finds row 1, whose url holds
    // just the base.
    EXPECT_EQ(again.result, (PanelSyncResult{2, {}, {}, {1, 2}}));
    EXPECT_EQ(store.playlist(1)->password, "two");
    EXPECT_EQ(store.playlist(2)->name, "Music");
}

TEST_F(PanelRefreshTest, AnUnpairedDeviceGetsNoPlaylistsAndNothingIsRemovedAtOnce) {
    // Picks a key that differs from the device's own whatever load() gave, so the panel knows the
    // device address but not this pairing.
    panel.assign(identity.mac, identity.key == "1000" ? "1001" : "1000", kTwoLists); // another key
    // A wrong key brings an empty answer and not an error, so it takes the same waiting path as a
    // panel without lists.
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    EXPECT_TRUE(store.playlists().empty());
}

TEST_F(PanelRefreshTest, EmptyAnswersRemoveThePanelsRowsOnlyAfterTenMinutes) {
    assign(kTwoLists);
    ASSERT_EQ(refresh.run().kind, Kind::merged);
    store.addPlaylist(Playlist{.name = "Mine", .type = "M3U", .url = "http://own/x.m3u", .createdAt = 1});
    const std::vector<std::string> all = {"Sport", "Radio", "Mine (own)"};

    assign(json::array());
    const int64_t start = clock.wallMs();
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    EXPECT_EQ(emptySince(), start);
    EXPECT_EQ(names(), all);

    clock.advance(5 * kMinute);
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    // The second empty answer must keep the first start. If each answer moved it, runs five
    // minutes apart would never reach the limit.
    EXPECT_EQ(emptySince(), start);

    // Makes 5 min + 5 min - 1 ms = 599'999 ms since the start, the last moment that still waits.
    clock.advance(5 * kMinute - 1);
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    EXPECT_EQ(names(), all);

    clock.advance(1);
    const auto cleared = refresh.run();
    ASSERT_EQ(cleared.kind, Kind::emptyCleared);
    EXPECT_EQ(cleared.result, (PanelSyncResult{std::nullopt, {1, 2}, {}, {}}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Mine (own)"}));
    // Clearing ends the span, so a later empty answer would begin a new one.
    EXPECT_FALSE(prefs.contains(PanelRefresh::kEmptySinceKey));
}

TEST_F(PanelRefreshTest, PlaylistsBetweenEmptyAnswersStartANewSpan) {
    assign(kTwoLists);
    refresh.run();
    assign(json::array());
    refresh.run();
    clock.advance(8 * kMinute);
    assign(kTwoLists);
    EXPECT_EQ(refresh.run().kind, Kind::merged);
    EXPECT_FALSE(prefs.contains(PanelRefresh::kEmptySinceKey));

    assign(json::array());
    clock.advance(1 * kMinute);
    const int64_t restart = clock.wallMs();
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    clock.advance(9 * kMinute);
    // This is 8 + 1 + 9 = 18 minutes after the first empty answer but 9 after the restart. Had the
    // merge not dropped the old start, the rows would be cleared here.
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    EXPECT_EQ(emptySince(), restart);
    EXPECT_EQ(store.playlists().size(), 2u);
}

TEST_F(PanelRefreshTest, AFailedAskDeletesNothingAndLeavesTheSpanAsItWas) {
    assign(kTwoLists);
    refresh.run();
    const auto rows = store.playlists();

    // Failures alone never start the span, however long they last.
    panel.failWith(503);
    for (int i = 0; i < 3; ++i) {
        const auto outcome = refresh.run();
        EXPECT_EQ(outcome.kind, Kind::failed);
        EXPECT_EQ(outcome.error, "HTTP 503");
        clock.advance(10 * kMinute);
    }
    EXPECT_FALSE(prefs.contains(PanelRefresh::kEmptySinceKey));
    EXPECT_EQ(store.playlists(), rows);

    // Nor do they end it: an empty answer, ten minutes of failures, then the next empty answer clears.
    panel.failWith(0);
    assign(json::array());
    const int64_t start = clock.wallMs();
    EXPECT_EQ(refresh.run().kind, Kind::emptyWaiting);
    panel.failWith(500);
    clock.advance(11 * kMinute);
    EXPECT_EQ(refresh.run().kind, Kind::failed);
    EXPECT_EQ(emptySince(), start);
    EXPECT_EQ(store.playlists(), rows);
    // 0 switches the failure off. The clock has not moved since the failed ask, so the span is 11
    // minutes old and the next empty answer clears.
    panel.failWith(0);
    EXPECT_EQ(refresh.run().kind, Kind::emptyCleared);
    EXPECT_TRUE(store.playlists().empty());
}

TEST_F(PanelRefreshTest, AnUnreachableOrUnconfiguredPanelDeletesNothing) {
    assign(kTwoLists);
    refresh.run();
    const auto rows = store.playlists();
    std::string closedBase;
    {
        tools::PanelStandin gone;
        closedBase = gone.baseUrl();
    }
    for (const std::string& base : {closedBase, std::string()}) {
        PanelClient unreachable(base, identity);
        PanelRefresh asked(unreachable, store, prefs, clock);
        // Two runs 11 minutes apart: if no answer were taken for an empty one, the first would
        // start the span and the second would delete the rows.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(asked.run().kind, Kind::failed);
            clock.advance(11 * kMinute);
        }
    }
    EXPECT_EQ(store.playlists(), rows);
    EXPECT_FALSE(prefs.contains(PanelRefresh::kEmptySinceKey));
}

} // namespace
} // namespace ondrel::test
