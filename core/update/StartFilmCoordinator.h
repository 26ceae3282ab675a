#pragma once

#include "core/base/TimerSource.h"
#include "core/update/FilmPlayer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ondrel {

// Starts the start film and decides when it ends: at its end, at a failure, at the forced end
// 6.0 seconds after the start, or at once (on the next turn) when the film is missing,
// whichever comes first; the end runs once. Main thread only.
class StartFilmCoordinator {
public:
    using Log = std::function<void(std::string_view)>;

    static constexpr std::chrono::milliseconds kFailSafe{6000};

    StartFilmCoordinator(TimerSource& timers, Log log);
    ~StartFilmCoordinator();
    StartFilmCoordinator(const StartFilmCoordinator&) = delete;
    StartFilmCoordinator& operator=(const StartFilmCoordinator&) = delete;

    // player may be absent (it could not be made): the film then counts as missing.
    void start(FilmPlayer* player, const std::optional<std::filesystem::path>& film,
               std::function<void()> onFirstFrame, std::function<void()> onEnd);
    bool ended() const { return ended_; }

private:
    void end();

    TimerSource& timers_;
    Log log_;
    std::function<void()> onEnd_ = [] {};
    std::unique_ptr<TimerSource::Handle> failSafe_;
    std::unique_ptr<TimerSource::Handle> missing_;
    bool ended_ = false;
    // Held weakly by the player's observers, so that late ones find nothing once it is gone.
    std::shared_ptr<StartFilmCoordinator*> self_;
};

} // namespace ondrel
