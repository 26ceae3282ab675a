/*
 * Drives the core through activating a playlist: showing stored channels, syncing when forced or
 * when nothing is stored, and restoring sort, group order and the last channel at start. A test
 * fills a catalog on disk, sets preferences, starts the core and then runs the main queue until
 * the expected state appears. The sync is a scripted function, which the gate can hold on its
 * worker while the test looks at the state in between. Tests that loop over cases run the core
 * anew each round and clear folder and preferences in between.
 */
#include "tests/core/model/ModelTestSupport.h"
#include "core/settings/UpdateStrategy.h"

#include <filesystem>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

// In milliseconds, the unit of the clock's wallMs.
constexpr int64_t kHour = 3'600'000;

// Holds a scripted sync until the test lets it finish.
class SyncGate {
public:
    explicit SyncGate(MainQueue& main)
        : main_(main) {}
    // Called on the sync's thread. The mutex is given up while waiting, so entered() and release()
    // can get in. Once the gate is open, a call passes straight through.
    void wait() {
        std::unique_lock lock(mutex_);
        // Counted before the wake-up is posted, so a test woken by it finds the new count.
        ++entered_;
        main_.post([] {}); // wakes a test waiting for the sync to arrive here
        wake_.wait(lock, [&] { return open_; });
    }
    // The flag changes under the mutex so that a waiter cannot miss it between checking the flag
    // and falling asleep. Notifying after the inner block spares the woken thread from waiting for
    // that mutex.
    void release() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        wake_.notify_all();
    }
    // Locks because the test thread reads the count while a sync may be raising it.
    int entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }

private:
    MainQueue& main_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Never set back to false: one release lets this wait and all later ones through.
    bool open_ = false;
    int entered_ = 0;
};

// GoogleTest builds a new fixture for each test, so the gate starts closed and the counter at 0.
// Rounds of a loop inside one test share both.
class ActivationTest : public CoreTest {
protected:
    // Starts as a later run does: the panel answered before and the catalog holds playlists.
    // The panel's answer of this run is held back, so only the test moves the model.
    void startWith(const std::function<void(CatalogStore&)>& fill) {
        // Case loops delete the folder after each round, so it has to be made again here.
        fs::create_directories(dataFolder());
        {
            // The inner block closes this store before the core starts on the same folder.
            CatalogStore store(dataFolder(), clock);
            fill(store);
        }
        prefs.set(AppCore::kPanelAnsweredKey, true);
        holdPanel = true;
        startCore();
    }
    // Runs the main queue until the list of this playlist is on screen. The active id alone is not
    // enough: it can already name the new playlist while the channels are still those of the
    // previous one. The check for an empty list also guards front().
    bool shows(int64_t playlistId) {
        return main.runUntil([&] {
            return core->state().phase.kind == AppPhase::Kind::ready &&
                   core->state().activeId == playlistId && !core->state().channels.empty() &&
                   core->state().channels.front().playlistId == playlistId;
        });
    }
    // Returns a copy. An unknown id marks the test as failed but lets it run on with a default
    // playlist.
    Playlist playlist(int64_t id) {
        for (const Playlist& p : core->state().playlists)
            if (p.id == id) return p;
        ADD_FAILURE() << "no playlist " << id;
        return {};
    }
    // Fresh: stamped now under the default "6h".
    void freshen(int64_t id) { UpdateStrategy::stamp(id, prefs, clock.wallMs()); }
    std::vector<std::string> channelIds() {
        std::vector<std::string> ids;
        for (const Channel& c : core->state().channels)
            ids.push_back(c.id);
        return ids;
    }

    SyncGate gate{main};
    // Atomic because the scripted sync raises it on a worker while the test reads it.
    std::atomic<int> syncs{0};
};

