/*
 * Runs the scripted self-test against a real model and checks what it does and when. run() builds
 * the script from a map of environment settings and starts the model, whose first list calls the
 * driver; the driver then puts its later steps on timers that advance() moves by hand. Results are
 * read from three places: the model's state, the tagged trace lines, and the fixture's records of
 * tabs, panels, pictures and tuned channels. Delays are checked by stopping one millisecond short
 * and then taking the last one.
 */
#include "core/program/KanitDriver.h"

#include "app/model/KanitModelTarget.h"
#include "core/guide/EpgStore.h"
#include "tests/core/model/ModelPartsSupport.h"

#include <algorithm>

namespace ondrel::test {
namespace {

constexpr int64_t kNow = 1'800'000'000; // Unix seconds of the tests' clock

// The self-test script over the real model, its catalog and guide in a temporary folder, with
// recording live sessions and timers that move only when the test moves them. The window side
// records what it is asked.
class KanitDriverTest : public PartsTest {
protected:
    // The order matters: clock, script object and hooks must be in place before startWith, because
    // the list hook already fires during the start. emplace adds the main switch only if the test
    // has not set it itself.
    void run(Kanit::Env env, std::vector<Channel> channels = fourChannels()) {
        clock.setWallMs(kNow * 1000);
        env.emplace("ONDREL_KANIT", "1");
        kanit = std::make_unique<Kanit>(std::move(env));
        kanit->setTabSwitch([this](std::string_view tab) { tabs.emplace_back(tab); });
        kanit->setScript({.afterList =
                              [this] {
                                  // The observer goes in ahead of the driver's steps, so the
                                  // channel those steps start is recorded too.
                                  follow();
                                  driver().afterList(target());
                              },
                          .finish = [this] { driver().finish(target()); }});
        startWith(channels);
    }

    // Two channels share "News" and the others have a group each. The second argument counts from
    // 1, while the script's row settings count from 0, so row 1 is "b".
    static std::vector<Channel> fourChannels() {
        std::vector<Channel> out;
        for (const auto& [id, group] : std::vector<std::pair<std::string, std::string>>{
                 {"a", "News"}, {"b", "News"}, {"c", "Sport"}, {"d", "Film"}})
            out.push_back(channel(id, static_cast<int64_t>(out.size()) + 1, group));
        return out;
    }

    // Made at the first list and then kept, so a second showing meets the same driver with its
    // memory of what it has already scheduled.
    KanitDriver& driver() {
        if (!driver_) driver_ = std::make_unique<KanitDriver>(*kanit, timers);
        return *driver_;
    }
    // The callbacks are filled in before the target is built from the shell. The fixture holds the
    // shared pointer so that a test can drop it; calling this again after that would build a new
    // target.
    const std::shared_ptr<KanitModelTarget>& target() {
        if (!target_) {
            shell.pokeOsd = [this] { ++pokes; };
            shell.requestPanel = [this](const std::string& name) { panels.push_back(name); };
            shell.setGuideOpen = [this](bool open) { guideOpen = open; };
            shell.stopPlayer = [this] { ++stoppedPlayers; };
            shell.savePicture = [this](const std::string& path) { pictures.push_back(path); };
            shell.quit = [this] { ++quits; };
            target_ = std::make_shared<KanitModelTarget>(*model, shell);
        }
        return target_;
    }

    // Moves the timers on by whole milliseconds and lets the model's workers answer.
    void advance(int64_t ms) {
        // Steps due within one jump run one after the other, and the workers are settled only
        // after the jump. A step therefore does not see an answer that an earlier step of the same
        // jump asked for, so tests split a jump where that matters.
        timers.advance(std::chrono::milliseconds(ms));
        settleParts();
    }

    // Every channel the model turned to, and every catch-up programme it asked for.
    void follow() {
        // The list can be shown more than once, but the observer is set only the first time.
        if (following_) return;
        following_ = true;
        model->setObserver([this](ModelState::Field field) {
            // Clearing the channel is noted as "none", which played() leaves out again.
            if (field == ModelState::Field::playing)
                tuned.push_back(state().playing ? "play " + state().playing->id : "none");
        });
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const std::string& t : tuned)
            if (t != "none") out.push_back(t);
        return out;
    }
    // A recorded call starts with the session's name, which is cut off at the first space: "live#1
    // playCatchUp a -1" becomes "playCatchUp a -1".
    std::vector<std::string> catchUps() const {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.find(" playCatchUp ") != std::string::npos)
                out.push_back(call.substr(call.find(' ') + 1));
        return out;
    }

