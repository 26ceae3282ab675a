/*
 * Checks the two parts of the guide that the model keeps in its state: the running programmes of
 * the channels (nowTitles) and the programme window of the playing channel (programs). The events
 * go straight into the guide store and the clock is set by hand, so which programme is running is
 * known exactly. refreshNow and loadPrograms deliver their results later, which is why tests call
 * settleParts before reading them. The second fixture downloads from a local server instead, to
 * see that two syncs do not overlap.
 */
#include "core/guide/EpgFetchState.h"
#include "core/guide/EpgStore.h"
#include "tests/core/model/ModelPartsSupport.h"
#include "tests/support/HttpTestServer.h"

#include <atomic>
#include <memory>

namespace ondrel::test {
namespace {

constexpr int64_t kNow = 1'800'000'000; // Unix seconds of the tests' clock

// Channels a and b have a guide id and c has none, so c stands for the channels that the guide
// must pass over.
class GuideModelTest : public PartsTest {
protected:
    void SetUp() override {
        clock.setWallMs(kNow * 1000);
        Channel a = channel("a", 1, "News");
        a.epgChannelId = "a.epg";
        Channel b = channel("b", 2, "News");
        b.epgChannelId = "b.epg";
        startWith({a, b, channel("c", 3, "News")});
        // The show's own guide sync finds no guide for the list.
        ASSERT_TRUE(main.runUntil([&] { return !trace.tagged("EPG").empty(); }));
        settleParts();
        std::vector<EpgEvent> events;
        for (const char* id : {"a.epg", "b.epg"}) {
            // Each programme lasts an hour and is centred on a full hour from kNow. For k = 0 it
            // runs from kNow - 1800 to kNow + 1800, so "a.epg 0" is running, with two programmes
            // before it and two after.
            for (int k = -2; k < 3; ++k)
                events.push_back(EpgEvent{.epgChannelId = id,
                                          .startSec = kNow + k * 3600 - 1800,
                                          .endSec = kNow + k * 3600 + 1800,
                                          .title = std::string(id) + " " + std::to_string(k)});
        }
        model->core().epg()->bulkImport(playlistId, events);
    }

