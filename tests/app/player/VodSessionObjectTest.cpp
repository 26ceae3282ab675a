/*
 * Checks how an object for the interface mirrors a film or episode session: its texts, times,
 * panel name and previous/next state. Most tests make a session with the fixture, bind it before
 * starting it so that the changes of the start are seen, and then read the object. Binding null
 * cuts the link again.
 */
#include "app/player/VodSessionObject.h"

#include "tests/core/session/VodSessionSupport.h"

#include <QSignalSpy>
#include <QVariantMap>

namespace ondrel::test {
namespace {

class VodSessionObjectTest : public VodSessionTest {
protected:
    VodSessionObject object;
};

TEST_F(VodSessionObjectTest, UnboundItReadsAsNothingPlaying) {
    EXPECT_FALSE(object.active());
    EXPECT_EQ(object.panel(), QString());
    // With no session bound, both calls have nothing to act on and must simply return.
    object.togglePause();
    object.openPanel("audio");
}

TEST_F(VodSessionObjectTest, EveryChangeOfTheSessionIsTold) {
    auto session = makeVod(film("7"));
    QSignalSpy spy(&object, &VodSessionObject::changed);
    object.bind(session);
    EXPECT_EQ(spy.count(), 1);
    session->start();
    EXPECT_GT(spy.count(), 1);
    EXPECT_EQ(object.title(), "Der Film 7");
    EXPECT_TRUE(object.loading());
    plays(40, 100);
    EXPECT_FALSE(object.loading());
    EXPECT_EQ(object.position(), 40);
    EXPECT_EQ(object.duration(), 100);
    object.bind(nullptr);
    // The count is read after the unbinding, since that may signal too; from here the old session
    // must add nothing.
    const qsizetype told = spy.count();
    session->togglePause();
    EXPECT_EQ(spy.count(), told);
}

TEST_F(VodSessionObjectTest, TheListPanelOpensOnlyWithFilmsAndClosesByItsEmptyName) {
    auto session = makeVod(film("7"), std::nullopt, std::nullopt, 0, [this] {
        return std::vector<CatalogItem>{film("8"), film("9")};
    });
    object.bind(session);
    session->start();
    object.openPanel("list");
    EXPECT_EQ(object.panel(), "list");
    object.setPanel("");
    EXPECT_EQ(object.panel(), QString());
}

TEST_F(VodSessionObjectTest, PreviousAndNextFollowTheEpisodesPlace) {
    auto session = makeVod(series(), episodeOf(1, 1), twoSeasons());
    object.bind(session);
    session->start();
    EXPECT_TRUE(object.isSeries());
    EXPECT_FALSE(object.hasPrevious());
    EXPECT_TRUE(object.hasNext());
    EXPECT_EQ(object.subtitleText(), "Dark");
    // The last episode of the last season, S02E02, has a predecessor but no successor.
    session->playEpisode(twoSeasons().allEpisodes().back());
    EXPECT_TRUE(object.hasPrevious());
    EXPECT_FALSE(object.hasNext());
    EXPECT_EQ(object.title(), "S02E02  |  Episode 2");
}

} // namespace
} // namespace ondrel::test
