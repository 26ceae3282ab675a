#include "core/engine/StreamAddress.h"
#include "core/lists/index/LI.h"
#include "core/lists/order/FavKey.h"
#include "core/session/channel/RecentList.h"
#include "core/session/live/LivePictureWatch.h"
#include "tests/core/session/LiveSessionSupport.h"

#include <cctype>
#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr PlaybackState::Kind kPlaying = PlaybackState::Kind::playing;

TEST_F(LiveSessionTest, ReadsTheCatalogOnTheSideAndPlaysNothingBeforeStart) {
    storeChannels({channel("1", 1), channel("2", 2)});
    prefs->set("video_fit_mode", int64_t{2});
    const auto session = make(channel("1", 1));
    EXPECT_TRUE(session->allChannels().empty()); // nothing waits for the read
    EXPECT_THAT(engine.callTexts(), IsEmpty());
    EXPECT_EQ(session->fit, 2);
    pump();
    EXPECT_EQ(session->allChannels().size(), 2u);
}

// A session started beside the shown list holds that list, not a copy of its own.
TEST_F(LiveSessionTest, TheSessionReadsTheListAlreadyShown) {
    storeChannels({channel("1", 1), channel("2", 2)});
    const ChannelList shown = store->channelList(*playlist.id);
    const auto session = make(channel("1", 1));
    pump();
    EXPECT_EQ(session->allChannels().data(), shown.all().data());
}

TEST_F(LiveSessionTest, TheReadKeepsADroppedSessionAliveUntilItEnds) {
    std::weak_ptr<LiveSession> weak;
    {
        const auto session = make(channel("1", 1));
        weak = session;
    }
    EXPECT_FALSE(weak.expired());
    pump();
    EXPECT_TRUE(weak.expired());
}

TEST_F(LiveSessionTest, StartTunesShowsTheDisplayAndRunsOneTickerEvenWhenStartedTwice) {
    const auto session = make(channel("1", 1));
    session->start();
    session->start();
    // The second start adopts the stream the first one opened.
    EXPECT_EQ(opens().size(), 1u);
    EXPECT_TRUE(session->osdVisible());
    EXPECT_TRUE(session->tickerRunning());
    // The ticker is the only timer: no hide is armed before the stream plays.
    EXPECT_EQ(timers.pending(), 1u);
    EXPECT_EQ(awake.size(), 1u);
}

TEST_F(LiveSessionTest, EndStopsTheEngineEveryTimeAndLaterTicksDoNothing) {
    const auto session = make(channel("1", 1));
    session->start();
    session->end();
    EXPECT_EQ(engine.callTexts().back(), "stop");
    EXPECT_TRUE(session->stopped());
    EXPECT_FALSE(session->tickerRunning());
    EXPECT_THAT(awake, IsEmpty());
    const size_t calls = engine.calls().size();
    session->event.set(EpgEvent{.epgChannelId = "e", .startSec = 0, .endSec = 1, .title = "Old"});
    session->tick();
    pump();
    EXPECT_EQ(session->event()->title, "Old"); // no reload
    session->end();
    EXPECT_EQ(engine.calls().size(), calls + 1); // stops the stopped engine again
    EXPECT_THAT(awake, IsEmpty());
}

TEST_F(LiveSessionTest, EndKeepsALiveStreamOnlyForAnOwnerThatAsksForItAndResetsItsFit) {
    const auto session = make(channel("1", 1));
    session->start();
    engine.setFitMode(FitMode::zoom);
    session->keepsPlayingOnEnd = [] { return true; };
    session->end();
    EXPECT_EQ(engine.callTexts().back(), "fit 0");
    EXPECT_TRUE(engine.current().has_value());
}

