/*
 * Tests the rules by which StartFilmCoordinator ends the start film, with a hand-driven clock and
 * a player that reports only when told to. The coordinator gives the player a set of observers,
 * and the tests call these between steps of time. Whichever comes first, the film's end, its
 * failure or the fail-safe at 6.0 s, must end it exactly once, and later reports must change
 * nothing. The traced lines and the count of pending timers show that nothing is logged twice or
 * left running.
 */
#include "core/update/StartFilmCoordinator.h"

#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using namespace std::chrono_literals;

// A player whose film reports what the test tells it, when it tells it.
class ScriptedPlayer final : public FilmPlayer {
public:
    // Nothing is reported from inside play. The observers are kept so that the test can fire them
    // later, in whatever order it likes.
    void play(const std::filesystem::path& film, Observers observers) override {
        played = film;
        this->observers = std::move(observers);
    }
    std::optional<std::filesystem::path> played;
    Observers observers;
};

struct FilmRun {
    test::ManualTimerSource timers;
    std::vector<std::string> trace;
    ScriptedPlayer player;
    int firstFrames = 0;
    int ends = 0;
    // Declared last and so destroyed first, while the timers, trace and player it was given still
    // exist.
    std::unique_ptr<StartFilmCoordinator> coordinator;

    void start(bool withFilm) {
        coordinator = std::make_unique<StartFilmCoordinator>(
            timers, [this](std::string_view line) { trace.emplace_back(line); });
        coordinator->start(
            &player,
            withFilm ? std::optional<std::filesystem::path>("/films/acilis_film_yatay.mp4") : std::nullopt,
            [this] { ++firstFrames; }, [this] { ++ends; });
    }
};

// What happens, at which millisecond after the start.
enum class Event { ready, playedToEnd, failed };
// Times are absolute, counted from the start, and have to rise within a case because the clock is
// only moved forward.
struct Step {
    int64_t atMs;
    std::optional<Event> event; // none: only the time moves
};

TEST(StartFilmCoordinatorTest, EndTable) {
    struct Case {
        const char* label;
        bool film;
        std::vector<Step> steps;
        int64_t endedAtMs; // -1: never
        std::vector<std::string> trace;
    };
    // Both lines are expected even for the film that never shows a picture, so the first one marks
    // the hand-over to the player, not the first frame.
    const std::vector<std::string> played{"FILM basladi", "FILM bitti"};
    const Case cases[] = {
        {"missing film ends on the next turn", false, {{0, {}}, {20'000, {}}}, 0, {"FILM bitti"}},
        {"10 s film cut at 6.0 s",
         true,
         {{40, Event::ready}, {5999, {}}, {6000, {}}, {10'000, Event::playedToEnd}},
         6000,
         played},
        {"2 s film ends at its end",
         true,
         {{40, Event::ready}, {2000, Event::playedToEnd}, {20'000, {}}},
         2000,
         played},
        {"a failure after the first picture ends at once",
         true,
         {{40, Event::ready}, {900, Event::failed}},
         900,
         played},
        {"a film that never starts ends at 6.0 s", true, {{6000, {}}}, 6000, played},
        {"the end at 6.0 s after the fail-safe", true, {{6000, Event::playedToEnd}}, 6000, played},
        {"failure and end both",
         true,
         {{500, Event::failed}, {600, Event::playedToEnd}, {7000, {}}},
         500,
         played},
    };
    for (const auto& c : cases) {
        FilmRun run;
        run.start(c.film);
        int64_t endedAt = -1;
        for (const Step& step : c.steps) {
            // Moves the clock by the difference to the step's time: from 40 to 5999 it advances
            // 5959 ms. Timers that fall due run here, before the step's own event, so with
            // playedToEnd at 6000 the fail-safe has already ended the film.
            run.timers.advance(std::chrono::milliseconds(step.atMs - run.timers.nowMs()));
            if (run.ends > 0 && endedAt < 0) endedAt = run.timers.nowMs();
            if (step.event == Event::ready) run.player.observers.ready();
            if (step.event == Event::playedToEnd) run.player.observers.playedToEnd();
            if (step.event == Event::failed) run.player.observers.failed();
            // An end is noted with the time of the step that reveals it. The step at 5999 in the
            // cut film therefore matters: an end that came too early would be recorded there as
            // 5999 instead of 6000.
            if (run.ends > 0 && endedAt < 0) endedAt = run.timers.nowMs();
        }
        EXPECT_EQ(endedAt, c.endedAtMs) << c.label;
        EXPECT_EQ(run.ends, 1) << c.label;
        EXPECT_EQ(run.trace, c.trace) << c.label;
        EXPECT_EQ(run.timers.pending(), 0u) << c.label << ": the fail-safe is gone";
        EXPECT_EQ(run.player.played.has_value(), c.film) << c.label;
    }
}

TEST(StartFilmCoordinatorTest, FailSafeAndEndNotificationRaceEitherWay) {
    // Both orders meet around the same millisecond. The clock stops at 5999, one short of the
    // fail-safe, and the end is reported either before or after the last millisecond passes. The
    // failure that follows must be ignored too.
    for (const bool failSafeFirst : {true, false}) {
        FilmRun run;
        run.start(true);
        run.timers.advance(5999ms);
        if (!failSafeFirst) run.player.observers.playedToEnd();
        run.timers.advance(1ms);
        if (failSafeFirst) run.player.observers.playedToEnd();
        run.player.observers.failed();
        EXPECT_EQ(run.ends, 1) << failSafeFirst;
        EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), "FILM bitti"), 1) << failSafeFirst;
    }
}

TEST(StartFilmCoordinatorTest, EveryReadyPictureIsPassedOn) {
    FilmRun run;
    run.start(true);
    run.player.observers.ready();
    run.player.observers.ready();
    EXPECT_EQ(run.firstFrames, 2);
}

TEST(StartFilmCoordinatorTest, LateNotificationsAfterTeardownDoNothing) {
    FilmRun run;
    run.start(true);
    // A copy, as a player might still hold it once the coordinator is gone. Calling it must not
    // touch the destroyed object.
    const FilmPlayer::Observers observers = run.player.observers;
    run.coordinator.reset();
    EXPECT_EQ(run.timers.pending(), 0u);
    observers.ready();
    observers.playedToEnd();
    run.timers.advance(10s);
    EXPECT_EQ(run.ends, 0);
    EXPECT_EQ(run.firstFrames, 0);
}

TEST(StartFilmCoordinatorTest, NoPlayerCountsAsMissingFilm) {
    test::ManualTimerSource timers;
    std::vector<std::string> trace;
    int ends = 0;
    StartFilmCoordinator coordinator(timers, [&](std::string_view line) { trace.emplace_back(line); });
    coordinator.start(
        nullptr, std::filesystem::path("/films/x.mp4"), [] {}, [&] { ++ends; });
    // A caller may still be setting itself up when start returns, so the end comes from a timer on
    // the next turn, which advance(0ms) runs.
    EXPECT_EQ(ends, 0) << "not inside start";
    timers.advance(0ms);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(trace, std::vector<std::string>{"FILM bitti"});
}

} // namespace
} // namespace ondrel
