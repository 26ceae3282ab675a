#include "app/vod/VodCatalogObject.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/program/L10n.h"
#include "core/session/vod/VodSession.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <filesystem>

namespace ondrel::test {
namespace {

// Back on the page after the player closed at `savedSec`: the continue label and the kept
// second, then the film played again and past its resume; null when it does not get there.
std::shared_ptr<VodSession> continueFromPage(VodDetailObject& page, Playback& playback, double savedSec) {
    page.refreshMarks();
    EXPECT_EQ(page.primaryLabel().toStdString(), L10n::t("I18n.btnContinue"));
    EXPECT_NEAR(page.resumeSec(), savedSec, 1.0);
    page.play();
    std::shared_ptr<VodSession> session = playback.vod();
    if (!session ||
        !QTest::qWaitFor([&] { return session->everPlayed() && !session->pendingResume(); }, 60'000))
        return nullptr;
    return session;
}

// One suite with the other playback runs, so that it plays alone.
TEST(DemoPlaybackTest, TheFilmTabsPagePlaysFromZeroThenContinuesWhereThePlayerWasClosed) {
    DemoApp run;
    ASSERT_TRUE(run.filmReady());
    AppModel& model = run.model();

    // The tab is shown: its holder makes the browse model and lists the first row's films.
    VodCatalogObject& films = run.app().filmCatalog();
    films.attach(true);
    ASSERT_TRUE(films.vm());
    ASSERT_TRUE(QTest::qWaitFor([&] { return films.vm()->items()->count() > 0; }, 10'000));
    const QString first = films.vm()->items()->get(0).value("itemId").toString();
    ASSERT_TRUE(films.open(first));
    VodDetailObject* page = films.detail();
    ASSERT_TRUE(page);
    bool loaded = false;
    QObject::connect(page, &VodDetailObject::loaded, [&] { loaded = true; });
    page->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 20'000));
    EXPECT_EQ(page->primaryLabel().toStdString(), L10n::t("I18n.btnPlay"));
    ASSERT_TRUE(page->canPlay());

    Playback& playback = model.parts().playback();
    page->play();
    std::shared_ptr<VodSession> session = playback.vod();
    ASSERT_TRUE(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
        << session->errorText().value_or("no picture within a minute");
    EXPECT_LT(session->engine().position(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->engine().position() >= 10; }, 30'000));
    const double left = session->engine().position();
    playback.closeFullscreen();
    ASSERT_FALSE(playback.vod());

    // Back on the page: the continue label, and the film opens at the kept second.
    session = continueFromPage(*page, playback, left);
    ASSERT_TRUE(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->engine().position() >= left - 1; }, 20'000))
        << "the player stays at " << session->engine().position();
    EXPECT_LT(session->engine().position(), left + 3);
    bool drawn = false;
    saveShot(run.grabPicture(drawn));
    EXPECT_TRUE(drawn);
    playback.closeFullscreen();
}

TEST(DemoPlaybackTest, TheSelfTestScriptOfTheFilmTabOpensTheFirstFilmsPageAndPlaysItFromZero) {
    DemoApp run({{"ONDREL_KANIT_DETAY", "1"}, {"ONDREL_KANIT_OYNAT", "1"}});
    ASSERT_TRUE(run.filmReady());
    AppModel& model = run.model();
    EXPECT_FALSE(run.trace().hasPrefix("VOD satir="));

    // The films tab is shown: the script runs once, on its new browse model.
    run.app().filmCatalog().attach(true);
    Playback& playback = model.parts().playback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback.vod() != nullptr; }, 30'000));
    EXPECT_TRUE(run.trace().hasPrefix("VOD satir="));
    EXPECT_TRUE(run.trace().hasPrefix("VOD ilk="));
    EXPECT_TRUE(run.trace().hasPrefix("DETAY id="));
    const std::shared_ptr<VodSession> session = playback.vod();
    ASSERT_TRUE(run.app().filmCatalog().vm());
    EXPECT_EQ(session->item().id, run.app().filmCatalog().vm()->model()->items().front().id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
        << session->errorText().value_or("no picture within a minute");
    EXPECT_LT(session->engine().position(), 5);
    EXPECT_TRUE(model.fullscreen());
    playback.closeFullscreen();
}

// The road with the self-test script: it plays the first film from 0; after ten seconds
// of play the player is closed; the script's page then offers to continue, and the film reopens
// where the engine was, the first position it reports after the resume within a second of the
// saved one.
TEST(DemoPlaybackTest, TheSelfTestScriptsFilmClosedAfterTenSecondsContinuesFromItsPageAtTheSavedSecond) {
    DemoApp run({{"ONDREL_KANIT_DETAY", "1"}, {"ONDREL_KANIT_OYNAT", "1"}});
    ASSERT_TRUE(run.filmReady());
    AppModel& model = run.model();
    Playback& playback = model.parts().playback();
    VodCatalogObject& films = run.app().filmCatalog();
    films.attach(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback.vod() != nullptr; }, 30'000));
    std::shared_ptr<VodSession> session = playback.vod();
    const std::string id = session->item().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
        << session->errorText().value_or("no picture within a minute");
    EXPECT_LT(session->engine().position(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->engine().position() >= 10; }, 30'000));
    playback.closeFullscreen();
    ASSERT_FALSE(playback.vod());
    // The bookmark is written behind the main thread.
    std::optional<ResumeRow> saved;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (saved = model.core().store()->resume(id)).has_value(); }, 10'000));
    const double savedSec = static_cast<double>(saved->positionMs) / 1000.0;
    EXPECT_GE(savedSec, 10.0);

    VodDetailObject* page = films.detail();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->item().value("itemId").toString().toStdString(), id);
    session = continueFromPage(*page, playback, savedSec);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->item().id, id);
    double first = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first = session->engine().position();
            return first >= 1;
        },
        20'000))
        << "the player stays at " << first;
    EXPECT_NEAR(first, savedSec, 1.0);
    bool drawn = false;
    saveShot(run.grabPicture(drawn));
    EXPECT_TRUE(drawn);
    playback.closeFullscreen();
}

} // namespace
} // namespace ondrel::test
