#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoCopies.h"
#include "tools/demo/DemoFaults.h"

#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

using demo::DemoFaults;
using Kind = DemoFaults::Kind;

constexpr int kBoundMs = 60'000;

// A channel of the demo and its copy, both playing the first language's loop, as the player
// lists them.
struct CopyPair {
    const demo::DemoChannel* origin = nullptr;
    Channel tuned;
    Channel copy;
};

// The player against the demo, its catalog read, with a channel that has exactly one copy.
class DemoFailoverRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
        ASSERT_TRUE(run.app().show());
        ASSERT_TRUE(model().player()) << "libVLC could not be started";
        ASSERT_TRUE(run.catalogReady()) << run.phase();
        const std::optional<CopyPair> found = pair();
        ASSERT_TRUE(found) << "the demo lists no channel of the first language with one copy";
        copies = *found;
    }
    void TearDown() override {
        if (model().live() && model().live()->active()) model().endPlayback();
    }

    AppModel& model() { return run.model(); }
    LiveSessionObject& live() { return *model().live(); }
    std::string source() { return live().sourceChId().toString().toStdString(); }
    // The session's and the engine's last trace lines, to tell what happened instead.
    std::string recentTrace() {
        std::vector<std::string> kept;
        for (const std::string& line : run.trace().lines())
            if (line.find(" RET ") != std::string::npos || line.starts_with("MOTOR") ||
                line.starts_with("OPEN"))
                kept.push_back(line);
        std::string out;
        for (size_t i = kept.size() > 40 ? kept.size() - 40 : 0; i < kept.size(); ++i)
            out += "\n  " + kept[i];
        return out;
    }

    std::optional<CopyPair> pair() {
        const auto listed = [&](const demo::DemoChannel& c) { return run.channelNamed(c.name); };
        for (const auto& set : demo::copySets(run.demo().catalog())) {
            if (set.size() != 2 || set[0]->language != 0 || set[1]->language != 0) continue;
            const std::optional<Channel> tuned = listed(*set[0]);
            const std::optional<Channel> copy = listed(*set[1]);
            if (tuned && copy) return CopyPair{set[0], *tuned, *copy};
        }
        return std::nullopt;
    }

    void tune() {
        model().parts().playback().play(copies.tuned);
        model().setFullscreen(true);
    }
    // The copy plays: its first picture came since it was opened.
    bool copyPlays() { return source() == copies.copy.id && live().everPlayed(); }
    // The window once it draws the copy's picture, saved where a person looks.
    void showCopy(const std::string& label) {
        bool drawn = false;
        const QImage shown = run.grabPicture(drawn);
        saveShot(shown, label);
        EXPECT_TRUE(drawn) << "the video area stays black; mean luma " << meanLuma(shown, run.videoArea());
    }

    DemoApp run;
    CopyPair copies;
};

class DemoFailoverTest : public DemoFailoverRun {
protected:
    // The channel plays, its stream fails so, and the copy comes to its first picture.
    void faultMovesToTheCopy(Kind kind) {
        tune();
        const VideoView& view = model().player()->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return live().everPlayed() && !view.latestFrame().image.isNull(); },
                                    kBoundMs))
            << "the channel shows no picture within a minute";
        ASSERT_EQ(source(), copies.tuned.id);

        run.demo().faults().set(copies.origin->streamId, kind);
        EXPECT_TRUE(QTest::qWaitFor([&] { return copyPlays(); }, kBoundMs))
            << "no first picture of the copy " << copies.copy.name << " within a minute of the fault "
            << DemoFaults::nameOf(kind) << "; playing from " << source() << ", errors "
            << live().debugErrors() << recentTrace();
        showCopy("copy");
    }
};

TEST_F(DemoFailoverTest, AClosedConnectionMovesToTheCopy) {
    faultMovesToTheCopy(Kind::close);
}

TEST_F(DemoFailoverTest, ARefusalMovesToTheCopy) {
    faultMovesToTheCopy(Kind::forbidden);
}

