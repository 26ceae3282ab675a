/*
 * Exercises a playback engine driven by a script: steps are queued for a tick number or a clock
 * time, and tick() applies those that are due to the values the test then polls. A step changes
 * just the fields it names, so earlier values last until a later step, a call or an open replaces
 * them. Control calls are recorded in order, apart from the script, and can be compared as values
 * or as text. Time moves only when a test advances the ManualClock it handed to the engine.
 */
#include "tests/support/ScriptedEngine.h"

#include "tests/support/EngineValuePrinters.h"
#include "tests/support/ManualClock.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

using Step = ScriptedEngine::Step;
using Call = ScriptedEngine::Call;

// Gives equal items for equal ids, so a test can compare against a second film("7") instead of
// keeping the first. The id also ends the url, which is part of an open call's text.
StreamItem film(const std::string& id) {
    StreamItem item;
    item.id = id;
    item.name = "Film " + id;
    item.group = "Filme";
    item.kind = StreamItem::Kind::movie;
    item.url = "http://srv.example/movie/u/p/" + id + ".mp4";
    return item;
}

TEST(ScriptedEngineTest, TickTimedStepsApplyAtTheirTickInTheirTimeOrder) {
    ScriptedEngine engine;
    // Written out of order; two steps at tick 3 apply in the order written.
    engine.atTick(3, {.state = PlaybackState::playing(), .position = 1.0})
        .atTick(1, {.state = PlaybackState::buffering(), .duration = 60.0})
        .atTick(3, {.position = 1.5, .seekable = true})
        .atTick(5, {.state = PlaybackState::ended()});
    // The last column counts the steps still waiting after the tick. Of four queued, tick 1 takes
    // one and leaves 3, tick 3 takes two and leaves 1, and tick 5 takes the last.
    struct Row {
        int64_t tick;
        PlaybackState state;
        double position;
        std::optional<double> duration;
        bool seekable;
        size_t pending;
    };
    // Ticks 2 and 4 have no step and repeat the row before, which shows that values persist. At
    // tick 3 the second step overwrites position 1.0 with 1.5 but leaves the playing state set by
    // the first, and the duration of 60 still comes from tick 1.
    const Row rows[] = {
        {1, PlaybackState::buffering(), 0.0, 60.0, false, 3},
        {2, PlaybackState::buffering(), 0.0, 60.0, false, 3},
        {3, PlaybackState::playing(), 1.5, 60.0, true, 1},
        {4, PlaybackState::playing(), 1.5, 60.0, true, 1},
        {5, PlaybackState::ended(), 1.5, 60.0, true, 0},
    };
    // Queuing a step changes nothing by itself; the state stays idle until a tick applies it.
    EXPECT_EQ(engine.state(), PlaybackState::idle());
    for (const Row& row : rows) {
        engine.tick();
        // Stops the test here, because a tick number that is off would compare the remaining rows
        // with the wrong moments.
        ASSERT_EQ(engine.ticks(), row.tick);
        EXPECT_EQ(engine.state(), row.state) << "tick " << row.tick;
        EXPECT_EQ(engine.position(), row.position) << "tick " << row.tick;
        EXPECT_EQ(engine.duration(), row.duration) << "tick " << row.tick;
        EXPECT_EQ(engine.isSeekable(), row.seekable) << "tick " << row.tick;
        EXPECT_EQ(engine.pendingSteps(), row.pending) << "tick " << row.tick;
    }
}

TEST(ScriptedEngineTest, ClockTimedStepsApplyAtTheFirstTickOnceTheirTimeCame) {
    ManualClock clock;
    // Step times are absolute clock readings, so they are offset from the current one rather than
    // from zero.
    const int64_t start = clock.monotonicMs();
    // The engine is given the clock's address, so the clock is declared first and is destroyed
    // after it.
    ScriptedEngine engine(&clock);
    // Both the 500 ms step and the step for tick 2 fall due at the second tick. The tick step goes
    // first although it was queued last, so position 9.0 is overwritten and 0.5 is read.
    engine.atMs(start + 1200, {.position = 1.2})
        .atMs(start + 500, {.position = 0.5, .firstFrame = true})
        .atTick(2, {.position = 9.0});
    struct Row {
        int64_t advanceMs;
        double position;
        bool firstFrame;
    };
    // The advance comes before the tick, so the four ticks see start + 400, 500, 600 and 1500 ms.
    // The step for 1200 ms therefore waits for the fourth.
    const Row rows[] = {
        {400, 0.0, false}, // tick 1: nothing is due
        {100, 0.5, true},  // tick 2: the tick step, then the clock step of 500 ms
        {100, 0.5, true},
        // The clock passed 1200 ms between ticks: the step applies at the next tick.
        {900, 1.2, true},
    };
    for (const Row& row : rows) {
        clock.advance(row.advanceMs);
        engine.tick();
        EXPECT_EQ(engine.position(), row.position) << "tick " << engine.ticks();
        EXPECT_EQ(engine.firstFrame(), row.firstFrame) << "tick " << engine.ticks();
    }
    EXPECT_EQ(engine.pendingSteps(), 0u);
}

