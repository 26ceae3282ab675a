#include "core/session/channel/ZapRing.h"
#include "tests/core/session/LiveSessionSupport.h"

#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

std::vector<std::string> idsOf(const std::vector<const Channel*>& ring) {
    std::vector<std::string> ids;
    for (const Channel* c : ring)
        ids.push_back(c->id);
    return ids;
}

TEST(ZapRingTest, KeepsTheVisibleChannelsByNumberThenTheStoredOrder) {
    std::vector<Channel> group;
    const auto add = [&](std::string id, int64_t num) -> Channel& {
        group.push_back(Channel{.id = std::move(id), .num = num, .grp = "News"});
        return group.back();
    };
    add("c", 3);
    add("a", 1);
    add("sep", 2).isSeparator = true;
    add("hidden", 4);
    add("adult", 5).adult = true;
    add("b", 2);
    add("shown", 6);
    std::vector<const Channel*> members;
    for (const Channel& c : group)
        members.push_back(&c);
    const auto hidden = [](const Channel& c) { return c.id == "hidden" || c.id == "shown"; };
    const auto adult = [](const Channel& c) { return c.adult; };

    struct Case {
        std::optional<std::string> playing;
        std::vector<std::string> order;
        std::vector<std::string> ring;
    };
    const std::vector<Case> cases{
        {std::nullopt, {}, {"a", "b", "c"}},
        {"shown", {}, {"a", "b", "c", "shown"}}, // the shown channel stays at its place, hidden or not
        {"adult", {}, {"a", "b", "c", "adult"}},
        {std::nullopt, {"c", "gone", "a"}, {"c", "a", "b"}},
        {"sep", {}, {"a", "b", "c"}}, // a separator never
    };
    for (const Case& tc : cases)
        EXPECT_EQ(idsOf(ZapRing::ring(members, tc.playing, hidden, adult, tc.order)), tc.ring)
            << tc.playing.value_or("-");
}

TEST(ZapRingTest, StepsWrapAtBothEnds) {
    const std::vector<std::tuple<int, int, int, int>> cases{
        // index, dir, count, target
        {0, 1, 3, 1},  {2, 1, 3, 0}, {0, -1, 3, 2}, {-5, 1, 3, 1}, {0, 1, 1, 0},
        {0, -1, 1, 0}, {0, 1, 2, 1}, {1, 1, 2, 0},  {4, 1, 0, 0},  {1, -7, 3, 0},
    };
    for (const auto& [index, dir, count, expected] : cases)
        EXPECT_EQ(ZapRing::target(index, dir, count), expected) << index << " " << dir << " " << count;
}

class LiveZapTest : public LiveSessionTest {
protected:
    std::shared_ptr<LiveSession> playingIn(const std::vector<Channel>& channels, const Channel& shown) {
        storeChannels(channels);
        auto session = make(shown);
        pump();
        session->start();
        pump();
        return session;
    }
    std::vector<Channel> news(int n) const {
        std::vector<Channel> list;
        for (int i = 1; i <= n; ++i)
            list.push_back(channel(std::to_string(i), i));
        list.push_back(channel("other", 99, "Sport"));
        return list;
    }
    size_t stops() const {
        const std::vector<std::string> calls = engine.callTexts();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), "stop"));
    }
};

TEST_F(LiveZapTest, ABurstShowsEachStepAndTunesOnlyTheLast) {
    const auto session = playingIn(news(5), channel("1", 1));
    std::vector<std::string> shown;
    auto watch = session->channel.subscribe([&](const Channel& c) { shown.push_back(c.id); });
    const size_t opensBefore = opens().size();
    const size_t stopsBefore = stops();
    for (int i = 0; i < 3; ++i) {
        session->zap(1);
        timers.advance(milliseconds(100));
    }
    EXPECT_THAT(shown, ElementsAre("2", "3", "4"));
    EXPECT_EQ(stops(), stopsBefore + 1);
    EXPECT_EQ(opens().size(), opensBefore);
    timers.advance(milliseconds(139));
    EXPECT_EQ(opens().size(), opensBefore);
    timers.advance(milliseconds(1));
    ASSERT_EQ(opens().size(), opensBefore + 1);
    EXPECT_EQ(opens().back(), "open 4 http://127.0.0.1:9/live/u/p/4.ts");
    EXPECT_TRUE(session->osdVisible());
}

TEST_F(LiveZapTest, StepsWrapAndShowTheNeighbours) {
    const auto session = playingIn(news(3), channel("1", 1));
    session->zap(-1);
    EXPECT_EQ(session->channel().id, "3");
    ASSERT_TRUE(session->zapNav());
    EXPECT_EQ(session->zapNav()->prev.channel.id, "2");
    EXPECT_EQ(session->zapNav()->next.channel.id, "1");
    session->zap(1);
    EXPECT_EQ(session->channel().id, "1");
}