// Does not use startWith, because that records an earlier panel answer. Without one, and with the
// panel held back, the gate stays at checking, and even a forced activation must do nothing.
TEST_F(ActivationTest, NothingHappensWhileTheGateIsNotOpen) {
    fs::create_directories(dataFolder());
    int64_t id = 0;
    {
        CatalogStore store(dataFolder(), clock);
        id = storePlaylist(store, "A");
        storeChannels(store, id, {channel("a1", 1, "News")});
    }
    holdPanel = true;
    AppCore& c = startCore();
    ASSERT_EQ(c.state().gate, ListGate::checking);
    c.activate(c.state().playlists.front(), true);
    // Gives work that activate might have queued the chance to run; without it the checks below
    // could pass too early.
    main.runPending();
    EXPECT_EQ(stops, 0); // not even the player is stopped
    EXPECT_FALSE(c.state().activeId);
    EXPECT_FALSE(c.loadRunning());
}

TEST_F(ActivationTest, StoredChannelsWithinTheRefreshIntervalShowWithoutSync) {
    int64_t id = 0;
    // Only counts its calls, so a count of 0 proves that no sync was started.
    syncBody = [this](auto&&...) {
        ++syncs;
        return SyncReport{};
    };
    startWith([&](CatalogStore& s) {
        id = storePlaylist(s, "A");
        storeChannels(s, id,
                      {channel("a1", 1, "News"), channel("sep", 2, "News", true), channel("a2", 3, "Sport")});
    });
    // The last update two hours ago under "6h": not due. Set before the stored read comes back.
    UpdateStrategy::stamp(id, prefs, clock.wallMs() - 2 * kHour);
    ASSERT_TRUE(shows(id));
    AppCore& c = *core;
    EXPECT_EQ(c.state().catalogVersion, 1);
    EXPECT_EQ(epgSyncs, 1);
    EXPECT_FALSE(c.loadRunning());
    EXPECT_FALSE(c.state().busy);
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(c.state().channels.size(), 3u); // separator rows included
    // Three rows are shown but the line says kanal=2, so the separator is not counted as a
    // channel. The groups are News and Sport.
    EXPECT_EQ(trace.tagged("LISTE"), std::vector<std::string>{"LISTE kanal=2 grup=2 ilk=News;Sport"});
    EXPECT_TRUE(trace.tagged("KATALOG").empty());
}

// The playlist is stamped as just updated, so only the force flag can start this sync. The stored
// list stays on screen at version 1 while it runs, and its end raises the version to 2.
TEST_F(ActivationTest, ForcedActivationSyncsBehindTheShownList) {
    int64_t id = 0;
    syncBody = [this](auto&&...) {
        ++syncs;
        gate.wait();
        SyncReport report;
        // The totals come from the script, not from the store, and reappear in the KATALOG line as
        // 2, 5 and 1.
        report.channels.total = 2;
        report.vod.total = 5;
        report.series.total = 1;
        return report;
    };
    startWith([&](CatalogStore& s) {
        id = storePlaylist(s, "A");
        storeChannels(s, id, {channel("a1", 1, "News"), channel("a2", 2, "Sport")});
    });
    UpdateStrategy::stamp(id, prefs, clock.wallMs());
    ASSERT_TRUE(shows(id));
    AppCore& c = *core;
    ASSERT_EQ(syncs, 0);

    c.activate(playlist(id), true);
    // Waited for rather than checked at once, since the load need not be running yet when activate
    // returns.
    ASSERT_TRUE(main.runUntil([&] { return c.loadRunning(); }));
    EXPECT_EQ(c.state().busy, "<I18n.neuWird>");
    EXPECT_EQ(c.state().catalogVersion, 1); // raised only when the sync ends
    ASSERT_TRUE(main.runUntil([&] { return gate.entered() == 1; }));
    gate.release();
    ASSERT_TRUE(main.runUntil([&] { return !c.loadRunning(); }));
    EXPECT_FALSE(c.state().busy);
    EXPECT_EQ(c.state().catalogVersion, 2);
    EXPECT_EQ(trace.tagged("KATALOG"), std::vector<std::string>{"KATALOG kanal=2 film=5 dizi=1 hata=false"});
    EXPECT_EQ(trace.tagged("LISTE").size(), 1u); // later shows while ready write none
    EXPECT_EQ(prefs.real(UpdateStrategy::lastUpdateKey(id)), static_cast<double>(clock.wallMs()));
}

