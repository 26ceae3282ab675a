/*
 * Plays a film from the test's own server through a VodSession and the real player, and checks the
 * first picture, the resume position and the failure path. make() fills the catalogue item and
 * builds the session; a test then calls start(), ticks until the session reports the state it
 * waits for, and calls end(). Background work is posted to the same main queue, so its results
 * exist after a pump and not before.
 */
#include "SessionOnPlayer.h"
#include "core/session/vod/VodSession.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::waitUntil;

// A film session playing a loopback film on the real player.
class VodSessionEngineTest : public test::SessionOnPlayer {
protected:
    // Serves the film under 7.mp4 whatever `path` says; `path` changes just the stream address, so
    // a test that passes another one adds its own route. The engine pointer has an empty owner, so
    // dropping the session does not delete the engine.
    std::shared_ptr<VodSession> make(double startSec, const std::string& path = "/movie/u/p/7.mp4") {
        test::serveWithRanges(server, "/movie/u/p/7.mp4", test::testMedia("film.mp4"));
        item.id = std::to_string(*playlist.id) + ":vod:7";
        item.playlistId = *playlist.id;
        item.name = "Der Film";
        item.streamUrl = server.url(path);
        // The test owns the engine; the session borrows it.
        return VodSession::make(
            std::shared_ptr<Engine>(std::shared_ptr<Engine>{}, &engine), *store, item, std::nullopt,
            std::nullopt, startSec, {},
            VodSession::Services{
                .prefs = preferences,
                .clock = clock,
                .timers = timers,
                .main = main,
                .background = [this](std::function<void()> work) { main.post(std::move(work)); },
                .text =
                    [](std::string_view key) {
                        return key == VodSession::kPlayErrorKey ? std::string("Error (%s)")
                                                                : std::string(key);
                    },
            });
    }
    CatalogItem item;
};

TEST_F(VodSessionEngineTest, AFilmReachesItsFirstPictureFromTheStart) {
    const auto session = make(0);
    session->start();
    ASSERT_TRUE(tickUntil([&] { return session->everPlayed() && !session->loading(); }));
    EXPECT_FALSE(session->errorText());
    EXPECT_EQ(engine.current()->kind, StreamItem::Kind::movie);
    ASSERT_TRUE(tickUntil([&] { return session->duration() > 14; }));
    EXPECT_LT(session->position(), 3);
    session->end();
    EXPECT_EQ(engine.state(), PlaybackState::idle());
}

TEST_F(VodSessionEngineTest, AFilmResumesAtItsStoredPosition) {
    const auto session = make(8);
    session->start();
    ASSERT_TRUE(tickUntil([&] { return session->everPlayed() && !session->pendingResume(); }));
    // 8 is the session's own value and exact; the engine's position below comes from the player,
    // hence the window from 7.5 to 9.5.
    EXPECT_EQ(session->position(), 8);
    // The player reports the position it moved to.
    ASSERT_TRUE(tickUntil([&] { return engine.position() >= 7.5; }));
    EXPECT_LT(engine.position(), 9.5);
    session->end();
    main.pump(); // the bookmark is written behind the main thread
    // The end keeps where the film was left, in whole milliseconds.
    const std::optional<ResumeRow> resume = store->resume(item.id);
    ASSERT_TRUE(resume);
    EXPECT_GE(resume->positionMs, 8000);
    EXPECT_LT(resume->positionMs, 10000);
}

TEST_F(VodSessionEngineTest, AFilmTheServerRefusesEndsWithItsCodeAfterSixReopens) {
    server.route("GET", "/movie/u/p/8.mp4",
                 [](const test::RecordedRequest&) { return test::TestResponse::text("refused", 403); });
    const auto session = make(0, "/movie/u/p/8.mp4");
    session->start();
    // The reopen waits pass on the test's clock.
    ASSERT_TRUE(waitUntil(
        [&] {
            main.pump();
            clock.advance(500);
            timers.fireRepeating();
            return session->errorText().has_value();
        },
        60000));
    // The first open and six reopens make seven. The error text is set after the last one, with
    // the code put into the %s of the text for kPlayErrorKey.
    EXPECT_EQ(session->debugOpens(), 7);
    EXPECT_FALSE(session->loading());
    EXPECT_EQ(session->errorText(), "Error (HTTP 403)");
    session->end();
}

} // namespace
} // namespace ondrel
