/*
 * Plays a film and a series episode of the demo through the running program and checks what is
 * remembered of them. The first test closes a film part-way, waits for its bookmark in the store
 * and opens it again; the second scrubs an episode close to its end and expects the same session
 * to go on to the next one. Both need the same order first: media on disk, window shown, player
 * created, catalogue loaded.
 */
#include "app/engine/VideoView.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/session/vod/VodInfoService.h"
#include "core/session/vod/VodSession.h"
#include "core/sources/xtream/XtreamClient.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

// One suite with the other playback runs, so that it plays alone.
TEST(DemoPlaybackTest, AFilmPlaysThenReopensWhereItWasLeft) {
    DemoApp run;
    ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
    const std::filesystem::path film = std::filesystem::path(ONDREL_DEMO_MEDIA) / "film.mp4";
    // The film is a file of its own beside the live loop checked above, so it gets its own wait of
    // up to three minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(film); }, 180'000)) << film;
    ASSERT_TRUE(run.app().show());
    AppModel& model = run.model();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    ASSERT_TRUE(run.catalogReady()) << run.phase();

    CatalogStore& store = *model.core().store();
    const std::vector<CatalogItem> films = store.catalogAlle(CatalogKind::vod, model.activeId(), {});
    ASSERT_FALSE(films.empty());
    const CatalogItem item = films.front();
    Playback& playback = model.parts().playback();

    playback.playVod(item, std::nullopt, std::nullopt, [films] { return films; });
    ASSERT_TRUE(playback.vod());
    EXPECT_TRUE(model.fullscreen());
    // This copy of the shared pointer keeps the session valid for the waits below, and it goes on
    // pointing at the old one until the second playVod().
    std::shared_ptr<VodSession> session = playback.vod();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
        << session->errorText().value_or("no picture within a minute");
    EXPECT_FALSE(session->pendingResume());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->engine().position() >= 10; }, 30'000));

    // Closing the player keeps where the film was.
    const double left = session->engine().position();
    // The position has to be read before this call, which takes the session out of the playback.
    playback.closeFullscreen();
    EXPECT_FALSE(playback.vod());
    // The bookmark is written behind the main thread.
    std::optional<ResumeRow> resume;
    // The condition also stores what it polls, so resume holds the row as soon as the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (resume = store.resume(item.id)).has_value(); }, 10'000));
    EXPECT_NEAR(static_cast<double>(resume->positionMs) / 1000.0, left, 1.0);

    playback.playVod(item, std::nullopt, std::nullopt, [films] { return films; });
    session = playback.vod();
    ASSERT_TRUE(session);
    // A picture alone does not settle the position: it is compared only once no resume is pending
    // any more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->pendingResume(); }, 60'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->engine().position() >= left - 1; }, 20'000))
        << "the player stays at " << session->engine().position();
    // With left at 10.4 the wait above accepts 9.4 or later, and this bound ends the range below
    // 13.4.
    EXPECT_LT(session->engine().position(), left + 3);
    bool drawn = false;
    saveShot(run.grabPicture(drawn));
    EXPECT_TRUE(drawn);
    playback.closeFullscreen();
}

TEST(DemoPlaybackTest, AnEpisodeScrubbedToItsEndIsWatchedAndTheNextOfItsSeasonOpensAtZero) {
    DemoApp run;
    ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::filesystem::exists(std::filesystem::path(ONDREL_DEMO_MEDIA) / "episode.mp4"); },
        180'000));
    ASSERT_TRUE(run.app().show());
    AppModel& model = run.model();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    ASSERT_TRUE(run.catalogReady()) << run.phase();

    // A series whose first season has two episodes or more, with its seasons from the server.
    CatalogStore& store = *model.core().store();
    XtreamClient xtream;
    const VodInfoService details(store, xtream);
    std::optional<SeriesDetail> detail;
    CatalogItem series;
    for (const CatalogItem& candidate : store.catalogAlle(CatalogKind::series, model.activeId(), {})) {
        detail = details.series(candidate, false);
        if (detail && !detail->seasons.empty() && detail->seasons.front().episodes.size() >= 2) {
            // Copied, because the list the loop runs over is a temporary that ends with the loop.
            series = candidate;
            break;
        }
        // Without this, the details of a last unsuitable series would outlive the loop and satisfy
        // the assertion below.
        detail.reset();
    }
    ASSERT_TRUE(detail) << "no series of the demo has a season of two episodes";
    const EpisodeRef first = detail->seasons.front().episodes[0];
    const EpisodeRef second = detail->seasons.front().episodes[1];

    Playback& playback = model.parts().playback();
    playback.playVod(series, first, detail);
    const std::shared_ptr<VodSession> session = playback.vod();
    ASSERT_TRUE(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && session->duration() > 10; }, 60'000))
        << session->errorText().value_or("no picture within a minute");
    // The target is a fraction of the length, so the duration must be known first: for 60 seconds
    // it is 58 / 60, about 0.967, which leaves two seconds to play out.
    session->scrub((session->duration() - 2) / session->duration());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session->episode() && session->episode()->id == second.id; }, 30'000))
        << "the episode did not end";
    EXPECT_TRUE(store.seriesProgress(*detail).watched.contains(first.id));
    EXPECT_FALSE(session->wantsExit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed(); }, 60'000));
    EXPECT_LT(session->engine().position(), 5);
    playback.closeFullscreen();
}

} // namespace
} // namespace ondrel::test