TEST_F(LiveSessionTest, NowAndNextReloadAtTheEndSecondAndNotBefore) {
    const int64_t end = clock.wallSeconds() + 60;
    storeGuide(
        {EpgEvent{.epgChannelId = "e1", .startSec = end - 600, .endSec = end, .title = "News"},
         EpgEvent{.epgChannelId = "e1", .startSec = end, .endSec = end + 600, .title = "Weather"},
         EpgEvent{.epgChannelId = "e1", .startSec = end + 600, .endSec = end + 1200, .title = "Sport"}});
    Channel c = channel("1", 1);
    c.epgChannelId = "e1";
    const auto session = make(c);
    session->start();
    pump();
    ASSERT_TRUE(session->event());
    EXPECT_EQ(session->event()->title, "News");
    EXPECT_EQ(session->nextEvent()->title, "Weather");
    EXPECT_TRUE(session->identityResolved());
    clock.setWallMs((end - 1) * 1000);
    session->tick();
    pump();
    EXPECT_EQ(session->event()->title, "News");
    clock.setWallMs(end * 1000);
    session->tick();
    pump();
    EXPECT_EQ(session->event()->title, "Weather");
    EXPECT_EQ(session->nextEvent()->title, "Sport");
}

TEST_F(LiveSessionTest, AnUnreadableCatalogLeavesTheTunedChannelPlaying) {
    store->pool().write([](db::Connection& c) { c.exec("ALTER TABLE channel RENAME TO channel_gone"); });
    const auto session = make(channel("1", 1));
    pump();
    EXPECT_TRUE(session->allChannels().empty());
    session->start();
    session->sourceChId.set("2");
    EXPECT_EQ(session->playingCh().id, "1");
    EXPECT_EQ(opens().size(), 1u);
}

struct TuneCase {
    const char* name;
    bool remembered;     // a copy played for the channel earlier in the session
    bool suspect;        // the main copy showed a frozen picture
    bool alternatives;   // the family has another copy
    bool containerMoved; // the container memory switches the address
    const char* opened;  // the channel whose address opens first ("1c": the container's)
    const char* source;
    bool containerApplied;
    std::vector<std::string> watches;
};

class TuneTest : public LiveSessionTest, public ::testing::WithParamInterface<TuneCase> {};

