#include "core/guide/EpgStore.h"
#include "core/settings/AppClock.h"
#include "core/settings/UpdateStrategy.h"
#include "core/sources/panel/DeviceSeed.h"
#include "core/sources/panel/PanelClient.h"
#include "tests/core/model/ModelTestSupport.h"

#include <filesystem>
#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

// A later run with one shown panel playlist, its guide, a chosen theme and some settings.
class WipeAllTest : public CoreTest {
protected:
    void SetUp() override {
        fs::create_directories(dataFolder());
        {
            CatalogStore store(dataFolder(), clock);
            playlistId = storePlaylist(store, "Panel");
            Channel news = channel("n", 1, "News");
            news.epgChannelId = "news.de";
            storeChannels(store, playlistId, {news});
            EpgStore guide(dataFolder() / EpgStore::fileName);
            guide.bulkImport(playlistId, {EpgEvent{.epgChannelId = "news.de",
                                                   .startSec = clock.wallSeconds() - 60,
                                                   .endSec = clock.wallSeconds() + 60,
                                                   .title = "Now"}});
        }
        prefs.set(AppCore::kPanelAnsweredKey, true);
        prefs.set(AppCore::kThemeKey, "kupfer");
        prefs.set("volume", int64_t{40});
        UpdateStrategy::stamp(playlistId, prefs, clock.wallMs());

        fs::create_directories(temp.path() / "own" / "guide-parts");
        writeFile(temp.path() / "own" / "body.json", "{}");
        writeFile(temp.path() / "own" / "guide-parts" / "1.xml", "<tv/>");
        writeFile(temp.path() / "beside.txt", "not ours");
    }

    AppCore& startShown() {
        AppCore::Environment env = environment();
        env.tempDir = temp.path() / "own";
        core = std::make_unique<AppCore>(env);
        core->start();
        EXPECT_TRUE(main.runUntil([&] { return core->state().phase.kind == AppPhase::Kind::ready; }));
        EXPECT_TRUE(settle());
        return *core;
    }

    TempDir temp;
    int64_t playlistId = 0;
};

TEST_F(WipeAllTest, ResetsToTheFirstStartAndAsksThePanel) {
    AppCore& c = startShown();
    EXPECT_EQ(c.state().themeKey, "kupfer");
    const std::string mac = c.identity().mac;
    const std::string seed = readFile(dataFolder() / FileSeedStore::kFileName);
    const int asksBefore = asks();
    const int stopsBefore = stops;
    holdPanel = true;

    c.wipeAll();
    EXPECT_TRUE(c.state().playlists.empty());
    EXPECT_EQ(c.state().phase.kind, AppPhase::Kind::needSource);
    EXPECT_EQ(c.state().gate, ListGate::checking);
    EXPECT_EQ(c.state().themeKey, "stahlblau");
    EXPECT_FALSE(c.state().activeId);
    EXPECT_TRUE(c.state().channels.empty());
    EXPECT_TRUE(prefs.keys().empty());
    EXPECT_GT(stops, stopsBefore);

    // The catalog work runs behind the main thread; the panel is asked once it is done.
    ASSERT_TRUE(main.runUntil([&] { return asks() == asksBefore + 1; }));
    EXPECT_TRUE(c.state().panelChecking);
    EXPECT_TRUE(prefs.keys().empty());
    EXPECT_TRUE(c.store()->playlists().empty());
    EXPECT_EQ(c.store()->count("channel", playlistId), 0);
    EXPECT_EQ(c.epg()->count(), 0);

    // The databases, the data folder and the device seed stay, so the device keeps its identity.
    EXPECT_TRUE(fs::exists(dataFolder() / CatalogStore::kFileName));
    EXPECT_TRUE(fs::exists(dataFolder() / EpgStore::fileName));
    EXPECT_EQ(readFile(dataFolder() / FileSeedStore::kFileName), seed);
    EXPECT_EQ(c.identity().mac, mac);
    EXPECT_EQ(askedIdentity.mac, mac);

    // Only the program's own temporary folder is emptied, and it stays.
    EXPECT_TRUE(fs::is_directory(temp.path() / "own"));
    EXPECT_TRUE(fs::is_empty(temp.path() / "own"));
    EXPECT_EQ(readFile(temp.path() / "beside.txt"), "not ours");

    // The panel's playlists come back with its answer.
    answerLists({PanelList{.name = "Panel", .type = "M3U", .url = "http://127.0.0.1:9/Panel.m3u"}});
    releasePanel();
    ASSERT_TRUE(settle());
    EXPECT_EQ(c.state().gate, ListGate::open);
    ASSERT_EQ(c.state().playlists.size(), 1u);
    EXPECT_EQ(c.state().playlists.front().name, "Panel");
}

