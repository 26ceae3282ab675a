/*
 * Drives the playback commands of the model and checks what each one leaves behind: the published
 * state, the sessions made, the calls those sessions receive, the stored preferences and the
 * trace. The fixture loads five channels, and playbackState() reduces the sessions and the
 * full-window flag to one text. A table crosses starting states with commands: reach() sets up the
 * state, run() issues one command, and the test compares only what was added since. The single
 * tests after it cover zap order, refused input, resume points, and sessions that are missing or
 * have already ended.
 */
#include "tests/core/model/ModelPartsSupport.h"

namespace ondrel::test {
namespace {

// The channel list is built for zapping: the visible order is a, b, c, with a separator between a
// and b, and an adult channel at the end that the all-channels list leaves out.
class PlaybackCommandsTest : public PartsTest {
protected:
    void SetUp() override {
        Channel a = channel("a", 1, "News");
        a.epgChannelId = "a.epg";
        Channel sep = channel("sep", 2, "News", true);
        Channel b = channel("b", 3, "News");
        Channel c = channel("c", 4, "Sport");
        Channel adult = channel("x", 5, "XXX Adult");
        startWith({a, sep, b, c, adult});
    }

    // Only the title varies. The event lasts 3600 seconds and carries the same epgChannelId that
    // SetUp() gives to channel a.
    EpgEvent programme(const std::string& title) const {
        return EpgEvent{
            .epgChannelId = "a.epg", .startSec = 1'700'000'000, .endSec = 1'700'003'600, .title = title};
    }
    // The id also goes into the address, so film("f2") streams from a path ending in f2.mp4 and
    // two films never share a URL.
    CatalogItem film(const std::string& id = "f1") const {
        return CatalogItem{.id = id,
                           .kind = CatalogKind::vod,
                           .playlistId = playlistId,
                           .name = "DE | Der Film | 2019",
                           .streamUrl = "http://127.0.0.1:9/movie/u/p/" + id + ".mp4"};
    }

