/*
 * Checks how a panel answer is merged into the stored catalog: which playlists and guide data go,
 * which stay, and when the shown list is closed or opened again. Each test writes its playlists
 * with store() and starts a core over the same folder and preferences. Tests that need the stored
 * list shown first hold the panel, wait with shows(), then set the answer and release it. Later
 * asks go through answer(), with the clock moved by hand in between. The start of a run of empty
 * answers lives in a preference, which the tests read back or plant in advance.
 */
#include "tests/core/model/ModelTestSupport.h"
#include "core/guide/EpgStore.h"
#include "core/settings/UpdateStrategy.h"
#include "core/sources/panel/PanelRefresh.h"

#include <filesystem>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kMinute = 60'000;
constexpr int64_t kNoon = 1'767'268'800'000; // 2026-01-01 12:00:00 UTC

// A later run: the panel answered before; the catalog holds playlists with channels that name
// guide channels, and the guide holds a running programme of each.
class PanelMergeTest : public CoreTest {
protected:
    // Two entries may name the same guide id, which makes them share a guide channel.
    struct Stored {
        const char* name;
        bool fromPanel;
        std::vector<std::string> guideIds;
    };

    // Set before store() runs, so the programmes, fetch states and update stamps are all written
    // relative to noon.
    void SetUp() override { clock.setWallMs(kNoon); }

    // Returns the ids in the order of the input, so ids[0] belongs to the first entry. Both stores
    // are local and close on return, before the core opens the folder.
    std::vector<int64_t> store(const std::vector<Stored>& lists) {
        fs::create_directories(dataFolder());
        std::vector<int64_t> ids;
        CatalogStore catalog(dataFolder(), clock);
        EpgStore guide(dataFolder() / EpgStore::fileName);
        for (const Stored& list : lists) {
            const int64_t id = catalog.addPlaylist(Playlist{.name = list.name,
                                                            .type = "M3U",
                                                            .url = url(list.name),
                                                            .fromPanel = list.fromPanel,
                                                            .createdAt = 1});
            std::vector<Channel> channels;
            for (const std::string& guideId : list.guideIds) {
                // The playlist id in front keeps channel ids distinct when two playlists name the
                // same guide channel: for playlist 3, "shared" becomes "3:shared".
                Channel c = channel(std::to_string(id) + ":" + guideId,
                                    static_cast<int64_t>(channels.size() + 1), "News");
                c.epgChannelId = guideId;
                channels.push_back(c);
            }
            channels.push_back(channel(std::to_string(id) + ":plain", 99, "News")); // no guide id
            storeChannels(catalog, id, channels);
            // Each programme runs from ten minutes before the clock to an hour after it, 11:50 to
            // 13:00 at noon. The tests here move on by 17 minutes at most, so a programme that is
            // missing later was deleted and has not simply ended.
            std::vector<EpgEvent> events;
            for (const std::string& guideId : list.guideIds)
                events.push_back(EpgEvent{.epgChannelId = guideId,
                                          .startSec = clock.wallSeconds() - 600,
                                          .endSec = clock.wallSeconds() + 3'600,
                                          .title = "Now on " + guideId});
            guide.bulkImport(id, events);
            guide.putFetchState(EpgFetchState{.playlistId = id,
                                              .etag = "\"e\"",
                                              .lastModified = std::nullopt,
                                              .lastUpdateMs = clock.wallMs()});
            // Marks the playlist as just updated, so the start shows the stored channels instead
            // of running a sync.
            UpdateStrategy::stamp(id, prefs, clock.wallMs());
            ids.push_back(id);
        }
        prefs.set(AppCore::kPanelAnsweredKey, true);
        return ids;
    }
    // Stored and delivered playlists both take their address from here, so the same name gives the
    // same URL on both sides.
    static std::string url(const std::string& name) { return "http://127.0.0.1:9/" + name + ".m3u"; }
    static PanelList delivered(const std::string& name) {
        return PanelList{.name = name, .type = "M3U", .url = url(name)};
    }