TEST_F(WipeAllTest, ThePanelAddressTheUserWroteStays) {
    prefs.set(PanelClient::kBaseUrlKey, "https://panel.example.com");
    AppCore& c = startShown();
    c.wipeAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(prefs.text(PanelClient::kBaseUrlKey), "https://panel.example.com");
    EXPECT_EQ(prefs.keys().size(), 1u);
}

TEST_F(WipeAllTest, AnAnswerAskedBeforeTheResetIsDropped) {
    AppCore& c = startShown();
    holdPanel = true;
    const int asksBefore = asks();
    c.askPanel();
    ASSERT_TRUE(main.runUntil([&] { return asks() == asksBefore + 1; }));
    answerLists({PanelList{.name = "Panel", .type = "M3U", .url = "http://127.0.0.1:9/Panel.m3u"},
                 PanelList{.name = "Second", .type = "M3U", .url = "http://127.0.0.1:9/Second.m3u"}});

    c.wipeAll();
    releasePanel();
    // The old answer is dropped, so nothing holds back the reset's own ask after its catalog work.
    ASSERT_TRUE(main.runUntil([&] { return asks() == asksBefore + 2; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(c.state().gate, ListGate::open);
    std::vector<std::string> names;
    for (const Playlist& p : c.store()->playlists())
        names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Second"}));
    EXPECT_FALSE(prefs.contains(AppCore::kThemeKey));
}

// The system zone is whatever the host says; the stored one is chosen to differ from it.
TEST_F(WipeAllTest, TheSystemZoneIsInForceAtOnceAfterTheReset) {
    const auto zoneId = [](const icu::TimeZone& zone) {
        icu::UnicodeString id;
        zone.getID(id);
        std::string text;
        return id.toUTF8String(text);
    };
    const std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    const std::string stored = zoneId(*host) == "Europe/Istanbul" ? "Europe/London" : "Europe/Istanbul";
    prefs.set(AppClock::kKey, stored);
    AppCore& c = startShown();
    {
        const std::unique_ptr<icu::TimeZone> now(icu::TimeZone::createDefault());
        ASSERT_EQ(zoneId(*now), stored);
    }
    c.wipeAll();
    const std::unique_ptr<icu::TimeZone> after(icu::TimeZone::createDefault());
    EXPECT_EQ(zoneId(*after), zoneId(*host));
    EXPECT_FALSE(prefs.contains(AppClock::kKey));
    ASSERT_TRUE(settle());
}

TEST_F(WipeAllTest, ThemeIsStoredAndPublished) {
    AppCore& c = startShown();
    for (const char* name : {"stahlblau", "schwarz"}) {
        c.setTheme(name);
        EXPECT_EQ(prefs.text(AppCore::kThemeKey), name);
        EXPECT_EQ(c.state().themeKey, name);
    }
}

// The reset closes the shown list while it walks the playlists; an observer that reopens one
// on the way republishes the list under that walk (read freed memory before, under
// AddressSanitizer).
TEST_F(WipeAllTest, AnObserverThatRepublishesThePlaylistsDuringTheResetIsSafe) {
    AppCore& c = startShown();
    const Playlist shown = c.state().playlists.front();
    holdPanel = true;
    bool reopened = false;
    c.setObserver([&](ModelState::Field field) {
        if (field != ModelState::Field::channels || reopened) return;
        reopened = true;
        c.activate(shown, false);
    });
    c.wipeAll();
    c.setObserver({});
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(c.state().playlists.empty());
    EXPECT_EQ(c.state().gate, ListGate::checking);
}

} // namespace
} // namespace ondrel::test