TEST_F(LiveZapTest, ADisplayShownBeforeTheListIsInGetsItsNeighboursWhenItArrives) {
    storeChannels(news(3));
    const auto session = make(channel("1", 1));
    session->start();
    session->tapVideo();
    EXPECT_EQ(session->zapNav(), std::nullopt);
    pump();
    ASSERT_TRUE(session->zapNav());
    EXPECT_EQ(session->zapNav()->prev.channel.id, "3");
    EXPECT_EQ(session->zapNav()->next.channel.id, "2");
}

TEST_F(LiveZapTest, RingsOfOneAndTwo) {
    {
        const auto session = playingIn({channel("1", 1)}, channel("1", 1));
        const size_t opensBefore = opens().size();
        session->zap(1);
        EXPECT_EQ(session->zapNav(), std::nullopt);
        EXPECT_EQ(session->channel().id, "1");
        timers.advance(LiveSession::kZapDelay);
        EXPECT_EQ(opens().size(), opensBefore + 1);
        session->end();
    }
    store->pool().write([](db::Connection& c) { c.exec("DELETE FROM channel"); });
    const auto session = playingIn({channel("1", 1), channel("2", 2)}, channel("1", 1));
    session->tapVideo();
    ASSERT_TRUE(session->zapNav());
    EXPECT_EQ(session->zapNav()->prev.channel.id, "2");
    EXPECT_EQ(session->zapNav()->next.channel.id, "2");
}

TEST_F(LiveZapTest, StepsAreIgnoredInCatchUpWhileLockedAndBeforeTheCatalog) {
    {
        const auto session = playingIn(news(3), channel("1", 1));
        session->locked.set(true);
        session->zap(1);
        EXPECT_EQ(session->channel().id, "1");
        session->locked.set(false);
        session->mode.set(PlayerSession::Mode::archive);
        session->zap(1);
        EXPECT_EQ(session->channel().id, "1");
        session->end();
    }
    const auto early = make(channel("1", 1)); // the catalog read has not come back
    early->start();
    const size_t stopsBefore = stops();
    early->zap(1);
    EXPECT_EQ(early->channel().id, "1");
    EXPECT_EQ(stops(), stopsBefore);
    EXPECT_EQ(early->zapNav(), std::nullopt);
}

TEST_F(LiveZapTest, ATuneDuringABurstWinsAndTheWaitDoesNothing) {
    const auto session = playingIn(news(5), channel("1", 1));
    session->zap(1);
    session->playChannel(channel("5", 5), false);
    const size_t opensBefore = opens().size();
    timers.advance(milliseconds(1000));
    EXPECT_EQ(opens().size(), opensBefore);
    EXPECT_EQ(session->channel().id, "5");
}

TEST_F(LiveZapTest, FlushTunesThePendingStepAtOnce) {
    const auto session = playingIn(news(5), channel("1", 1));
    session->zap(1);
    session->flushZap();
    EXPECT_EQ(opens().back(), "open 2 http://127.0.0.1:9/live/u/p/2.ts");
    const size_t opensBefore = opens().size();
    timers.advance(milliseconds(1000));
    EXPECT_EQ(opens().size(), opensBefore);
}

TEST_F(LiveZapTest, NeighbourProgrammesArriveUnlessTheNeighboursChanged) {
    const int64_t now = clock.wallSeconds();
    std::vector<Channel> channels = news(4);
    for (Channel& c : channels)
        c.epgChannelId = "e" + c.id;
    storeGuide({EpgEvent{.epgChannelId = "e2", .startSec = now - 60, .endSec = now + 600, .title = "Two"},
                EpgEvent{.epgChannelId = "e4", .startSec = now - 60, .endSec = now + 600, .title = "Four"}});
    const auto session = playingIn(channels, channels[0]);
    session->tapVideo();
    pump();
    ASSERT_TRUE(session->zapNav());
    EXPECT_EQ(session->zapNav()->next.event->title, "Two");
    EXPECT_EQ(session->zapNav()->prev.event->title, "Four");

    // A lookup that comes back after a step is dropped; the step's own lookup counts.
    session->zap(1);
    session->zap(1);
    background.pump();
    main.pump();
    ASSERT_TRUE(session->zapNav());
    EXPECT_EQ(session->zapNav()->prev.channel.id, "2");
    EXPECT_EQ(session->zapNav()->prev.event->title, "Two");
    EXPECT_EQ(session->zapNav()->next.channel.id, "4");
    EXPECT_EQ(session->zapNav()->next.event->title, "Four");
}

TEST_F(LiveZapTest, HiddenChannelsAndTheStoredOrderShapeTheSteps) {
    prefs->set("vw_ch_hidden_" + std::to_string(*playlist.id), std::string(R"(["2"])"));
    prefs->set("vw_ch_order_" + std::to_string(*playlist.id), std::string(R"({"News":["4","1"]})"));
    const auto session = playingIn(news(4), channel("1", 1));
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        session->zap(1);
        shown.push_back(session->channel().id);
    }
    EXPECT_THAT(shown, ElementsAre("3", "4", "1"));
}

} // namespace
} // namespace ondrel::test