TEST(ScriptedEngineTest, ClockTimedStepsNeedAClock) {
    ScriptedEngine engine;
    // The error comes when the step is queued, not at a later tick, and even for an empty step at
    // time 0.
    EXPECT_THROW(engine.atMs(0, {}), std::logic_error);
}

TEST(ScriptedEngineTest, StepsSetTracksStreamFactsAndPictures) {
    const std::vector<MediaTrack> audio{{-1, "Disable", std::nullopt, false, "", 0},
                                        {1, "Deutsch [ger]", "ger", false, "mp4a", 2}};
    const std::vector<MediaTrack> subtitles{{3, "English (Forced)", "eng", true, "subt", 0}};
    StreamInfo info;
    info.video = "h264 1920\u00D71080";
    info.displayedPictures = 25;
    // Six equal levels fit both 3 by 2 and 2 by 3, so only the product of the requested sides has
    // to match. A request for 4 by 2 needs eight levels and gets nullopt.
    const std::vector<uint8_t> picture(6, 128);
    ScriptedEngine engine;
    engine.atTick(1, {.streamInfo = info,
                      .audioTracks = audio,
                      .subtitleTracks = subtitles,
                      .selectedAudioTrack = 1,
                      .selectedSubtitleTrack = 3,
                      .luma = picture});
    engine.tick();
    EXPECT_EQ(engine.streamInfo(), info);
    EXPECT_EQ(engine.audioTracks(), audio);
    EXPECT_EQ(engine.subtitleTracks(), subtitles);
    EXPECT_EQ(engine.selectedAudioTrack(), 1);
    EXPECT_EQ(engine.selectedSubtitleTrack(), 3);
    EXPECT_EQ(engine.sampleLuma(3, 2), picture);
    EXPECT_EQ(engine.sampleLuma(2, 3), picture) << "any size of six levels";
    EXPECT_EQ(engine.sampleLuma(4, 2), std::nullopt);
    EXPECT_EQ(engine.sampleLuma(0, 0), std::nullopt);
}

TEST(ScriptedEngineTest, EachCallIsRecordedWithItsArguments) {
    // The action is stored as a function so that it can run twice, on a fresh engine and on the
    // shared one.
    struct Row {
        const char* label;
        std::function<void(ScriptedEngine&)> call;
        Call recorded;
        std::string text;
    };
    // Pause and resume share one kind and differ in the paused flag, which the resume row leaves
    // at its default. Volume, tracks and fit all use the value field, while seek uses seconds and
    // keeps a negative target as given.
    const Row rows[] = {
        {"open", [](ScriptedEngine& e) { e.open(film("7")); },
         Call{.kind = Call::Kind::open, .item = film("7")}, "open 7 http://srv.example/movie/u/p/7.mp4"},
        {"stop", [](ScriptedEngine& e) { e.stop(); }, Call{.kind = Call::Kind::stop}, "stop"},
        {"seek", [](ScriptedEngine& e) { e.seek(12.5); }, Call{.kind = Call::Kind::seek, .seconds = 12.5},
         "seek 12.5"},
        {"seek back", [](ScriptedEngine& e) { e.seek(-3); }, Call{.kind = Call::Kind::seek, .seconds = -3},
         "seek -3"},
        {"pause", [](ScriptedEngine& e) { e.setPaused(true); },
         Call{.kind = Call::Kind::pause, .paused = true}, "pause"},
        {"resume", [](ScriptedEngine& e) { e.setPaused(false); }, Call{.kind = Call::Kind::pause}, "resume"},
        {"volume", [](ScriptedEngine& e) { e.setVolume(80); }, Call{.kind = Call::Kind::volume, .value = 80},
         "volume 80"},
        {"audio track", [](ScriptedEngine& e) { e.setSelectedAudioTrack(2); },
         Call{.kind = Call::Kind::audioTrack, .value = 2}, "audio 2"},
        {"subtitles off", [](ScriptedEngine& e) { e.setSelectedSubtitleTrack(-1); },
         Call{.kind = Call::Kind::subtitleTrack, .value = -1}, "subtitle -1"},
        {"fit", [](ScriptedEngine& e) { e.setFitMode(FitMode::zoom); },
         Call{.kind = Call::Kind::fit, .value = 1}, "fit 1"},
    };
    // Receives the calls of all rows in turn, since the engines made per row hold one call each
    // and cannot show the order.
    ScriptedEngine all;
    std::vector<std::string> texts;
    for (const Row& row : rows) {
        ScriptedEngine engine;
        row.call(engine);
        // Has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(engine.calls().size(), 1u) << row.label;
        EXPECT_EQ(engine.calls().front(), row.recorded) << row.label;
        EXPECT_EQ(engine.calls().front().text(), row.text) << row.label;
        row.call(all);
        texts.push_back(row.text);
    }
    // In the order they were made.
    EXPECT_EQ(all.callTexts(), texts);
}

