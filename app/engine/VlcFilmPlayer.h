#pragma once

#include "core/prefs/Preferences.h"
#include "core/update/FilmPlayer.h"

#include <QObject>
#include <memory>

namespace ondrel {

class Clock;

// The start film's own player: a second, muted libVLC player beside the program's one, shown
// by the same video item. Its settings live in memory, so that filling the view with the film
// never touches the user's fit mode or volume. Main thread.
class VlcFilmPlayer final : public QObject, public FilmPlayer {
    Q_OBJECT

public:
    // Throws std::runtime_error when libVLC cannot be started.
    explicit VlcFilmPlayer(const Clock& clock);
    ~VlcFilmPlayer() override;

    void play(const std::filesystem::path& film, Observers observers) override;
    PlayerController* controller() override { return controller_.get(); }

private:
    MemoryPreferences settings_;
    std::unique_ptr<PlayerController> controller_;
    Observers observers_;
    bool over_ = false;
};

} // namespace ondrel
