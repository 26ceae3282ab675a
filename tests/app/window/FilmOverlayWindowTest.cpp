/*
 * Films and episodes play in the full shell window under real mouse clicks, while engine, clock
 * and timers stand still until a test moves them. The rig supplies the factory that playback calls
 * for a session, and each call adds a scripted engine that the helpers then step. The fixture
 * opens panels, finds rows in the item tree and clicks them, and the tests compare session,
 * preferences and engine with the pick. Film time moves by hand in half seconds, but waitFor and
 * qWait spend real time on events and layout. The order is ready(), play(), firstPicture(), then
 * the panels.
 */
#include "core/base/MainQueue.h"
#include "core/session/vod/VodSession.h"
#include "tests/app/window/ShellWindow.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/ScriptedEngine.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <ctime>

// The full-window player of the real program over a film session whose engine and timers the
// test drives: the list panel, remembered track choices, the controls' own hide rule, and the
// live band following the running programme. Any QML warning fails the test.
namespace ondrel::test {
namespace {

using namespace std::chrono_literals;

// The name comes from the id, so track(2, "ger") is called "Track 2". The panels' row ids carry
// the same number: audio track 2 is row "a2" and subtitle track 4 is row "s4".
MediaTrack track(int id, const char* lang) {
    MediaTrack t;
    t.id = id;
    t.name = "Track " + std::to_string(id);
    t.lang = std::string(lang);
    return t;
}

// Film sessions over scripted engines, on a clock and timers of their own.
struct FilmRig {
    ManualClock clock;
    ManualTimerSource timers;
    // The views' timers, on the same time as the film's.
    ManualTimerSource viewTimers;
    ManualMainQueue main;
    // Null until the fixture's constructor points it at the window's preferences. The session
    // factory dereferences it, so no film may start before that.
    Preferences* prefs = nullptr;
    // One entry for each session made, oldest first. The rig shares ownership, so a test can still
    // ask an engine about its tracks whatever the session does with its own pointer.
    std::vector<std::shared_ptr<ScriptedEngine>> engines;

    // The factory keeps a pointer to this rig and reads its members on every call, so the rig has
    // to stay at one address and outlive whatever holds the returned setup.
    ModelParts::Setup parts() {
        ModelParts::Setup setup;
        setup.playback.vodSession =
            [this](CatalogStore& store, const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                   const std::optional<SeriesDetail>& detail, double startSec, VodSession::PanelFilms films) {
                auto engine = std::make_shared<ScriptedEngine>(&clock);
                engines.push_back(engine);
                // Background work runs inside the call that hands it over, on the same thread. Its
                // result is there when the call returns, and a test needs no waiting or locking
                // for it.
                return VodSession::make(
                    engine, store, item, episode, detail, startSec, std::move(films),
                    VodSession::Services{.prefs = *prefs,
                                         .clock = clock,
                                         .timers = timers,
                                         .main = main,
                                         .background = [](std::function<void()> work) { work(); }});
            };
        return setup;
    }
    // The engine of the session made last. At least one film must have been played, because back()
    // on an empty vector is undefined.
    ScriptedEngine& engine() { return *engines.back(); }
    // One step of film time. The engine ticks at the old time, then the clock moves, and the
    // timers come last, so a timer that fires already reads the new time. Twenty calls make ten
    // seconds.
    void halfSecond() {
        engine().tick();
        clock.advance(500);
        timers.advance(500ms);
        viewTimers.advance(500ms);
    }
    // The next tick shows the first picture with these tracks, the first audio track playing.
    void firstPicture(const std::vector<MediaTrack>& audio = {}, const std::vector<MediaTrack>& subs = {}) {
        // The script is set for the tick after those already counted, which is the one
        // halfSecond() makes next. Calling this therefore also moves the film on by 500 ms.
        engine().atTick(engine().ticks() + 1, ScriptedEngine::firstPicture(audio, subs));
        halfSecond();
    }
};

class FilmOverlayWindowTest : public ::testing::Test {
protected:
    // The rig's factory and view timers go into the window while it is being built, which works
    // because the rig is declared before the window and so exists already.
    FilmOverlayWindowTest()
        : w("de", XtreamServer::Mode::serve,
            ShellWindow::Extras{.parts = rig.parts(), .viewTimers = &rig.viewTimers}) {
        // The preferences belong to the window, so their address can only be taken once the window
        // is built. The factory has been handed over by then but reads the pointer when a film
        // starts, not earlier.
        rig.prefs = &w.prefs;
    }