TEST_F(DemoFailoverTest, TooManyRequestsMoveToTheCopy) {
    faultMovesToTheCopy(Kind::tooMany);
}

TEST_F(DemoFailoverTest, AnHtmlPageInsteadOfTheStreamMovesToTheCopy) {
    faultMovesToTheCopy(Kind::html);
}

TEST_F(DemoFailoverTest, AHangingStreamMovesToTheCopy) {
    faultMovesToTheCopy(Kind::hang);
}

// The pictures the player has shown since its last open.
int64_t shownPictures(const PlayerController& player) {
    const std::optional<PlayerController::MediaStatistics> stats = player.mediaStatistics();
    return stats ? stats->displayedPictures : 0;
}

// A connection that closed or hangs does not come back by itself: after the move the copy plays
// on, however its own stream goes, and the chain never returns to the dead origin.
class DemoFailoverStaysTest : public DemoFailoverTest {
protected:
    void staysOnTheCopy(Kind kind) {
        faultMovesToTheCopy(kind);
        // Half a minute of the copy's pictures at its 25 a second, the origin never reopened.
        const PlayerController& player = *model().player();
        bool returned = false;
        const bool played = QTest::qWaitFor(
            [&] {
                returned = returned || source() != copies.copy.id;
                return returned || shownPictures(player) >= 30 * 25;
            },
            3 * kBoundMs);
        EXPECT_FALSE(returned) << "the session went back to " << source() << recentTrace();
        EXPECT_TRUE(played) << "the copy showed " << shownPictures(player) << " pictures" << recentTrace();
        EXPECT_TRUE(copyPlays());
    }
};

TEST_F(DemoFailoverStaysTest, AfterAClosedOriginTheCopyPlaysOn) {
    staysOnTheCopy(Kind::close);
}

TEST_F(DemoFailoverStaysTest, AfterAHangingOriginTheCopyPlaysOn) {
    staysOnTheCopy(Kind::hang);
}

// A stream whose time starts again at every pass of its ten-second loop plays on: a minute of
// its pictures, with its time reset each loop, on the one open the tune made.
TEST_F(DemoFailoverRun, AStreamWhoseTimeStartsAgainEveryLoopIsNeverReopened) {
    run.demo().faults().set(copies.origin->streamId, Kind::reset);
    tune();
    const PlayerController& player = *model().player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live().everPlayed(); }, kBoundMs)) << recentTrace();
    const auto opens = [&] { return run.trace().countPrefix("OPEN "); };
    const size_t opened = opens();
    const bool played = QTest::qWaitFor(
        [&] { return opens() != opened || source() != copies.tuned.id || shownPictures(player) >= 60 * 25; },
        3 * kBoundMs);
    EXPECT_TRUE(played) << "a minute of pictures did not come: " << shownPictures(player) << recentTrace();
    EXPECT_EQ(opens(), opened) << recentTrace();
    EXPECT_EQ(source(), copies.tuned.id);
    // The time did start again, at about every ten seconds.
    EXPECT_GE(run.trace().countPrefix("OndrelPlayer POS "), 4u) << recentTrace();
}

class DemoFailoverTuneTest : public DemoFailoverRun {};

TEST_F(DemoFailoverTuneTest, AChannelRefusedAtItsTuneHopsToTheCopyAtOnce) {
    run.demo().faults().set(copies.origin->streamId, Kind::forbidden);
    QElapsedTimer watch;
    watch.start();
    tune();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source() == copies.copy.id; }, kBoundMs))
        << "still playing from " << source() << ", errors " << live().debugErrors() << recentTrace();
    // The first refusal moves on; no reopen of the refused stream comes before.
    EXPECT_LT(watch.elapsed(), 5'000);
    EXPECT_EQ(live().debugErrors(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return copyPlays(); }, kBoundMs)) << "the copy shows no picture";
    showCopy("copy");
}

} // namespace
} // namespace ondrel::test
