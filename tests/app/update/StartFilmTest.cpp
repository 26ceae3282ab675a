/*
 * Tests the start film's overlay from launch to hand-over: a player is made, the picture becomes
 * visible, the film ends, a one-second fade runs and done is signalled once. Most tests use a fake
 * player and hand-moved timers, so each boundary can be checked to the millisecond. The view test
 * instead plays a real file through libVLC in a real window, while the fail-safe and the fade
 * still wait for the test to move the timers. The player's removal is watched closely, because it
 * must happen after its own report has returned.
 */
#include "app/update/StartFilm.h"

#include "UpdateTestSupport.h"
#include "app/engine/EngineQml.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VlcFilmPlayer.h"
#include "app/update/UpdateQml.h"
#include "core/base/Clock.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vlc/vlc.h>

namespace ondrel {
namespace {

using namespace std::chrono_literals;

class FakePlayer final : public FilmPlayer {
public:
    // Reports its own destruction, which lets a test see exactly when StartFilm lets go of the
    // player.
    ~FakePlayer() override {
        if (onGone) onGone();
    }
    void play(const std::filesystem::path&, Observers given) override { observers = std::move(given); }
    Observers observers;
    std::function<void()> onGone;
};

// The film comes last among the members and so is destroyed first. Its player's onGone and the log
// callback both write to this object and need the counters and trace alive.
struct Overlay {
    test::ManualTimerSource timers;
    std::vector<std::string> trace;
    // Borrowed: StartFilm owns the player, so this pointer may be used only until gone has been
    // counted.
    FakePlayer* player = nullptr;
    int made = 0;
    int gone = 0;
    std::unique_ptr<StartFilm> film;