    // One answer of the panel, taken to the end.
    void answer() {
        // The count is read before asking because the worker raises it. Waiting for it to rise
        // proves that a new ask was made; settle() alone would also succeed if none was. The panel
        // must not be held and no other ask may be under way.
        const int before = asks();
        core->askPanel();
        ASSERT_TRUE(main.runUntil([&] { return asks() == before + 1; }));
        ASSERT_TRUE(settle());
    }

    // Reads the store rather than the core's state, so it shows what was really removed from the
    // catalog.
    std::vector<std::string> catalogNames() {
        std::vector<std::string> names;
        for (const Playlist& p : core->store()->playlists())
            names.push_back(p.name);
        return names;
    }
    bool hasProgramme(const std::string& guideId) {
        return core->epg()->nowEvents({guideId}, clock.wallSeconds()).contains(guideId);
    }
    bool hasFetchState(int64_t playlistId) { return core->epg()->fetchState(playlistId).has_value(); }
    std::optional<double> emptySince() {
        // Keeps a missing key apart from a stored zero.
        if (!prefs.contains(PanelRefresh::kEmptySinceKey)) return std::nullopt;
        return prefs.real(PanelRefresh::kEmptySinceKey);
    }
    // Pumps the main queue until the playlist is active, ready and no longer loading, so it waits
    // as well as checks. It gives false once the time limit of runUntil() has passed.
    bool shows(int64_t playlistId) {
        return main.runUntil([&] {
            return core->state().phase.kind == AppPhase::Kind::ready &&
                   core->state().activeId == playlistId && !core->loadRunning();
        });
    }
};

TEST_F(PanelMergeTest, EmptyAnswersRemoveThePanelsPlaylistsOnlyAfterTenMinutes) {
    // "shared" is named by a panel playlist and by the one that is not from the panel, to test
    // that guide data still in use survives.
    const auto ids =
        store({{"Alpha", true, {"a1", "shared"}}, {"Beta", true, {"b1"}}, {"Own", false, {"c1", "shared"}}});
    prefs.set("active_list_id", static_cast<double>(ids[0]));
    holdPanel = true;
    startCore();
    ASSERT_TRUE(shows(ids[0]));

    // Set the answer before releasing: the held ask returns whatever panelAnswer contains when it
    // wakes.
    answerLists({});
    releasePanel(); // 12:00:00, the ask of the start
    ASSERT_TRUE(settle());
    EXPECT_EQ(emptySince(), static_cast<double>(kNoon));

    clock.advance(5 * kMinute); // 12:05:00
    answer();
    // A second empty answer keeps the start of the span at 12:00 and does not move it to 12:05.
    EXPECT_EQ(emptySince(), static_cast<double>(kNoon));
    EXPECT_EQ(catalogNames(), (std::vector<std::string>{"Alpha", "Beta", "Own"}));
    EXPECT_TRUE(shows(ids[0]));

    // The span is now 599,999 ms against a limit of 600,000, so nothing may go yet.
    clock.advance(5 * kMinute - 1); // one millisecond short of ten minutes
    answer();
    EXPECT_EQ(catalogNames(), (std::vector<std::string>{"Alpha", "Beta", "Own"}));

    // Exactly 600,000 ms since the first empty answer, which is already enough: the limit is
    // inclusive.
    clock.advance(1); // 12:10:00
    const int stopsBefore = stops;
    answer();
    // The removal also clears the start of the span, so a later empty answer would begin a new
    // one.
    EXPECT_EQ(emptySince(), std::nullopt);
    // Only the panel's playlists go; the one that did not come from it is opened instead.
    EXPECT_EQ(catalogNames(), std::vector<std::string>{"Own"});
    EXPECT_EQ(core->store()->count("channel", ids[0]), 0);
    EXPECT_EQ(core->store()->count("channel", ids[1]), 0);
    EXPECT_GT(stops, stopsBefore); // the shown list was closed
    EXPECT_FALSE(hasProgramme("a1"));
    EXPECT_FALSE(hasProgramme("b1"));
    EXPECT_FALSE(hasFetchState(ids[0]));
    EXPECT_FALSE(hasFetchState(ids[1]));
    // A guide channel that a remaining playlist still names keeps its programmes.
    EXPECT_TRUE(hasProgramme("shared"));
    EXPECT_TRUE(hasProgramme("c1"));
    EXPECT_TRUE(hasFetchState(ids[2]));
    EXPECT_TRUE(shows(ids[2]));
    EXPECT_EQ(core->state().gate, ListGate::open);
}

