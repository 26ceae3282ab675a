/*
 * Feeds a LiveSession scripted pictures and stream counters and checks when it judges a source
 * frozen and what it opens instead. copyParts() replaces the copy rules with answers taken from a
 * Copies, which also records what the session reported back. A test starts the session, steps it
 * with second() or with half-second ticks, and reads the outcome from the opened addresses, the
 * trace lines and the suspect marks. Cases of one test share the engine, the preferences and the
 * running counters, so each pass ends its session and the checks count from a value taken
 * beforehand where earlier opens would disturb them.
 */
#include "core/session/live/LivePictureWatch.h"
#include "tests/core/session/LiveSessionSupport.h"
#include "tests/support/TraceCapture.h"

#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

constexpr const char* kNoOther = "OndrelPlayer K-100 asıl kaynak: kardeş/kopya yok";
constexpr const char* kStaticCopy = "OndrelPlayer K-100: kopya durağan → şüpheli";

// The copy rules as far as the watches ask them, with what they were told.
struct Copies {
    // The first three members are answers a test prepares; seeds and forgotten fill up as the
    // session calls in, in call order.
    std::vector<Channel> alternatives{};
    std::vector<Channel> duplicates{};
    std::set<std::string> tried{};
    std::vector<std::string> seeds{};
    std::vector<std::string> forgotten{};
};

// Both parts keep a reference to `copies`, not a copy, so the object has to outlive the session
// that gets them. It also means that a test can change the answers after the parts are built.
LiveParts copyParts(Copies& copies) {
    struct Failover final : LiveParts::Failover {
        explicit Failover(Copies& c)
            : copies(c) {}
        void seed(const std::string& url) override { copies.seeds.push_back(url); }
        void forget(const std::string& id) override { copies.forgotten.push_back(id); }
        bool tried(const std::string& url) override { return copies.tried.contains(url); }
        Copies& copies;
    };
    struct Families final : LiveParts::Families {
        explicit Families(Copies& c)
            : copies(c) {}
        // The channel asked about is ignored: both lists are the same for whichever channel the
        // session passes.
        std::vector<Channel> familyAlts(const Channel&) override { return copies.alternatives; }
        std::vector<Channel> duplicates(const Channel&) override { return copies.duplicates; }
        Copies& copies;
    };
    LiveParts parts;
    parts.failover = std::make_unique<Failover>(copies);
    parts.families = std::make_unique<Families>(copies);
    return parts;
}

// A grey 32 x 18 picture of one level.
std::vector<uint8_t> picture(uint8_t level) {
    return std::vector<uint8_t>(LiveSession::kLumaWidth * LiveSession::kLumaHeight, level);
}

class LivePicturesTest : public LiveSessionTest {
protected:
    // Builds the session with the scripted copy rules and starts it, but feeds no picture yet; the
    // first call of second() does that.
    std::shared_ptr<LiveSession> started(const Channel& c) {
        auto made =
            LiveSession::make(engine, *store, epg, playlist, c, std::nullopt, services(), copyParts(copies));
        pump();
        made->start();
        return made;
    }