TEST(ScriptedEngineTest, ChoicesReadBackAsSet) {
    ScriptedEngine engine;
    // These are the values before any call; -1 stands for no selected track, the same number that
    // the call for switching subtitles off passes.
    EXPECT_EQ(engine.volume(), 100);
    EXPECT_EQ(engine.fitMode(), FitMode::fit);
    EXPECT_EQ(engine.selectedAudioTrack(), -1);
    EXPECT_EQ(engine.selectedSubtitleTrack(), -1);
    // The limit applies to the value read back: 250 becomes 200 and -5 becomes 0.
    engine.setVolume(250);
    EXPECT_EQ(engine.volume(), 200) << "kept within 0 and 200";
    engine.setVolume(-5);
    EXPECT_EQ(engine.volume(), 0);
    engine.setFitMode(FitMode::fill);
    EXPECT_EQ(engine.fitMode(), FitMode::fill);
    engine.setSelectedAudioTrack(4);
    engine.setSelectedSubtitleTrack(6);
    EXPECT_EQ(engine.selectedAudioTrack(), 4);
    EXPECT_EQ(engine.selectedSubtitleTrack(), 6);
    // The call keeps the value asked for.
    EXPECT_EQ(engine.calls().front().value, 250);
}

TEST(ScriptedEngineTest, OpenStartsThePolledValuesAgainAndStopLeavesIdle) {
    StreamInfo described;
    described.video = "mpgv";
    ScriptedEngine engine;
    // Fills the polled values with something other than their defaults, so that a reset missing
    // from open would leave a visible trace.
    engine.atTick(1, {.state = PlaybackState::playing(),
                      .position = 30,
                      .duration = 90,
                      .firstFrame = true,
                      .error = ErrorBucket::network(),
                      .streamInfo = described,
                      .audioTracks = std::vector<MediaTrack>{{1, "A", std::nullopt, false, "mpga", 2}},
                      .luma = std::vector<uint8_t>{1}});
    engine.tick();
    engine.open(film("1"));
    // The new state is readable straight after open, without another tick.
    EXPECT_EQ(engine.state(), PlaybackState::opening());
    EXPECT_EQ(engine.current(), film("1"));
    EXPECT_EQ(engine.position(), 0);
    EXPECT_EQ(engine.duration(), std::nullopt);
    EXPECT_FALSE(engine.firstFrame());
    EXPECT_EQ(engine.errorBucket(), std::nullopt);
    // The bucket is cleared but the count is not, so the error from tick 1 still counts after the
    // open.
    EXPECT_EQ(engine.errorSeq(), 1) << "an open keeps the count";
    EXPECT_EQ(engine.streamInfo(), StreamInfo{});
    EXPECT_TRUE(engine.audioTracks().empty());
    EXPECT_EQ(engine.sampleLuma(1, 1), std::nullopt);
    engine.stop();
    EXPECT_EQ(engine.state(), PlaybackState::idle());
    EXPECT_EQ(engine.current(), std::nullopt);
}

TEST(ScriptedEngineTest, ErrorsRaiseTheCountSetTheirBucketAndFail) {
    ScriptedEngine engine;
    // An error without a state of its own also puts the engine into the failed state. When the
    // step names a state as well, that one is applied last and wins, as at tick 3.
    engine.atTick(1, {.error = ErrorBucket::http(403)})
        .atTick(2, {.state = PlaybackState::buffering()})
        .atTick(3, {.state = PlaybackState::opening(), .error = ErrorBucket::format()})
        .atTick(4, {.error = ErrorBucket::format()});
    struct Row {
        int64_t errorSeq;
        std::optional<ErrorBucket> bucket;
        PlaybackState state;
    };
    const PlaybackState failed = PlaybackState::failed(PlaybackState::openFailedMessage);
    // Tick 2 brings no error, so count and bucket stay while the state moves on; a bucket that is
    // set does not mean playback is failing now. At tick 4 the bucket repeats, and the count going
    // from 2 to 3 marks the new error.
    const Row rows[] = {
        {1, ErrorBucket::http(403), failed},
        {1, ErrorBucket::http(403), PlaybackState::buffering()},
        // The step's own state comes after its error.
        {2, ErrorBucket::format(), PlaybackState::opening()},
        // The same class again still counts.
        {3, ErrorBucket::format(), failed},
    };
    EXPECT_EQ(engine.errorSeq(), 0);
    for (const Row& row : rows) {
        engine.tick();
        EXPECT_EQ(engine.errorSeq(), row.errorSeq) << "tick " << engine.ticks();
        EXPECT_EQ(engine.errorBucket(), row.bucket) << "tick " << engine.ticks();
        EXPECT_EQ(engine.state(), row.state) << "tick " << engine.ticks();
    }
}

} // namespace
} // namespace ondrel::test