TEST_F(PanelMergeTest, AnAnswerWithPlaylistsEndsTheEmptySpan) {
    const auto ids = store({{"Alpha", true, {"a1"}}});
    holdPanel = true;
    startCore();
    ASSERT_TRUE(shows(ids[0]));
    answerLists({});
    releasePanel();
    ASSERT_TRUE(settle());
    EXPECT_EQ(emptySince(), static_cast<double>(kNoon));

    clock.advance(5 * kMinute);
    answerLists({delivered("Alpha")});
    answer();
    // A single answer with a playlist is enough to forget the empty answer at 12:00.
    EXPECT_EQ(emptySince(), std::nullopt);

    // A new span starts with the next empty answer and needs its own ten minutes.
    clock.advance(3 * kMinute);
    answerLists({});
    answer();
    // The clock stands at 12:08, 5 + 3 minutes after noon, and that is the new start.
    EXPECT_EQ(emptySince(), static_cast<double>(kNoon + 8 * kMinute));
    // Now 12:17, which is 17 minutes after the first empty answer but 9 after the second. Had the
    // old start survived, Alpha would be removed here.
    clock.advance(9 * kMinute);
    answer();
    EXPECT_EQ(catalogNames(), std::vector<std::string>{"Alpha"});
    EXPECT_TRUE(hasProgramme("a1"));
    EXPECT_TRUE(shows(ids[0]));
}

TEST_F(PanelMergeTest, AFailedAskDeletesNothing) {
    const auto ids = store({{"Alpha", true, {"a1"}}});
    // The planted span is already 30 minutes old, so an empty answer would delete at once. That
    // makes the test show that a failed ask is not taken for an empty one.
    prefs.set(PanelRefresh::kEmptySinceKey, static_cast<double>(kNoon - 30 * kMinute));
    answerFailure("HTTP 503");
    startCore();
    ASSERT_TRUE(shows(ids[0]));
    ASSERT_TRUE(settle());
    clock.advance(kMinute);
    answer();
    EXPECT_EQ(catalogNames(), std::vector<std::string>{"Alpha"});
    EXPECT_TRUE(hasProgramme("a1"));
    // The failure neither clears the span nor starts it anew.
    EXPECT_EQ(emptySince(), static_cast<double>(kNoon - 30 * kMinute));
    EXPECT_EQ(core->state().gate, ListGate::open);
    EXPECT_TRUE(shows(ids[0]));
}

TEST_F(PanelMergeTest, AnEmptyAnswerAtTimeZeroStartsNoSpan) {
    store({{"Alpha", true, {"a1"}}});
    // Moved back only after store(), so the stored stamps keep the noon time while the answer
    // arrives at zero.
    clock.setWallMs(0);
    answerLists({});
    startCore();
    ASSERT_TRUE(settle());
    EXPECT_EQ(emptySince(), std::nullopt);
    EXPECT_EQ(catalogNames(), std::vector<std::string>{"Alpha"});
}