    explicit Overlay(bool reduceMotion,
                     std::optional<std::filesystem::path> file = "/films/acilis_film_yatay.mp4") {
        film = std::make_unique<StartFilm>(
            StartFilm::Setup{.film = std::move(file),
                             .reduceMotion = reduceMotion,
                             .timers = timers,
                             .makePlayer =
                                 [this] {
                                     // This counts in the member; the local variable of the same
                                     // name is declared only on the next line.
                                     ++made;
                                     auto made = std::make_unique<FakePlayer>();
                                     made->onGone = [this] { ++gone; };
                                     player = made.get();
                                     return made;
                                 },
                             .log = [this](std::string_view line) { trace.emplace_back(line); }});
    }
};

TEST(StartFilmTest, ShownAtLaunch) {
    EXPECT_TRUE(StartFilm::shownAtLaunch(false, false, false));
    EXPECT_FALSE(StartFilm::shownAtLaunch(false, true, true));
    EXPECT_FALSE(StartFilm::shownAtLaunch(true, false, false));
    EXPECT_TRUE(StartFilm::shownAtLaunch(true, true, false));
}

TEST(StartFilmTest, ReducedMotionIsDoneAtOnceWithoutFilmOrFade) {
    Overlay overlay(true);
    QSignalSpy done(overlay.film.get(), &StartFilm::done);
    overlay.film->begin();
    // Zero milliseconds is enough: it runs whatever is already due without letting time pass, so a
    // fade of any length would leave done uncounted. No player and no log line show that the
    // film's normal course is never entered.
    overlay.timers.advance(0ms);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(overlay.made, 0);
    EXPECT_FALSE(overlay.film->fading());
    EXPECT_TRUE(overlay.trace.empty());
}

TEST(StartFilmTest, ShownThenFadedThenDone) {
    Overlay overlay(false);
    QSignalSpy done(overlay.film.get(), &StartFilm::done);
    overlay.film->begin();
    // A second begin must not make a second player or start the sequence again.
    overlay.film->begin();
    EXPECT_EQ(overlay.made, 1);
    EXPECT_FALSE(overlay.film->visible()) << "only the base colour until a picture is ready";
    overlay.player->observers.ready();
    EXPECT_TRUE(overlay.film->visible());
    EXPECT_FALSE(overlay.film->fading());

    overlay.timers.advance(2000ms);
    // This call comes from inside the player's own observer. Destroying the player here would pull
    // the running callback from under itself, so its removal waits for the next turn, run by
    // advance(0ms).
    overlay.player->observers.playedToEnd();
    EXPECT_TRUE(overlay.film->fading());
    EXPECT_EQ(overlay.gone, 0) << "not inside the player's own report";
    overlay.timers.advance(0ms);
    EXPECT_EQ(overlay.gone, 1) << "the player goes with the film's end, before the fade is over";
    // The fade is counted from the film's end at 2000 ms: at 2999 it still runs, and the next
    // millisecond completes it at 3000.
    overlay.timers.advance(999ms);
    EXPECT_EQ(done.count(), 0);
    overlay.timers.advance(1ms);
    EXPECT_EQ(done.count(), 1);
    // Carries the clock to 13 s, well past the 6 s fail-safe, which must not end the film a second
    // time.
    overlay.timers.advance(10s);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(overlay.trace, (std::vector<std::string>{"FILM basladi", "FILM bitti"}));
}

TEST(StartFilmTest, MissingFilmFadesAtOnceAndIsDoneOneSecondLater) {
    Overlay overlay(false, std::nullopt);
    QSignalSpy done(overlay.film.get(), &StartFilm::done);
    overlay.film->begin();
    overlay.timers.advance(0ms);
    EXPECT_TRUE(overlay.film->fading());
    overlay.timers.advance(999ms);
    EXPECT_EQ(done.count(), 0);
    overlay.timers.advance(1ms);
    EXPECT_EQ(done.count(), 1);
    // With no film there is no start line, only the end.
    EXPECT_EQ(overlay.trace, std::vector<std::string>{"FILM bitti"});
}

TEST(StartFilmTest, AFilmThatNeverStartsIsDoneAtSevenSeconds) {
    Overlay overlay(false);
    QSignalSpy done(overlay.film.get(), &StartFilm::done);
    overlay.film->begin();
    // Six seconds of fail-safe plus one of fade make 7000 ms, so one millisecond earlier nothing
    // may be done yet.
    overlay.timers.advance(6999ms);
    EXPECT_EQ(done.count(), 0);
    overlay.timers.advance(1ms);
    EXPECT_EQ(done.count(), 1);
}

TEST(StartFilmTest, APlayerThatCannotBeMadeCountsAsMissingFilm) {
    test::ManualTimerSource timers;
    std::vector<std::string> trace;
    StartFilm film(
        {.film = "/films/x.mp4",
         .timers = timers,
         .makePlayer = []() -> std::unique_ptr<FilmPlayer> { throw std::runtime_error("no libVLC"); },
         .log = [&](std::string_view line) { trace.emplace_back(line); }});
    QSignalSpy done(&film, &StartFilm::done);
    film.begin();
    // One step covers both the end on the next turn and the 1000 ms fade.
    timers.advance(1000ms);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"FILM hata=no libVLC", "FILM bitti"}));
}

