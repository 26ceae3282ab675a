#pragma once

#include "app/engine/QtTimerSource.h"
#include "core/update/FilmPlayer.h"
#include "core/update/StartFilmCoordinator.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace ondrel {

class Clock;

// The short muted film that covers the main window at start: the view
// (qrc:/qt/qml/Ondrel/update/StartFilmView.qml) binds to this object. `visible` turns true
// with the film's first picture, `fading` with its end, and `done` follows one second later
// (at once when the desktop asks for reduced motion); the owner then removes the view.
class StartFilm final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool fading READ fading NOTIFY fadingChanged)
    Q_PROPERTY(QObject* controller READ controller NOTIFY controllerChanged)

public:
    using PlayerFactory = std::function<std::unique_ptr<FilmPlayer>()>;

    static constexpr std::chrono::milliseconds kFade{1000};
    static constexpr const char* kFileName = "acilis_film_yatay.mp4";

    struct Setup {
        // Absent: the film is missing.
        std::optional<std::filesystem::path> film;
        bool reduceMotion = false;
        TimerSource& timers = qtTimers();
        PlayerFactory makePlayer{};
        StartFilmCoordinator::Log log{};
    };

    explicit StartFilm(Setup setup, QObject* parent = nullptr);
    ~StartFilm() override;

    // Whether the main window shows the film at launch: not when the desktop asks for
    // reduced motion; in the self-test mode only with its film switch.
    static bool shownAtLaunch(bool selfTest, bool filmSwitch, bool reduceMotion);
    // The film beside the program, absent when it is not there.
    static std::optional<std::filesystem::path> bundledFilm();
    // Players on libVLC.
    static PlayerFactory vlcPlayers(const Clock& clock);

    bool visible() const { return visible_; }
    bool fading() const { return fading_; }
    // The film's player as its video item binds it; none before the film starts and after it goes.
    QObject* controller() const;

    // The view was made: start the film (once).
    Q_INVOKABLE void begin();
    // The view goes: the film's player goes with it.
    Q_INVOKABLE void release();

signals:
    void visibleChanged();
    void fadingChanged();
    void controllerChanged();
    void done();

private:
    void finish();
    void dropPlayer();

    Setup setup_;
    std::unique_ptr<FilmPlayer> player_;
    std::unique_ptr<StartFilmCoordinator> coordinator_;
    std::unique_ptr<TimerSource::Handle> doneTimer_;
    std::unique_ptr<TimerSource::Handle> playerEnd_;
    bool begun_ = false;
    bool visible_ = false;
    bool fading_ = false;
    bool finished_ = false;
};

} // namespace ondrel