TEST_F(PanelMergeTest, DeliveredPlaylistsReplacePlaylistsNotFromThePanel) {
    const auto ids = store({{"Panel", true, {"p1"}}, {"Own", false, {"o1"}}});
    // Makes the playlist that is about to be removed the shown one, so the answer has to close it.
    prefs.set("active_list_id", static_cast<double>(ids[1]));
    holdPanel = true;
    startCore();
    ASSERT_TRUE(shows(ids[1]));

    answerLists({delivered("Panel")});
    // Taken once the list is shown, so stops made during the start do not count.
    const int stopsBefore = stops;
    releasePanel();
    ASSERT_TRUE(settle());
    // Unlike the removal after empty answers, this one needs no waiting time: a single answer with
    // a playlist is enough.
    EXPECT_EQ(catalogNames(), std::vector<std::string>{"Panel"});
    EXPECT_EQ(core->store()->count("channel", ids[1]), 0);
    EXPECT_FALSE(hasProgramme("o1"));
    EXPECT_FALSE(hasFetchState(ids[1]));
    EXPECT_TRUE(hasProgramme("p1"));
    EXPECT_GT(stops, stopsBefore);
    // The shown list was closed, then the panel's list opened.
    EXPECT_TRUE(shows(ids[0]));
}

TEST_F(PanelMergeTest, ARenamedActivePlaylistIsOpenedAgain) {
    const auto ids = store({{"Panel", true, {"p1"}}});
    holdPanel = true;
    startCore();
    ASSERT_TRUE(shows(ids[0]));
    // The list is ready both before and after the answer, so the phase alone proves nothing. A
    // higher catalogVersion shows that the list was read again.
    const uint64_t versionBefore = static_cast<uint64_t>(core->state().catalogVersion);

    // Only the name differs. The URL is that of the stored playlist, which keeps its id, as the
    // later check against ids[0] shows.
    answerLists({PanelList{.name = "Renamed", .type = "M3U", .url = url("Panel")}});
    releasePanel();
    ASSERT_TRUE(settle());
    // Activated anew: the stored list is read and shown again.
    ASSERT_TRUE(
        main.runUntil([&] { return static_cast<uint64_t>(core->state().catalogVersion) > versionBefore; }));
    ASSERT_TRUE(shows(ids[0]));
    EXPECT_EQ(core->state().active()->name, "Renamed");
}

TEST_F(PanelMergeTest, AnAnswerThatChangesNothingLeavesTheShownListAlone) {
    const auto ids = store({{"Panel", true, {"p1"}}});
    holdPanel = true;
    startCore();
    ASSERT_TRUE(shows(ids[0]));
    const uint64_t versionBefore = static_cast<uint64_t>(core->state().catalogVersion);
    const int stopsBefore = stops;

    answerLists({delivered("Panel")});
    releasePanel();
    ASSERT_TRUE(settle());
    // settle() has seen the ask through, so equal counts mean that the answer was handled without
    // closing or reading the list again.
    EXPECT_EQ(stops, stopsBefore);
    EXPECT_EQ(static_cast<uint64_t>(core->state().catalogVersion), versionBefore);
    EXPECT_EQ(core->state().phase.kind, AppPhase::Kind::ready);
}

TEST_F(PanelMergeTest, AnAnswerThatLeavesNoPlaylistClosesEverything) {
    const auto ids = store({{"Panel", true, {"p1"}}});
    // Eleven minutes is past the limit of ten, so the one empty answer at noon removes the
    // playlist without moving the clock.
    prefs.set(PanelRefresh::kEmptySinceKey, static_cast<double>(kNoon - 11 * kMinute));
    holdPanel = true;
    AppCore& c = startCore();
    ASSERT_TRUE(shows(ids[0]));

    answerLists({});
    releasePanel();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(catalogNames().empty());
    EXPECT_EQ(c.state().gate, ListGate::noList);
    // No playlist is left to open instead, so the core falls back to asking for a source, with no
    // active id, channels or playlists kept in its state.
    EXPECT_EQ(c.state().phase.kind, AppPhase::Kind::needSource);
    EXPECT_FALSE(c.state().activeId);
    EXPECT_TRUE(c.state().channels.empty());
    EXPECT_TRUE(c.state().playlists.empty());
    EXPECT_FALSE(hasProgramme("p1"));
}

} // namespace
} // namespace ondrel::test