    void TearDown() override {
        // The hooks capture this fixture and would build a driver or target on demand, so they are
        // taken out before the base class takes its parts down.
        kanit->setScript({});
        PartsTest::TearDown();
    }

    KanitModelTarget::Shell shell;
    std::shared_ptr<KanitModelTarget> target_;
    std::unique_ptr<KanitDriver> driver_;
    std::vector<std::string> tabs;
    int pokes = 0;
    std::vector<std::string> panels;
    bool guideOpen = false;
    int stoppedPlayers = 0;
    std::vector<std::string> pictures;
    int quits = 0;
    std::vector<std::string> tuned;
    bool following_ = false;
};

// The OSD poke and the panel come two seconds before the end, as the fifteen-second run below
// shows. One second minus two would be negative, so they run at once, with a delay of zero.
TEST_F(KanitDriverTest, ARunOfOneSecondClosesAtOnceAndEndsAfterOneSecond) {
    run({{"ONDREL_KANIT_SN", "1"}, {"ONDREL_KANIT_PANEL", "recent"}, {"ONDREL_KANIT_PNG", "/tmp/x.png"}});
    advance(0);
    EXPECT_EQ(pokes, 1);
    EXPECT_EQ(panels, std::vector<std::string>{"recent"});
    EXPECT_TRUE(trace.tagged("SON").empty());
    advance(999);
    EXPECT_EQ(quits, 0);
    advance(1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(pictures, std::vector<std::string>{"/tmp/x.png"});
    EXPECT_EQ(trace.tagged("SON").size(), 1u);
}

// With the default of 15 seconds the poke falls at 13,000 ms and the end at 15,000 ms.
TEST_F(KanitDriverTest, ARunLengthThatIsNoNumberCountsAsFifteenSeconds) {
    run({{"ONDREL_KANIT_SN", "abc"}});
    advance(12'999);
    EXPECT_EQ(pokes, 0);
    advance(1);
    EXPECT_EQ(pokes, 1);
    advance(1'999);
    EXPECT_EQ(quits, 0);
    advance(1);
    EXPECT_EQ(quits, 1);
    // Counted once per process: the list shown again schedules no second end.
    driver().afterList(target());
    advance(60'000);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(pokes, 1);
}

TEST_F(KanitDriverTest, TheEndOfTheRunWithNothingPlayingAndNoGroup) {
    run({{"ONDREL_KANIT_SEKME", "live"}, {"ONDREL_KANIT_SN", "2"}});
    advance(2'000);
    ASSERT_EQ(trace.tagged("SON").size(), 1u);
    // With no session the line still carries every field, filled with "-", -1 or 0x0, and the
    // group reads "Alle" when none is chosen. The OTURUM line is left out altogether.
    EXPECT_EQ(trace.tagged("SON")[0],
              "SON kanal=- grup=Alle durum=idle sure_ms=-1 video_out=false boyut=0x0 ses_izi=0 cikis_ses=-1");
    EXPECT_TRUE(trace.tagged("OTURUM").empty());
    EXPECT_EQ(tabs, std::vector<std::string>{"live"});
}

TEST_F(KanitDriverTest, TheEndOfTheRunReportsTheSessionAndEndsEverything) {
    // Stored and synced before the start. The run then tunes to "b", yet the value must still be
    // "kept" at the end: a self-test does not change which channel was watched last.
    filePrefs->set("last_channel_id", "kept");
    filePrefs->sync();
    run({{"ONDREL_KANIT_SN", "4"}, {"ONDREL_KANIT_KANAL", "1"}, {"ONDREL_KANIT_TAM", "1"}});
    ASSERT_EQ(played(), std::vector<std::string>{"play b"});
    advance(3'000);
    ASSERT_TRUE(state().fullscreen);
    advance(1'000);
    EXPECT_EQ(trace.tagged("OTURUM"),
              std::vector<std::string>{"OTURUM mod=canli konum=0 sure=0 yukleniyor=false hata=- son=0"});
    ASSERT_EQ(trace.tagged("SON").size(), 1u);
    // rfind with position 0 tests for a prefix; the remaining fields are not compared here.
    EXPECT_EQ(trace.tagged("SON")[0].rfind("SON kanal=Channel b grup=Alle durum=idle ", 0), 0u);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "live#1 end") != calls.end());
    // The end closes the session, leaves the full window and stops the player before the test sees
    // the single quit.
    EXPECT_EQ(playback().live(), nullptr);
    EXPECT_FALSE(state().fullscreen);
    EXPECT_EQ(stoppedPlayers, 1);
    EXPECT_EQ(storedPrefs().text("last_channel_id"), std::optional<std::string>("kept"));
    EXPECT_EQ(quits, 1);
}

// played includes the channel running before the zap, and lines holds the trace as it stands after
// the report.
struct ZapCell {
    const char* value;
    std::vector<std::string> played; // the preview steps through the list
    std::vector<std::string> lines;
};

class KanitZapTable : public KanitDriverTest, public ::testing::WithParamInterface<ZapCell> {};

TEST_P(KanitZapTable, ZapsAfterSixSecondsAndReportsTwoSecondsLater) {
    run({{"ONDREL_KANIT_ZAP", GetParam().value}, {"ONDREL_KANIT_SN", "30"}});
    advance(5'999);
    EXPECT_EQ(played(), std::vector<std::string>{"play a"});
    advance(1);
    EXPECT_EQ(played(), GetParam().played);
    // At six seconds only the first line may be out, the one naming the pending channel; the
    // second follows two seconds later. For the value "0" there are no lines, so the minimum is 0.
    EXPECT_EQ(trace.tagged("ZAP").size(), std::min<size_t>(GetParam().lines.size(), 1));
    advance(2'000);
    EXPECT_EQ(trace.tagged("ZAP"), GetParam().lines);
}

// Minus three from "a" wraps round the start of the four channels: a, d, c, b. Zero is no zap at
// all and leaves no trace line.
INSTANTIATE_TEST_SUITE_P(
    Steps, KanitZapTable,
    ::testing::Values(ZapCell{"-3",
                              {"play a", "play d", "play c", "play b"},
                              {"ZAP -3 bekleyen=Channel b",
                               "ZAP Channel a -> Channel b oturum=Channel b grup=News komsu=-|- durum=idle"}},
                      ZapCell{"0", {"play a"}, {}}));

struct RowCell {
    const char* name;
    Kanit::Env env;
    std::vector<std::string> played; // by the live sessions, after five seconds
};

// Without this a failure would print the raw bytes of the parameter.
void PrintTo(const RowCell& c, std::ostream* os) {
    *os << c.name;
}

class KanitRowTable : public KanitDriverTest, public ::testing::WithParamInterface<RowCell> {};

TEST_P(KanitRowTable, TheStartChannelAndThePreviousChannel) {
    Kanit::Env env = GetParam().env;
    // A long run keeps the closing steps out of the five seconds observed.
    env.emplace("ONDREL_KANIT_SN", "30");
    run(env);
    advance(5'000);
    EXPECT_EQ(played(), GetParam().played);
}

// Rows count from 0, and the previous-channel step visits the channel two rows on before it
// returns: row 1 plays b, d, b. From row 2 the visit would need row 4, which four channels do not
// have, so only "c" plays. A row outside the list, such as 4 or -1, plays nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, KanitRowTable,
    ::testing::Values(
        RowCell{"default row", {}, {"play a"}},
        RowCell{"previous channel",
                {{"ONDREL_KANIT_KANAL", "1"}, {"ONDREL_KANIT_SON", "1"}},
                {"play b", "play d", "play b"}},
        RowCell{"row beyond the list", {{"ONDREL_KANIT_KANAL", "4"}, {"ONDREL_KANIT_SON", "1"}}, {}},
        RowCell{
            "row two before the end", {{"ONDREL_KANIT_KANAL", "2"}, {"ONDREL_KANIT_SON", "1"}}, {"play c"}},
        RowCell{"negative row", {{"ONDREL_KANIT_KANAL", "-1"}, {"ONDREL_KANIT_SON", "1"}}, {}},
        RowCell{"not a tab", {{"ONDREL_KANIT_SEKME", "kanäle"}}, {}},
        RowCell{"the start film's own start", {{"ONDREL_KANIT_ACILIS", "1"}}, {}}),
    [](const auto& info) {
        // GoogleTest accepts neither spaces nor apostrophes in a parameter name, so both become
        // underscores. The results must stay distinct, or registering the suite fails.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '\'', '_');
        return name;
    });

// The counterpart of the "live" run above, where the tab callback is called once.
TEST_F(KanitDriverTest, ATextThatIsNoTabSwitchesNothing) {
    run({{"ONDREL_KANIT_SEKME", "kanäle"}, {"ONDREL_KANIT_SN", "30"}});
    advance(1'000);
    EXPECT_TRUE(tabs.empty());
}

// The guide opens at 2,000 ms and the full window follows at 3,000 ms, both counted from the list.
TEST_F(KanitDriverTest, GuideAndFullWindowFollowTheirDelays) {
    run({{"ONDREL_KANIT_REHBER", "1"}, {"ONDREL_KANIT_TAM", "1"}, {"ONDREL_KANIT_SN", "30"}});
    advance(1'999);
    EXPECT_FALSE(guideOpen);
    advance(1);
    EXPECT_TRUE(guideOpen);
    advance(999);
    EXPECT_FALSE(state().fullscreen);
    advance(1);
    EXPECT_TRUE(state().fullscreen);
}

// No advance() here: these switches act while the list is being shown, so their effects are there
// when run() returns.
TEST_F(KanitDriverTest, ListLevelSwitchesRunAtOnceWithTheirLines) {
    run({{"ONDREL_KANIT_GRUPLAR", "1"},
         {"ONDREL_KANIT_CANLI_SIRALA", "az"},
         {"ONDREL_KANIT_TASI", "2"},
         {"ONDREL_KANIT_SN", "30"}});
    EXPECT_TRUE(state().showGroups);
    EXPECT_EQ(trace.tagged("CANLI_SIRALA"),
              std::vector<std::string>{"CANLI_SIRALA az ilk=Channel a | Channel b | Channel c"});
    ASSERT_EQ(trace.tagged("TASI").size(), 1u);
    const std::string moved = trace.tagged("TASI")[0];
    EXPECT_EQ(moved.rfind("TASI ", 0), 0u);
    // Takes the group's name from between "TASI " (5 characters) and " ilk=". In "TASI X ilk=" the
    // marker is at 6, and 6 - 5 leaves the one character "X". This way the test need not know
    // which group was moved, only that it is now in front.
    EXPECT_EQ(state().groups.front(), moved.substr(5, moved.find(" ilk=") - 5));
}

TEST_F(KanitDriverTest, SeveralFavouriteListsOnAListShownTwice) {
    run({{"ONDREL_KANIT_FAV", "multi"}, {"ONDREL_KANIT_SN", "30"}});
    // Lets the first showing's favourites settle before the list is shown again, so the second
    // showing meets lists and members that already exist.
    settleParts();
    driver().afterList(target());
    settleParts();
    const std::vector<FavList> lists = state().favLists;
    EXPECT_EQ(std::count_if(lists.begin(), lists.end(), [](const FavList& l) { return l.name == "Sport"; }),
              1);
    ASSERT_EQ(lists.size(), 2u);
    const int64_t first = *lists[0].id;
    const int64_t sport = *lists[1].id;
    // Nothing was toggled out by the second showing.
    const auto& mem = favorites().favMem();
    EXPECT_EQ(mem.at("a"), std::set<int64_t>{first});
    EXPECT_EQ(mem.at("b"), (std::set<int64_t>{first, sport}));
    EXPECT_EQ(mem.at("c"), (std::set<int64_t>{first, sport}));
    EXPECT_FALSE(mem.contains("d"));
    const std::vector<std::string> lines = trace.tagged("FAV");
    ASSERT_EQ(lines.size(), 2u);
    // Equal lines from both showings mean that the setup can be repeated: no second "Sport" list,
    // and the counts stay at 3 and 2.
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[1],
              "FAV kip=coklu listeler=<I18n.favoriten>=3,Sport=2 satirlar=★Sport | ★<I18n.favoriten> | "
              "News | Sport secili=Sport kanal=2");
    // The literal is split after the escape because "f" and "a" are hex digits too: written in one
    // piece, "\x01fa" would be read as a single character code.
    EXPECT_EQ(state().group, std::optional<std::string>("\x01"
                                                        "fav:" +
                                                        std::to_string(sport)));
}

// The single-list mode leaves the preference for several lists off, adds no "Sport", and stays on
// the whole list of four channels.
TEST_F(KanitDriverTest, OneFavouriteListCreatesNothing) {
    run({{"ONDREL_KANIT_FAV", "tek"}, {"ONDREL_KANIT_SN", "30"}});
    EXPECT_FALSE(filePrefs->flag("multi_fav_lists"));
    const std::vector<std::string> lines = trace.tagged("FAV");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("FAV kip=tek ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" secili=Alle kanal=4"), std::string::npos) << lines[0];
    for (const FavList& list : state().favLists)
        EXPECT_NE(list.name, "Sport");
}

class KanitCatchUpTest : public KanitDriverTest {
protected:
    // Channels "a" and "c" keep a day of archive and a guide written before the start: two of
    // each one's programmes have ended, one runs.
    void runArchived(Kanit::Env env) {
        // Rows 0 and 2 get the archive: the channel the run starts on and the one that the
        // previous-channel step visits two rows on.
        std::vector<Channel> channels = fourChannels();
        for (size_t i : {size_t{0}, size_t{2}}) {
            channels[i].epgChannelId = channels[i].id + ".epg";
            channels[i].archiveSid = channels[i].id;
            channels[i].archiveDays = 1;
        }
        beforeStart = [this](CatalogStore&) {
            std::vector<EpgEvent> events;
            // Programmes last an hour, centred on kNow plus k hours. For k = -2 and -1 they end
            // 5,400 and 1,800 seconds before kNow, so they are over; for k = 0 the programme runs
            // from 1,800 seconds before to 1,800 after.
            for (const char* id : {"a", "c"})
                for (int k = -2; k < 1; ++k)
                    events.push_back(EpgEvent{.epgChannelId = std::string(id) + ".epg",
                                              .startSec = kNow + k * 3600 - 1800,
                                              .endSec = kNow + k * 3600 + 1800,
                                              .title = std::string(id) + " " + std::to_string(k)});
            EpgStore(dataFolder() / EpgStore::fileName).bulkImport(playlistId, events);
        };
        env.emplace("ONDREL_KANIT_SN", "30");
        run(std::move(env), channels);
        // Lets the guide be read, so the programmes are in the state before the first step that
        // needs them.
        settleParts();
    }
};

// With the "live" tab set no channel starts, so the catch-up step at four seconds has nothing to
// work on and stops before its guide line.
TEST_F(KanitCatchUpTest, NothingPlayingIsTheOnlyLine) {
    runArchived({{"ONDREL_KANIT_ARSIV", "1"}, {"ONDREL_KANIT_SEKME", "live"}});
    advance(4'000);
    EXPECT_EQ(trace.tagged("ARSIV"), std::vector<std::string>{"ARSIV kanal yok"});
    EXPECT_TRUE(trace.tagged("REHBER").empty());
    EXPECT_TRUE(played().empty());
}

// The setting counts back through the ended programmes. Of three, one is still running, so two can
// be played and the third asked for does not exist; the live channel just plays on.
TEST_F(KanitCatchUpTest, AProgrammeBeyondThePlayableOnes) {
    runArchived({{"ONDREL_KANIT_ARSIV", "3"}});
    ASSERT_EQ(state().programs.size(), 3u);
    advance(4'000);
    EXPECT_EQ(trace.tagged("REHBER"), std::vector<std::string>{"REHBER program=3 arsivlik=2"});
    EXPECT_EQ(trace.tagged("ARSIV"), std::vector<std::string>{"ARSIV yok"});
    EXPECT_EQ(played(), std::vector<std::string>{"play a"});
}

TEST_F(KanitCatchUpTest, TheLatestPlayableProgrammeThenTheNudge) {
    runArchived({{"ONDREL_KANIT_ARSIV", "1"}, {"ONDREL_KANIT_ARSIV_ILERI", "30"}});
    advance(4'000);
    EXPECT_EQ(trace.tagged("REHBER"), std::vector<std::string>{"REHBER program=3 arsivlik=2"});
    EXPECT_EQ(played(), std::vector<std::string>{"play a"});
    // Choice 1 is the latest ended programme, the one with k = -1, and not the running one.
    EXPECT_EQ(catchUps(), std::vector<std::string>{"playCatchUp a -1"});
    EXPECT_TRUE(state().fullscreen);
    // The nudge comes eight seconds after the catch-up, 12 seconds into the run. Its line is
    // written with the 3,600 seconds of the programme's hour as the length.
    advance(7'999);
    EXPECT_TRUE(trace.tagged("ARSIV once").empty());
    advance(1);
    EXPECT_EQ(trace.tagged("ARSIV once"), std::vector<std::string>{"ARSIV once konum=0 sure=3600"});
    EXPECT_EQ(calls.back(), "live#1 archiveNudge");
}

// The catch-up starts at 4,000 ms, so the full window is left at 10,000 ms.
TEST_F(KanitCatchUpTest, TheFullWindowIsLeftSixSecondsAfterTheCatchUp) {
    runArchived({{"ONDREL_KANIT_ARSIV", "1"}, {"ONDREL_KANIT_ARSIV_CIK", "1"}});
    advance(9'999);
    EXPECT_TRUE(state().fullscreen);
    EXPECT_TRUE(trace.tagged("ARSIV cikis").empty());
    advance(1);
    EXPECT_EQ(trace.tagged("ARSIV cikis"), std::vector<std::string>{"ARSIV cikis fullscreen=false"});
}

TEST_F(KanitCatchUpTest, TheBaseChannelReturnsBeforeTheCatchUpOfTheSameSecond) {
    runArchived({{"ONDREL_KANIT_ARSIV", "1"}, {"ONDREL_KANIT_SON", "1"}});
    advance(3'999);
    // Just before the shared second the guide still belongs to "c", which has playable programmes
    // of its own; a wrong order would therefore show up as a catch-up and not go unnoticed.
    ASSERT_EQ(state().programs.front().epgChannelId, "c.epg");
    advance(1);
    // The catch-up step finds the base channel playing, whose guide is still being read; run
    // the other way round it would have played a programme of the channel two rows on.
    EXPECT_EQ(played(), (std::vector<std::string>{"play a", "play c", "play a"}));
    EXPECT_EQ(trace.tagged("REHBER"), std::vector<std::string>{"REHBER program=0 arsivlik=0"});
    EXPECT_EQ(trace.tagged("ARSIV"), std::vector<std::string>{"ARSIV yok"});
}

TEST_F(KanitDriverTest, AStepWhoseModelHasGoneDoesNotRun) {
    run({{"ONDREL_KANIT_TAM", "1"}, {"ONDREL_KANIT_SN", "5"}});
    // Drops the fixture's only hold on the target while steps are pending. That nothing happens in
    // ten seconds shows that those steps do not keep it alive themselves. The model still exists,
    // so its state can be read.
    target_.reset();
    advance(10'000);
    EXPECT_FALSE(state().fullscreen);
    EXPECT_EQ(pokes, 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(trace.tagged("SON").empty());
}

// The fewest digits that still read back as the same double, with ".0" kept on whole numbers; a
// third needs sixteen digits.
TEST(KanitDriverFigures, TheWheelDeltaInItsShortestForm) {
    EXPECT_EQ(KanitDriver::shortest(3), "3.0");
    EXPECT_EQ(KanitDriver::shortest(-1), "-1.0");
    EXPECT_EQ(KanitDriver::shortest(0.1), "0.1");
    EXPECT_EQ(KanitDriver::shortest(2.5), "2.5");
    EXPECT_EQ(KanitDriver::shortest(1.0 / 3), "0.3333333333333333");
}

} // namespace
} // namespace ondrel::test