    GuideModel& guide() { return model->parts().guide(); }
    // Publishes the channel as playing without starting a player. It does not load the window;
    // loadPrograms must be called afterwards.
    void playing(const std::string& id) {
        model->core().publish(ModelState::Field::playing, &ModelState::playing,
                              std::optional<Channel>(channelById(id)));
    }
};

TEST_F(GuideModelTest, RunningProgrammesOfEveryChannelWithAGuideId) {
    guide().refreshNow();
    settleParts();
    ASSERT_EQ(state().nowTitles.size(), 2u);
    EXPECT_EQ(guide().nowEvent(channelById("a"))->title, "a.epg 0");
    EXPECT_FALSE(guide().nowEvent(channelById("c")));
}

TEST_F(GuideModelTest, AListWithoutGuideIdsLeavesTheRunningProgrammes) {
    // A made-up value that no refresh could produce, so any overwriting would show.
    const RunningEvents kept(std::vector<EpgEvent>{EpgEvent{.epgChannelId = "z", .title = "kept"}});
    model->core().publish(ModelState::Field::nowTitles, &ModelState::nowTitles, kept);
    model->core().publish(ModelState::Field::channels, &ModelState::channels,
                          ChannelList(std::vector<Channel>{channel("c", 3, "News")}));
    guide().refreshNow();
    settleParts();
    EXPECT_EQ(state().nowTitles, kept);
}

TEST_F(GuideModelTest, ARefreshTellsTheViewOnlyWhenARunningProgrammeChanged) {
    guide().refreshNow();
    settleParts();
    // Shared with the observer, which the model may still call while the test is torn down.
    const auto told = std::make_shared<int>(0);
    // The comparison adds 1 for nowTitles and 0 for other fields, so other notices do not disturb
    // the count.
    model->setObserver([told](ModelState::Field field) { *told += field == ModelState::Field::nowTitles; });
    guide().refreshNow();
    settleParts();
    // The second refresh reads the same programmes as the first, so the view is not told.
    EXPECT_EQ(*told, 0);
    EXPECT_EQ(guide().nowEvent(channelById("a"))->title, "a.epg 0");

    // The new programme covers kNow, from a minute before to a minute after, and so changes what
    // is running on a.
    model->core().epg()->bulkImport(
        playlistId,
        {EpgEvent{.epgChannelId = "a.epg", .startSec = kNow - 60, .endSec = kNow + 60, .title = "neu"}});
    guide().refreshNow();
    settleParts();
    EXPECT_EQ(*told, 1);
    EXPECT_EQ(guide().nowEvent(channelById("a"))->title, "neu");
}

// Three loads are started, for a, b and a again, before settleParts lets their answers in. Five
// events, all of a, show that the answer for b was dropped and that the two answers for a were not
// added together.
TEST_F(GuideModelTest, ALateAnswerForAnotherChannelIsDropped) {
    playing("a");
    guide().loadPrograms();
    EXPECT_TRUE(guide().programsLoading());
    playing("b");
    guide().loadPrograms();
    playing("a");
    guide().loadPrograms();
    settleParts();
    ASSERT_EQ(state().programs.size(), 5u);
    for (const EpgEvent& e : state().programs)
        EXPECT_EQ(e.epgChannelId, "a.epg");
    EXPECT_FALSE(guide().programsLoading());
}

TEST_F(GuideModelTest, ReloadingTheShownChannelKeepsItsListOnScreen) {
    playing("a");
    guide().loadPrograms();
    settleParts();
    ASSERT_FALSE(state().programs.empty());
    // The window already belongs to this channel, so its old list stays until the new one arrives
    // and loading is not reported, unlike on a first load.
    guide().loadPrograms();
    EXPECT_FALSE(state().programs.empty());
    EXPECT_FALSE(guide().programsLoading());
    settleParts();
    EXPECT_EQ(state().programs.size(), 5u);
}

TEST_F(GuideModelTest, NoGuideIdEmptiesTheWindow) {
    playing("a");
    guide().loadPrograms();
    settleParts();
    playing("c");
    // The window is emptied within the call itself, so no settleParts is needed before the checks.
    guide().loadPrograms();
    EXPECT_TRUE(state().programs.empty());
    EXPECT_FALSE(guide().programsLoading());
}

TEST_F(GuideModelTest, TheNextProgrammeComesFromTheLoadedWindow) {
    guide().refreshNow();
    playing("a");
    guide().loadPrograms();
    settleParts();
    EXPECT_EQ(guide().nextEvent(channelById("a"))->title, "a.epg 1");
    // Another channel's window is not loaded.
    EXPECT_FALSE(guide().nextEvent(channelById("b")));
    // The last programme of the window has no successor.
    model->core().publish(ModelState::Field::nowTitles, &ModelState::nowTitles,
                          RunningEvents(std::vector<EpgEvent>{state().programs.back()}));
    // nowTitles now holds "a.epg 2", the fifth and last entry of the window.
    EXPECT_FALSE(guide().nextEvent(channelById("a")));
}

TEST_F(GuideModelTest, AnEndedProgrammeGivesWayToTheNextOfThePlayingChannelsWindow) {
    guide().refreshNow();
    playing("a");
    guide().loadPrograms();
    settleParts();
    ASSERT_EQ(guide().nowEvent(channelById("a"))->title, "a.epg 0");
    // The running programmes are not read again, but the clock passes the end.
    clock.setWallMs((kNow + 1800) * 1000);
    // The end second already belongs to the next programme: at kNow + 1800 "a.epg 0" is over and
    // "a.epg 1" begins.
    EXPECT_EQ(guide().nowEvent(channelById("a"))->title, "a.epg 1");
    EXPECT_EQ(guide().nextEvent(channelById("a"))->title, "a.epg 2");
    // A channel without a loaded window keeps what was read.
    EXPECT_EQ(guide().nowEvent(channelById("b"))->title, "b.epg 0");
    // One second before the end nothing changes.
    clock.setWallMs((kNow + 1799) * 1000);
    // Going back in time brings "a.epg 0" back, so the switch is worked out from the clock at the
    // call and is not stored.
    EXPECT_EQ(guide().nowEvent(channelById("a"))->title, "a.epg 0");
}

TEST_F(GuideModelTest, AFreshGuideIsTracedAndBothListsAreReloaded) {
    EpgFetchState fetched;
    fetched.playlistId = playlistId;
    // A guide fetched five hours ago still counts as fresh, so the sync ends without a download.
    fetched.lastUpdateMs = clock.wallMs() - 5 * 3'600'000;
    model->core().epg()->putFetchState(fetched);
    playing("a");
    // SetUp has already left a line, so only a line beyond this count belongs to the sync below.
    const size_t before = trace.tagged("EPG").size();
    model->core().syncEpg(false);
    ASSERT_TRUE(main.runUntil([&] { return trace.tagged("EPG").size() > before; }));
    settleParts();
    // The ten events are the five programmes each of a and b from SetUp.
    EXPECT_EQ(trace.tagged("EPG").back(), "EPG sonuc=fresh olay=10");
    // The test calls neither refreshNow nor loadPrograms; the sync alone must have filled both
    // lists.
    EXPECT_EQ(state().programs.size(), 5u);
    EXPECT_EQ(state().nowTitles.size(), 2u);
}

// Two guide syncs of one playlist: the second waits until the first has finished.
class GuideSyncOverlapTest : public PartsTest {
protected:
    void SetUp() override {
        server.route("GET", "/xmltv.php", [this](const RecordedRequest&) {
            // Counts the requests being served at this moment and keeps the highest count in most.
            // A failed exchange puts the current value of most into seen, so the loop ends as soon
            // as most is at least now.
            const int now = ++active;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            {
                std::unique_lock lock(holdMutex);
                // Requests wait here until release. hold then stays false, so a later request
                // passes straight through.
                holdWake.wait(lock, [&] { return !hold; });
            }
            --active;
            return TestResponse::text(
                R"(<?xml version="1.0"?><tv><programme start="20260101060000 +0000" )"
                R"(stop="20260101070000 +0000" channel="a.epg"><title>T</title></programme></tv>)");
        });
        Channel a = channel("a", 1, "News");
        a.epgChannelId = "a.epg";
        playlistUrl = server.url("");
        startWith({a}, "XTREAM");
    }
    void release() {
        {
            // hold changes under the mutex so that a handler between its check and its sleep
            // cannot miss the wake-up.
            std::lock_guard lock(holdMutex);
            hold = false;
        }
        holdWake.notify_all();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT leaves the download held, and the teardown could
        // then wait for it.
        release();
        PartsTest::TearDown();
    }

    HttpTestServer server;
    std::atomic<int> active{0};
    std::atomic<int> most{0};
    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool hold = true;
};

TEST_F(GuideSyncOverlapTest, NeverRunTwiceAtOnce) {
    // The show's guide sync is under way.
    ASSERT_TRUE(main.runUntil([&] { return server.requestCount("/xmltv.php") == 1; }));
    model->core().syncEpg(true);
    // While the first download is held, the second sync does not start its own.
    EXPECT_FALSE(
        main.runUntil([&] { return server.requestCount("/xmltv.php") > 1; }, std::chrono::milliseconds(300)));
    release();
    ASSERT_TRUE(main.runUntil([&] { return trace.tagged("EPG").size() == 2; }));
    EXPECT_EQ(server.requestCount("/xmltv.php"), 2u);
    EXPECT_EQ(most.load(), 1);
}

} // namespace
} // namespace ondrel::test