TEST_P(TuneTest, PicksTheFirstAddressAndItsWatch) {
    const TuneCase& tc = GetParam();
    const Channel main = channel("1", 1);
    const Channel copy = channel("2", 2);
    const Channel sibling = channel("3", 3);
    storeChannels({main, copy, sibling});
    if (tc.remembered) log.memory[main.id] = copy.streamUrl;
    if (tc.alternatives) log.alternatives = {sibling};
    const std::string moved = "http://127.0.0.1:9/live/u/p/1.m3u8";
    if (tc.containerMoved) log.containers[main.streamUrl] = moved;
    const auto session = make(main);
    pump();
    if (tc.suspect) session->mainSuspects().mark(main.id, main.streamUrl);
    session->playChannel(main, false);

    const std::string opened = std::string(tc.opened) == "1c"  ? moved
                               : std::string(tc.opened) == "2" ? copy.streamUrl
                               : std::string(tc.opened) == "3" ? sibling.streamUrl
                                                               : main.streamUrl;
    // A live HLS address is asked for as its TS stream.
    EXPECT_THAT(opens(), ElementsAre("open 1 " + StreamAddress::playable(opened))) << tc.name;
    EXPECT_EQ(session->currentRaw(), opened) << tc.name;
    EXPECT_EQ(session->sourceChId(), std::optional<std::string>(tc.source)) << tc.name;
    EXPECT_EQ(session->containerApplied(), tc.containerApplied) << tc.name;
    std::vector<std::string> watches;
    if (session->mainWatchUrl()) watches.push_back("main watch " + *session->mainWatchUrl());
    if (session->copyWatchUrl()) watches.push_back("copy watch " + *session->copyWatchUrl());
    EXPECT_EQ(watches, tc.watches) << tc.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TuneTest,
    ::testing::Values(
        TuneCase{"nothing remembered",
                 false,
                 false,
                 false,
                 false,
                 "1",
                 "1",
                 false,
                 {"main watch http://127.0.0.1:9/live/u/p/1.ts"}},
        TuneCase{"a remembered copy wins over the container", true, false, false, true, "2", "2", false, {}},
        TuneCase{"a suspect main with an alternative",
                 false,
                 true,
                 true,
                 false,
                 "3",
                 "3",
                 false,
                 {"copy watch http://127.0.0.1:9/live/u/p/3.ts"}},
        TuneCase{"a suspect main without alternatives", false, true, false, true, "1c", "1", true, {}}),
    [](const ::testing::TestParamInfo<TuneCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(LiveSessionTest, ATuneInLiveModeChangesTheStallContextAndEveryTuneResets) {
    const auto session = make(channel("1", 1));
    session->start();
    EXPECT_EQ(session->stallMediaStartAt(), clock.uptimeMs());
    session->badge.set(RetryBadge::reconnecting(3));
    session->everPlayed.set(true);
    clock.advance(100);
    session->playChannel(channel("2", 2), false);
    EXPECT_EQ(session->stallMediaStartAt(), clock.uptimeMs());
    EXPECT_EQ(session->badge(), std::nullopt);
    EXPECT_FALSE(session->everPlayed());
    EXPECT_EQ(session->channel().id, "2");
}

TEST_F(LiveSessionTest, AnAddressThatDoesNotParseGivesNoAnswerAndOpensNothing) {
    for (const char* url : {"file:///srv/tv/1.ts", "not an address", ""}) {
        const auto session = make(channel("1", 1));
        session->start();
        const size_t before = opens().size();
        Channel bad = channel("9", 9);
        bad.streamUrl = url;
        session->playChannel(bad, false);
        EXPECT_EQ(opens().size(), before) << url;
        EXPECT_EQ(session->badge(), RetryBadge::noAnswer(std::nullopt)) << url;
        EXPECT_TRUE(session->noAnswer()) << url;
        session->end();
    }
}

TEST_F(LiveSessionTest, AGroupTitledLikeAStoredFavouritesEntryIsKeptAsThatGroup) {
    for (const char* title : {"__fav__:7", "\u0001fav:7", "News"}) {
        const auto session = make(channel("1", 1, title));
        session->start();
        const std::string stored = prefs->text("last_group").value_or("");
        EXPECT_EQ(FavKey::storedTitle(stored), std::optional<std::string>(title)) << title;
        EXPECT_EQ(FavKey::groupTitle(FavKey::fromStored(stored)), std::optional<std::string>(title)) << title;
        session->end();
    }
}

TEST_F(LiveSessionTest, TheLastChannelIsKeptExceptForAdultChannelsAndGroups) {
    const auto session = make(channel("1", 1));
    session->start();
    EXPECT_EQ(prefs->text("last_channel_id"), "1");
    EXPECT_EQ(prefs->text("last_group"), "News");
    EXPECT_EQ(prefs->text("last_logo"), "");

    Channel adult = channel("2", 2);
    adult.adult = true;
    Channel adultGroup = channel("3", 3, "facade-test XXX");
    ASSERT_TRUE(LI::adultGrp(adultGroup.grp));
    for (const Channel& c : {adult, adultGroup}) {
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .firstFrame = true,
                                                               .streamInfo = described("h264", "mp4a")});
        session->playChannel(c, false);
        halfSecond();
        EXPECT_TRUE(session->everPlayed()) << c.id;
        EXPECT_EQ(prefs->text("last_channel_id"), "1") << c.id;
        EXPECT_EQ(prefs->text("last_group"), "News") << c.id;
        EXPECT_FALSE(prefs->contains("badge_" + c.id)) << c.id;
        ASSERT_EQ(session->recent().size(), 1u) << c.id;
        EXPECT_EQ(session->recent().front().id, "1") << c.id;
    }
}

TEST_F(LiveSessionTest, ReopenKeepsOrClearsTheBadgeAndAnOpenResetsIt) {
    const auto session = make(channel("1", 1));
    session->start();
    session->badge.set(RetryBadge::reconnecting(2));
    session->reopenLive(false, false);
    EXPECT_EQ(session->badge(), RetryBadge::reconnecting(2));
    EXPECT_EQ(engine.callTexts().back(), "open 1 http://127.0.0.1:9/live/u/p/1.ts");
    session->reopenLive(true, false);
    EXPECT_EQ(session->badge(), std::nullopt);
    session->badge.set(RetryBadge::reconnecting(4));
    session->reopenLive(false, true);
    EXPECT_EQ(session->badge(), std::nullopt);
}

