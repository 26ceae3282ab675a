#include "app/vod/VodCatalogObject.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/session/vod/VodSession.h"
#include "tests/e2e/DemoApp.h"

#include <csignal>

namespace ondrel::test {
namespace {

// A logout or kill while a film plays: the signal ends the sessions as the Quit item does, and
// the film keeps where it was, not where its last 15-second save left it. The demo film is
// 60 s long, so a point from 3 s on is kept; the signal comes before the first timed save.
TEST(DemoPlaybackTest, ASigtermDuringAFilmLeavesItsResumePointAtThePosition) {
    DemoApp run({{"ONDREL_KANIT_DETAY", "1"}, {"ONDREL_KANIT_OYNAT", "1"}});
    ASSERT_TRUE(run.filmReady());
    Playback& playback = run.model().parts().playback();
    run.app().filmCatalog().attach(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback.vod() != nullptr; }, 30'000));
    const std::shared_ptr<VodSession> session = playback.vod();
    const std::string id = session->item().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->engine().position() >= 6; }, 60'000))
        << session->errorText().value_or("the film does not play");
    CatalogStore& store = *run.model().core().store();
    EXPECT_FALSE(store.resume(id)) << "a timed save came before the signal";

    const double at = session->engine().position();
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback.vod() == nullptr; }, 1'000))
        << "the film session did not end within a second";
    std::optional<ResumeRow> kept;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (kept = store.resume(id)).has_value(); }, 10'000));
    EXPECT_NEAR(static_cast<double>(kept->positionMs) / 1000.0, at, 1.0);
}

} // namespace
} // namespace ondrel::test