    // True once the window is up and the model has loaded its playlist. The store is checked last,
    // after loading has ended, since the session factory takes it by reference and a film cannot
    // start without it.
    bool ready() {
        return w.shown && w.model().player() &&
               w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }) &&
               w.model().core().store() != nullptr;
    }
    // Builds an id of playlist, kind and number, so film("7", ...) gives "1:vod:7". The series
    // tests reuse it and overwrite id and kind. The address is there to be compared, as the engine
    // behind it is scripted.
    CatalogItem film(const std::string& id, const std::string& name) const {
        CatalogItem item;
        item.id = "1:vod:" + id;
        item.kind = CatalogKind::vod;
        item.playlistId = 1;
        item.name = name;
        item.streamUrl = "http://127.0.0.1:9/movie/u/p/" + id + ".mp4";
        return item;
    }
    void play(const CatalogItem& item, const std::vector<CatalogItem>& films = {},
              const std::optional<EpisodeRef>& episode = std::nullopt,
              const std::optional<SeriesDetail>& detail = std::nullopt) {
        // The list is captured by value, so the function can be called long after the caller's
        // vector has gone, for instance when the list panel opens.
        w.model().parts().playback().playVod(item, episode, detail, [films] { return films; });
    }
    QQuickItem* overlay() { return w.item("playerOverlay"); }
    // Opens a panel with its top-bar button ("cc" opens "subs").
    void openPanel(const char* id) {
        const QString kind =
            QString::fromLatin1(id) == "cc" ? QStringLiteral("subs") : QString::fromLatin1(id);
        // An open panel hides the controls; a click on the picture brings them back.
        if (!controlsShown()) {
            QTest::mouseClick(&w.window(), Qt::LeftButton, {},
                              QPoint(w.window().width() / 3, w.window().height() / 2));
            // A failed ASSERT leaves the function it stands in and needs a void return type, so
            // the helpers that click return nothing and report through the test's own failure.
            ASSERT_TRUE(w.waitFor([&] { return controlsShown(); }));
        }
        QQuickItem* bar = w.item("topBar");
        ASSERT_NE(bar, nullptr);
        // The search starts at the top bar and not at the window, so an item of the same name
        // elsewhere cannot be clicked by mistake.
        QQuickItem* button = ShellWindow::find(bar, QStringLiteral("topItem_") + id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(&w.window(), Qt::LeftButton, {}, centreOf(button).toPoint());
        ASSERT_TRUE(w.waitFor([&] { return overlay()->property("panel").toString() == kind; })) << id;
    }
    // Gives the rows in tree order, and an empty list while the panel is missing or hidden.
    // Callers can therefore wait on the size without checking the panel first.
    std::vector<QQuickItem*> rows() {
        std::vector<QQuickItem*> out;
        QQuickItem* panel = w.item("sidePanel");
        if (panel && panel->isVisible()) collect(panel, out);
        return out;
    }
    // Walks the visual children depth first and takes an item before what lies under it.
    // childItems() is used because items made by a view's delegate hang in the visual tree and
    // need not be QObject children of the panel.
    static void collect(QQuickItem* root, std::vector<QQuickItem*>& out) {
        if (!root) return;
        if (root->objectName() == QLatin1String("panelRow")) out.push_back(root);
        for (QQuickItem* child : root->childItems())
            collect(child, out);
    }
    // Searches afresh on each call and returns null when no row has the id. Tests ask again after
    // each change and keep no pointer, since a view may replace its items.
    QQuickItem* row(const QString& id) {
        for (QQuickItem* r : rows())
            if (r->property("rowId").toString() == id) return r;
        return nullptr;
    }
    // Clicks the row once the panel has laid it out where it shows.
    void clickRow(const QString& id) {
        // A row counts as placed when it has a height and its whole rectangle lies within the
        // panel's, both in scene coordinates. A row scrolled half out of the panel would fail
        // this.
        const auto placed = [&] {
            QQuickItem* entry = row(id);
            QQuickItem* panel = w.item("sidePanel");
            if (!entry || !panel || entry->height() <= 0) return false;
            const QRectF shown = panel->mapRectToScene(panel->boundingRect());
            return shown.contains(entry->mapRectToScene(entry->boundingRect()));
        };
        ASSERT_TRUE(w.waitFor(placed)) << id.toStdString();
        // The row may fit for a moment while the panel is still moving. The test runs the event
        // loop for 50 ms more and checks again, so that the click does not land where the row was.
        QTest::qWait(50);
        ASSERT_TRUE(placed()) << id.toStdString();
        QQuickItem* entry = row(id);
        // The clickable capsule is the lower part of an entry, under its section header.
        const QPointF at = entry->mapToScene(QPointF(entry->width() / 2, entry->height() - 30));
        // The point was mapped to the scene, which is what the window's coordinates are. A row 90
        // high is hit at its own y of 60.
        QTest::mouseClick(&w.window(), Qt::LeftButton, {}, at.toPoint());
    }
    // This and controlsHidden() are not opposites. Halfway through a fade, or with no controls
    // item at all, both are false, so a test has to wait for the one it means.
    bool controlsShown() {
        QQuickItem* controls = w.item("controls");
        return controls && controls->isVisible() && controls->opacity() > 0.99;
    }
    bool controlsHidden() {
        QQuickItem* controls = w.item("controls");
        return controls && !controls->isVisible();
    }

    // Declared before the window and thus destroyed after it. The window holds the address of the
    // view timers and the factory that points back here.
    FilmRig rig;
    ShellWindow w;
};

TEST_F(FilmOverlayWindowTest, TheListPanelListsTheRowsFilmsAndPlaysThePickedOne) {
    ASSERT_TRUE(ready());
    const std::vector<CatalogItem> films{film("7", "Der Film"), film("8", "Folge vom 03.04.2021"),
                                         film("9", "Anders")};
    play(films[0], films);
    ASSERT_TRUE(w.waitFor([&] { return overlay() != nullptr; }));
    rig.firstPicture();
    openPanel("list");
    ASSERT_TRUE(w.waitFor([&] { return rows().size() == 3; })) << rows().size();
    EXPECT_TRUE(row(QString::fromStdString(films[0].id))->property("on").toBool());
    // film() sets no date, so the one after the two spaces can only have been read from the name.
    EXPECT_EQ(row(QString::fromStdString(films[1].id))->property("label").toString(),
              "Folge vom 03.04.2021  03.04.2021");
    w.picture("FilmOverlayWindowTest.list_de");

    clickRow(QString::fromStdString(films[2].id));
    ASSERT_TRUE(w.waitFor([&] { return w.model().parts().playback().vod()->item().id == films[2].id; }));
    EXPECT_EQ(rig.engine().current()->url, films[2].streamUrl);
    // Picking a film also closes the panel, which the overlay shows as an empty panel name.
    EXPECT_EQ(overlay()->property("panel").toString(), QString());
}

TEST_F(FilmOverlayWindowTest, TheEpisodeListPlaysThePickedEpisode) {
    ASSERT_TRUE(ready());
    SeriesDetail detail;
    detail.seriesId = "5";
    // Two seasons of two episodes give the ids ep11, ep12, ep21 and ep22, with the season's digit
    // first. The addresses end in the same two digits, so a wrong pick shows in the address as
    // well.
    for (int64_t season : {1, 2}) {
        SeasonRef s{.number = season, .name = "Staffel " + std::to_string(season)};
        for (int64_t n : {1, 2})
            s.episodes.push_back(EpisodeRef{.id = "ep" + std::to_string(season) + std::to_string(n),
                                            .season = season,
                                            .episode = n,
                                            .title = "Folge " + std::to_string(n),
                                            .durationSecs = 2700,
                                            .streamUrl = "http://127.0.0.1:9/series/u/p/" +
                                                         std::to_string(season) + std::to_string(n) +
                                                         ".mkv"});
        detail.seasons.push_back(s);
    }
    CatalogItem show = film("5", "Dark");
    show.id = "1:series:5";
    show.kind = CatalogKind::series;
    play(show, {}, detail.seasons[0].episodes[0], detail);
    ASSERT_TRUE(w.waitFor([&] { return overlay() != nullptr; }));
    rig.firstPicture();
    openPanel("list");
    // No film list was passed to play(), so the four rows come from the series detail and run
    // across both seasons.
    ASSERT_TRUE(w.waitFor([&] { return rows().size() == 4; })) << rows().size();
    EXPECT_TRUE(row("ep11")->property("on").toBool());
    // The first episode of a season carries the season's name as its header.
    EXPECT_EQ(row("ep21")->property("header").toString(), "Staffel 2");
    EXPECT_EQ(row("ep12")->property("label").toString(), "S01E02  Folge 2");
    EXPECT_FALSE(row("ep12")->property("detail").toString().isEmpty());

    clickRow("ep21");
    ASSERT_TRUE(w.waitFor([&] { return w.model().parts().playback().vod()->episode()->id == "ep21"; }));
    EXPECT_EQ(rig.engine().current()->url, detail.seasons[1].episodes[0].streamUrl);
}

TEST_F(FilmOverlayWindowTest, AChosenAudioTrackIsRememberedForTheNextEpisodeAndTheRuleForOtherFilms) {
    ASSERT_TRUE(ready());
    SeriesDetail detail;
    detail.seriesId = "5";
    detail.seasons.push_back(SeasonRef{
        .number = 1,
        .episodes = {
            EpisodeRef{.id = "e1", .season = 1, .episode = 1, .streamUrl = "http://127.0.0.1:9/s/1.mkv"},
            EpisodeRef{.id = "e2", .season = 1, .episode = 2, .streamUrl = "http://127.0.0.1:9/s/2.mkv"}}});
    CatalogItem show = film("5", "Dark");
    show.id = "1:series:5";
    show.kind = CatalogKind::series;
    const std::vector<MediaTrack> audio{track(1, "eng"), track(2, "ger")};
    const std::vector<MediaTrack> subs{track(3, "eng"), track(4, "ger")};
    play(show, {}, detail.seasons[0].episodes[0], detail);
    ASSERT_TRUE(w.waitFor([&] { return overlay() != nullptr; }));
    rig.firstPicture(audio, subs);

    // German audio from the audio panel, then German subtitles made the rule of German audio.
    openPanel("audio");
    ASSERT_TRUE(w.waitFor([&] { return row("a2") != nullptr; }));
    clickRow("a2");
    ASSERT_TRUE(w.waitFor([&] { return w.model().parts().playback().vod()->audioSel() == 2; }));
    // The track says "ger" but "de" is stored, so a choice is kept as a language and not as a
    // track number, which may differ in the next episode. The key ends in the series id.
    EXPECT_EQ(w.prefs.text("vlang_aud_s:5"), "de");
    openPanel("cc");
    ASSERT_TRUE(w.waitFor([&] { return row("s-off") && row("s4") && row("s-rule"); }));
    EXPECT_TRUE(row("s-off")->property("on").toBool());
    clickRow("s4");
    ASSERT_TRUE(w.waitFor([&] { return w.prefs.text("vlang_sub_s:5") == "de"; }));
    openPanel("cc");
    ASSERT_TRUE(w.waitFor([&] { return row("s-rule") != nullptr; }));
    clickRow("s-rule");
    // The key names the audio language and the value the subtitle language: with German audio,
    // show German subtitles.
    ASSERT_TRUE(w.waitFor([&] { return w.prefs.text("subforaud_de") == "de"; }));
    // The rule row leaves the panel open and shows its new state.
    EXPECT_EQ(overlay()->property("panel").toString(), "subs");
    EXPECT_TRUE(w.waitFor([&] { return row("s-rule")->property("on").toBool(); }));
    w.picture("FilmOverlayWindowTest.subs_de");
    clickRow("s-off");
    ASSERT_TRUE(w.waitFor([&] { return w.prefs.text("vlang_sub_s:5") == "off"; }));
    // Choosing subtitles moves the rule along with them.
    EXPECT_EQ(w.prefs.text("subforaud_de"), "off");
    openPanel("cc");
    ASSERT_TRUE(w.waitFor([&] { return row("s4") != nullptr; }));
    clickRow("s4");
    ASSERT_TRUE(w.waitFor([&] { return w.prefs.text("subforaud_de") == "de"; }));

    // The next episode opens in German with German subtitles.
    w.model().parts().playback().vod()->step(1);
    ASSERT_EQ(w.model().parts().playback().vod()->episode()->id, "e2");
    rig.firstPicture(audio, subs);
    // Nothing was clicked since the step to e2. Tracks 2 and 4 are the ones whose "ger" matches
    // the two values stored as "de".
    EXPECT_EQ(rig.engine().selectedAudioTrack(), 2);
    EXPECT_EQ(rig.engine().selectedSubtitleTrack(), 4);
    openPanel("audio");
    ASSERT_TRUE(w.waitFor([&] { return row("a2") && row("a2")->property("on").toBool(); }));
    w.model().parts().playback().closeFullscreen();

    // Another film in German picks up the rule's subtitles.
    play(film("7", "Der Film"));
    // This film has no stored choice of its own. Its audio "deu" counts as "de", the rule for that
    // audio says "de", and track 6 fits while the English track 5 does not.
    rig.firstPicture({track(1, "deu")}, {track(5, "eng"), track(6, "de")});
    EXPECT_EQ(rig.engine().selectedSubtitleTrack(), 6);
}

TEST_F(FilmOverlayWindowTest, FilmControlsStayUntilThePictureThenHideTenSecondsLater) {
    ASSERT_TRUE(ready());
    play(film("7", "Der Film"));
    ASSERT_TRUE(w.waitFor([&] { return overlay() != nullptr && controlsShown(); }));
    // Long past the live timer, but no picture yet.
    for (int i = 0; i < 40; ++i)
        rig.halfSecond();
    // Manual time has stopped here. The real wait runs the event loop, so a hide that had wrongly
    // begun would be seen by the next check.
    QTest::qWait(400);
    EXPECT_TRUE(controlsShown());

    rig.firstPicture();
    // Nineteen steps are 9.5 seconds after firstPicture() has returned, and the single step
    // further down completes the ten.
    for (int i = 0; i < 19; ++i)
        rig.halfSecond();
    QTest::qWait(400);
    EXPECT_TRUE(controlsShown()) << "hidden before ten seconds";
    rig.halfSecond();
    EXPECT_TRUE(w.waitFor([&] { return controlsHidden(); }));

    // A click on the picture shows them again for the film's time.
    QTest::mouseClick(&w.window(), Qt::LeftButton, {},
                      w.window().contentItem()->boundingRect().center().toPoint());
    EXPECT_TRUE(w.waitFor([&] { return controlsShown(); }));
    EXPECT_TRUE(w.model().parts().playback().vod()->osdVisible());
}

} // namespace
} // namespace ondrel::test