TEST_F(LiveSessionTest, OpeningACopyNamesItAsTheSourceAndWatchesIt) {
    const auto session = make(channel("1", 1));
    session->start();
    session->open(channel("2", 2), false, false);
    EXPECT_EQ(session->sourceChId(), "2");
    EXPECT_EQ(session->debugOpens(), 1);
    EXPECT_EQ(session->copyWatchUrl(), "http://127.0.0.1:9/live/u/p/2.ts");
    EXPECT_EQ(session->mainWatchUrl(), std::nullopt);
}

TEST_F(LiveSessionTest, StreamIds) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"http://h/live/u/p/7001.ts", "7001"},
        {"http://h/live/u/p/7001", "7001"},
        {"http://h/live/u/p/12.34.ts", "12.34"},
        {"http://h/live/u/p/7001.ts?token=1", "7001"},
        {"http://h/movie/u/p/7001.ts", std::nullopt},
        {"http://h/x.ts?path=/live/1.ts", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& [url, id] : cases)
        EXPECT_EQ(LiveSession::streamId(url), id) << url;
}

TEST_F(LiveSessionTest, ChipsComeFromTheTrackDescriptionsOrTheCache) {
    EXPECT_EQ(LiveSession::chip("h264 (High) 1920x1080"), "H264");
    EXPECT_EQ(LiveSession::chip("   "), "");

    const auto session = make(channel("1", 1));
    session->start();
    EXPECT_THAT(session->chips(), IsEmpty());
    engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                          .firstFrame = true,
                                          .streamInfo = described("h264 High", "mp4a LC")});
    halfSecond();
    EXPECT_THAT(session->chips(), ElementsAre("H264", "MP4A"));
    EXPECT_EQ(prefs->text("badge_1"), "|H264|MP4A");

    // Retuned, the descriptions are not known yet: the cached chips stand in.
    session->playChannel(channel("1", 1), false);
    EXPECT_THAT(session->chips(), ElementsAre("H264", "MP4A"));
    prefs->set("badge_2", std::string("|H264|"));
    session->playChannel(channel("2", 2), false);
    EXPECT_THAT(session->cachedChips(), ElementsAre("H264"));
}

TEST_F(LiveSessionTest, TheChipsCacheKeepsTheChannelsWrittenLast) {
    const auto session = make(channel("0", 0));
    session->start();
    engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                          .firstFrame = true,
                                          .streamInfo = described("h264", "aac")});
    halfSecond();
    for (int i = 1; i <= static_cast<int>(LiveSession::kChipsKept); ++i) {
        session->playChannel(channel(std::to_string(i), i), false);
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.streamInfo = described("h264", "aac")});
        engine.tick();
        session->writeChips();
    }
    EXPECT_FALSE(prefs->contains("badge_0"));
    EXPECT_TRUE(prefs->contains("badge_1"));
    EXPECT_TRUE(prefs->contains("badge_" + std::to_string(LiveSession::kChipsKept)));
}

TEST_F(LiveSessionTest, TheFirstProgressCountsOnceAndAFrameOrAnAdvanceMakesIt) {
    const auto session = make(channel("1", 1));
    session->start();
    engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(), .position = 1.0});
    engine.atTick(2, ScriptedEngine::Step{.position = 1.5});
    halfSecond();
    EXPECT_FALSE(session->everPlayed());
    halfSecond();
    EXPECT_TRUE(session->everPlayed());
    EXPECT_TRUE(session->firstFrameSeen());
}