    // The four playback states of the model.
    std::string playbackState() const {
        // Each call also checks that the two kinds of session exclude each other. The film is
        // looked at before the live mode, and "idle+full" or "film-in-preview" name combinations
        // that no table cell expects, so a wrong full-window flag shows up as a differing text.
        const bool live = playback().live() != nullptr;
        const bool vod = playback().vod() != nullptr;
        EXPECT_FALSE(live && vod) << "a live and a film session at once";
        if (!live && !vod) return state().fullscreen ? "idle+full" : "idle";
        if (vod) return state().fullscreen ? "film" : "film-in-preview";
        if (playback().live()->mode() == PlayerSession::Mode::archive)
            return state().fullscreen ? "catchup-full" : "catchup-preview";
        return state().fullscreen ? "live-full" : "live-preview";
    }
    Playback& playback() const { return model->parts().playback(); }
};

// The cells are filled by position, and newLive and newVod have the same type, so swapping them
// still compiles. The calls are compared in order; an empty list means the command must not ask
// any session for anything.
struct Cell {
    const char* from;
    const char* command;
    const char* to;
    size_t newLive; // live sessions made by the command
    size_t newVod;
    std::vector<std::string> calls; // what the sessions were asked by the command
};

// GoogleTest finds this by the namespace of its argument, so it has to stay in the same namespace
// as Cell. It makes a failing parameter print as, for example, "film + vod".
void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.from << " + " << c.command;
}

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlaybackStateTable : public PlaybackCommandsTest, public ::testing::WithParamInterface<Cell> {
protected:
    // Gets to the state through the public commands, so the set-up itself makes sessions and logs
    // calls. The final check stops a cell from being judged from the wrong start, and it also
    // catches a state text that has no branch here.
    void reach(const std::string& from) {
        if (from == "idle") return;
        if (from == "live-preview") playback().play(channelById("a"));
        if (from == "live-full") {
            playback().play(channelById("a"));
            model->core().setFullscreen(true);
        }
        if (from == "catchup-full") playback().playCatchUp(channelById("a"), programme("Past"));
        if (from == "film") playback().playVod(film(), std::nullopt, std::nullopt);
        ASSERT_EQ(playbackState(), from);
    }
    // The texts must match the command column of the table exactly; one without a branch issues no
    // command.
    void run(const std::string& command) {
        if (command == "play a") playback().play(channelById("a"));
        if (command == "play b") playback().play(channelById("b"));
        if (command == "catchup a") playback().playCatchUp(channelById("a"), programme("Past"));
        if (command == "catchup b") playback().playCatchUp(channelById("b"), programme("Other"));
        if (command == "vod") playback().playVod(film("f2"), std::nullopt, std::nullopt);
        if (command == "endLive") playback().endLive();
        if (command == "closeFullscreen") playback().closeFullscreen();
        if (command == "zap +1") playback().zap(+1);
        if (command == "zap -1") playback().zap(-1);
    }
};

TEST_P(PlaybackStateTable, MovesToItsStateAndMakesOnlyTheSessionsItNeeds) {
    const Cell& cell = GetParam();
    reach(cell.from);
    // Taken after reach() and before run(), so sessions and calls from the set-up do not count
    // towards the cell.
    const size_t live = liveSessions.size();
    const size_t vod = vodSessions.size();
    const size_t before = calls.size();
    run(cell.command);
    EXPECT_EQ(playbackState(), cell.to);
    EXPECT_EQ(liveSessions.size() - live, cell.newLive);
    EXPECT_EQ(vodSessions.size() - vod, cell.newVod);
    // Compares only the tail of the log. From "live-preview", reach() has logged "live#1 start",
    // so before is 1 and "vod" must add exactly "live#1 end" and "vod#1 start".
    EXPECT_EQ(CallLog(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), cell.calls);
    // The live subscription exists exactly while a live session does.
    EXPECT_EQ(playback().boundToLive(), playback().live() != nullptr);
}

// Session numbers run on from the set-up: "live#2" is the first one made by the command when
// reach() already made live#1. Catch-up on the channel being played reuses its session, while
// catch-up on another channel ends it and makes a new one. In live-full a zap is handed to the
// session, whereas in the preview the model picks the neighbour and tunes to it. Where a session
// is replaced, the old one ends before the new one starts.
INSTANTIATE_TEST_SUITE_P(
    StatesByCommands, PlaybackStateTable,
    ::testing::Values(Cell{"idle", "play a", "live-preview", 1, 0, {"live#1 start"}},
                      Cell{"idle", "catchup a", "catchup-full", 1, 0, {"live#1 start"}},
                      Cell{"idle", "vod", "film", 0, 1, {"vod#1 start"}},
                      Cell{"idle", "endLive", "idle", 0, 0, {}},
                      Cell{"idle", "closeFullscreen", "idle", 0, 0, {}},
                      Cell{"idle", "zap +1", "live-preview", 1, 0, {"live#1 start"}},
                      // The same session re-tunes, for the same channel too.
                      Cell{"live-preview", "play a", "live-preview", 0, 0, {"live#1 playChannel a"}},
                      Cell{"live-preview", "play b", "live-preview", 0, 0, {"live#1 playChannel b"}},
                      Cell{"live-preview", "catchup a", "catchup-full", 0, 0, {"live#1 playCatchUp Past"}},
                      Cell{"live-preview", "catchup b", "catchup-full", 1, 0, {"live#1 end", "live#2 start"}},
                      Cell{"live-preview", "vod", "film", 0, 1, {"live#1 end", "vod#1 start"}},
                      Cell{"live-preview", "endLive", "idle", 0, 0, {"live#1 end"}},
                      Cell{"live-preview", "closeFullscreen", "live-preview", 0, 0, {}},
                      Cell{"live-preview", "zap +1", "live-preview", 0, 0, {"live#1 playChannel b"}},
                      Cell{"live-full", "zap +1", "live-full", 0, 0, {"live#1 zap 1"}},
                      Cell{"live-full", "zap -1", "live-full", 0, 0, {"live#1 zap -1"}},
                      Cell{"live-full", "play b", "live-full", 0, 0, {"live#1 playChannel b"}},
                      Cell{"live-full", "closeFullscreen", "live-preview", 0, 0, {}},
                      // In catch-up the model steps itself and the tune returns the session to live.
                      Cell{"catchup-full", "zap +1", "live-full", 0, 0, {"live#1 playChannel b"}},
                      Cell{"catchup-full", "closeFullscreen", "live-preview", 0, 0, {"live#1 playChannel a"}},
                      Cell{"catchup-full", "play a", "live-full", 0, 0, {"live#1 playChannel a"}},
                      Cell{"catchup-full", "vod", "film", 0, 1, {"live#1 end", "vod#1 start"}},
                      Cell{"film", "play a", "live-full", 1, 0, {"vod#1 end", "live#1 start"}},
                      Cell{"film", "catchup a", "catchup-full", 1, 0, {"vod#1 end", "live#1 start"}},
                      Cell{"film", "vod", "film", 0, 1, {"vod#1 end", "vod#2 start"}},
                      Cell{"film", "closeFullscreen", "idle", 0, 0, {"vod#1 end"}},
                      Cell{"film", "endLive", "film", 0, 0, {}},
                      Cell{"film", "zap +1", "live-full", 1, 0, {"vod#1 end", "live#1 start"}}));

TEST_F(PlaybackCommandsTest, ZapWrapsAroundTheVisibleListAndSkipsSeparators) {
    struct Step {
        int step;
        const char* plays;
    };
    // Nothing plays: both directions land on the first row.
    playback().zap(-1);
    EXPECT_EQ(state().playing->id, "a");
    playback().endLive();
    // endLive() leaves the playing channel in the state, so it is emptied by hand. Otherwise
    // zap(+1) would step on from a to b instead of starting at the first row.
    model->core().publish(ModelState::Field::playing, &ModelState::playing, std::optional<Channel>());
    playback().zap(+1);
    EXPECT_EQ(state().playing->id, "a");
    // The adult group's channel is not in the all-channels list; the separator is skipped.
    const Step steps[] = {{+1, "b"}, {+1, "c"}, {+1, "a"}, {-1, "c"}, {-1, "b"}, {-1, "a"}};
    for (const Step& s : steps) {
        // Starting from a, the steps give b (past the separator), c, a (wrapped forwards), c
        // (wrapped backwards), b, a.
        playback().zap(s.step);
        EXPECT_EQ(state().playing->id, s.plays) << "zap " << s.step;
    }
    // One session from the first zap and one from the zap after endLive(); the six steps of the
    // loop re-tune the second and make none.
    EXPECT_EQ(liveSessions.size(), 2u);
}

TEST_F(PlaybackCommandsTest, ZapFromAChannelOutsideTheListStartsAtTheFirstRow) {
    playback().play(channelById("x")); // the adult channel is not in the all-channels list
    // Stepping back from an unlisted channel also lands on the first row, not on the last one.
    playback().zap(-1);
    EXPECT_EQ(state().playing->id, "a");
}

TEST_F(PlaybackCommandsTest, RefusedCommandsChangeNothing) {
    // A copy of a playable channel, so the address is the only thing that can make play() refuse
    // it.
    Channel broken = channelById("a");
    struct Case {
        const char* label;
        std::string url;
    };
    const Case cases[] = {{"empty", ""},
                          {"no scheme", "127.0.0.1/live.ts"},
                          {"space", "http://127.0.0.1:9/a b.ts"},
                          {"no host", "http:///live.ts"},
                          {"bad escape", "http://127.0.0.1:9/%zz.ts"}};
    for (const Case& c : cases) {
        broken.streamUrl = c.url;
        playback().play(broken);
        EXPECT_FALSE(state().playing) << c.label;
    }
    // A separator is a row in the list but cannot be played.
    playback().play(channelById("sep"));
    EXPECT_FALSE(state().playing);

    // Both a film with no address and one with an unreadable address must be refused before a
    // session starts; the empty call log at the end covers all the commands above.
    CatalogItem noAddress = film();
    noAddress.streamUrl = std::nullopt;
    playback().playVod(noAddress, std::nullopt, std::nullopt);
    noAddress.streamUrl = "not a url";
    playback().playVod(noAddress, std::nullopt, std::nullopt);
    EXPECT_EQ(playbackState(), "idle");
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlaybackCommandsTest, PlayWhileAFilmPlaysAndNoPlaylistIsActiveEndsTheFilmOnly) {
    playback().playVod(film(), std::nullopt, std::nullopt);
    // Read after the film has started, so the single step expected below belongs to the ending of
    // the film.
    const int64_t version = state().catalogVersion;
    // Without an active playlist, play() still ends the film but starts nothing: the log stops at
    // "vod#1 end".
    model->core().publish(ModelState::Field::activeId, &ModelState::activeId, std::optional<int64_t>());
    playback().play(channelById("a"));
    EXPECT_EQ(calls, (CallLog{"vod#1 start", "vod#1 end"}));
    EXPECT_FALSE(state().playing);
    EXPECT_EQ(state().catalogVersion, version + 1);
}

TEST_F(PlaybackCommandsTest, EndingNoFilmLeavesTheCatalogVersion) {
    const int64_t version = state().catalogVersion;
    playback().closeFullscreen();
    EXPECT_EQ(state().catalogVersion, version);
}

TEST_F(PlaybackCommandsTest, TheStartChannelIsRememberedInThePreferenceFile) {
    struct Case {
        const char* label;
        std::optional<std::string> group;
        const char* channel;
        const char* lastId;
        const char* lastGroup;
    };
    // The cases build on each other: the adult row expects the values left by the favourites row.
    // With no group chosen, the channel's own group is stored; from a favourites list the list is
    // stored instead, as "__fav__:7" and not as the "News" of channel b. The key literal is split
    // after \x01 because a hex escape would otherwise swallow the "fa" that follows.
    const Case cases[] = {
        {"a group title", std::nullopt, "c", "c", "Sport"},
        {"from a favourites list",
         "\x01"
         "fav:7",
         "b", "b", "__fav__:7"},
        // An adult channel changes neither key.
        {"adult group", "XXX Adult", "x", "b", "__fav__:7"},
    };
    for (const Case& c : cases) {
        model->core().publish(ModelState::Field::group, &ModelState::group, c.group);
        playback().play(channelById(c.channel));
        const FilePreferences stored = storedPrefs();
        EXPECT_EQ(stored.text("last_channel_id"), c.lastId) << c.label;
        EXPECT_EQ(stored.text("last_group"), c.lastGroup) << c.label;
    }
}

TEST_F(PlaybackCommandsTest, AChannelChangeInsideThePlayerReachesTheModel) {
    playback().play(channelById("a"));
    model->core().setFullscreen(true);
    const size_t programmeReads = trace.all().size();
    (void)programmeReads;
    // The session zaps on its own: the model follows it.
    liveSessions[0]->channel.set(channelById("c"));
    EXPECT_EQ(state().playing->id, "c");
    EXPECT_EQ(storedPrefs().text("last_channel_id"), "c");
    // The channel already playing changes nothing, not even the programmes.
    model->core().publish(ModelState::Field::programs, &ModelState::programs,
                          std::vector<EpgEvent>{programme("kept")});
    // The single published programme is a marker: it is still there only if setting the same
    // channel again was ignored.
    liveSessions[0]->channel.set(channelById("c"));
    EXPECT_EQ(state().programs.size(), 1u);
    // A session that ended is no longer followed.
    auto first = liveSessions[0];
    playback().endLive();
    // The ended session is still reachable through first. Its change to b must not get through, so
    // the state keeps c.
    first->channel.set(channelById("b"));
    EXPECT_EQ(state().playing->id, "c");
}

TEST_F(PlaybackCommandsTest, AFilmStartsAtItsResumePointUnlessAStartIsGiven) {
    // Resume points are saved in milliseconds and sessions start in seconds: 83'400 becomes 83.4,
    // and the trace shows the whole seconds, 83.
    model->core().store()->saveResume("f1", 83'400, 5'400'000);
    model->core().store()->saveResume("e7", 12'000, 2'400'000);
    playback().playVod(film(), std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(vodSessions.back()->startSec, 83.4);
    EXPECT_EQ(trace.tagged("VOD").back(), "VOD Der Film | 2019 devam_s=83");
    // An explicit start of 0.0 is a real value and not "none given": it wins over the saved 83.4.
    playback().playVod(film(), std::nullopt, std::nullopt, {}, 0.0);
    EXPECT_DOUBLE_EQ(vodSessions.back()->startSec, 0);

    const EpisodeRef episode{.id = "e7",
                             .season = 1,
                             .episode = 2,
                             .title = "Dark S01E02 - Lies",
                             .streamUrl = "http://127.0.0.1:9/series/u/p/e7.mkv"};
    // The series has no address of its own, so the episode has to supply it. The resume point also
    // goes by the episode: 12 seconds are saved under "e7" and nothing under "s1".
    CatalogItem series = film("s1");
    series.kind = CatalogKind::series;
    series.streamUrl = std::nullopt;
    playback().playVod(series, episode, SeriesDetail{});
    EXPECT_DOUBLE_EQ(vodSessions.back()->startSec, 12);
    EXPECT_EQ(trace.tagged("VOD").back(), "VOD S01E02  |  Lies devam_s=12");
    EXPECT_FALSE(state().playing);
    EXPECT_TRUE(state().fullscreen);
}

TEST_F(PlaybackCommandsTest, CatchUpIsTracedWithItsClockTimes) {
    // The traced clock times depend on the time zone, and tzset() makes the C library take up the
    // new value. In UTC the programme starts at 22:13:20 and ends an hour later, hence
    // 22:13-23:13.
    setenv("TZ", "UTC", 1);
    tzset();
    playback().playCatchUp(channelById("a"), programme("Tagesschau"));
    EXPECT_EQ(trace.tagged("ARSIV").back(), "ARSIV 1 Tagesschau 22:13-23:13");
    ASSERT_TRUE(liveSessions.back()->archive());
    EXPECT_EQ(liveSessions.back()->archive()->title, "Tagesschau");
}

TEST_F(PlaybackCommandsTest, PreviewModeIsTwoOnlyWhenStoredAsTwo) {
    // With nothing stored the mode is 1, and the unknown value 3 falls back to 1 as well.
    EXPECT_EQ(playback().previewMode(), 1);
    filePrefs->set(Playback::kPreviewModeKey, 2);
    EXPECT_EQ(playback().previewMode(), 2);
    filePrefs->set(Playback::kPreviewModeKey, 3);
    EXPECT_EQ(playback().previewMode(), 1);
}

TEST_F(PlaybackCommandsTest, ActivationEndsBothSessionsAndStopsThePlayer) {
    playback().play(channelById("a"));
    model->core().activate(*state().active(), false);
    settleParts();
    EXPECT_FALSE(playback().live());
    EXPECT_EQ(calls.back(), "live#1 end");
    // At least one stop is required; further stops during the activation do not fail the test.
    EXPECT_GE(playerStops, 1);
}

TEST_F(PlaybackCommandsTest, WithoutASessionNothingShowsAsPlayingNorIsRemembered) {
    withoutPlayer = true;
    playback().zap(+1);
    playback().play(channelById("b"));
    playback().playCatchUp(channelById("a"), programme("Past"));
    EXPECT_FALSE(state().playing);
    // contains() is used because the keys must be absent altogether; an empty value would already
    // count as remembered.
    EXPECT_FALSE(storedPrefs().contains("last_channel_id"));
    EXPECT_FALSE(storedPrefs().contains("last_group"));
    EXPECT_EQ(playbackState(), "idle");
    EXPECT_TRUE(trace.tagged("ARSIV").empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlaybackCommandsTest, QuittingClosesTheFullWindowAndEndsTheSessions) {
    playback().playVod(film(), std::nullopt, std::nullopt);
    ASSERT_EQ(playbackState(), "film");
    playback().endForQuit();
    // "idle" also proves that the full window was closed, since an open one would read
    // "idle+full".
    EXPECT_EQ(playbackState(), "idle");
    EXPECT_EQ(calls, (CallLog{"vod#1 start", "vod#1 end"}));

    // A catch-up programme ends where it is, without a turn back to the live stream.
    playback().playCatchUp(channelById("a"), programme("Past"));
    ASSERT_EQ(playbackState(), "catchup-full");
    // Drops the film's calls and the catch-up start, so the comparison sees the quit alone.
    // closeFullscreen() from the same state would have logged "live#1 playChannel a".
    calls.clear();
    playback().endForQuit();
    EXPECT_EQ(playbackState(), "idle");
    EXPECT_EQ(calls, CallLog{"live#1 end"});
}

} // namespace
} // namespace ondrel::test