// The real thing: the view over a window's screens, a one-second film on the second, muted
// libVLC player through the program's video item, the fade and the hand-over of clicks.
TEST(StartFilmViewTest, FilmOverTheWindow) {
    // The types must be registered before the scene is created, since the view it loads uses them.
    registerEngineQmlTypes();
    registerUpdateQmlTypes();
    test::TraceCapture trace;
    test::ManualTimerSource timers;
    // No log is given here, yet the FILM lines are still counted below through TraceCapture, so
    // they arrive there by the default.
    StartFilm film({.film = std::filesystem::path(ONDREL_TEST_FILM),
                    .timers = timers,
                    .makePlayer = StartFilm::vlcPlayers(Clock::system())});
    QSignalSpy done(&film, &StartFilm::done);

    QQmlEngine engine;
    // Makes the film reachable by name inside the scene, where the Loader passes it on as the
    // view's property.
    engine.rootContext()->setContextProperty(QStringLiteral("startFilm"), &film);
    QQmlComponent scene(&engine);
    // The view's film is a required property: it is given through the initial properties.
    scene.setData(R"(
        import QtQuick
        Item {
            width: 640; height: 360
            property int clicks: 0
            MouseArea { anchors.fill: parent; onClicked: parent.clicks += 1 }
            Loader {
                anchors.fill: parent
                Component.onCompleted: setSource("qrc:/qt/qml/Ondrel/update/StartFilmView.qml", {film: startFilm})
            }
        })",
                  QUrl());
    std::unique_ptr<QObject> root(scene.create());
    ASSERT_TRUE(root) << scene.errorString().toStdString();
    QQuickWindow window;
    window.resize(640, 360);
    // Only the visual parent is set. The unique_ptr still owns the root item, and being declared
    // before the window, it is destroyed after it.
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();

    ASSERT_TRUE(test::waitUntil([&] { return film.visible(); }, 10000)) << "a picture of the film";
    const auto* controller = qobject_cast<PlayerController*>(film.controller());
    ASSERT_NE(controller, nullptr);
    // Zero or less, so that a negative reading, as when there is no audio output, also counts as
    // silent.
    EXPECT_LE(libvlc_audio_get_volume(controller->mp()), 0) << "muted";

    // While the film plays, a click stays on the film.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(320, 180));
    EXPECT_EQ(root->property("clicks").toInt(), 0);

    // The program's name in the accent colour over the base colour, filling the window.
    QImage shot;
    // The title may appear some time after the first picture, so the window is grabbed again until
    // a row 12 pixels above the middle holds a bluish pixel. The base colour cannot match by
    // mistake: its blue is 0x24, or 36, far below 150. The last grab stays in shot for the checks
    // that follow.
    const bool named = test::waitUntil(
        [&] {
            shot = window.grabWindow();
            for (int x = 0; x < shot.width(); x += 2) {
                const QColor c = shot.pixelColor(x, shot.height() / 2 - 12);
                if (c.blue() > 150 && c.red() < 120) return true;
            }
            return false;
        },
        5000);
    test::saveScreen(shot);
    EXPECT_TRUE(named) << "the accent-coloured title";
    const QColor corner = shot.pixelColor(4, 4);
    // The corner lies clear of the title and must show the base colour 0x161c24. The margin of 6
    // allows for small rendering differences, so red may be 16 to 28.
    EXPECT_NEAR(corner.red(), 0x16, 6);
    EXPECT_NEAR(corner.green(), 0x1c, 6);
    EXPECT_NEAR(corner.blue(), 0x24, 6);

    // The film ends by itself, long before the fail-safe (which no one moves on here).
    ASSERT_TRUE(test::waitUntil([&] { return film.fading(); }, 10000));
    EXPECT_EQ(trace.count("FILM basladi"), 1u);
    EXPECT_EQ(trace.count("FILM bitti"), 1u);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(320, 180));
    EXPECT_EQ(root->property("clicks").toInt(), 1) << "clicks reach the screens during the fade";
    EXPECT_EQ(done.count(), 0);
    // Nothing timed has happened until now, as these timers move only by hand. This turn removes
    // the player, and the 1000 ms further down finish the fade.
    timers.advance(0ms);
    EXPECT_EQ(film.controller(), nullptr) << "the film's player goes at its end";
    QCoreApplication::processEvents();
    timers.advance(1000ms);
    EXPECT_EQ(done.count(), 1);
    // Goes past the fail-safe to show that it does not log a second end.
    timers.advance(10s);
    EXPECT_EQ(trace.count("FILM bitti"), 1u);
}

// Needs neither a window nor a scene: the fit must already be in place once the player is
// constructed.
TEST(StartFilmViewTest, FilmPlayerKeepsItsSettingsToItself) {
    VlcFilmPlayer player(Clock::system());
    ASSERT_NE(player.controller(), nullptr);
    EXPECT_EQ(player.controller()->fit(), 1) << "fills the view";
}

} // namespace
} // namespace ondrel