TEST_F(LiveSessionTest, TheFavouriteFlagFollowsTheLatestAskOnly) {
    const Channel fav = channel("1", 1);
    const Channel plain = channel("2", 2);
    storeChannels({fav, plain});
    const int64_t list = store->createFavList(*playlist.id, "Mine");
    store->toggleFavorite(list, fav);
    // Background answers arrive in the reverse order of the asks.
    std::vector<std::function<void()>> asks;
    LiveSession::Services s = services();
    s.background = [&asks](std::function<void()> work) { asks.push_back(std::move(work)); };
    const auto session = LiveSession::make(engine, *store, epg, playlist, fav, std::nullopt, std::move(s));
    session->playChannel(plain, false);
    session->playChannel(fav, false);
    for (auto it = asks.rbegin(); it != asks.rend(); ++it)
        (*it)();
    main.pump();
    EXPECT_TRUE(session->favOn());
}

TEST_F(LiveSessionTest, AnAdoptedStreamThatShowsPicturesCountsAsPlayed) {
    const Channel c = channel("1", 1);
    engine.open(
        StreamItem{.id = "1", .name = c.name, .group = "News", .url = c.streamUrl, .logo = {}, .note = {}});
    engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(), .firstFrame = true});
    engine.tick();
    const auto session = make(c);
    session->start();
    EXPECT_EQ(opens().size(), 1u); // the test's own open only
    EXPECT_TRUE(session->everPlayed());
    // A session made for a catch-up programme never adopts.
    const auto archive = make(c, EpgEvent{.epgChannelId = "e", .startSec = 1, .endSec = 2, .title = "Old"});
    EXPECT_EQ(archive->mode(), PlayerSession::Mode::live);
}

TEST_F(LiveSessionTest, ChannelIdsThatHoldAnAddressAreStoredOnlyAsAHash) {
    Channel m3u = channel("1", 1);
    m3u.id = "7:live:http://alice:secret@127.0.0.1:9/live/alice/secret/1.ts";
    m3u.streamUrl = "http://alice:secret@127.0.0.1:9/live/alice/secret/1.ts";
    storeChannels({m3u, channel("2", 2)});
    const auto session = make(m3u);
    pump();
    session->start();
    engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                          .firstFrame = true,
                                          .streamInfo = described("h264", "aac")});
    halfSecond();
    session->playChannel(channel("2", 2), false);
    for (const std::string& key : prefs->keys()) {
        const std::string value = prefs->text(key).value_or("");
        EXPECT_EQ(key.find("secret"), std::string::npos) << key;
        EXPECT_EQ(value.find("secret"), std::string::npos) << key << " " << value;
        EXPECT_EQ(value.find("alice"), std::string::npos) << key << " " << value;
    }
    // The stored forms still find the channel: the recent row, the chips, the last channel.
    const std::vector<RecentChannel> rows = session->recentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().url, "http://127.0.0.1:9");
    EXPECT_EQ(session->recentChannel(rows.front())->id, m3u.id);
    EXPECT_TRUE(session->key().names(*prefs->text("last_channel_id"), "2"));
    session->playChannel(m3u, false);
    EXPECT_THAT(session->cachedChips(), ElementsAre("H264", "AAC"));
    EXPECT_TRUE(session->key().names(*prefs->text("last_channel_id"), m3u.id));
}

TEST_F(LiveSessionTest, KeysReadBackFromARealPreferenceFile) {
    const std::filesystem::path file = dir.path() / "prefs" / "preferences.json";
    prefs = std::make_unique<FilePreferences>(file);
    storeChannels({channel("1", 1), channel("2", 2)});
    {
        const auto session = make(channel("1", 1));
        session->start();
        engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                              .firstFrame = true,
                                              .streamInfo = described("mpeg2video", "mp2")});
        halfSecond();
        session->playChannel(channel("2", 2), false);
        session->end();
        pump();
    }
    prefs = std::make_unique<FilePreferences>(file);
    const auto next = make(channel("2", 2));
    pump();
    EXPECT_EQ(next->recent().size(), 2u);
    ASSERT_EQ(next->recentRows().size(), 1u);
    EXPECT_EQ(next->recentRows().front().id, "1");
    next->playChannel(channel("1", 1), false);
    EXPECT_THAT(next->cachedChips(), ElementsAre("MPEG2VIDEO", "MP2"));
    EXPECT_EQ(prefs->text("last_channel_id"), "1");
}

} // namespace
} // namespace ondrel::test
