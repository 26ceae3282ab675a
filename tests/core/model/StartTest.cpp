/*
 * Runs AppCore::start against prepared data folders and checks the state it leaves: phase, gate,
 * stores, identity, timers and panel asks. The cases differ in what lies on disk and in the
 * preferences before the start, above all whether the panel has answered in an earlier run. That
 * flag decides whether a stored list opens at once or waits behind the gate. Tests that hold the
 * panel must do so before starting, since the ask goes out during the start.
 */
#include "core/guide/EpgStore.h"
#include "core/settings/UpdateStrategy.h"
#include "core/sources/panel/DeviceSeed.h"
#include "tests/core/model/ModelTestSupport.h"

#include <filesystem>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

using StartTest = CoreTest;

// Each case breaks one step of the start, and the core must end in the failed phase with a text
// instead of throwing. How far the start came shows in which stores exist afterwards.
TEST_F(StartTest, FailuresOfTheDataFolderAndDatabasesAreShownAsFailed) {
    struct Case {
        const char* label;
        // Breaks the folder under `root`; answers the data folder to start with.
        std::function<fs::path(const fs::path& root)> prepare;
        // Whether the catalog store is still there after the failure; the guide store is missing
        // in every case.
        bool storeOpened;
    };
    const Case cases[] = {
        {"data folder under a file",
         [](const fs::path& root) {
             // A regular file cannot have children, so the data folder below it cannot be created.
             writeFile(root / "blocker", "x");
             return root / "blocker" / "data";
         },
         false},
        {"catalog is a folder",
         [](const fs::path& root) {
             // A directory takes the name of the database file, so nothing can be opened as a file
             // there.
             fs::create_directories(root / "data" / CatalogStore::kFileName);
             return root / "data";
         },
         false},
        {"catalog is no database",
         [](const fs::path& root) {
             fs::create_directories(root / "data");
             // The file can be opened, yet 4096 times 'x' is no database, so the failure comes
             // from the content and not from the path.
             writeFile(root / "data" / CatalogStore::kFileName, std::string(4096, 'x'));
             return root / "data";
         },
         false},
        {"guide is a folder",
         [](const fs::path& root) {
             // Here the catalog can still be opened and just the guide fails, hence the expected
             // true below.
             fs::create_directories(root / "data" / EpgStore::fileName);
             return root / "data";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        const fs::path data = c.prepare(folder.path());
        AppCore::Environment env = environment();
        env.dataDir = data;
        AppCore failing(env);
        failing.start();

        EXPECT_EQ(failing.state().phase.kind, AppPhase::Kind::failed);
        EXPECT_FALSE(failing.state().phase.text.empty());
        EXPECT_EQ(failing.store() != nullptr, c.storeOpened);
        EXPECT_EQ(failing.epg(), nullptr);
        // The identity is never resolved, so no panel ask starts and no gate screen waits for one.
        EXPECT_TRUE(failing.identity().mac.empty());
        EXPECT_FALSE(failing.state().panelChecking);
        EXPECT_FALSE(failing.gateShown());
        EXPECT_TRUE(trace.tagged("KIMLIK").empty());
        // The timer and the observer are installed all the same; they do nothing.
        ASSERT_NE(timers.pending(), 0u);
        // Fires what a running program would get, a timer tick and a return to the foreground;
        // after a failed start neither may lead to an ask.
        timers.fireRepeating();
        events.becomeActive();
        EXPECT_FALSE(failing.state().panelChecking);
        EXPECT_EQ(asks(), 0);
        // The core of this case ends with the iteration while the fixture's events live on, so its
        // observer must not be left for the next case.
        events.observers.clear();
    }
}

TEST_F(StartTest, FirstStartWaitsForThePanelBeforeOpeningAnything) {
    {
        // The inner scope closes this store before the core opens the same folder.
        fs::create_directories(dataFolder());
        CatalogStore store(dataFolder(), clock);
        const int64_t id = storePlaylist(store, "Stored");
        storeChannels(store, id, {channel("a", 1, "News")});
    }
    // Holding the answer back keeps the core in the state between the ask and the reply, which the
    // checks below look at.
    holdPanel = true;
    AppCore& c = startCore();

    EXPECT_EQ(c.state().phase.kind, AppPhase::Kind::needSource);
    EXPECT_EQ(c.state().gate, ListGate::checking);
    EXPECT_TRUE(c.gateShown());
    EXPECT_EQ(c.state().playlists.size(), 1u);
    EXPECT_FALSE(c.state().activeId);
    EXPECT_TRUE(c.state().panelChecking); // asked at once
    ASSERT_TRUE(main.runUntil([&] { return asks() == 1; }));
    EXPECT_EQ(askedIdentity.mac, c.identity().mac);
    // rfind with position 0 is a prefix test: the address has to start with "12:".
    EXPECT_EQ(c.identity().mac.rfind("12:", 0), 0u);
    EXPECT_EQ(trace.tagged("KIMLIK"),
              std::vector<std::string>{"KIMLIK mac=" + c.identity().mac + " panel=uretim"});

    // The panel's answer opens the gate and the stored list.
    const auto stored = c.state().playlists.front();
    // The answer repeats the stored name and address and has to be in place before the panel is
    // released.
    answerLists({PanelList{.name = stored.name, .type = "M3U", .url = stored.url}});
    releasePanel();
    ASSERT_TRUE(main.runUntil([&] { return c.state().phase.kind == AppPhase::Kind::ready; }));
    EXPECT_EQ(c.state().gate, ListGate::open);
    EXPECT_TRUE(prefs.flag(AppCore::kPanelAnsweredKey));
    EXPECT_EQ(c.state().channels.size(), 1u);
}

// With the answered flag set, the stored list becomes active during the start and its channels
// load while the panel is still held.
TEST_F(StartTest, LaterStartOpensTheListBeforeThePanelAnswers) {
    int64_t id = 0;
    {
        fs::create_directories(dataFolder());
        CatalogStore store(dataFolder(), clock);
        id = storePlaylist(store, "Stored");
        storeChannels(store, id, {channel("a", 1, "News"), channel("b", 2, "Sport")});
    }
    prefs.set(AppCore::kPanelAnsweredKey, true);
    // The stamp marks the playlist as just updated; a playlist without one is due, and opening it
    // would start a refresh.
    UpdateStrategy::stamp(id, prefs, clock.wallMs());
    holdPanel = true;
    AppCore& c = startCore();
    EXPECT_EQ(c.state().gate, ListGate::open);
    EXPECT_EQ(c.state().activeId, id);
    ASSERT_TRUE(main.runUntil([&] { return c.state().phase.kind == AppPhase::Kind::ready; }));
    EXPECT_TRUE(c.state().panelChecking);
    EXPECT_EQ(c.state().groups, (std::vector<std::string>{"News", "Sport"}));
}

// The answered flag alone does not open the gate: with nothing stored the gate says noList instead
// of checking.
TEST_F(StartTest, LaterStartWithoutPlaylistsShowsTheNoListGate) {
    prefs.set(AppCore::kPanelAnsweredKey, true);
    holdPanel = true;
    AppCore& c = startCore();
    EXPECT_EQ(c.state().gate, ListGate::noList);
    EXPECT_EQ(c.state().phase.kind, AppPhase::Kind::needSource);
}

// A repeated start must be a no-op. The counts of timers, observers, asks and identity lines all
// stay at one, and the identity keeps its value.
TEST_F(StartTest, SecondStartChangesNothingAndInstallsNoSecondTimer) {
    AppCore& c = startCore();
    ASSERT_TRUE(settle());
    const std::string mac = c.identity().mac;
    ASSERT_EQ(timers.made(), 1u);
    EXPECT_EQ(timers.intervals(), std::vector{std::chrono::milliseconds(60'000)});
    ASSERT_EQ(events.observers.size(), 1u);
    c.start();
    EXPECT_EQ(timers.made(), 1u);
    EXPECT_EQ(events.observers.size(), 1u);
    EXPECT_EQ(asks(), 1);
    EXPECT_EQ(c.identity().mac, mac);
    EXPECT_EQ(trace.tagged("KIMLIK").size(), 1u);
}

TEST_F(StartTest, IdentityIsTheSameAcrossRuns) {
    std::string first;
    {
        AppCore& c = startCore();
        ASSERT_TRUE(settle());
        first = c.identity().mac;
        // The first run has to end before the second starts on the same folder, so the second
        // takes its identity from what was left on disk.
        core.reset();
    }
    AppCore& again = startCore();
    EXPECT_EQ(again.identity().mac, first);
    EXPECT_TRUE(fs::exists(dataFolder() / FileSeedStore::kFileName));
    // After masking, the permissions must be exactly read, write and search for the owner, with
    // nothing for group or others.
    EXPECT_EQ(fs::status(dataFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// makeCore constructs without starting, so this pins what the constructor may do: it reads the
// theme, but opens no store, makes no timer and creates no folder.
TEST_F(StartTest, ThemeIsTheOnlyPreferenceReadBeforeStart) {
    prefs.set("theme_scheme", std::string("nacht"));
    AppCore& c = makeCore();
    EXPECT_EQ(c.state().themeKey, "nacht");
    EXPECT_EQ(c.state().phase.kind, AppPhase::Kind::starting);
    EXPECT_EQ(c.state().gate, ListGate::checking);
    EXPECT_EQ(c.store(), nullptr);
    EXPECT_EQ(timers.made(), 0u);
    EXPECT_FALSE(fs::exists(dataFolder()));
}

} // namespace
} // namespace ondrel::test
