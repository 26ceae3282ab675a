#include "SessionOnPlayer.h"
#include "core/guide/EpgStore.h"
#include "core/session/live/LiveSession.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::waitUntil;

// The live session tuning a loopback stream on the real player.
class LiveSessionEngineTest : public test::SessionOnPlayer {
protected:
    LiveSession::Services services() {
        return LiveSession::Services{
            .prefs = preferences,
            .clock = clock,
            .timers = timers,
            .main = main,
            .background = [this](std::function<void()> work) { main.post(std::move(work)); },
        };
    }
    Channel channel(const std::string& url) const {
        return Channel{
            .id = "1", .playlistId = *playlist.id, .num = 1, .name = "Eins", .grp = "News", .streamUrl = url};
    }
    EpgStore epg{dir.path() / "epg.sqlite"};
};

TEST_F(LiveSessionEngineTest, TunesToTheFirstFrameAndKeepsTheRealChips) {
    test::serveWithRanges(server, "/live/u/p/1.ts", test::testMedia("long.ts"));
    const auto session = LiveSession::make(engine, *store, epg, playlist,
                                           channel(server.url("/live/u/p/1.ts")), std::nullopt, services());
    session->start();
    // A moving position may count as progress before the first picture does.
    ASSERT_TRUE(tickUntil([&] { return session->everPlayed() && engine.firstFrame(); }));
    EXPECT_TRUE(session->osdVisible());

    // The chips are the first words of the player's own track descriptions, once it has them;
    // written now, they are what the channel keeps.
    const StreamInfo& info = engine.streamInfo();
    ASSERT_TRUE(tickUntil(
        [&] { return info.video != StreamInfo::notDescribed && info.audio != StreamInfo::notDescribed; }));
    const std::vector<std::string> expected{LiveSession::chip(info.video), LiveSession::chip(info.audio)};
    EXPECT_EQ(session->chips(), expected);
    session->writeChips();
    EXPECT_EQ(session->cachedChips(), expected);
    EXPECT_EQ(preferences.text("badge_1"), "|" + expected[0] + "|" + expected[1]);

    session->end();
    EXPECT_EQ(engine.state(), PlaybackState::idle());
}

TEST_F(LiveSessionEngineTest, AFileAddressIsNeverOpened) {
    const std::string file = "file://" + test::testMedia("video.ts").string();
    const auto session =
        LiveSession::make(engine, *store, epg, playlist, channel(file), std::nullopt, services());
    session->start();
    EXPECT_EQ(engine.current(), std::nullopt);
    EXPECT_FALSE(controller->hasMedia());
    EXPECT_TRUE(session->noAnswer());
    session->end();
}

TEST_F(LiveSessionEngineTest, ARedirectToAFileEndsOnTheNoAnswerCardWithoutOpeningIt) {
    const std::filesystem::path local = dir.path() / "local.ts";
    std::filesystem::copy_file(test::testMedia("video.ts"), local);
    test::OpenWatch watch(local);
    server.serve("/live/u/p/1.ts", test::TestResponse::redirect("file://" + local.string(), 302));
    test::TraceCapture trace;
    const auto session = LiveSession::make(engine, *store, epg, playlist,
                                           channel(server.url("/live/u/p/1.ts")), std::nullopt, services());
    session->start();
    // Each retry comes after its back-off on the session's clock, which runs only while the
    // player has failed, so that no retry is for a slow start.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (engine.state().kind() == PlaybackState::Kind::failed) clock.advance(500);
            main.pump();
            timers.fireRepeating();
            return session->noAnswer();
        },
        60000));
    EXPECT_FALSE(session->everPlayed());
    EXPECT_FALSE(engine.firstFrame());
    EXPECT_GE(trace.count("MOTOR Fehler: Weiterleitung auf keine Netzadresse abgelehnt"), 1u);
    EXPECT_EQ(trace.count("STATE playing"), 0u);
    EXPECT_EQ(watch.opens(), 0);
    session->end();
}

} // namespace
} // namespace ondrel
