/*
 * Runs a film through a player and turns whichever end comes first into one call of onEnd. start()
 * hands the player its observers and sets a timer; the player, the timer and the missing-film case
 * all meet in end(), which ended_ lets through once.
 */
#include "core/update/StartFilmCoordinator.h"

namespace ondrel {

StartFilmCoordinator::StartFilmCoordinator(TimerSource& timers, Log log)
    : timers_(timers)
    , log_(std::move(log))
    , self_(std::make_shared<StartFilmCoordinator*>(this)) {}

StartFilmCoordinator::~StartFilmCoordinator() = default;

void StartFilmCoordinator::start(FilmPlayer* player, const std::optional<std::filesystem::path>& film,
                                 std::function<void()> onFirstFrame, std::function<void()> onEnd) {
    // Stored before play(), so that an observer that reports during that call already finds it.
    onEnd_ = std::move(onEnd);
    if (!player || !film) {
        missing_ = timers_.once(std::chrono::milliseconds(0), [this] { end(); });
        return;
    }
    const std::weak_ptr<StartFilmCoordinator*> weak = self_;
    auto ending = [weak] {
        if (const auto self = weak.lock()) (*self)->end();
    };
    player->play(*film, {.ready =
                             [weak, onFirstFrame = std::move(onFirstFrame)] {
                                 if (weak.lock() && onFirstFrame) onFirstFrame();
                             },
                         .playedToEnd = ending,
                         .failed = ending});
    log_("FILM basladi");
    failSafe_ = timers_.once(kFailSafe, [this] { end(); });
}

void StartFilmCoordinator::end() {
    // Several sources may still report after the first end; they stop here.
    if (ended_) return;
    ended_ = true;
    failSafe_.reset();
    log_("FILM bitti");
    onEnd_();
}

} // namespace ondrel