    // One step of the watches `dtMs` after the last: the engine shows `pictures` more pictures
    // and has read `bytes` more bytes, with the picture `level`; paused, nothing progresses.
    void second(int64_t pictures, int64_t bytes, uint8_t level, int64_t dtMs = 1000, bool playing = true) {
        // The clock moves before the tick, so the session sees the new counters at a time `dtMs`
        // later and the rate it works out is bytes over exactly that span.
        clock.advance(dtMs);
        // The counters are running totals that carry over from case to case, so only their
        // differences mean something. A negative `pictures` makes the total go back.
        info.displayedPictures += pictures;
        info.readBytes += bytes;
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = playing ? PlaybackState::playing()
                                                                                : PlaybackState::paused(),
                                                               .firstFrame = true,
                                                               .streamInfo = info,
                                                               .luma = picture(level)});
        engine.tick();
        // Progress is reported only while playing, but the watch step below runs when paused too,
        // so that it can notice the pause.
        if (playing) session->onProgress(clock.wallMs());
        session->k100Tick(engine.streamInfo());
    }
    // A still picture at a low rate while the watch at `url` runs, at most `seconds`; a frozen
    // decoder shows no new pictures at all.
    void stillWhile(const std::optional<std::string>& (LiveSession::*url)() const, int seconds,
                    int64_t pictures = 25) {
        // The address is asked for again before each second, so the loop ends as soon as the watch
        // stops, and `seconds` is only the upper limit. 20,000 bytes a second are 160 kbit/s.
        for (int i = 0; i < seconds && ((*session).*url)(); ++i)
            second(pictures, 20'000, 0x40);
    }
    // Moving pictures at a rate too high for snapshots.
    void moving(int seconds) {
        // The level alternates between 0x20 and 0xC0, so two neighbouring pictures always differ;
        // 250,000 bytes a second are 2000 kbit/s.
        for (int i = 0; i < seconds; ++i)
            second(25, 250'000, static_cast<uint8_t>(i % 2 ? 0x20 : 0xC0));
    }

    // Declared before `session`, so it is destroyed after it: the session's parts refer to this
    // object. Tests assign a new value to it, which keeps that reference valid.
    Copies copies;
    StreamInfo info = [] {
        StreamInfo i = described("h264", "mp4a");
        i.videoW = 1280;
        i.videoH = 720;
        return i;
    }();
    std::shared_ptr<LiveSession> session;
    const Channel main = channel("1", 1);
};

// One call of second() and the learned rate expected after it, in kbit/s; none means that nothing
// has been learned yet.
struct Step {
    int64_t dtMs;
    bool playing;
    int64_t pictures;
    int64_t bytes;
    std::optional<double> emaAfter;
};

TEST_F(LivePicturesTest, WithoutAWatchTheStepLearnsTheRateOnceASecondFromPrimedCounters) {
    // 125,000 bytes in one second are 1000 kbit/s. The first playing step only primes the
    // counters, so it yields no rate. The first usable rate is taken whole, and later ones count
    // for a tenth: after 1000, a second with 62,500 bytes (500 kbit/s) gives 0.9 x 1000 + 0.1 x
    // 500 = 950, and one without bytes gives 900. After the pause, the 250,000 bytes only prime
    // again, so the value stays at 1000.
    const std::vector<std::pair<std::string, std::vector<Step>>> cases{
        {"ticks 999 ms apart step once",
         {{1000, true, 25, 0, std::nullopt},
          {999, true, 25, 100'000, std::nullopt},
          {1, true, 25, 25'000, 1000}}},
        {"a pause primes the counters again",
         {{1000, true, 25, 0, std::nullopt},
          {1000, true, 25, 125'000, 1000},
          {1000, false, 0, 0, 1000},
          {1000, true, 25, 250'000, 1000},
          {1000, true, 25, 62'500, 950}}},
        {"a picture counter that goes back counts one picture",
         {{1000, true, 25, 0, std::nullopt}, {1000, true, -10, 125'000, 1000}}},
        {"a second without a new picture teaches nothing",
         {{1000, true, 25, 0, std::nullopt}, {1000, true, 0, 125'000, std::nullopt}}},
        {"a first rate of zero is no reference, a later one lowers it",
         {{1000, true, 25, 0, std::nullopt},
          {1000, true, 25, 0, std::nullopt},
          {1000, true, 25, 125'000, 1000},
          {1000, true, 25, 0, 900}}},
    };
    for (const auto& [name, steps] : cases) {
        session = started(main);
        // A started session watches its main source by itself, so that watch is stopped to let the
        // steps run without one.
        session->stopMainWatch();
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            second(s.pictures, s.bytes, 0x40, s.dtMs, s.playing);
            const std::optional<double> ema = session->refKbpsEma();
            // Presence is compared first, so a rate that is missing or comes too early fails here,
            // and the values are compared only when both exist.
            EXPECT_EQ(ema.has_value(), s.emaAfter.has_value()) << name << " step " << i;
            if (ema && s.emaAfter) {
                EXPECT_DOUBLE_EQ(*ema, *s.emaAfter) << name << " step " << i;
            }
        }
        session->end();
    }
}

// One frozen main source: whether it moved before, whether the family offers an alternative, and
// what must follow from that.
struct MainCase {
    std::string name;
    bool motionFirst;
    bool alternative;
    // The line traced and the channel opened instead, none: the main source stays.
    std::string line;
    std::optional<std::string> opened;
    // Channel id and address marks in the main-source store.
    std::vector<std::pair<std::string, std::string>> marks;
};

TEST_F(LivePicturesTest, AFrozenMainSourceGivesWayToTheFamilyOrAfterMotionToTheClosestDuplicate) {
    // The second argument is the channel number, by which closeness to main (number 1) is
    // measured. `tried` is the nearest at 1 but has been tried already, so `close` at 2 wins over
    // `far` at 9. `sibling` is farthest at 40 and still opens when it is the family's alternative.
    const Channel far = channel("2", 9);
    const Channel close = channel("3", 2);
    const Channel tried = channel("4", 1);
    const Channel sibling = channel("7", 40);
    const std::vector<MainCase> cases{
        {"frozen from the start without an alternative", false, false, kNoOther, std::nullopt, {}},
        {"frozen after motion tries the duplicates, closest first",
         true,
         false,
         "OndrelPlayer K-100 asıl kaynak → Channel 3",
         "3",
         {}},
        {"frozen from the start with an alternative",
         false,
         true,
         "OndrelPlayer K-100 asıl kaynak → Channel 7",
         "7",
         {{"1", main.streamUrl}, {"2", far.streamUrl}, {"3", close.streamUrl}, {"4", tried.streamUrl}}},
    };
    for (const MainCase& c : cases) {
        TraceCapture trace;
        copies =
            Copies{.alternatives = c.alternative ? std::vector<Channel>{sibling} : std::vector<Channel>{},
                   .duplicates = {far, close, tried},
                   .tried = {tried.streamUrl}};
        session = started(main);
        ASSERT_EQ(session->mainWatchUrl(), main.streamUrl) << c.name;
        // Opens of earlier cases are still in the list, so only the growth from here on is
        // compared.
        const size_t before = opens().size();
        // A source that moved is judged by its snapshots once its rate falls; one that never
        // moved is frozen when no picture comes at all.
        if (c.motionFirst) moving(6);
        // After motion the pictures keep coming at 25 a second but are all alike; without it the
        // picture counter stands still. 90 s is only the limit, and the next check requires that
        // the watch ended within it.
        stillWhile(&LiveSession::mainWatchUrl, 90, c.motionFirst ? 25 : 0);
        EXPECT_EQ(session->mainWatchUrl(), std::nullopt) << c.name;
        EXPECT_EQ(trace.count(c.line), 1u) << c.name;
        // Together with the count above this leaves room for no second K-100 line, so the decision
        // is traced once and nothing else with it.
        EXPECT_EQ(trace.countPrefix("OndrelPlayer K-100"), 1u) << c.name;
        // The number 0 does not matter here: the expected address depends on the channel id alone.
        const std::string expectedOpen = c.opened ? channel(*c.opened, 0).streamUrl : main.streamUrl;
        EXPECT_EQ(session->currentRaw(), expectedOpen) << c.name;
        EXPECT_EQ(opens().size() - before, c.opened ? 1u : 0u) << c.name;
        EXPECT_EQ(session->sourceChId(), c.opened.value_or("1")) << c.name;
        // After a move the new source is itself watched, now as a copy; when the main source
        // stays, no watch is left.
        EXPECT_EQ(session->copyWatchUrl(), c.opened ? std::optional(expectedOpen) : std::nullopt) << c.name;
        if (c.opened) {
            EXPECT_EQ(copies.seeds.back(), expectedOpen) << c.name;
        }
        for (const auto& [id, url] : c.marks)
            EXPECT_TRUE(session->mainSuspects().isSuspect(id, url)) << c.name << " " << id;
        // A main source that had no alternative from the start, or that froze only after motion,
        // must not be marked.
        if (c.marks.empty()) {
            EXPECT_FALSE(session->mainSuspects().isSuspect("1", main.streamUrl)) << c.name;
        }
        session->end();
        engine.stop();
        // Marks are kept in the preferences and outlive the session, so they are removed before
        // the next case.
        prefs->remove("k100_main_suspects");
    }
}

TEST_F(LivePicturesTest, AStaticCopyIsSuspectAndGivesWayToADuplicateOrTheOwnAddress) {
    const Channel copy = channel("2", 2);
    const Channel other = channel("3", 3);
    // The duplicates offered and the channel that must play once the copy is found static. With
    // only the copy itself on offer, the session goes back to main's own address.
    const std::vector<std::tuple<std::string, std::vector<Channel>, Channel>> cases{
        {"another duplicate", {copy, other}, other},
        {"no other duplicate", {copy}, main},
    };
    for (const auto& [name, duplicates, next] : cases) {
        TraceCapture trace;
        copies = Copies{.duplicates = duplicates};
        session = started(main);
        // Opening the copy by hand ends the main watch and starts the copy watch, which the
        // assertion below makes sure of before any picture is fed.
        session->open(copy, false, false);
        ASSERT_EQ(session->copyWatchUrl(), copy.streamUrl) << name;
        stillWhile(&LiveSession::copyWatchUrl, 20);
        EXPECT_EQ(trace.count(kStaticCopy), 1u) << name;
        EXPECT_TRUE(session->suspects().isSuspect(main.id, copy.streamUrl)) << name;
        // The mark belongs to the pair of channel and address: the copy is suspect when it stands
        // in for main, but not for the channel whose own address it is.
        EXPECT_TRUE(session->suspectFor(main)(copy)) << name;
        EXPECT_FALSE(session->suspectFor(copy)(copy)) << name;
        // The failover is told to forget main exactly once; a second call would make the list
        // longer and fail.
        EXPECT_THAT(copies.forgotten, ::testing::ElementsAre(main.id)) << name;
        EXPECT_EQ(copies.seeds.back(), next.streamUrl) << name;
        EXPECT_EQ(session->currentRaw(), next.streamUrl) << name;
        EXPECT_EQ(session->sourceChId(), next.id) << name;
        // Back on its own address the channel is not watched.
        EXPECT_EQ(session->copyWatchUrl(),
                  next.id == main.id ? std::nullopt : std::optional<std::string>(next.streamUrl))
            << name;
        // The return to the own address does not start the main watch again, so a channel cannot
        // swing between its source and the same copy.
        EXPECT_EQ(session->mainWatchUrl(), std::nullopt) << name;
        session->end();
        engine.stop();
        prefs->remove("k100_suspects");
    }
}

// With st_autocopy off the session may not change channel by itself. Both halves offer somewhere
// else to go and expect the address already playing to be opened again: first main, then a copy
// that was opened by hand.
TEST_F(LivePicturesTest, WithAutomaticCopiesOffAFrozenSourceReconnectsItself) {
    prefs->set("st_autocopy", false);
    const Channel copy = channel("2", 2);
    const Channel other = channel("3", 3);
    {
        TraceCapture trace;
        copies = Copies{.alternatives = {other}, .duplicates = {copy}};
        session = started(main);
        stillWhile(&LiveSession::mainWatchUrl, 40, 0);
        // This is the first session of the test, so the whole list can be compared: the start and
        // one reconnect to the same address.
        EXPECT_THAT(opens(), ::testing::ElementsAre("open 1 " + main.streamUrl, "open 1 " + main.streamUrl));
        EXPECT_EQ(session->sourceChId(), "1");
        EXPECT_FALSE(session->mainSuspects().isSuspect(main.id, main.streamUrl));
        EXPECT_FALSE(trace.hasPrefix("OndrelPlayer K-100 asıl kaynak"));
        session->end();
        engine.stop();
    }
    {
        TraceCapture trace;
        copies = Copies{.duplicates = {copy, other}};
        session = started(main);
        session->open(copy, false, false);
        // Taken after the copy was opened by hand, so that only the session's own reconnect
        // counts.
        const size_t before = opens().size();
        stillWhile(&LiveSession::copyWatchUrl, 20);
        EXPECT_EQ(trace.count(kStaticCopy), 1u);
        // Still marked, so the copy rules pass it over once they may move again.
        EXPECT_TRUE(session->suspects().isSuspect(main.id, copy.streamUrl));
        // An assertion that stops the test, since the next line reads the last open and means
        // something only if there was a new one.
        ASSERT_EQ(opens().size(), before + 1);
        EXPECT_EQ(opens().back(), "open 1 " + copy.streamUrl);
        EXPECT_EQ(session->sourceChId(), "2");
    }
}

TEST_F(LivePicturesTest, TheLuminanceLineIsWrittenOnlyWhenTheProbeIsOne) {
    // The probe's value and the number of lines expected in three seconds. Only the exact text "1"
    // turns the lines on; "true" does not.
    const std::vector<std::pair<std::optional<std::string>, size_t>> cases{
        {"1", 2}, {"0", 0}, {"true", 0}, {"", 0}, {std::nullopt, 0}};
    for (const auto& [value, lines] : cases) {
        std::vector<std::string> logged;
        LiveSession::Services s = services();
        // Refers to this pass's `logged`, so the session has to be ended before the pass is over.
        s.systemLog = [&](const std::string& line) { logged.push_back(line); };
        s.lumaProbe = [value] { return value; };
        session = LiveSession::make(engine, *store, epg, playlist, main, std::nullopt, std::move(s),
                                    copyParts(copies));
        pump();
        session->start();
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .firstFrame = true,
                                                               .luma = picture(0x40)});
        // Three seconds of half-second ticks: a line at once and one two seconds later.
        for (int half = 0; half < 6; ++half)
            halfSecond();
        EXPECT_EQ(logged.size(), lines) << value.value_or("unset");
        if (!logged.empty()) {
            // 576 samples are the 32 x 18 picture, 64 is the level 0x40 it is filled with, and 1
            // is the number of different levels in it.
            EXPECT_EQ(logged.front(), "OndrelPlayer LUMA: motor=vlc linux-vlc örnek=576 ort=64 çeşit=1 | "
                                      "çizim ort=-1 çeşit=-1");
        }
        session->end();
        engine.stop();
    }
}

// A minute of a live stream on the whole half-second tick, with what of it moves: whether its
// time, pictures, sound and bytes go on, and whether its time starts again every ten seconds.
// Time that starts again while the stream plays on is no stall; a stream with nothing to show
// or play but its bytes stalls as one where everything stops.
TEST_F(LivePicturesTest, AStreamProgressesWhilePicturesOrSoundMoveWhateverItsTime) {
    // The three ways a case can end: no new open, the same source opened again, or a move to the
    // family's alternative because the picture stands still.
    enum class Outcome { playsOn, reopensItself, movesForItsPicture };
    struct Case {
        std::string name;
        bool timeRestarts = false;
        // Seconds after which each stops; none: it goes on.
        std::optional<int> timeStops{}, picturesStop{}, soundStops{}, bytesStop{};
        bool video = true;
        Outcome outcome = Outcome::playsOn;
        // How many jumps of the time from 9.5 back to 0 must be traced. Restarts fall on whole
        // tens of seconds below 60, which makes five; with time stopping at 15 s only the one at
        // 10 s is left.
        size_t resetsTraced = 0;
    };
    const std::vector<Case> cases{
        {.name = "time starts again every ten seconds while pictures and bytes grow",
         .timeRestarts = true,
         .soundStops = 0,
         .resetsTraced = 5},
        {.name = "the sound of a radio goes on while its time starts again",
         .timeRestarts = true,
         .picturesStop = 0,
         .video = false,
         .resetsTraced = 5},
        {.name = "everything stops",
         .timeStops = 10,
         .picturesStop = 10,
         .soundStops = 10,
         .bytesStop = 10,
         .outcome = Outcome::reopensItself},
        {.name = "time starts again and then everything stops",
         .timeRestarts = true,
         .timeStops = 15,
         .picturesStop = 15,
         .soundStops = 15,
         .bytesStop = 15,
         .outcome = Outcome::reopensItself,
         .resetsTraced = 1},
        {.name = "only the pictures stop", .picturesStop = 10, .outcome = Outcome::movesForItsPicture},
        {.name = "only the bytes move",
         .timeStops = 10,
         .picturesStop = 10,
         .soundStops = 10,
         .outcome = Outcome::reopensItself},
    };
    const Channel other = channel("2", 2);
    for (const Case& c : cases) {
        TraceCapture trace;
        // A source found frozen stays suspect: each case starts without one.
        prefs->remove(MainStaticWatch::SUSPECT_KEY);
        // An alternative is on offer in all cases, so a stream that reopens itself does so
        // although it could have moved.
        copies = Copies{.alternatives = {other}};
        session = started(main);
        const size_t opened = opens().size();
        StreamInfo counters = info;
        // A picture size of 0 x 0 stands for a stream without video, such as the radio case.
        if (!c.video) counters.videoW = counters.videoH = 0;
        double position = 0;
        bool stalled = false;
        // `stops` is in seconds and excludes its own moment: with 10 the last movement is at 9500
        // ms, and with 0 there is none, as the loop begins at 500 ms.
        const auto goesOn = [](const std::optional<int>& stops, int64_t ms) {
            return !stops || ms < *stops * 1000;
        };
        // Ends at the first new open, so that the checks below judge the session's first reaction
        // and not what follows it.
        for (int64_t ms = 500; ms < 60'000 && opens().size() == opened; ms += 500) {
            // The position grows by 0.5 per step, reaches 9.5 at 9500 ms and is set to 0 at 10,000
            // ms, which is the jump the trace line names.
            if (goesOn(c.timeStops, ms)) position = c.timeRestarts && ms % 10'000 == 0 ? 0 : position + 0.5;
            if (goesOn(c.picturesStop, ms)) counters.displayedPictures += 12;
            if (goesOn(c.soundStops, ms)) counters.decodedAudio += 20;
            if (goesOn(c.bytesStop, ms)) counters.readBytes += 125'000;
            engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                                   .position = position,
                                                                   .firstFrame = true,
                                                                   .streamInfo = counters});
            halfSecond();
            // Remembered across the steps, because a stall that began and ended again would no
            // longer show after the loop.
            stalled = stalled || session->stallBeganAt() >= 0;
        }
        // The last open tells the two reactions apart: the alternative's address means a move, and
        // a new open of something else counts as a reopening.
        const bool moved = opens().size() > opened && opens().back().ends_with(" " + other.streamUrl);
        const bool reopened = opens().size() > opened && !moved;
        EXPECT_EQ(reopened, c.outcome == Outcome::reopensItself) << c.name;
        EXPECT_EQ(moved, c.outcome == Outcome::movesForItsPicture) << c.name;
        // Only a stream that stopped opens a stall; a frozen picture is no stall either.
        EXPECT_EQ(stalled, c.outcome == Outcome::reopensItself) << c.name;
        EXPECT_EQ(trace.countPrefix("OndrelPlayer K-105"), c.outcome == Outcome::reopensItself ? 1u : 0u)
            << c.name;
        EXPECT_EQ(trace.count("OndrelPlayer K-100 asıl kaynak → " + other.name),
                  c.outcome == Outcome::movesForItsPicture ? 1u : 0u)
            << c.name;
        EXPECT_EQ(trace.countPrefix("OndrelPlayer POS başa döndü 9.5 → 0.0"), c.resetsTraced) << c.name;
        session->end();
        engine.stop();
    }
}

} // namespace
} // namespace ondrel::test