// With no stored channels there is nothing to show until the sync has written some. The script
// stores two and is then held in the film phase, so the test can see the live list while the load
// is still running.
TEST_F(ActivationTest, FirstLoadShowsTheLiveSectionBeforeFilmsAndSeries) {
    int64_t id = 0;
    syncBody = [&](SourceSync&, int64_t playlistId, bool manual, bool first, const SourceSync::Phase& phase,
                   const SourceSync::Cancel&) {
        // The start itself began this sync, without a forced activation, yet it must count as
        // manual. It is also a first load because the playlist has no stored channels.
        EXPECT_TRUE(manual);
        EXPECT_TRUE(first);
        phase(SourceSync::phaseChannels);
        // Must be stored before the film phase is reported: the list has to appear while the sync
        // is held right after that report.
        storeChannels(*core->store(), playlistId, {channel("b1", 1, "Kids"), channel("b2", 2, "Kids")});
        phase(SourceSync::phaseVod);
        gate.wait();
        phase(SourceSync::phaseSeries);
        SyncReport report;
        report.channels.total = 2;
        return report;
    };
    startWith([&](CatalogStore& s) { id = storePlaylist(s, "Neu"); });
    AppCore& c = *core;
    // The phase stays at needSource until the activation takes effect, so the test waits for it to
    // change.
    ASSERT_TRUE(main.runUntil([&] { return c.state().phase.kind != AppPhase::Kind::needSource; }));
    EXPECT_EQ(c.state().phase, AppPhase::loading("Neu"));
    // During a first load the phase itself carries the playlist's name; the busy text appears only
    // once a list is on screen.
    EXPECT_FALSE(c.state().busy);

    ASSERT_TRUE(shows(id));
    EXPECT_EQ(c.state().busy, "<Mac.vodLoading>");
    EXPECT_EQ(channelIds(), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_TRUE(trace.tagged("KATALOG").empty());

    gate.release();
    ASSERT_TRUE(main.runUntil([&] { return !c.loadRunning(); }));
    EXPECT_FALSE(c.state().busy);
    EXPECT_EQ(c.state().phase, AppPhase::ready());
    EXPECT_EQ(trace.tagged("KATALOG"), std::vector<std::string>{"KATALOG kanal=2 film=0 dizi=0 hata=false"});
    EXPECT_EQ(trace.tagged("LISTE"), std::vector<std::string>{"LISTE kanal=2 grup=1 ilk=Kids"});
    // The list was shown before the sync ended, yet the version rises just once in a first load. A
    // forced sync behind a shown list takes it from 1 to 2.
    EXPECT_EQ(c.state().catalogVersion, 1);
    EXPECT_EQ(epgSyncs, 1);
}

// A load can end without channels in two ways, by a failed sync or by a successful one that found
// nothing, and each has its own text. In both cases the channels of A stay on screen although B is
// already the active playlist.
TEST_F(ActivationTest, FirstLoadWithoutChannelsFailsAndKeepsThePreviousList) {
    struct Case {
        bool failed;
        const char* text;
    };
    for (const Case& k : {Case{true, "<AddPlaylistError.UNREADABLE>"}, Case{false, "<Empty.SETS.s2>"}}) {
        SCOPED_TRACE(k.text);
        int64_t shown = 0;
        int64_t empty = 0;
        syncBody = [&](auto&&...) {
            SyncReport report;
            report.failed = k.failed;
            return report;
        };
        startWith([&](CatalogStore& s) {
            shown = storePlaylist(s, "A");
            storeChannels(s, shown, {channel("a1", 1, "News")});
            empty = storePlaylist(s, "B");
        });
        // Keeps the start from syncing A, so the scripted sync without channels runs for B alone.
        freshen(shown);
        ASSERT_TRUE(shows(shown));
        // Needs no force flag: B has no stored channels, so a sync is required anyway.
        core->activate(playlist(empty), false);
        ASSERT_TRUE(main.runUntil([&] { return core->state().phase.kind == AppPhase::Kind::failed; }));
        EXPECT_EQ(core->state().phase.text, k.text);
        EXPECT_EQ(channelIds(), std::vector<std::string>{"a1"});
        EXPECT_EQ(core->state().activeId, empty);
        // No update time is recorded, so the next activation syncs again.
        EXPECT_FALSE(prefs.contains(UpdateStrategy::lastUpdateKey(empty)));
        // Ends this round before its folder is deleted. GoogleTest calls TearDown once more after
        // the test body, so it has to tolerate a second call.
        TearDown();
        fs::remove_all(dataFolder());
        prefs.removeAll();
    }
}

// The forced sync of A is held at the gate, B is activated meanwhile, and only then may A's sync
// finish. Its late result must not touch the list, the busy text or the trace.
TEST_F(ActivationTest, OvertakenLoadChangesNothingAndLeavesNoProgressText) {
    int64_t a = 0;
    int64_t b = 0;
    syncBody = [&](SourceSync&, int64_t playlistId, bool, bool, const SourceSync::Phase&,
                   const SourceSync::Cancel&) {
        // Only A is held, so a sync of B could never block the test here.
        if (playlistId == a) gate.wait();
        SyncReport report;
        // Matches no stored count, so a late report that got through would stand out in the trace.
        report.channels.total = 99;
        return report;
    };
    startWith([&](CatalogStore& s) {
        a = storePlaylist(s, "A");
        storeChannels(s, a, {channel("a1", 1, "News")});
        b = storePlaylist(s, "B");
        storeChannels(s, b, {channel("b1", 1, "Sport"), channel("b2", 2, "Kids")});
    });
    freshen(a);
    freshen(b);
    ASSERT_TRUE(shows(a));
    AppCore& c = *core;

    c.activate(playlist(a), true);
    ASSERT_TRUE(main.runUntil([&] { return gate.entered() == 1; }));
    ASSERT_EQ(c.state().busy, "<I18n.neuWird>");

    c.activate(playlist(b), false);
    EXPECT_FALSE(c.state().busy); // the cancelled load's text goes with it
    EXPECT_FALSE(c.loadRunning());
    ASSERT_TRUE(shows(b));
    gate.release(); // the old sync ends only now
    // First let the worker finish, then run what it posted. In the other order the late result
    // could arrive after the checks and go unnoticed.
    c.waitForWorkers();
    main.runPending();
    EXPECT_EQ(c.state().activeId, b);
    EXPECT_EQ(channelIds(), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_FALSE(c.state().busy);
    EXPECT_TRUE(trace.tagged("KATALOG").empty());
    // The three are A at start, A forced, and B.
    EXPECT_EQ(stops, 3); // every activation stops playback first
}

TEST_F(ActivationTest, ReadOfAnOvertakenActivationIsDropped) {
    int64_t a = 0;
    int64_t b = 0;
    startWith([&](CatalogStore& s) {
        a = storePlaylist(s, "A");
        storeChannels(s, a, {channel("a1", 1, "News")});
        b = storePlaylist(s, "B");
        storeChannels(s, b, {channel("b1", 1, "Sport")});
    });
    freshen(a);
    freshen(b);
    // Start's activation of A has not been shown yet when B is activated.
    AppCore& c = *core;
    // The main queue has not been run since the start, so the result of reading A cannot have been
    // taken over yet.
    c.activate(playlist(b), false);
    ASSERT_TRUE(shows(b));
    // B may be on screen before the read of A has come back, so that one is drained too before
    // checking. One LISTE line and version 1 then show that A never appeared.
    c.waitForWorkers();
    main.runPending();
    EXPECT_EQ(channelIds(), std::vector<std::string>{"b1"});
    EXPECT_EQ(trace.tagged("LISTE").size(), 1u);
    EXPECT_EQ(c.state().catalogVersion, 1);
}

// Live lists accept only "az" and "za" from the stored value; "year", "new", unknown text and a
// missing entry all give the standard sort.
TEST_F(ActivationTest, StoredSortIsOneOfTheLiveModes) {
    struct Case {
        std::optional<std::string> stored;
        VodSort sort;
    };
    const Case cases[] = {
        {std::nullopt, VodSort::standard},
        {"year", VodSort::standard},
        {"new", VodSort::standard},
        {"za", VodSort::za},
        {"az", VodSort::az},
        {"bogus", VodSort::standard},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored.value_or("absent"));
        // A fresh catalog numbers its first playlist 1.
        const int64_t id = 1;
        // The preferences must be in place before the core starts, so the id has to be known
        // before the playlist exists.
        freshen(id);
        if (k.stored) prefs.set("sort_live_1", *k.stored);
        startWith(
            [&](CatalogStore& s) { storeChannels(s, storePlaylist(s, "A"), {channel("a1", 1, "News")}); });
        ASSERT_TRUE(shows(id));
        EXPECT_EQ(core->state().liveSort, k.sort);
        TearDown();
        fs::remove_all(dataFolder());
        prefs.removeAll();
    }
}

// Saved titles come first and the other groups keep the order of the channels: with ["X","D"] the
// unknown X is skipped and the result is D, A, B, C. A value that is broken JSON or holds numbers
// is ignored as a whole.
TEST_F(ActivationTest, GroupsFollowTheSavedOrder) {
    struct Case {
        const char* label;
        std::optional<std::string> saved;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"none", std::nullopt, {"A", "B", "C", "D"}},
        {"saved first", R"(["C","A"])", {"C", "A", "B", "D"}},
        {"unknown titles", R"(["X","D"])", {"D", "A", "B", "C"}},
        {"undecodable", R"(["C",)", {"A", "B", "C", "D"}},
        {"not texts", R"([1,2])", {"A", "B", "C", "D"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        const int64_t id = 1;
        freshen(id);
        if (k.saved) prefs.set("vw_cat_order_live_1", *k.saved);
        startWith([&](CatalogStore& s) {
            // The fifth channel has no group and must not add an entry to the group list.
            storeChannels(s, storePlaylist(s, "A"),
                          {channel("1", 1, "A"), channel("2", 2, "B"), channel("3", 3, "C"),
                           channel("4", 4, "D"), channel("5", 5, std::nullopt)});
        });
        ASSERT_TRUE(shows(id));
        EXPECT_EQ(core->state().groups, k.groups);
        TearDown();
        fs::remove_all(dataFolder());
        prefs.removeAll();
    }
}

// Channel and group are restored separately: if the group is hidden or gone, n2 still plays, only
// without a selected group. A separator or a missing channel plays nothing. With ONDREL_KANIT set,
// playback at start happens only if ONDREL_KANIT_ACILIS is 1.
TEST_F(ActivationTest, StartChannelAndItsGroup) {
    struct Case {
        const char* label;
        // Values are written as text here; the loop below turns those of the two mode settings
        // into integers.
        std::vector<std::pair<std::string, std::string>> prefs;
        Kanit::Env env;
        std::vector<std::string> played;
        std::optional<std::string> group;
        bool fullscreen;
    };
    const Case cases[] = {
        {"no remembered channel", {}, {}, {}, std::nullopt, false},
        {"remembered channel", {{"last_channel_id", "n2"}}, {}, {"n2"}, std::nullopt, false},
        {"with its group", {{"last_channel_id", "n2"}, {"last_group", "News"}}, {}, {"n2"}, "News", false},
        {"hidden group",
         {{"last_channel_id", "n2"}, {"last_group", "News"}, {"vw_cat_hidden_live_1", R"(["News"])"}},
         {},
         {"n2"},
         std::nullopt,
         false},
        {"group gone", {{"last_channel_id", "n2"}, {"last_group", "Old"}}, {}, {"n2"}, std::nullopt, false},
        {"favourites list gone",
         {{"last_channel_id", "n2"}, {"last_group", "__fav__:3"}},
         {},
         {"n2"},
         std::nullopt,
         false},
        {"empty favourites key is a title",
         {{"last_channel_id", "n2"}, {"last_group", "__fav__:"}},
         {},
         {"n2"},
         "__fav__:",
         false},
        {"separator of the same id", {{"last_channel_id", "sep"}}, {}, {}, std::nullopt, false},
        {"channel gone", {{"last_channel_id", "zz"}}, {}, {}, std::nullopt, false},
        {"start mode 1", {{"last_channel_id", "n2"}, {"start_mode", "1"}}, {}, {"n2"}, std::nullopt, true},
        {"preview mode 2",
         {{"last_channel_id", "n2"}, {"live_preview_mode", "2"}},
         {},
         {"n2"},
         std::nullopt,
         true},
        {"self-test without ACILIS",
         {{"last_channel_id", "n2"}},
         {{"ONDREL_KANIT", "1"}},
         {},
         std::nullopt,
         false},
        {"self-test with ACILIS=0",
         {{"last_channel_id", "n2"}},
         {{"ONDREL_KANIT", "1"}, {"ONDREL_KANIT_ACILIS", "0"}},
         {},
         std::nullopt,
         false},
        {"self-test with ACILIS=1",
         {{"last_channel_id", "n2"}},
         {{"ONDREL_KANIT", "1"}, {"ONDREL_KANIT_ACILIS", "1"}},
         {"n2"},
         std::nullopt,
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Replaced before startWith, so the core starts under the environment of this case.
        kanit = std::make_unique<Kanit>(k.env);
        // The list belongs to the fixture and would otherwise carry over what the previous round
        // played.
        played.clear();
        for (const auto& [key, value] : k.prefs) {
            // These two settings are stored as integers, all other keys of the table as text.
            if (key == "start_mode" || key == "live_preview_mode")
                prefs.set(key, static_cast<int64_t>(std::stoi(value)));
            else
                prefs.set(key, value);
        }
        const int64_t id = 1;
        freshen(id);
        // One group is literally titled "__fav__:", which is why that value is restored as a plain
        // title, while "__fav__:3" names a list that does not exist. The id "zz" and the group
        // "Old" are left out on purpose for the cases of a lost channel or group.
        startWith([&](CatalogStore& s) {
            storeChannels(s, storePlaylist(s, "A"),
                          {channel("sep", 1, "News", true), channel("n1", 2, "News"),
                           channel("n2", 3, "News"), channel("__", 4, "__fav__:"),
                           channel("s1", 5, "Sport")});
        });
        ASSERT_TRUE(shows(id));
        EXPECT_EQ(played, k.played);
        EXPECT_EQ(core->state().group, k.group);
        EXPECT_EQ(core->state().fullscreen, k.fullscreen);
        TearDown();
        fs::remove_all(dataFolder());
        prefs.removeAll();
    }
}

TEST_F(ActivationTest, ListLineNamesAtMostThreeGroups) {
    freshen(1);
    startWith([&](CatalogStore& s) { storeChannels(s, storePlaylist(s, "A"), {channel("x", 1, "Solo")}); });
    ASSERT_TRUE(shows(1));
    // A single title stands without a semicolon, which only separates several, as in News;Sport.
    EXPECT_EQ(trace.tagged("LISTE"), std::vector<std::string>{"LISTE kanal=1 grup=1 ilk=Solo"});
}

// The setting is switched on after the start and counts from the next call, so no restart is
// needed. The catalog stays empty because only the text passed in matters here.
TEST_F(ActivationTest, HiddenAdultNeedsBothTheMarkerAndTheSetting) {
    startWith([](CatalogStore&) {});
    AppCore& c = *core;
    EXPECT_FALSE(c.hiddenAdult("XXX Adult"));
    prefs.set("adult_hide", true);
    EXPECT_TRUE(c.hiddenAdult("XXX Adult"));
    EXPECT_FALSE(c.hiddenAdult("News"));
}

} // namespace
} // namespace ondrel::test
